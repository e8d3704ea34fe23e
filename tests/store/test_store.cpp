#include "../common/engines.h"
#include "../common/qt_gtest.h"
#include "files/debug_log.h"
#include "files/error.h"
#include "store/collation.h"
#include "store/filter.h"
#include "store/query.h"
#include "store/schema.h"
#include "store/store.h"
#include "store/table.h"

#include <QCoreApplication>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <future>
#include <gtest/gtest.h>
#include <optional>
#include <thread>

using namespace tv;
using tv::test::EngineKind;

namespace {

// Every test of the store runs on both engines.
class StoreTest : public ::testing::TestWithParam<EngineKind> {
protected:
    void SetUp() override {
        engine = std::make_unique<test::UseEngine>(GetParam(), dir.path());
        if (!engine->available())
            GTEST_SKIP() << "no PostgreSQL server: TV_TEST_POSTGRESQL is not set";
        Store::createAt(dir.path());
        store.setPath(dir.path());
        store.activate();
        for (const TableDef& d : schema::masterTables())
            store.createTable(d);
        for (const TableDef& d : schema::electionTables())
            store.createTable(d);
    }

    void addMember(Table& t, const QString& name, const QString& ort = {}) {
        t.append();
        t.setText("mtgl_auswahl", name);
        t.setText("mtgl_ort", ort);
        t.post();
    }

    QStringList column(Table& t, const QString& field) {
        QStringList out;
        for (t.first(); !t.eof(); t.next())
            out << t.text(field);
        return out;
    }

    QTemporaryDir dir;
    std::unique_ptr<test::UseEngine> engine;
    Store store{"tvw_test"};
};

TEST(Collation, FoldsUmlautsSharpSAndCase) {
    struct Case {
        const char* a;
        const char* b;
        int sign;
    } cases[] = {
        {"Özdemir", "ozdemir", 0}, {"Äpfel", "apfel", 0}, {"Straße", "STRASSE", 0},
        {"Müller", "Mueller", 1},  {"Ärger", "Azur", -1}, {"zebra", "Zander", 1},
    };
    for (const Case& c : cases) {
        int r = germanCompare(QString::fromUtf8(c.a), QString::fromUtf8(c.b));
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " vs " << c.b;
    }
    EXPECT_TRUE(germanStartsWith(QStringLiteral("Özdemir, Ali"), QStringLiteral("öz")));
    EXPECT_TRUE(germanStartsWith(QStringLiteral("Weißer"), QStringLiteral("weiss")));
    EXPECT_FALSE(germanStartsWith(QStringLiteral("Oz"), QStringLiteral("ozd")));
}

TEST(FilterText, ReadableFormQuotesValues) {
    Filter f = Filter::eq("MD_NR", "3") && (Filter::eq("WAHLBEREICH", "J") || Filter::ne("x", "O'Brien"));
    EXPECT_EQ(f.text(), QStringLiteral("MD_NR = '3' AND (WAHLBEREICH = 'J' OR x <> 'O''Brien')"));
    EXPECT_TRUE(Filter().isEmpty());
}

TEST_P(StoreTest, FilterWithAwkwardValuesFindsExactlyThoseRows) {
    Table t(&store, "bew.db");
    t.open();
    const QStringList names = {"O'Brien", "a;b", "say \"hi\"", "back\\slash", "plain", "' OR '1'='1"};
    for (const QString& n : names) {
        t.append();
        t.setText("bew_nachname", n);
        t.setText("wa_nr", "1");
        t.post();
    }
    for (const QString& n : names) {
        t.setFilter(Filter::eq("BEW_NACHNAME", n));
        EXPECT_EQ(t.recordCount(), 1) << n.toStdString();
        EXPECT_EQ(t.text("bew_nachname"), n);
        t.setFiltered(false);
        EXPECT_TRUE(t.locate("bew_nachname", n));
        EXPECT_EQ(t.text("bew_nachname"), n);
        Query q(&store, "SELECT bew_nachname FROM bew WHERE bew_nachname = ?", {n});
        q.open();
        EXPECT_EQ(q.recordCount(), 1);
    }
}

TEST_P(StoreTest, FilterMakesFirstPassingRowCurrentAndFinishesEntry) {
    Table t(&store, "wahlbereich.db");
    t.open();
    for (auto [wa, nr] : {std::pair{"1", "10"}, {"2", "20"}, {"1", "11"}, {"2", "21"}}) {
        t.append();
        t.setText("wahlart_nr", wa);
        t.setText("wahlber_nr", nr);
        t.post();
    }
    t.setFilter(Filter::eq("wahlart_nr", "2"));
    EXPECT_EQ(t.recordCount(), 2);
    EXPECT_EQ(t.recNo(), 1);
    EXPECT_EQ(t.text("wahlber_nr"), "20");
    t.next();
    EXPECT_EQ(t.recNo(), 2);

    // a modified entry is posted by setting the filter again, even to the same filter
    t.edit();
    t.setText("wahlber_bez", "Nord");
    t.setFilter(Filter::eq("wahlart_nr", "2"));
    EXPECT_EQ(t.state(), Table::State::Browse);
    EXPECT_EQ(t.text("wahlber_nr"), "20");
    EXPECT_TRUE(t.locate("wahlber_bez", "Nord"));
    EXPECT_EQ(t.text("wahlber_nr"), "21");

    // an unmodified insert is cancelled
    t.append();
    t.setFiltered(false);
    EXPECT_EQ(t.recordCount(), 4);

    // values are bound in the order the filter names them
    t.setFilter(Filter::eq("wahlart_nr", "2") && Filter::eq("wahlber_nr", "21"));
    EXPECT_EQ(t.recordCount(), 1);

    // OR of an empty value
    t.setFilter(Filter::eq("wahlart_nr", "1") || Filter::eq("wahlart_nr", ""));
    EXPECT_EQ(t.recordCount(), 2);
}

TEST_P(StoreTest, LocateModesAndCursorStaysWhenNotFound) {
    Table t(&store, "mitglieder.db");
    t.open();
    t.setIndexName("ind_auswahl");
    for (const char* n : {"Zander, Bernd", "özdemir, Ali", "Müller, Hans", "Mueller, Jan", "ober, Eva",
                          "Weiß, Tom", "Abel, Kai"})
        addMember(t, QString::fromUtf8(n));
    EXPECT_EQ(column(t, "mtgl_auswahl"),
              (QStringList{"Abel, Kai", "Mueller, Jan", "Müller, Hans", "ober, Eva", "özdemir, Ali",
                           "Weiß, Tom", "Zander, Bernd"}));

    LocateOptions prefixCi{true, true};
    struct Case {
        const char* value;
        LocateOptions options;
        const char* expected; // nullptr: not found
    } cases[] = {
        {"öz", prefixCi, "özdemir, Ali"},
        {"OZ", prefixCi, "özdemir, Ali"},
        {"mü", prefixCi, "Mueller, Jan"},
        {"weiss", prefixCi, "Weiß, Tom"},
        {"Zander, Bernd", {}, "Zander, Bernd"},
        {"zander, bernd", {}, nullptr},
        {"zander, bernd", {true, false}, "Zander, Bernd"},
        {"Zan", {false, true}, "Zander, Bernd"},
        {"zan", {false, true}, nullptr},
        {"xyz", prefixCi, nullptr},
    };
    for (const Case& c : cases) {
        t.first();
        t.next(); // somewhere not first
        const QString before = t.text("mtgl_auswahl");
        bool found = t.locate("mtgl_auswahl", QString::fromUtf8(c.value), c.options);
        EXPECT_EQ(found, c.expected != nullptr) << c.value;
        EXPECT_EQ(t.text("mtgl_auswahl"), c.expected ? QString::fromUtf8(c.expected) : before) << c.value;
    }
}

// The order of the German index and the prefix search are the collation's on both engines:
// umlauts, ß, other accents, case, letters beyond Latin-1, punctuation and digits.
TEST_P(StoreTest, GermanOrderAndPrefixSearchFollowTheCollation) {
    const QStringList names = {
        "Zander",       "zebra",        "Äpfel",  "apfel",   "Apfelbaum", "Straße", "Strasse", "STRASSER",
        "Özdemir",      "Ozean",        "Müller", "Mueller", "Muller",    "Éric",   "Eric",    "Ærø",
        "Aero",         "ßa",           "Łukasz", "Lukas",   "Иван",      "иван",   "O'Brien", "Obrien",
        "van der Berg", "Van Der Berg", "1. FC",  "10 Tore", "2 Tore",    "über",   "Ueber",   "Þór",
        "thor",         "Ÿvonne",       "ÿvonne", "a-b",     "a b",       "ab",     "",
    };
    Table t(&store, "mitglieder.db");
    t.open();
    t.setIndexName("ind_auswahl");
    for (const QString& n : names)
        addMember(t, n);
    QStringList expected = names;
    std::stable_sort(expected.begin(), expected.end(),
                     [](const QString& a, const QString& b) { return germanCompare(a, b) < 0; });
    EXPECT_EQ(column(t, "mtgl_auswahl"), expected);

    for (const char* prefix : {"ä", "AE", "strass", "STRAß", "mü", "ob", "þ", "иВ", "ÿ", "1", "zz"}) {
        const QString p = QString::fromUtf8(prefix);
        const auto first = std::find_if(expected.begin(), expected.end(),
                                        [&](const QString& n) { return germanStartsWith(n, p); });
        t.last();
        const bool found = t.locate("mtgl_auswahl", p, {true, true});
        EXPECT_EQ(found, first != expected.end()) << prefix;
        if (found) {
            EXPECT_EQ(t.text("mtgl_auswahl"), *first) << prefix;
        }
    }
}

TEST_P(StoreTest, LocateSeveralFields) {
    Table t(&store, "bew.db");
    t.open();
    for (auto [wa, wk, name] : {std::tuple{"1", "1", "A"}, {"2", "1", "B"}, {"2", "2", "C"}}) {
        t.append();
        t.setText("wa_nr", wa);
        t.setText("wk_nr", wk);
        t.setText("bew_nachname", name);
        t.post();
    }
    EXPECT_TRUE(t.locate("wa_nr; wk_nr", {"2", "2"}));
    EXPECT_EQ(t.text("bew_nachname"), "C");
}

TEST_P(StoreTest, RecordNumbersWithinFilterAndKeysNeverReused) {
    Table t(&store, "mandant.db");
    t.open();
    for (int i = 0; i < 3; ++i) {
        t.append();
        t.setText("beh_bez_01", QString::number(i));
        t.post();
    }
    t.last();
    const qint64 lastKey = t.key();
    t.remove();
    EXPECT_EQ(t.recordCount(), 2);
    EXPECT_EQ(t.recNo(), 2); // stays on the row before the deleted last one
    t.append();
    t.post();
    EXPECT_GT(t.key(), lastKey);
    EXPECT_EQ(t.text("md_nr"), QString::number(t.key()));

    // tables without a key field get hidden keys that are never reused either
    Table u(&store, "user.db");
    u.open();
    u.append();
    u.setText("user_name", "a");
    u.post();
    const qint64 k = u.key();
    u.remove();
    u.append();
    u.setText("user_name", "b");
    u.post();
    EXPECT_GT(u.key(), k);
    EXPECT_FALSE(u.fieldNames().contains("tv_rowid"));
}

// A restore writes the keys of its backup; a row added afterwards gets a key of its own.
TEST_P(StoreTest, AKeyWrittenExplicitlyIsNeverHandedOutAgain) {
    store.exec("INSERT INTO wahlart (nr, wahlart_bez) VALUES (5, 'restored')");
    Table t(&store, "wahlart.db");
    t.open();
    t.append();
    t.setText("wahlart_bez", "new");
    t.post();
    EXPECT_EQ(t.key(), 6);
    EXPECT_EQ(t.recordCount(), 2);
}

// A second workstation on the same database: a store of its own, so a connection of its own.
class TwoWorkstationsTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        if (IsSkipped())
            return;
        other.setPath(dir.path());
        other.activate();
        mine.open();
        theirs.open();
    }

    Store other{"tvw_other"};
    Table mine{&store, "user.db"};
    Table theirs{&other, "user.db"};
};

// Two workstations on one database (two connections): an entry begun before the other
// workstation changed or deleted the row is refused, and the stored row is shown; nothing of
// the other's change is lost. A set-based change counts as a change of every row it writes.
TEST_P(TwoWorkstationsTest, AnEntryOnARowChangedElsewhereIsRefusedAndShowsTheStoredRow) {
    for (const char* name : {"Anna", "Bernd"}) {
        theirs.append();
        theirs.setText("user_name", name);
        theirs.post();
    }
    struct Case {
        const char* what;
        std::function<void()> elsewhere;
        const char* message;
        QStringList stored;
    } cases[] = {
        {"changed",
         [&] {
             theirs.first();
             theirs.edit();
             theirs.setText("user_name", "Anne");
             theirs.post();
         },
         "Der Datensatz wurde inzwischen an einem anderen Arbeitsplatz geändert. Die gespeicherte Fassung "
         "wird "
         "angezeigt.",
         {"Anne", "Bernd"}},
        {"changed by a set-based write",
         [&] {
             theirs.updateWhere(Filter::eq("user_name", "Anne"), {{"user_name", "Antje"}});
         },
         "Der Datensatz wurde inzwischen an einem anderen Arbeitsplatz geändert. Die gespeicherte Fassung "
         "wird "
         "angezeigt.",
         {"Antje", "Bernd"}},
        {"deleted",
         [&] {
             theirs.first();
             theirs.remove();
         },
         "Der Datensatz wurde inzwischen an einem anderen Arbeitsplatz gelöscht.",
         {"Bernd"}},
    };
    for (const Case& c : cases) {
        mine.refresh();
        mine.first();
        mine.edit();
        mine.setText("user_name", "Mine");
        c.elsewhere();
        try {
            mine.post();
            ADD_FAILURE() << c.what << ": the entry was written over the other's change";
        } catch (const StoreError& e) {
            EXPECT_EQ(e.message(), c.message) << c.what;
        }
        EXPECT_FALSE(mine.isEditing()) << c.what;
        EXPECT_EQ(column(mine, "user_name"), c.stored) << c.what;
    }
    // A fresh entry on the row as it is now is written.
    mine.first();
    mine.edit();
    mine.setText("user_name", "Bernhard");
    mine.post();
    theirs.refresh();
    EXPECT_EQ(column(theirs, "user_name"), QStringList{"Bernhard"});
    EXPECT_FALSE(mine.fieldNames().contains(Store::kVersionColumn));
}

// On a shared database a workstation sees what another wrote the next time it looks, without
// a refresh of its own: new, changed and deleted rows, and rows of a transaction once committed.
TEST_P(TwoWorkstationsTest, RowsAnotherWorkstationWroteAreSeenAtTheNextLook) {
    if (GetParam() == EngineKind::Sqlite)
        GTEST_SKIP() << "a SQLite store has one workstation";
    auto seenByMine = [&](const QStringList& expected) {
        for (int i = 0; i < 200 && column(mine, "user_name") != expected; ++i)
            QThread::msleep(10);
        return column(mine, "user_name");
    };
    theirs.append();
    theirs.setText("user_name", "Anna");
    theirs.post();
    EXPECT_EQ(seenByMine({"Anna"}), QStringList{"Anna"});
    theirs.edit();
    theirs.setText("user_name", "Anne");
    theirs.post();
    EXPECT_EQ(seenByMine({"Anne"}), QStringList{"Anne"});
    {
        Store::Transaction tx(other);
        theirs.append();
        theirs.setText("user_name", "Bernd");
        theirs.post();
        QThread::msleep(100);
        EXPECT_EQ(column(mine, "user_name"), QStringList{"Anne"}); // not before the commit
        tx.commit();
    }
    EXPECT_EQ(seenByMine({"Anne", "Bernd"}), (QStringList{"Anne", "Bernd"}));
    theirs.first();
    theirs.remove();
    EXPECT_EQ(seenByMine({"Bernd"}), QStringList{"Bernd"});
}

// Each workstation keeps its own choice of organisation: marking one at one workstation leaves
// the other's choice as it was, spoils no entry on the row there, and is where a workstation
// that has chosen nothing yet starts. (On one desktop the mark is the table's column.)
TEST_P(TwoWorkstationsTest, EachWorkstationKeepsItsOwnChoice) {
    if (GetParam() == EngineKind::Sqlite)
        GTEST_SKIP() << "a SQLite store has one workstation";
    Table orgs{&store, "mandant.db"};
    orgs.open();
    for (const char* name : {"Nord", "Mitte", "Süd"}) {
        orgs.append();
        orgs.setText("auswahl", name);
        orgs.post();
    }
    auto chosen = [](Store& s) {
        Table t{&s, "mandant.db"};
        t.open();
        QStringList names;
        for (const Table::Row& r : t.rows({"auswahl"}, Filter::eq("md_kennz", "X")))
            names << r.texts.value(0);
        return names;
    };
    auto choose = [](Table& t, const char* name) {
        ASSERT_TRUE(t.locate("auswahl", QString::fromUtf8(name)));
        t.markCurrent("md_kennz");
    };
    orgs.first();
    orgs.markCurrent("md_kennz");
    EXPECT_EQ(chosen(store), QStringList{"Nord"});
    // The second workstation has chosen nothing yet: it starts with the last choice made.
    Store::setWorkstation("zwei");
    Store second{"tvw_second"};
    second.setPath(dir.path());
    second.activate();
    Store::setWorkstation({});
    EXPECT_EQ(chosen(second), QStringList{"Nord"});
    Table theirOrgs{&second, "mandant.db"};
    theirOrgs.open();
    // An entry begun at the first workstation survives the second's choice of the same row.
    orgs.locate("auswahl", "Mitte");
    orgs.edit();
    orgs.setText("telefon", "0511 1");
    choose(theirOrgs, "Mitte");
    orgs.post();
    EXPECT_EQ(chosen(second), QStringList{"Mitte"});
    EXPECT_EQ(chosen(store), QStringList{"Nord"});
    EXPECT_EQ(orgs.text("md_kennz"), "");
    choose(orgs, "Süd");
    EXPECT_EQ(chosen(store), QStringList{"Süd"});
    EXPECT_EQ(chosen(second), QStringList{"Mitte"});
    EXPECT_EQ(theirOrgs.count(Filter::eq("md_kennz", "X")), 1);
    // Edited and posted as a field, the mark is the workstation's own too.
    theirOrgs.locate("auswahl", "Nord");
    theirOrgs.edit();
    theirOrgs.setText("md_kennz", "X");
    theirOrgs.post();
    EXPECT_EQ(chosen(second), (QStringList{"Nord", "Mitte"}));
    EXPECT_EQ(chosen(store), QStringList{"Süd"});
    theirOrgs.locate("auswahl", "Mitte");
    EXPECT_EQ(theirOrgs.text("telefon"), "0511 1");
}

// Two workstations that take the same rows in opposite orders deadlock; the server gives one
// transaction up. The unit of work given up runs again and then succeeds, with nothing of its
// first run left; inside an open transaction the error stands for the outer unit to handle.
TEST_P(TwoWorkstationsTest, WorkGivenUpForADeadlockRunsAgain) {
    if (GetParam() == EngineKind::Sqlite)
        GTEST_SKIP() << "a SQLite store has one workstation";
    for (const char* name : {"Anna", "Bernd"}) {
        mine.append();
        mine.setText("user_name", name);
        mine.post();
    }
    const QString set = "UPDATE \"user\" SET user_tel = user_tel || ? WHERE user_name = ?";
    std::promise<void> mineHoldsAnna, theirsHoldsBernd;
    std::thread elsewhere([&] {
        mineHoldsAnna.get_future().wait();
        Store::Transaction tx(other);
        other.exec(set, {"b", "Bernd"});
        theirsHoldsBernd.set_value();
        QThread::msleep(200); // mine waits first, so the server gives mine up
        other.exec(set, {"a", "Anna"});
        tx.commit();
    });
    int runs = 0;
    store.retrying([&] {
        ++runs;
        Store::Transaction tx(store);
        store.exec(set, {QString::number(runs), "Anna"});
        if (runs == 1) {
            mineHoldsAnna.set_value();
            theirsHoldsBernd.get_future().wait();
        }
        store.exec(set, {QString::number(runs), "Bernd"});
        tx.commit();
    });
    elsewhere.join();
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(column(mine, "user_tel"), (QStringList{"a2", "b2"}));

    Store::Transaction outer(store);
    runs = 0;
    EXPECT_THROW(store.retrying([&] {
        ++runs;
        throw ConflictError("given up");
    }),
                 ConflictError);
    EXPECT_EQ(runs, 1);
}

// The jobs' scratch tables (import.db, export.db) are each workstation's own: two workstations
// building them at once in other layouts each read back their own rows.
TEST_P(TwoWorkstationsTest, ScratchTablesAreEachWorkstationsOwn) {
    if (GetParam() == EngineKind::Sqlite)
        GTEST_SKIP() << "a SQLite store has one workstation";
    const std::pair<Store*, QStringList> sides[] = {{&store, {"a", "b"}}, {&other, {"c"}}};
    for (const auto& [s, fields] : sides) {
        s->dropTable("import.db");
        s->createTable(schema::importTable(fields));
        BulkInsert insert(*s, "import.db", fields);
        for (int i = 0; i < fields.size(); ++i)
            insert.setText(i, s->name() + fields[i]);
        insert.add();
    }
    for (const auto& [s, fields] : sides) {
        Query q(s, "SELECT * FROM import");
        q.open();
        QStringList texts, expected;
        for (const QString& f : fields) {
            texts << q.text(f);
            expected << s->name() + f;
        }
        EXPECT_EQ(q.recordCount(), 1) << s->name().toStdString();
        EXPECT_EQ(texts, expected) << s->name().toStdString();
        Table t(s, "import.db");
        t.open();
        EXPECT_EQ(t.fieldNames(), fields);
    }
    // the shared tables stay shared
    theirs.append();
    theirs.setText("user_name", "Anna");
    theirs.post();
    mine.refresh();
    EXPECT_EQ(mine.recordCount(), 1);
}

TEST_P(StoreTest, PostIsVisibleThroughAnotherHandleAtOnce) {
    Table a(&store, "user.db"), b(&store, "user.db");
    a.open();
    b.open();
    EXPECT_EQ(b.recordCount(), 0);
    a.append();
    a.setText("USER_NAME", "Erika");
    a.post();
    EXPECT_EQ(b.recordCount(), 1);
    EXPECT_EQ(b.text("user_name"), "Erika");
    a.edit();
    a.setText("user_name", "Erika M.");
    a.post();
    EXPECT_EQ(b.text("user_name"), "Erika M.");

    // and on disk: a second store on the same directory sees it
    Store other("tvw_other");
    other.setPath(dir.path());
    Table c(&other, "user.db");
    c.open();
    EXPECT_EQ(c.text("user_name"), "Erika M.");
}

TEST_P(StoreTest, CancelAndDeleteLastRow) {
    Table t(&store, "user.db");
    t.open();
    t.append();
    t.setText("user_name", "x");
    t.cancel();
    EXPECT_EQ(t.recordCount(), 0);
    EXPECT_TRUE(t.eof());
    t.append();
    t.setText("user_name", "x");
    t.post();
    t.remove();
    EXPECT_TRUE(t.isEmpty());
    EXPECT_TRUE(t.eof());
    EXPECT_EQ(t.text("user_name"), "");
}

TEST_P(StoreTest, MasterLinkShowsRowsOfCurrentMaster) {
    Table areas(&store, "wahlbereich.db"), cands(&store, "bew.db");
    areas.open();
    cands.open();
    for (auto [wa, nr] : {std::pair{"1", "1"}, {"1", "2"}}) {
        areas.append();
        areas.setText("wahlart_nr", wa);
        areas.setText("wahlber_nr", nr);
        areas.post();
    }
    for (auto [wa, wk] : {std::pair{"1", "1"}, {"1", "2"}, {"1", "2"}, {"2", "2"}}) {
        cands.append();
        cands.setText("wa_nr", wa);
        cands.setText("wk_nr", wk);
        cands.post();
    }
    cands.setIndexFieldNames("WA_NR;WK_NR");
    cands.setMasterLink(&areas, "wahlart_nr;wahlber_nr", "wa_nr;wk_nr");
    areas.first();
    EXPECT_EQ(cands.recordCount(), 1);
    areas.next();
    EXPECT_EQ(cands.recordCount(), 2);
}

TEST_P(StoreTest, ErrorsAreStoreErrors) {
    Table missing(&store, "gibtsnicht.db");
    EXPECT_THROW(missing.open(), StoreError);
    Table t(&store, "user.db");
    t.open();
    EXPECT_THROW(t.setFilter(Filter::eq("nope", "1")), StoreError);
    EXPECT_THROW(t.setText("user_name", "x"), StoreError); // not in an entry
    Store nowhere("tvw_nowhere");
    nowhere.setPath(dir.filePath("fehlt"));
    Table u(&nowhere, "user.db");
    EXPECT_THROW(u.open(), StoreError);
}

TEST_P(StoreTest, PictureFieldsAndDeactivation) {
    Table t(&store, "mandant.db");
    t.open();
    t.append();
    t.setPicture("unterschrift_graph", QByteArray("\x00\x01\x02", 3));
    t.post();
    EXPECT_EQ(t.picture("unterschrift_graph").size(), 3);
    t.edit();
    EXPECT_THROW(t.loadPictureFromFile("unterschrift_graph", dir.filePath("none.bmp")), StoreError);
    t.cancel();
    store.deactivate();
    EXPECT_FALSE(t.isOpen());
    t.open();
    EXPECT_EQ(t.recordCount(), 1);
}

TEST_P(StoreTest, RollbackLeavesPreviousData) {
    Table t(&store, "user.db");
    t.open();
    t.append();
    t.setText("user_name", "alt");
    t.post();
    {
        Store::Transaction tx(store);
        store.exec("DELETE FROM \"user\"");
        EXPECT_EQ(t.recordCount(), 0);
    }
    EXPECT_EQ(t.recordCount(), 1);
    EXPECT_EQ(t.text("user_name"), "alt");
}

// The set-based operations, as the cascades use them: election types of organisation "7"
// (keys 1 and 3) own areas; the areas refer to their type by its key as text.
class SetOperationsTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        if (IsSkipped())
            return;
        types.open();
        areas.open();
        for (const char* md : {"7", "8", "7"}) {
            types.append();
            types.setText("md_nr", md);
            types.post();
        }
        for (auto [wa, nr, bez] : {std::tuple{"1", "10", "O'Brien"},
                                   {"2", "20", "a;b"},
                                   {"3", "30", "x"},
                                   {"3", "31", "' OR '1'='1"}}) {
            areas.append();
            areas.setText("wahlart_nr", wa);
            areas.setText("wahlber_nr", nr);
            areas.setText("wahlber_bez", bez);
            areas.post();
        }
    }

    Table types{&store, "wahlart.db"};
    Table areas{&store, "wahlbereich.db"};
};

TEST_P(SetOperationsTest, CountUpdateDeleteWhereAFilterHolds) {
    const Filter ofSeven = Filter::in("wahlart_nr", types, "nr", Filter::eq("md_nr", "7"));
    struct Case {
        Filter filter;
        int rows;
    } cases[] = {
        {ofSeven, 3},
        {Filter::eq("wahlber_bez", "' OR '1'='1"), 1},
        {Filter::eq("wahlber_bez", "O'Brien") || Filter::eq("wahlber_bez", "a;b"), 2},
        {Filter::in("wahlart_nr", types, "nr", Filter::eq("md_nr", "9")), 0},
        {Filter::key(areas.key()), 1},
        {Filter(), 4},
    };
    for (const Case& c : cases)
        EXPECT_EQ(areas.count(c.filter), c.rows) << c.filter.text().toStdString();

    areas.setFilter(Filter::eq("wahlart_nr", "2")); // the view does not limit set-based work
    EXPECT_EQ(areas.updateWhere(ofSeven, {{"wahlgeb_bez", "Rat"}, {"auswahl", "a\"b"}}), 3);
    EXPECT_EQ(areas.count(Filter::eq("wahlgeb_bez", "Rat") && Filter::eq("auswahl", "a\"b")), 3);
    EXPECT_EQ(areas.deleteWhere(ofSeven), 3);
    areas.setFiltered(false);
    EXPECT_EQ(areas.recordCount(), 1);
    EXPECT_EQ(areas.text("wahlber_bez"), "a;b");
    EXPECT_EQ(areas.updateWhere(Filter(), {}), 0);
    EXPECT_THROW(areas.updateWhere(Filter(), {{"nope", "1"}}), StoreError);
    EXPECT_THROW(areas.count(Filter::in("wahlart_nr", types, "nope")), StoreError);
}

TEST_P(SetOperationsTest, MarkCurrentClearsTheScopeOnlyAndKeepsTheCursor) {
    types.setFiltered(false);
    areas.updateWhere(Filter(), {{"auswahl", "X"}}); // stand-in for an old mark everywhere
    areas.setFilter(Filter::eq("wahlart_nr", "3"));
    areas.last();
    const qint64 chosen = areas.key();
    areas.markCurrent("auswahl", areas.viewFilter());
    EXPECT_EQ(areas.key(), chosen);
    EXPECT_EQ(areas.text("auswahl"), "X");
    EXPECT_EQ(areas.count(Filter::eq("auswahl", "X")), 3); // outside the scope untouched
    areas.markCurrent("auswahl");
    EXPECT_EQ(areas.count(Filter::eq("auswahl", "X")), 1);
    EXPECT_EQ(areas.key(), chosen);
}

TEST_P(SetOperationsTest, ReadsFollowTheViewOrderAndLeaveTheCursor) {
    areas.setIndexFieldNames("wahlber_bez");
    areas.first();
    const qint64 current = areas.key();
    const auto rows =
        areas.rows({"wahlber_nr", "wahlber_bez"}, areas.viewFilter() && Filter::ne("wahlart_nr", "2"));
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].texts, (QStringList{"31", "' OR '1'='1"}));
    EXPECT_EQ(rows[2].texts, (QStringList{"30", "x"}));
    EXPECT_EQ(areas.readRow(rows[2].key, {"WAHLBER_BEZ"}), QVariantList{"x"});
    EXPECT_TRUE(areas.readRow(999, {"wahlber_bez"}).isEmpty());
    EXPECT_EQ(areas.key(), current);

    // a master link is part of the view
    areas.setMasterLink(&types, "nr", "wahlart_nr");
    types.setFilter(Filter::key(3));
    EXPECT_EQ(areas.count(areas.viewFilter()), 2);
}

TEST_P(StoreTest, BulkInsertAddsRowsAndRollsBackWithItsTransaction) {
    Table members(&store, "mitglieder.db");
    members.open();
    {
        Store::Transaction tx(store);
        BulkInsert insert(store, "mitglieder.db", {"MTGL_NACHNAME", "MTGL_VORNAME"});
        for (const char* name : {"O'Brien", "Özdemir"}) {
            insert.setText(0, QString::fromUtf8(name));
            insert.setText(1, "Ann");
            insert.add();
        }
        tx.commit();
    }
    EXPECT_EQ(members.recordCount(), 2);
    {
        Store::Transaction tx(store);
        BulkInsert insert(store, "mitglieder.db", {"MTGL_NACHNAME"});
        insert.setText(0, "weg");
        insert.add();
    }
    EXPECT_EQ(members.recordCount(), 2);
    EXPECT_THROW(BulkInsert(store, "mitglieder.db", {"nope"}), StoreError);

    // streamed: every character arrives as it was, and only once finished
    const QStringList awkward = {"Tab\there", "Zeile\nzwei", "Back\\slash\\n", "Wagen\rrücklauf",
                                 "",          "Ä ß 😀"};
    {
        Store::Transaction tx(store);
        BulkInsert insert(store, "mitglieder.db", {"MTGL_NACHNAME", "MTGL_ORT"}, BulkInsert::Mode::Streamed);
        for (const QString& text : awkward) {
            insert.setText(0, text);
            insert.setText(1, "Celle");
            insert.add();
        }
        insert.finish();
        tx.commit();
    }
    members.setFilter(Filter::eq("MTGL_ORT", "Celle"));
    EXPECT_EQ(column(members, "MTGL_NACHNAME"), awkward);
    {
        Store::Transaction tx(store);
        BulkInsert insert(store, "mitglieder.db", {"MTGL_NACHNAME", "MTGL_ORT"}, BulkInsert::Mode::Streamed);
        insert.setText(0, "nie");
        insert.setText(1, "Celle");
        insert.add(); // given up before finish(): nothing of it stays
    }
    EXPECT_EQ(members.recordCount(), int(awkward.size()));
}

// A query read in portions: every row once and in order while the same store writes between
// two reads, inside a transaction or outside one; given up half way with its transaction, it
// runs again from the start.
TEST_P(StoreTest, ACursorReadsEveryRowInOrderWhileTheStoreWrites) {
    const int rows = 1234; // more than two portions
    QStringList places;
    {
        Store::Transaction tx(store);
        BulkInsert insert(store, "stamm_str_orte.db", {"str_ort"});
        for (int i = 0; i < rows; ++i) {
            places << QString::number(i);
            insert.setText(0, places.last());
            insert.add();
        }
        tx.commit();
    }
    const auto openCursors = [&]() -> qint64 {
        if (GetParam() != EngineKind::Postgres)
            return 0;
        Statement q = store.prepare("SELECT count(*) FROM pg_cursors WHERE statement LIKE 'DECLARE%'");
        return q.step() ? q.integer(0) : -1;
    };
    const QString sql = "SELECT str_ort FROM stamm_str_orte WHERE nr > ? ORDER BY nr";
    for (const bool inTransaction : {true, true, false}) {
        std::optional<Store::Transaction> tx;
        if (inTransaction)
            tx.emplace(store);
        Statement read = store.prepareCursor(sql);
        read.bind(1, 0);
        QStringList got;
        while (read.step()) {
            got << read.text(0);
            if (inTransaction) // outside one each write would wait for the disk
                store.exec("INSERT INTO stamm_str (str, str_ort) VALUES (?, '1')", {got.last()});
            if (got.size() == 700 && inTransaction) {
                EXPECT_EQ(openCursors(), GetParam() == EngineKind::Postgres ? 1 : 0);
            }
        }
        EXPECT_EQ(got, places);
        EXPECT_EQ(openCursors(), 0);
        if (tx)
            tx->commit();
    }
    Table streets(&store, "stamm_str.db");
    streets.open();
    EXPECT_EQ(streets.recordCount(), 2 * rows);

    try {
        Store::Transaction tx(store);
        Statement read = store.prepareCursor(sql);
        read.bind(1, 0);
        ASSERT_TRUE(read.step());
        throw StoreError("abgebrochen");
    } catch (const StoreError&) {}
    Store::Transaction tx(store);
    Statement read = store.prepareCursor(sql);
    read.bind(1, rows - 2);
    ASSERT_TRUE(read.step());
    EXPECT_EQ(read.text(0), places[rows - 2]);
    EXPECT_TRUE(read.step());
    EXPECT_FALSE(read.step());
}

TEST_P(StoreTest, QueryOverATableBuiltAnewReadsItsNewLayout) {
    for (const QString& layout : {QString("a; b"), QString("b; a")}) {
        store.dropTable("import.db");
        store.createTable(TableDef::parse("import.db", layout));
        {
            BulkInsert insert(store, "import.db", {"a", "b"});
            insert.setText(0, "A");
            insert.setText(1, "B");
            insert.add();
        }
        Query q(&store, "SELECT * FROM import");
        q.open();
        EXPECT_EQ(q.text("a"), "A") << layout.toStdString();
        EXPECT_EQ(q.text("b"), "B") << layout.toStdString();
    }
}

// PostgreSQL cannot hold a NUL in a text, SQLite could: both engines refuse such a text with a
// German message before anything is written, whichever way it comes (a posted entry, a bound
// value, a row of a bulk load streamed or not), and every other character still goes through.
TEST_P(StoreTest, ATextWithNulIsRefusedAlikeOnBothEnginesAndNothingIsWritten) {
    const QString withNul = QString("Ann") + QChar(0) + "a";
    Table t(&store, "user.db");
    t.open();
    t.append();
    t.setText("user_name", "alt");
    t.post();
    auto expectRefused = [&](const std::function<void()>& write) {
        try {
            write();
            ADD_FAILURE() << "a text with NUL was taken";
        } catch (const StoreError& e) {
            EXPECT_TRUE(e.message().contains("„Ann“ enthält an Stelle 4 ein Nullzeichen"))
                << e.message().toStdString();
        }
    };
    t.edit();
    t.setText("user_name", withNul);
    expectRefused([&] { t.post(); });
    t.cancel();
    expectRefused([&] { store.exec("UPDATE \"user\" SET user_name = ?", {withNul}); });
    for (BulkInsert::Mode mode : {BulkInsert::Mode::Keyed, BulkInsert::Mode::Streamed}) {
        Store::Transaction tx(store);
        BulkInsert insert(store, "user.db", {"user_name"}, mode);
        insert.setText(0, "davor");
        insert.add();
        expectRefused([&] { insert.setText(0, withNul); });
    }
    Statement names = store.prepare("SELECT user_name FROM \"user\"");
    QStringList stored;
    while (names.step())
        stored << names.text(0);
    EXPECT_EQ(stored, QStringList{"alt"});
    // The other control characters are kept as they were.
    const QString controls = QString("a") + QChar(1) + QChar(0x1f) + QChar(0x7f) + "b";
    t.edit();
    t.setText("user_name", controls);
    t.post();
    t.close();
    t.open();
    EXPECT_EQ(t.text("user_name"), controls);
}

// What the server says in its own (English) words never reaches the user: a refusal is told in
// German, a warning goes to the debug log, a connection the server ended is an interrupted one.
TEST_P(StoreTest, TheServersOwnWordsStayOutOfTheMessages) {
    if (!Store::onServer())
        GTEST_SKIP() << "the server's messages";
    auto messageOf = [](Store& on, const QString& sql) {
        try {
            on.exec(sql);
        } catch (const StoreError& e) {
            return e.message();
        }
        return QString("(no error)");
    };
    const QString exists = messageOf(store, "CREATE TABLE \"user\" (x text)");
    EXPECT_TRUE(exists.contains("gibt es auf dem Datenbankserver schon")) << exists.toStdString();
    EXPECT_EQ(messageOf(store, "SELECT nope FROM gibtsnicht"),
              "Datenbankfehler: Eine Tabelle fehlt auf dem Datenbankserver.");

    store.exec("DO $$ BEGIN RAISE WARNING 'Warnung des Servers %', 42; END $$");
    QFile log(debugLogPath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains("WARNING:  Warnung des Servers 42"));

    // The server ends another workstation's connection, as it does when it is stopped.
    Store other("tvw_other");
    other.setPath(dir.path());
    other.activate();
    Statement pid = other.prepare("SELECT pg_backend_pid()");
    ASSERT_TRUE(pid.step());
    const qint64 otherPid = pid.integer(0);
    pid.run();
    store.exec("SELECT pg_terminate_backend(?)", {otherPid});
    QThread::msleep(200);
    const QString ended = messageOf(other, "SELECT 1");
    EXPECT_TRUE(ended.startsWith("Datenbankfehler: Die Verbindung zum Datenbankserver ist unterbrochen."))
        << ended.toStdString();
}

// A role that may not write is told so when the store opens, not by the first write that fails.
TEST_P(StoreTest, ARoleThatMayOnlyReadIsToldSoAtTheStart) {
    if (!Store::onServer())
        GTEST_SKIP() << "roles of the server";
    const QString role = QString("tv_rolle_%1").arg(QCoreApplication::applicationPid());
    const QString schema = Store::schemaFor(dir.path());
    struct Case {
        const char* name;
        QStringList grants;
        QString message; // empty: the store opens
    } cases[] = {
        {"no rights", {}, "darf die Datenbank „tvw_role“ auf dem Datenbankserver nicht benutzen"},
        {"reading only",
         {"GRANT USAGE ON SCHEMA %2 TO %1", "GRANT SELECT ON ALL TABLES IN SCHEMA %2 TO %1"},
         "darf die Datenbank „tvw_role“ nur lesen"},
        {"read-only transactions",
         {"GRANT USAGE ON SCHEMA %2 TO %1", "GRANT ALL ON ALL TABLES IN SCHEMA %2 TO %1",
          "ALTER ROLE %1 SET default_transaction_read_only = on"},
         "darf die Datenbank „tvw_role“ nur lesen"},
        {"writing",
         {"GRANT USAGE ON SCHEMA %2 TO %1", "GRANT ALL ON ALL TABLES IN SCHEMA %2 TO %1",
          "GRANT ALL ON ALL SEQUENCES IN SCHEMA %2 TO %1"},
         {}},
    };
    const QString connection = Store::serverConnection();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store.exec(QString("CREATE ROLE %1 LOGIN").arg(role));
        for (const QString& grant : c.grants)
            store.exec(grant.arg(role, schema));
        Store::useServer(connection + " user=" + role, dir.path());
        Store asRole("tvw_role");
        asRole.setPath(dir.path());
        QString message;
        try {
            asRole.activate();
            Table users(&asRole, "user.db");
            users.open();
            users.append();
            users.setText("user_name", "neu");
            users.post();
        } catch (const StoreError& e) {
            message = e.message();
        }
        asRole.deactivate();
        Store::useServer(connection, dir.path());
        store.exec(QString("DROP OWNED BY %1").arg(role));
        store.exec(QString("DROP ROLE %1").arg(role));
        if (c.message.isEmpty())
            EXPECT_EQ(message, "");
        else
            EXPECT_TRUE(message.contains(c.message)) << message.toStdString();
    }
}

// A store written before a field was added opens, with the field empty in every row.
using StoreUpgrade = StoreTest;

TEST_P(StoreUpgrade, AnElectionStoreWithoutTheNumberOfSeatsOpensWithItAdded) {
    store.dropTable("wahlart.db");
    TableDef old = schema::byFileName("wahlart.db");
    old.fields.removeIf([](const FieldDef& f) { return f.name == "sitze"; });
    store.createTable(old);
    store.exec("INSERT INTO wahlart (wahlart_bez) VALUES ('Ratswahl')");

    Table types(&store, "wahlart.db");
    types.open();
    ASSERT_TRUE(types.hasField("sitze"));
    EXPECT_EQ(types.text("wahlart_bez"), "Ratswahl");
    EXPECT_EQ(types.text("sitze"), "");
    types.edit();
    types.setText("sitze", "34");
    types.post();
    types.close();
    types.open(); // nothing is added twice
    EXPECT_EQ(types.text("sitze"), "34");
}

INSTANTIATE_TEST_SUITE_P(Engines, StoreTest, ::testing::ValuesIn(test::kEngines), test::engineName);
INSTANTIATE_TEST_SUITE_P(Engines, SetOperationsTest, ::testing::ValuesIn(test::kEngines), test::engineName);
INSTANTIATE_TEST_SUITE_P(Engines, TwoWorkstationsTest, ::testing::ValuesIn(test::kEngines), test::engineName);
INSTANTIATE_TEST_SUITE_P(Engines, StoreUpgrade, ::testing::ValuesIn(test::kEngines), test::engineName);

} // namespace
