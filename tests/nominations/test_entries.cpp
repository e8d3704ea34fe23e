/*
 * Checks that buttons in the election-type and area windows open the trusted-person and assembly
 * windows on the election type and area currently chosen. SetUp registers the three target windows
 * with the host. For each one it also adds a host.uses callback that logs the window id, the text
 * of its area combo ("-" when the window has none) and its surname or leader field into seen. The
 * test then compares that single log of every opening.
 */
#include "fixture.h"

#include "elections/U_Stamm_Wahlart.h"
#include "elections/U_Stamm_Wahlbereich.h"
#include "nominations/U_STAMM_VERS.h"
#include "nominations/U_WVS_VTP.h"

#include <QComboBox>
#include <QLineEdit>

using namespace tv;
using namespace tv::test;

namespace {

// The buttons of the election-type and area windows open these windows on the election
// type and area the user is at.
class EntriesTest : public NominationsTest {
protected:
    void SetUp() override {
        NominationsTest::SetUp();
        host.add<TF_WVS_VTP_KW>("TF_WVS_VTP_KW", services);
        host.add<TF_WVS_VTP_DW>("TF_WVS_VTP_DW", services);
        host.factories["TF_STAMM_VERS"] = [this](QWidget* o) { return new TF_STAMM_VERS(services, o); };
        for (const char* id : {"TF_WVS_VTP_KW", "TF_WVS_VTP_DW", "TF_STAMM_VERS"})
            host.uses[id] = [this, id](QDialog* w) {
                auto* area = w->findChild<QComboBox*>("dbcb_1");
                auto* name =
                    w->findChild<QLineEdit*>(QString(id) == "TF_STAMM_VERS" ? "vers_leiter" : "vt1_nachname");
                seen << QString("%1 %2 %3").arg(id, area ? area->currentText() : "-", name->text());
            };
    }
    QStringList seen;
};

TEST_F(EntriesTest, TheElectionWindowsOpenTheNominationOfTheirTypeAndArea) {
    const QString list = addType("Ratswahl");
    addArea(list, "1", "Nord");
    addArea(list, "2", "Süd");
    addTrusted(list, "2", "Zwei");
    addAssembly(list);
    const QString direct = addType("Bürgermeisterwahl", "N");
    addTrusted(direct, "", "Direkt");

    dm.t_wahlart->locate("nr", list);
    {
        TF_Stamm_Wahlbereich areas(services);
        showActive(&areas);
        // Button2 of the area window opens the list-election window on area 2, whose
        // trusted-person record has the surname Zwei.
        choose(&areas, "dbcb_2", "2 - Süd");
        click(&areas, "Button2");
    }
    {
        TF_Stamm_Wahlart types(services);
        showActive(&types);
        choose(&types, "dbcb_1", "Ratswahl - Stadt");
        // Button4 opens TF_STAMM_VERS for the list type, and Button2 opens the direct-election
        // window for the direct type; neither window has an area combo, so both log "-".
        click(&types, "Button4");
        choose(&types, "dbcb_1", "Bürgermeisterwahl - Stadt");
        click(&types, "Button2");
    }
    EXPECT_EQ(seen,
              (QStringList{"TF_WVS_VTP_KW 2 - Süd Zwei", "TF_STAMM_VERS - Lange", "TF_WVS_VTP_DW - Direkt"}));
}

} // namespace
