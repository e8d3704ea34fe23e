// A restored election type is told apart from the one it was saved from in every chooser,
// while the forms print it as before.
#include "fixture.h"

#include "app/U_Auswahl_Gemeinde_WA.h"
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

TEST_F(RestoredNameTest, TheChooserNameCarriesTheRestoreDayOnce) {
    const QString type = addType("J", {{"wahlart_ausw", "Ratswahl - Stadt Hameln"}});
    const QString mark = " (Rücksicherung vom " + QDate::currentDate().toString("dd.MM.yyyy") + ")";
    const QString restored = backupAndRestore(type);
    EXPECT_EQ(restored, "Ratswahl - Stadt Hameln" + mark + "|Ratswahl|Stadt Hameln");
    // a backup of the restored type, restored again: still one mark, of this restore
    const QString again = rows("SELECT max(nr) FROM wahlart");
    EXPECT_EQ(backupAndRestore(again), restored);
    EXPECT_EQ(rows("SELECT wahlart_ausw FROM wahlart WHERE nr = " + type), "Ratswahl - Stadt Hameln");

    // the context chooser lists the original and its restored copies apart
    TF_Auswahl_Gemeinde_WA chooser(services);
    auto* types = chooser.findChild<QComboBox*>("dbcb_1");
    QStringList listed;
    for (int i = 0; i < types->count(); ++i)
        listed << types->itemText(i);
    EXPECT_EQ(listed, (QStringList{"Ratswahl - Stadt Hameln", "Ratswahl - Stadt Hameln" + mark,
                                   "Ratswahl - Stadt Hameln" + mark}));
}

} // namespace
} // namespace tv::test
