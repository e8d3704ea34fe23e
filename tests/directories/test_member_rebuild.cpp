// A rebuild of the member file never loses it to a bad export: a CSV with an unclosed quote,
// an export without data rows, a file with a few bytes that are no UTF-8, or a user who
// declines to replace the members there.

#include "fixture.h"

#include "directories/member_import.h"
#include "sheets/sheet_error.h"

using namespace tv;
using namespace tv::test;

namespace {

class MemberRebuildTest : public DirectoriesTest {
protected:
    void SetUp() override {
        // Every test starts from two members rebuilt from a Qav workbook, and each compares the
        // members against this pair afterwards.
        DirectoriesTest::SetUp();
        writeWorkbook(file("alt.xlsx"), {{"Titel", "Zusatz", "Vorname", "Nachname"},
                                         rowWith({{"C", "Hans"}, {"D", "Meier"}}),
                                         rowWith({{"C", "Eva"}, {"D", "Ahrens"}})});
        importMembers(dm, MemberLayout::Qav, file("alt.xlsx"), true);
        // Stops a test whose baseline is wrong, since its own checks would then mean nothing.
        ASSERT_EQ(names(), (QStringList{"Meier, Hans", "Ahrens, Eva"}));
    }

    QStringList names() {
        QStringList values;
        Statement st =
            dm.tvw_stamm.prepare(QStringLiteral("SELECT MTGL_AUSWAHL FROM mitglieder ORDER BY NR"));
        while (st.step())
            values << st.text(0);
        return values;
    }

    void writeBytes(const QString& name, const QByteArray& bytes) {
        QFile f(file(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The file is closed when f leaves scope, before the import opens it.
        f.write(bytes);
    }

    // The message of the error the rebuild from the file throws; empty when none.
    QString rebuildError(const QString& name) {
        try {
            // Always the Opk layout in rebuild mode, the only mode in which the members can be
            // lost.
            importMembers(dm, MemberLayout::Opk, file(name), true);
        } catch (const StoreError& e) {
            return e.message();
        }
        return {};
    }
};

// OPK: surname in A, first name in C.
QByteArray opkRows(int count, int brokenRow = -1) {
    QByteArray csv = "Nachname;Zusatz;Vorname\r\n";
    for (int i = 2; i <= count + 1; ++i)
        csv += (i == brokenRow ? "\"Broken;;Anna" : "Müller" + QByteArray::number(i) + ";;Jörg") +
               QByteArray("\r\n");
    return csv;
}

TEST_F(MemberRebuildTest, AnUnclosedQuoteIsAnErrorNamingItsLineAndChangesNothing) {
    writeBytes("kaputt.csv", opkRows(1006, 6));
    const QString message = rebuildError("kaputt.csv");
    EXPECT_TRUE(message.contains("Zeile 6")) << message.toStdString();
    EXPECT_TRUE(message.contains("kaputt.csv")) << message.toStdString();

    // closed again only 60 lines later, it would swallow those rows
    QByteArray late = opkRows(100, 6);
    late.replace("Müller70;", "Müller70\";");
    writeBytes("spaet.csv", late);
    // Even with the quote closed later, the error names the line where it opened.
    EXPECT_TRUE(rebuildError("spaet.csv").contains("Zeile 6"));
    EXPECT_EQ(names(), (QStringList{"Meier, Hans", "Ahrens, Eva"}));
}

TEST_F(MemberRebuildTest, AFileWithoutDataRowsIsRefusedForARebuild) {
    writeBytes("ueberschrift.csv", "Nachname;Zusatz;Vorname\r\n");
    writeBytes("bom.csv", "\xEF\xBB\xBF");
    writeWorkbook(file("ueberschrift.xlsx"), {{"Nachname", "Zusatz", "Vorname"}});
    // A heading-only CSV, a file holding only the byte order mark and a heading-only workbook are
    // each refused as holding no members.
    for (const char* name : {"ueberschrift.csv", "bom.csv", "ueberschrift.xlsx"}) {
        const QString message = rebuildError(name);
        EXPECT_TRUE(message.contains("enthält keine Mitglieder")) << name << ": " << message.toStdString();
    }
    EXPECT_EQ(names(), (QStringList{"Meier, Hans", "Ahrens, Eva"}));
    // adding nothing is no harm
    EXPECT_EQ(importMembers(dm, MemberLayout::Opk, file("ueberschrift.csv"), false), 0);
    EXPECT_EQ(names().size(), 2);
}

TEST_F(MemberRebuildTest, TheUserIsAskedBeforeMembersAreReplaced) {
    writeBytes("neu.csv", opkRows(3));
    std::vector<std::pair<int, int>> asked;
    auto answer = [&](bool yes) {
        // The callback records the current member count and the rows read, then answers yes or no.
        return [&asked, yes](int members, int read) {
            asked.push_back({members, read});
            return yes;
        };
    };
    // Declining returns 0 and leaves the two members and an open handle.
    EXPECT_EQ(importMembers(dm, MemberLayout::Opk, file("neu.csv"), true, nullptr, answer(false)), 0);
    EXPECT_EQ(names(), (QStringList{"Meier, Hans", "Ahrens, Eva"}));
    EXPECT_TRUE(dm.t_mitglieder->isOpen());

    EXPECT_EQ(importMembers(dm, MemberLayout::Opk, file("neu.csv"), true, nullptr, answer(true)), 3);
    EXPECT_EQ(names(), (QStringList{"Müller2, Jörg", "Müller3, Jörg", "Müller4, Jörg"}));
    // Both calls were asked with 2 members and 3 rows, since the table still held 2 when the
    // rebuild was accepted.
    EXPECT_EQ(asked, (std::vector<std::pair<int, int>>{{2, 3}, {2, 3}}));
}

TEST_F(MemberRebuildTest, StrayBytesInAUtf8FileKeepItsUmlautsAndAreReported) {
    QByteArray csv = opkRows(5000);
    // A lone byte 0xA0 is not valid UTF-8, while the other umlauts of the file are.
    csv.replace("Müller2500;;Jörg", "Müller2500;;J\xA0rg");
    writeBytes("utf8.csv", csv);
    QStringList notes;
    EXPECT_EQ(importMembers(dm, MemberLayout::Opk, file("utf8.csv"), true, &notes), 5000);
    EXPECT_EQ(names().first(), "Müller2, Jörg");
    EXPECT_EQ(names().at(2498), QString("Müller2500, J\uFFFDrg"));
    ASSERT_EQ(notes.size(), 1);
    // Exactly one note, naming the line of the stray byte.
    EXPECT_TRUE(notes.first().contains("Zeile 2500")) << notes.first().toStdString();
}

} // namespace
