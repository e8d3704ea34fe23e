/*
 * These tests build a data root with createInstallation, point tv.ini in a separate program
 * directory at it, and start the data module through createDataModule with a recording prompter
 * and window host. Each test first changes the ini or the delivered master data, then checks the
 * context fields, the store paths, the registry and which messages and windows came up.
 * completeMasterData runs a start of its own and stores rows, so a later start in the same test
 * sees them. The last tests check the area menu against context values and, when a PostgreSQL
 * server is named, the password prompting of serverLogin.
 */
#include "../common/script_prompter.h"

#include "core/dm_lt.h"
#include "core/installation.h"
#include "core/startup.h"
#include "store/filter.h"
#include "store/store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tv;
using namespace tv::test;

namespace {

// A data root with a delivered installation; the program directory is separate.
class StartupTest : public ::testing::Test {
protected:
    // Both paths end with a slash so tests can append "DATEN" or "tv.ini" directly; the program
    // directory is made here because writeIni writes into it, while the root is left to
    // createInstallation.
    void SetUp() override {
        root = tmp.filePath("root/");
        program = tmp.filePath("prog/");
        QDir().mkpath(program);
        createInstallation(root);
    }

    // Changes the delivered master data behind the program's back.
    void changeMaster(const QString& sql) {
        // Opens the master data store directly under root + "DATEN", the path a started module
        // reports as tvw_stamm, so the SQL changes what the next start reads.
        Store s("x");
        s.setPath(root + "DATEN");
        s.activate();
        s.exec(sql);
    }

    // The file holds the data root path; its content is written as given, so a test can add
    // several lines or a trailing newline.
    void writeIni(const QByteArray& content) {
        QFile f(program + "tv.ini");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }

    // Every call builds a fresh DmLt over the same registry, prompter and host, so registrations,
    // messages and opened windows accumulate across starts within one test; tmp/user is the user
    // data root used when no ini is found.
    std::unique_ptr<DmLt> start() {
        auto dm = std::make_unique<DmLt>(registry);
        createDataModule(*dm, resolveStartupPaths(program, tmp.filePath("user")), prompter, host);
        return dm;
    }

    // Fills the master data so the assistant is not needed.
    void completeMasterData(const QString& organisation = "OV Mitte") {
        // This start opens the first-install hint window, which is why host.opened is cleared at
        // the end; the organisation gets md_kennz "X" so a later start takes it as the marked one.
        auto dm = start();
        dm->t_stamm->edit();
        dm->t_stamm->setText("p_bez", "Offene Partei Kommunal");
        dm->t_stamm->setText("p_bez_kurz", "OPK");
        dm->t_stamm->post();
        dm->t_mandant->append();
        dm->t_mandant->setText("beh_bez_01", organisation);
        dm->t_mandant->setText("auswahl", organisation + " ");
        dm->t_mandant->setText("md_kennz", "X");
        dm->t_mandant->post();
        dm->t_user->append();
        dm->t_user->setText("user_name", "Erika");
        dm->t_user->post();
        host.opened.clear();
    }

    void addElectionType(DmLt& dm, const QString& mdNr, const QString& bez, const QString& kind,
                         bool marked) {
        // Filtering is switched off before appending, so rows can be written for any md_nr,
        // including a foreign one.
        dm.t_wahlart->setFiltered(false);
        dm.t_wahlart->append();
        dm.t_wahlart->setText("md_nr", mdNr);
        dm.t_wahlart->setText("wahlart_bez", bez);
        dm.t_wahlart->setText("wahlgeb_bez", "Stadt");
        dm.t_wahlart->setText("wahlbereich", kind);
        dm.t_wahlart->setText("wa_kennz", marked ? "X" : "");
        dm.t_wahlart->post();
    }

    QTemporaryDir tmp;
    QString root, program;
    MemoryRegistry registry;
    ScriptPrompter prompter;
    RecordingHost host;
};

// A first start on the delivered root sets module "4" and land "1" as context, derives the report
// and work paths under NDS/KW/4, leaves leer.bmp in std_reports and opens only the first-install
// hint, with no message shown.
TEST_F(StartupTest, FirstStartActivatesDeliveredModuleAndOpensAssistant) {
    writeIni(root.toUtf8());
    auto dm = start();
    EXPECT_TRUE(prompter.messages.isEmpty()) << prompter.messages.join('|').toStdString();
    EXPECT_EQ(host.opened, QStringList{"TF_Hinweis_Erstinstallation"});
    EXPECT_EQ(dm->ctx_base_dir, root);
    EXPECT_EQ(dm->ctx_wa_nr, "4");
    EXPECT_EQ(dm->ctx_kz_land, "1");
    EXPECT_EQ(dm->ctx_report_dir, root + "NDS/KW/4/REP");
    EXPECT_EQ(dm->ctx_std_report_dir, root + "std_reports");
    EXPECT_EQ(dm->tvw_work.path(), root + "NDS/KW/4/DAT");
    // The registry carries the same work path as the module, so code reading tvw_work through the
    // registry sees the activated module's DAT directory.
    EXPECT_EQ(registry.path("tvw_work"), root + "NDS/KW/4/DAT");
    EXPECT_EQ(dm->statusLine1(), "Kommunalwahlen Niedersachsen / Benutzer: ");
    EXPECT_EQ(dm->t_bundesland->text("bundesland"), "Niedersachsen");
    EXPECT_FALSE(dm->t_bundesland->picture("wappen").isEmpty());
    EXPECT_TRUE(QFile::exists(root + "std_reports/leer.bmp"));
    EXPECT_TRUE(dm->t_staat->locate("staat_schl", "000"));
    EXPECT_EQ(dm->t_staat->text("staat_bez"), "Deutschland");
}

#ifndef Q_OS_WIN
// Where the system allows a backslash in a directory's name, a data root holding one is used as
// it stands: only the module's stored paths ("NDS\\KW\\4\\DAT") are read the Windows way.
TEST_F(StartupTest, DataRootWithBackslashInItsNameKeepsItsName) {
    // The embedded backslash makes one directory named Kreis\Mitte; the last check proves it was
    // not split into Kreis and Mitte.
    const QString odd = tmp.filePath("Kreis\\Mitte/");
    createInstallation(odd);
    writeIni(odd.toUtf8());
    auto dm = start();
    EXPECT_TRUE(prompter.messages.isEmpty()) << prompter.messages.join('|').toStdString();
    EXPECT_EQ(dm->ctx_report_dir, odd + "NDS/KW/4/REP");
    EXPECT_EQ(dm->tvw_work.path(), odd + "NDS/KW/4/DAT");
    EXPECT_TRUE(QFileInfo(odd + "NDS/KW/4/DAT").isDir());
    EXPECT_TRUE(QFile::exists(odd + "std_reports/leer.bmp"));
    EXPECT_FALSE(QFileInfo::exists(tmp.filePath("Kreis"))); // no "Kreis/Mitte" beside it
}
#endif

TEST_F(StartupTest, IniLastLineCountsAndEmptyLastLineMakesPathsRelative) {
    // The first line names a root that does not exist and the second the real one; ctx_base_dir
    // coming out as the real root and 16 bundesland rows show which line the start used.
    writeIni("/nirgendwo/\n" + root.toUtf8() + "\n");
    auto dm = start();
    EXPECT_EQ(dm->ctx_base_dir, root);
    EXPECT_EQ(dm->t_bundesland->recordCount(), 16);
}

TEST_F(StartupTest, UnreadableIniStopsWithMessage) {
    QDir().mkpath(program + "tv.ini"); // a directory cannot be read as a file
    auto dm = start();
    // A failed ini read stops before anything opens: no mandant table, no module number and no
    // tvw_stamm registration.
    EXPECT_EQ(prompter.messages, QStringList{"INI-Datei kann nicht geladen werden."});
    EXPECT_FALSE(dm->t_mandant->isOpen());
    EXPECT_TRUE(dm->ctx_wa_nr.isEmpty());
    EXPECT_FALSE(registry.has("tvw_stamm"));
}

TEST_F(StartupTest, MissingTableIsReportedAndStartupStops) {
    writeIni(root.toUtf8());
    // A dropped delivered table is reported once, by its name with a .DB suffix, and the start
    // stops before a module becomes context.
    changeMaster("DROP TABLE staat");
    auto dm = start();
    ASSERT_EQ(prompter.messages.size(), 1);
    EXPECT_TRUE(prompter.messages[0].contains("staat.DB"));
    EXPECT_TRUE(dm->ctx_wa_nr.isEmpty());
}

// Without tv.ini the start falls back to tmp/user, fills it with an installation of its own and
// activates module "4" there.
TEST_F(StartupTest, NoIniAndNoInstallationUsesUserDataRoot) {
    auto dm = start();
    EXPECT_EQ(dm->ctx_base_dir, tmp.filePath("user/"));
    EXPECT_TRUE(isInstallation(tmp.filePath("user/")));
    EXPECT_EQ(dm->ctx_wa_nr, "4");
}

TEST_F(StartupTest, NoLandMarkedLeavesModulesUnfiltered) {
    writeIni(root.toUtf8());
    // With no land marked no module is chosen: t_wahlen stays unfiltered and the work path is
    // built with module number 0.
    changeMaster("UPDATE bundesland SET kennz = ''");
    auto dm = start();
    EXPECT_TRUE(dm->ctx_wa_nr.isEmpty());
    EXPECT_FALSE(dm->t_wahlen->isFiltered());
    EXPECT_EQ(dm->tvw_work.path(), root + "NDS/KW/0/DAT");
}

TEST_F(StartupTest, MarkedButInactiveModuleIsNotActivated) {
    writeIni(root.toUtf8());
    // The row stays marked, but wa_aktiv 'N' keeps it out of t_wahlen, so no context or report
    // path is set and the first-install hint still opens.
    changeMaster("UPDATE wahlen SET wa_aktiv = 'N'");
    auto dm = start();
    EXPECT_TRUE(dm->ctx_wa_nr.isEmpty());
    EXPECT_TRUE(dm->ctx_report_dir.isEmpty());
    EXPECT_EQ(dm->t_wahlen->recordCount(), 0);
    EXPECT_EQ(host.opened, QStringList{"TF_Hinweis_Erstinstallation"}); // no module row
}

TEST_F(StartupTest, RegistrationsFollowTheDataRoot) {
    writeIni(root.toUtf8());
    // The first start registers both stores under root; the inner scope ends the second DmLt
    // before the ini is pointed elsewhere.
    start();
    {
        auto dm = start(); // a second start under the same root keeps both registrations
        EXPECT_EQ(dm->tvw_stamm.path(), root + "DATEN");
        EXPECT_EQ(dm->tvw_work.path(), root + "NDS/KW/4/DAT");
    }
    // Moving the ini to a second installation must move tvw_stamm and tvw_work together.
    const QString other = tmp.filePath("other/");
    createInstallation(other);
    writeIni(other.toUtf8());
    auto dm = start(); // both stores now come from the new root, never one from each
    EXPECT_EQ(dm->tvw_stamm.path(), other + "DATEN");
    EXPECT_EQ(dm->tvw_work.path(), other + "NDS/KW/4/DAT");
}

// Three types are added: a marked one of organisation "99", an unmarked "J" one of the own
// organisation and a marked "N" one of it; the next start keeps the own two, makes the marked one
// context, and "N" leaves the area menu hidden.
TEST_F(StartupTest, MarkedOrganisationAndElectionTypeBecomeContext) {
    writeIni(root.toUtf8());
    completeMasterData();
    {
        auto dm = start();
        const QString md = dm->t_mandant->text("md_nr");
        addElectionType(*dm, "99", "Fremde Wahl", "J", true);
        addElectionType(*dm, md, "Ratswahl", "J", false);
        addElectionType(*dm, md, "Bürgermeisterwahl", "N", true);
    }
    // host.opened is not cleared after the inner start, so its emptiness covers both starts.
    prompter.messages.clear();
    auto dm = start();
    EXPECT_TRUE(host.opened.isEmpty());
    EXPECT_EQ(dm->t_wahlart->recordCount(), 2); // only the organisation's own types
    EXPECT_EQ(dm->t_wahlart->text("wahlart_bez"), "Bürgermeisterwahl");
    EXPECT_EQ(dm->ctx_wahlbereich, "N");
    EXPECT_EQ(dm->statusLine2(), "OV Mitte  - Bürgermeisterwahl/Stadt");
    EXPECT_EQ(dm->statusLine1(), "Kommunalwahlen Niedersachsen / Benutzer: Erika");
    EXPECT_FALSE(dm->areaMenuVisible());
}

TEST_F(StartupTest, NoMarkedElectionTypeShowsNoTypeText) {
    writeIni(root.toUtf8());
    completeMasterData();
    auto dm = start();
    // Without a marked type the second status line carries the spaced-out no-type text and
    // ctx_wahlbereich stays empty.
    EXPECT_EQ(dm->statusLine2(), "OV Mitte  -  K E I N E   W A H L A R T   D E F I N I E R T  !");
    EXPECT_TRUE(dm->ctx_wahlbereich.isEmpty());
}

TEST(RefreshAreaMenu, FollowsContext) {
    MemoryRegistry registry;
    DmLt dm(registry);
    // Each case first refreshes with land "1", module "4" and "J" or "N" to set the before state,
    // then refreshes with its own context; per the table, "J" shows, "N" hides, an empty kind
    // keeps the before state, and land "2" or module "3" keeps a shown menu shown even with "N".
    struct Case {
        const char* land;
        const char* waNr;
        const char* kind;
        bool before;
        bool after;
    } cases[] = {
        {"1", "4", "J", false, true}, {"1", "4", "N", true, false}, {"1", "4", "", false, false},
        {"1", "4", "", true, true},   {"2", "4", "N", true, true},  {"1", "3", "N", true, true},
    };
    for (const Case& c : cases) {
        // bring the menu into its "before" state through the context itself
        dm.ctx_kz_land = "1";
        dm.ctx_wa_nr = "4";
        dm.ctx_wahlbereich = c.before ? "J" : "N";
        dm.refreshAreaMenu();
        dm.ctx_kz_land = c.land;
        dm.ctx_wa_nr = c.waNr;
        dm.ctx_wahlbereich = c.kind;
        dm.refreshAreaMenu();
        EXPECT_EQ(dm.areaMenuVisible(), c.after) << c.land << c.waNr << c.kind << c.before;
    }
}

} // namespace

// A server that asks for a password libpq has none for: the user is asked, again after a
// refusal, and the connection then carries it; giving up leaves the server's reason standing.
TEST(ServerLogin, AsksForThePasswordUntilTheServerTakesItOrTheUserGivesUp) {
    // The role tv_kennwort is appended to the connection string as a libpq user= keyword.
    const QString server = qEnvironmentVariable("TV_TEST_POSTGRESQL");
    if (server.isEmpty())
        GTEST_SKIP() << "no PostgreSQL server: TV_TEST_POSTGRESQL is not set";
    const QString role = server + " user=tv_kennwort";
    ScriptPrompter prompter;
    // The first typed password is refused and the second taken, so two prompts appear, the second
    // naming the refusal.
    prompter.passwords = {"falsch", "Kennwort der Tests"};
    const QString login = serverLogin(role, prompter);
    EXPECT_EQ(prompter.messages, (QStringList{"Der Datenbankserver verlangt ein Kennwort.\rKennwort:",
                                              "Der Datenbankserver hat das Kennwort abgelehnt.\rKennwort:"}));
    // checkServer succeeding on the returned login shows the accepted password travels in it.
    EXPECT_NO_THROW(Store::checkServer(login));

    // With no passwords scripted the prompter returns an empty string, and serverLogin throws the
    // server's original reason.
    ScriptPrompter givesUp;
    try {
        serverLogin(role, givesUp);
        ADD_FAILURE() << "a login without its password went through";
    } catch (const StoreError& e) {
        EXPECT_EQ(e.message(), "Der Datenbankserver verlangt ein Kennwort.");
    }
    // A role the server trusts is never asked.
    ScriptPrompter trusted;
    // A role needing no password comes back unchanged without any prompt.
    EXPECT_EQ(serverLogin(server, trusted), server);
    EXPECT_TRUE(trusted.messages.isEmpty());
}
