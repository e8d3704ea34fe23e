#pragma once

#include <QString>

namespace tv {

class DmLt;
class Prompter;
class WindowHost;

// Where the program looks for tv.ini and, without one, for its data.
struct StartupPaths {
    QString programDir;  // with trailing separator
    QString defaultRoot; // with trailing separator: the program directory when it holds an
                         // installation, else the per-user data directory
    QString database;    // a PostgreSQL server's libpq connection; empty: the SQLite files
    QString workstation; // on a server, the name this workstation keeps its own choices under
};

// The PostgreSQL server of an installation shared by several workstations, from the program's
// settings (group "Datenbankserver": Host, Port, Datenbank, Rolle) as a libpq connection;
// empty when no host is set. The password is never among the settings: libpq takes it from
// its password file (~/.pgpass, %APPDATA%\postgresql\pgpass.conf) or its service file.
QString databaseSetting();

struct ServerSettings {
    QString host; // empty: no server, the SQLite files
    QString port;
    QString database;
    QString role;
};
ServerSettings serverSettings();
// The name under which this workstation keeps its choice of land, organisation, module and
// election type on the server (setting "Datenbankserver/Arbeitsplatz"); made up from the
// computer's and the user's names the first time it is needed.
QString workstationSetting();
void setServerSettings(const ServerSettings& settings);
// The libpq connection of the settings, every value quoted so that none can add a keyword.
QString connectionOf(const ServerSettings& settings);

// The server's connection as the stores use it: when the server asks for a password that
// libpq's password or service file does not give, the user is asked (again after a refusal);
// the password stays in this process's memory and is never written anywhere. Throws
// StoreError when the server cannot be reached or the user gives up.
QString serverLogin(const QString& conninfo, Prompter& prompter);

// The program directory when it holds an installation ("DATEN" with a Master store) or a
// tv.ini; otherwise the per-user data directory, where an installation is created from
// the delivered defaults when it has none.
StartupPaths resolveStartupPaths(const QString& programDir, const QString& userDataDir);

// Creates the data module's state: reads tv.ini, registers and opens both stores,
// activates the marked module, organisation and election type, fills the context values
// and the context lines, and opens the first-installation assistant when the basic
// master data are missing. Store errors stop it (reported through the prompter); the
// main window opens all the same.
void createDataModule(DmLt& dm, const StartupPaths& paths, Prompter& prompter, WindowHost& host);

// Activates the election module marked in the filtered wahlen.db (called by start-up).
void activateModule(DmLt& dm);

// Sets the module context values from the current wahlen.db row (or clears them).
void setModuleContext(DmLt& dm, bool fromCurrentRow);

// The Election store directory of the current wahlen.db row.
QString moduleElectionDir(DmLt& dm);

} // namespace tv
