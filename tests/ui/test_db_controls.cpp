#include "../common/data_root.h"

#include "store/filter.h"
#include "ui/db_controls.h"

using namespace tv;
using namespace tv::test;

namespace {

class DbControlsTest : public DataRootTest {
protected:
    void addUser(const QString& name, const QString& office = {}) {
        dm.t_user->append();
        dm.t_user->setText("user_name", name);
        dm.t_user->setText("user_amt", office);
        dm.t_user->post();
    }
};

TEST_F(DbControlsTest, ChooserFollowsCursorAndMovesIt) {
    for (const char* n : {"Anna", "Bernd", "Clara"})
        addUser(n);
    DbLookupCombo chooser(&dm.ds_user, "user_name", "user_name");
    dm.t_user->first();
    EXPECT_EQ(chooser.count(), 3);
    EXPECT_EQ(chooser.currentText(), "Anna");

    int chosen = 0;
    QObject::connect(&chooser, &DbLookupCombo::chosen, [&] { ++chosen; });
    emit chooser.activated(2);
    EXPECT_EQ(chosen, 1);
    EXPECT_EQ(dm.t_user->text("user_name"), "Clara");

    chooser.setKeyValue("Bernd");
    EXPECT_EQ(dm.t_user->text("user_name"), "Bernd");
    EXPECT_EQ(chooser.currentText(), "Bernd");
    EXPECT_EQ(chooser.keyValue(), "Bernd");
}

// A window that moves the table whenever the chooser's index changes must not disturb the
// chooser while it reads the table's rows.
TEST_F(DbControlsTest, HandlersMovingTheTableDuringReloadAreSafe) {
    for (const char* n : {"Anna", "Bernd", "Clara", "Dora"})
        addUser(n, QString::fromUtf8(n) == "Bernd" ? "Kasse" : "Vorstand");
    DbLookupCombo chooser(&dm.ds_user, "user_name", "user_name");
    QObject::connect(&chooser, &QComboBox::currentIndexChanged,
                     [&] { dm.t_user->locate("user_name", "Dora"); });
    dm.t_user->setFilter(Filter::eq("user_amt", "Vorstand"));
    EXPECT_EQ(chooser.count(), 3);
    EXPECT_EQ(chooser.currentText(), dm.t_user->text("user_name"));
}

TEST_F(DbControlsTest, EditWritesOnlyDuringAnEntry) {
    addUser("Anna");
    DbEdit edit(&dm.ds_user, "user_name");
    EXPECT_TRUE(edit.isReadOnly());
    EXPECT_EQ(edit.text(), "Anna");
    EXPECT_EQ(edit.maxLength(), 100);
    dm.t_user->edit();
    EXPECT_FALSE(edit.isReadOnly());
    QTest::keyClicks(&edit, "-Maria");
    dm.t_user->post();
    EXPECT_EQ(dm.t_user->text("user_name"), "Anna-Maria");
    EXPECT_TRUE(edit.isReadOnly());
}

} // namespace
