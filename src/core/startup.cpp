/*
 * Turns the program directory, the per-user data directory and the server settings into the paths
 * and connection the data module starts from, then fills the module from them. A tv.ini may move
 * the data root, a configured server is logged into, and without a tv.ini an installation is
 * created under the default root when there is none. Both stores are registered before any table
 * opens. Rows marked "X" choose the land, organisation, module and election type, and
 * setModuleContext derives the context directories from the current wahlen row. Each step that can
 * fail runs through guard, and a false result ends start-up early.
 */
#include "core/startup.h"
#include "core/window_ids.h"

#include "core/dm_lt.h"
#include "core/installation.h"
#include "core/interaction.h"
#include "core/paths.h"
#include "files/error.h"
#include "store/filter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QSysInfo>
#include <QTextStream>
#include <QUuid>

namespace tv {

namespace {

// Both are stored the Windows way and go through joinPath, which turns the backslashes into
// separators below whichever root is chosen.
const QString kMasterDir = QStringLiteral("DATEN");
const QString kProvisionalElectionDir = QStringLiteral("NDS\\KW\\0\\DAT");

QString withSeparator(const QString& dir) {
    return dir.endsWith(QLatin1Char('/')) ? dir : dir + QLatin1Char('/');
}

// Reads tv.ini: every line replaces the previous one, so the last line counts.
bool readIni(const QString& file, QString& value) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    QTextStream in(&f);
    // Cleared first, so an empty tv.ini gives an empty value rather than the caller's old one.
    value.clear();
    while (!in.atEnd())
        value = in.readLine();
    return true;
}

// Both sides get a trailing slash, so "/data/ab" is not taken as inside "/data/a": "/data/ab/"
// does not start with "/data/a/".
bool isInside(const QString& dir, const QString& root) {
    const QString d = QDir::cleanPath(dir) + QLatin1Char('/');
    const QString r = QDir::cleanPath(root) + QLatin1Char('/');
    return d.startsWith(r);
}

// A registration is kept between runs, but only while it lies under the data root of this
// run: after a tv.ini is added or changed, both stores must come from the same root.
void registerStore(DmLt& dm, Store& store, const QString& path, const QString& root) {
    // A store never registered, or registered under another root, gets the path of this run;
    // otherwise the remembered path wins over `path`.
    if (!dm.registry().has(store.name()) || !isInside(dm.registry().path(store.name()), root))
        dm.registry().set(store.name(), path);
    store.setPath(dm.registry().path(store.name()));
}

// A value of a libpq connection string, quoted so that no value can add a keyword.
QString connectionValue(const QString& value) {
    QString v = value;
    // Backslashes are doubled before quotes are escaped, so the escapes added for quotes are not
    // doubled again: ab'c becomes 'ab\'c'.
    v.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('\''), QLatin1String("\\'"));
    return QLatin1Char('\'') + v + QLatin1Char('\'');
}

} // namespace

ServerSettings serverSettings() {
    QSettings settings;
    settings.beginGroup(QStringLiteral("Datenbankserver"));
    // Missing keys read as empty text, and surrounding blanks are dropped from every value.
    auto value = [&](const char* key) { return settings.value(QLatin1String(key)).toString().trimmed(); };
    return {value("Host"), value("Port"), value("Datenbank"), value("Rolle")};
}

void setServerSettings(const ServerSettings& s) {
    QSettings settings;
    settings.beginGroup(QStringLiteral("Datenbankserver"));
    const std::pair<const char*, QString> values[] = {
        {"Host", s.host}, {"Port", s.port}, {"Datenbank", s.database}, {"Rolle", s.role}};
    for (const auto& [key, value] : values)
        settings.setValue(QLatin1String(key), value.trimmed());
}

QString connectionOf(const ServerSettings& s) {
    // Without a host there is no server connection at all, whatever port, database or role are
    // set.
    if (s.host.trimmed().isEmpty())
        return {};
    QStringList parts{QStringLiteral("host=") + connectionValue(s.host.trimmed())};
    const std::pair<const char*, QString> values[] = {
        {"port", s.port}, {"dbname", s.database}, {"user", s.role}};
    for (const auto& [keyword, value] : values)
        if (!value.trimmed().isEmpty())
            parts << QLatin1String(keyword) + QLatin1Char('=') + connectionValue(value.trimmed());
    // Port, database and role appear only when set, but the host and this fixed application name
    // are always part of the connection.
    parts << QStringLiteral("application_name='Tessavon P'");
    return parts.join(QLatin1Char(' '));
}

QString databaseSetting() { return connectionOf(serverSettings()); }

QString workstationSetting() {
    QSettings settings;
    const QString key = QStringLiteral("Datenbankserver/Arbeitsplatz");
    QString name = settings.value(key).toString().trimmed();
    // The name is made once and stored, so later runs reuse it and the random part does not
    // change.
    if (name.isEmpty()) {
        // Two accounts on one computer are two workstations; the number keeps apart two
        // computers of the same name.
        name = QStringLiteral("%1/%2/%3")
                   .arg(QSysInfo::machineHostName(),
                        qEnvironmentVariable("USER", qEnvironmentVariable("USERNAME")),
                        QUuid::createUuid().toString(QUuid::Id128).left(8));
        settings.setValue(key, name);
    }
    return name;
}

QString serverLogin(const QString& conninfo, Prompter& prompter) {
    QString login = conninfo;
    QString question = QStringLiteral("Der Datenbankserver verlangt ein Kennwort.\rKennwort:");
    // Repeats until the server accepts the login; only a missing or refused password is caught
    // here, and any other store error leaves the loop.
    for (;;) {
        try {
            Store::checkServer(login);
            return login;
        } catch (const PasswordNeededError&) {
            const QString password = prompter.password(question);
            // An empty answer rethrows the PasswordNeededError, so the caller sees the user giving
            // up as a failed login.
            if (password.isEmpty())
                throw;
            // Built from the original conninfo each time, so a second attempt replaces the refused
            // password instead of adding another one.
            login = conninfo + QStringLiteral(" password=") + connectionValue(password);
            question = QStringLiteral("Der Datenbankserver hat das Kennwort abgelehnt.\rKennwort:");
        }
    }
}

StartupPaths resolveStartupPaths(const QString& programDir, const QString& userDataDir) {
    StartupPaths p;
    p.programDir = withSeparator(programDir);
    const bool programHasData =
        QFileInfo::exists(p.programDir + QStringLiteral("tv.ini")) || isInstallation(p.programDir);
    p.defaultRoot = programHasData ? p.programDir : withSeparator(userDataDir);
    p.database = databaseSetting();
    // The workstation name is only needed, and only made, when a server is configured.
    if (!p.database.isEmpty())
        p.workstation = workstationSetting();
    return p;
}

void setModuleContext(DmLt& dm, bool fromCurrentRow) {
    // Without a current row every field reads as empty text.
    auto rel = [&](const char* field) {
        return fromCurrentRow ? dm.t_wahlen->text(QLatin1String(field)) : QString();
    };
    if (!fromCurrentRow) {
        dm.ctx_wa_nr.clear();
        dm.ctx_kz_land.clear();
        dm.ctx_pdf_dir.clear();
        dm.ctx_report_dir.clear();
        dm.ctx_std_report_dir.clear();
        dm.ctx_import_dir.clear();
        dm.ctx_export_dir.clear();
        return;
    }
    dm.ctx_wa_nr = rel("wa_nr");
    dm.ctx_kz_land = rel("kz_land");
    // A row with wa_pfad_p "NDS\KW\4\PDF" and base "/data" gives "/data/NDS/KW/4/PDF".
    dm.ctx_pdf_dir = joinPath(dm.ctx_base_dir, rel("wa_pfad_p"));
    dm.ctx_report_dir = joinPath(dm.ctx_base_dir, rel("wa_pfad_r"));
    dm.ctx_std_report_dir = joinPath(dm.ctx_base_dir, QStringLiteral("std_reports"));
    dm.ctx_import_dir = joinPath(dm.ctx_base_dir, rel("wa_pfad_im"));
    dm.ctx_export_dir = joinPath(dm.ctx_base_dir, rel("wa_pfad_ex"));
}

void activateModule(DmLt& dm) {
    // Without a land marked "X" nothing is activated and the previous context values stay as they
    // are.
    if (!dm.t_bundesland->locate(QStringLiteral("kennz"), QStringLiteral("X")))
        return;
    // Only active elections of the marked land remain visible, so the following locate searches
    // among them alone.
    dm.t_wahlen->setFilter(
        Filter::eq(QStringLiteral("KZ_LAND"), dm.t_bundesland->text(QStringLiteral("BL_NR"))) &&
        Filter::eq(QStringLiteral("wa_aktiv"), QStringLiteral("J")));
    if (!dm.t_mandant->isEmpty())
        dm.t_mandant->locate(QStringLiteral("md_kennz"), QStringLiteral("X"));
    // No election marked "X" among the filtered rows clears the context and leaves the election
    // store where it was.
    if (!dm.t_wahlen->locate(QStringLiteral("wa_kennz"), QStringLiteral("X"))) {
        setModuleContext(dm, false);
        return;
    }
    setModuleContext(dm, true);
    // Needs the context set just above, since moduleElectionDir reads ctx_base_dir and the current
    // wahlen row.
    dm.repointElectionStore(moduleElectionDir(dm));
    dm.refreshAreaMenu();
}

QString moduleElectionDir(DmLt& dm) {
    // The module's data lie under the tv.ini root, or under the default root without one.
    const QString root = dm.ctx_base_dir.isEmpty() ? dm.defaultRoot : dm.ctx_base_dir;
    return joinPath(root, dm.t_wahlen->text(QStringLiteral("wa_pfad_d")));
}

void createDataModule(DmLt& dm, const StartupPaths& paths, Prompter& prompter, WindowHost& host) {
    dm.setErrorPrompter(&prompter);
    dm.programDir = paths.programDir;
    dm.defaultRoot = paths.defaultRoot;
    // Starts as the default root and is replaced below only by a tv.ini.
    dm.ctx_base_dir = paths.defaultRoot;
    dm.helpFile = paths.programDir + QStringLiteral("tvp_help.hlp");
    dm.tvw_stamm.deactivate();
    dm.tvw_work.deactivate();

    QString masterPath = joinPath(dm.ctx_base_dir, kMasterDir);
    QString electionPath = joinPath(dm.ctx_base_dir, kProvisionalElectionDir);
    const QString ini = paths.programDir + QStringLiteral("tv.ini");
    if (QFileInfo::exists(ini)) {
        QString value;
        if (!readIni(ini, value)) {
            prompter.information(QStringLiteral("INI-Datei kann nicht geladen werden."));
            // Returning here leaves both stores unregistered and no table open.
            return;
        }
        // The last line of tv.ini is taken as it stands; joinPath adds the separator where it is
        // missing.
        dm.ctx_base_dir = value;
        masterPath = joinPath(value, kMasterDir);
        electionPath = joinPath(value, kProvisionalElectionDir);
    }
    // On a server the stores are the schemas named after their directories below the root.
    Store::setWorkstation(paths.workstation);
    // The server login must succeed before any store is registered or opened; a failed login or a
    // refused password stops start-up here.
    if (!paths.database.isEmpty() &&
        !guard(prompter, [&] { Store::useServer(serverLogin(paths.database, prompter), dm.ctx_base_dir); }))
        return;
    // With a tv.ini present its root is used as it is, without checking or creating an
    // installation.
    if (!QFileInfo::exists(ini)) {
        // Only the default root is ever filled automatically, never one tv.ini names.
        bool installed = false;
        if (!guard(prompter, [&] { installed = isInstallation(paths.defaultRoot); }))
            return;
        if (!installed && !guard(prompter, [&] { createInstallation(paths.defaultRoot); }))
            return;
    }

    guard(prompter, [&] {
        // Both stores get their paths before the tables open.
        registerStore(dm, dm.tvw_stamm, masterPath, dm.ctx_base_dir);
        registerStore(dm, dm.tvw_work, electionPath, dm.ctx_base_dir);
        for (Table* t : {dm.t_mandant, dm.t_stamm, dm.t_bundesland, dm.t_wahlen, dm.t_user, dm.t_staat,
                         dm.t_stamm_str_orte, dm.t_stamm_str, dm.t_mitglieder})
            t->open();
        dm.t_mitglieder->setIndexName(QStringLiteral("ind_auswahl"));
        dm.t_stamm_str->setIndexName(QStringLiteral("str_bez"));
        dm.openElectionTables();

        activateModule(dm);
        dm.setStatusLine1(dm.moduleUserLine());

        // Counted before dm.t_stamm->first(); an empty organisation table opens the
        // first-installation notice and skips the election type lookup below.
        const int organisations = dm.t_mandant->recordCount();
        dm.t_stamm->first();
        // Any one of these gaps is enough to open the first-installation notice.
        if (organisations == 0 || dm.t_wahlen->isEmpty() ||
            dm.t_stamm->text(QStringLiteral("p_bez")).isEmpty())
            host.open(window_id::TF_Hinweis_Erstinstallation);

        if (organisations > 0) {
            // Narrows the election types to those of the current organisation, which the locate in
            // activateModule moved to the one marked "X" when there was one.
            dm.t_wahlart->setFilter(
                Filter::eq(QStringLiteral("MD_NR"), dm.t_mandant->text(QStringLiteral("MD_NR"))));
            if (dm.t_wahlart->locate(QStringLiteral("wa_kennz"), QStringLiteral("X"))) {
                dm.setStatusLine2(dm.organisationLine());
                dm.ctx_wahlbereich = dm.t_wahlart->text(QStringLiteral("wahlbereich"));
                dm.refreshAreaMenu();
            } else {
                dm.setStatusLine2(dm.noElectionTypeLine());
            }
        }
    });
}

} // namespace tv
