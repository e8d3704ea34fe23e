// The name the preview proposes under "Speichern unter": the document, whom it is for and
// the day, from the shared tables as the forms windows leave them.
#include "forms_fixture.h"

#include "reports/catalogue.h"
#include "reports/forms.h"

using namespace tv;
using namespace tv::test;

namespace {

// Uses the forms fixture unchanged; it has no members of its own.
class SaveNameTest : public FormsTest {};

} // namespace

TEST_F(SaveNameTest, NameSaysTheDocumentWhomItIsForAndTheDay) {
    const QString type = activeType();
    addArea(type, "1", "Nord");
    addArea(type, "2", "Süd");
    addPerson(type, "2", "Brandt", "000", "J");
    const QDate day(2026, 12, 13);
    // Only the template stem changes. The folder, the ".xrpt" extension and the fixed day are the
    // same in every call.
    auto name = [&](const char* stem) {
        return proposedReportName(dm, QString("/r/%1.xrpt").arg(stem), day);
    };

    // The filters are set the way the forms windows set them. The block that is active decides
    // what follows the document name: the election for typeBlock, the area number and name for
    // areaBlock, the person for candidateBlock.
    dm.t_wahlbereich->setFilter(areasOfTypeBlock(dm));
    ASSERT_TRUE(dm.t_wahlbereich->locate("wahlber_nr", "2"));
    dm.t_bew->setFilter(typeBlock(dm));
    EXPECT_EQ(name("rep_052572"), "Formblatt_052-572_Ratswahl_Stadt_13.12.2026");
    dm.t_bew->setFilter(areaBlock(dm));
    dm.t_vtp->setFilter(areaBlock(dm));
    EXPECT_EQ(name("rep_052559"), "Formblatt_052-559_Wahlbereich_2_Süd_13.12.2026");
    EXPECT_EQ(name("rep_serie_bew_02"), "Serienbrief_Bewerber_2_Wahlbereich_2_Süd_13.12.2026");
    dm.t_bew->setFilter(candidateBlock(dm));
    EXPECT_EQ(name("rep_052561"), "Formblatt_052-561_Brandt_Vorname_13.12.2026");

    dm.t_bew->setFilter(typeBlock(dm));
    dm.t_vtp->setFilter(typeBlock(dm));
    EXPECT_EQ(name("rep_052567_work"), "Formblatt_052-567_Arbeitsversion_Ratswahl_Stadt_13.12.2026");
    EXPECT_EQ(name("rep_052567_einlage"), "Formblatt_052-567_Einlageblatt_Ratswahl_Stadt_13.12.2026");
    EXPECT_EQ(name("rep_0525615"), "Formblatt_052-5615_Ratswahl_Stadt_13.12.2026");
    EXPECT_EQ(name("rep_serie_vtp_dw_03"), "Serienbrief_Vertrauenspersonen_3_Ratswahl_Stadt_13.12.2026");
    EXPECT_EQ(name("rep_exp_bew_kw_ges"), "Übergabeprotokoll_Ratswahl_Stadt_13.12.2026");

    // characters a file name cannot hold do not reach it
    dm.t_wahlart->edit();
    // The slash, the colon and the quotes are dropped, spaces become underscores, and the dot in
    // "St." stays.
    dm.t_wahlart->setText("wahlgeb_bez", "Bad St. Peter/Ort: \"Mitte\"");
    dm.t_wahlart->post();
    EXPECT_EQ(name("rep_052572"), "Formblatt_052-572_Ratswahl_Bad_St._Peter_Ort_Mitte_13.12.2026");
}
