// A restored election type is told apart from the one it was saved from in every chooser,
// while the forms print it as before.
#include "fixture.h"

#include "app/U_Auswahl_Gemeinde_WA.h"
#include "core/election_type_name.h"
#include "exchange/master_data.h"

#include <QComboBox>
#include <QDate>

namespace tv::test {
namespace {

class RestoredNameTest : public ExchangeTest {
protected:
    // Backs the type up, restores it and returns the new type's chooser name, designation and
    // territory.
    QString backupAndRestore(const QString& type) {
        const QString path = tmp.filePath("sich.xls");
        backupElectionType(dm, type, path);
        restoreElectionType(dm, prompter, path);
        return rows("SELECT wahlart_ausw, wahlart_bez, wahlgeb_bez FROM wahlart WHERE nr = "
                    "(SELECT max(nr) FROM wahlart)");
    }

    QString rows(const QString& sql) {
        Statement st = dm.tvw_work.prepare(sql);
        QStringList cols;
        if (st.step())
            for (int c = 0; c < st.columnCount(); ++c)
                cols << st.text(c);
        return cols.join('|');
    }
};

TEST_F(RestoredNameTest, TheChooserNameCarriesTheRestoreDayAndTimeOnce) {
    const QString type = addType("J", {{"wahlart_ausw", "Ratswahl - Stadt Hameln"}});
    const QString restored = backupAndRestore(type);
    // two restores of one day are told apart by their time
    const QString mark = restoreMark(restored.section('|', 0, 0));
    EXPECT_TRUE(mark.startsWith(" (Rücksicherung vom " + QDate::currentDate().toString("dd.MM.yyyy") + " "))
        << mark.toStdString();
    EXPECT_EQ(mark.size(), QString(" (Rücksicherung vom 01.02.2026 10:15)").size());
    EXPECT_EQ(restored, "Ratswahl - Stadt Hameln" + mark + "|Ratswahl|Stadt Hameln");
    // a backup of the restored type, restored again: still one mark, of this restore
    const QString again = rows("SELECT max(nr) FROM wahlart");
    EXPECT_EQ(backupAndRestore(again).section(" (Rücksicherung", 0, 0), "Ratswahl - Stadt Hameln");
    // a mark of an older program, with the day alone, is replaced as well
    EXPECT_EQ(restoredElectionTypeName("Ratswahl - Stadt Hameln (Rücksicherung vom 01.02.2026)",
                                       QDateTime(QDate(2026, 3, 4), QTime(9, 5))),
              "Ratswahl - Stadt Hameln (Rücksicherung vom 04.03.2026 09:05)");
    EXPECT_EQ(rows("SELECT wahlart_ausw FROM wahlart WHERE nr = " + type), "Ratswahl - Stadt Hameln");

    // the context chooser lists the original and its restored copies apart
    TF_Auswahl_Gemeinde_WA chooser(services);
    auto* types = chooser.findChild<QComboBox*>("dbcb_1");
    QStringList listed;
    for (int i = 0; i < types->count(); ++i)
        listed << types->itemText(i);
    ASSERT_EQ(listed.size(), 3);
    EXPECT_EQ(listed[0], "Ratswahl - Stadt Hameln");
    for (const QString& copy : listed.mid(1))
        EXPECT_EQ(copy.section(" (Rücksicherung", 0, 0), "Ratswahl - Stadt Hameln");
}

} // namespace
} // namespace tv::test
