// The engine over the data module's shared tables: reports honour the
// callers' filters and never move a shared cursor or change a filter.

#include "report_fixtures.h"

#include "../common/data_root.h"
#include "../common/election_rows.h"

#include "core/dm_lt.h"
#include "core/installation.h"
#include "core/startup.h"
#include "reports/engine/renderer.h"
#include "reports/report_data.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace tv;
using namespace tv::report;
using namespace fixtures;

namespace {

// Each test starts with five candidates of type 4, in areas 1 and 2 taken in turn, and with the
// two areas of type 4. Each row is appended, filled and posted before the next one.
class ReportDataTest : public tv::test::DataRootTest {
protected:
    void SetUp() override {
        DataRootTest::SetUp();
        for (const auto& [area, name] :
             {std::pair{"1", "Adler"}, {"2", "Brandt"}, {"1", "Özdemir"}, {"2", "Dorn"}, {"1", "Engel"}}) {
            dm.t_bew->append();
            dm.t_bew->setText("wa_nr", "4");
            dm.t_bew->setText("wk_nr", QString::fromUtf8(area));
            dm.t_bew->setText("bew_nachname", QString::fromUtf8(name));
            dm.t_bew->post();
        }
        for (const auto& [nr, name] : {std::pair{"1", "Nord"}, {"2", "Süd"}}) {
            dm.t_wahlbereich->append();
            dm.t_wahlbereich->setText("wahlart_nr", "4");
            dm.t_wahlbereich->setText("wahlber_nr", QString::fromUtf8(nr));
            dm.t_wahlbereich->setText("wahlber_bez", QString::fromUtf8(name));
            dm.t_wahlbereich->post();
        }
    }
};

} // namespace

// The caller's filter leaves the three rows of area 1. next() puts the cursor on the second of
// them. Its key and the filter text are kept so the test can check that rendering changes neither.
TEST_F(ReportDataTest, ReportsSeeTheCallersFilterAndLeaveTheCursorsAlone) {
    dm.t_bew->setFilter(Filter::eq("wa_nr", "4") && Filter::eq("wk_nr", "1"));
    dm.t_bew->next();
    const qint64 key = dm.t_bew->key();
    const QString filter = dm.t_bew->filter().text();

    DmLtReportData data(dm);
    EXPECT_TRUE(data.datasetNames().contains("T_export"));
    EXPECT_TRUE(data.datasetNames().contains("q_wvs_export_1"));
    // The dataset name is asked in upper case and the field name compared without case.
    EXPECT_TRUE(data.fieldNames("T_BEW").contains("bew_nachname", Qt::CaseInsensitive));

    Report r;
    r.bands = {band(BandType::Title, 6, {text("Aktuell: [t_bew.bew_nachname]", 0, 0)}),
               band(BandType::Detail, 5, {field("bew_nachname", 0, 0)}, "t_bew")};
    const RenderedReport out = renderReport(r, data);
    // The title reads the caller's current row, the second of area 1. The detail band lists only
    // the rows the filter lets through, in table order.
    EXPECT_EQ(allTexts(out), (QStringList{"Aktuell: Özdemir", "Adler", "Özdemir", "Engel"}));
    EXPECT_EQ(dm.t_bew->key(), key);
    EXPECT_EQ(dm.t_bew->filter().text(), filter);
    EXPECT_EQ(dm.t_bew->recordCount(), 3);
}

// The candidate filter is cleared, so all five show. The links sort them under their areas: three
// under area 1 and two under area 2.
TEST_F(ReportDataTest, SubDetailOverTheAreasOfAType) {
    dm.t_wahlbereich->setFilter(Filter::eq("wahlart_nr", "4"));
    dm.t_bew->setFilter(Filter());
    DmLtReportData data(dm);
    Band sub = band(BandType::SubDetail, 5, {field("t_bew.bew_nachname", 10, 0)}, "t_bew");
    sub.master = "t_wahlbereich";
    sub.links = {{"wa_nr", "wahlart_nr"}, {"wk_nr", "wahlber_nr"}};
    Report r;
    r.bands = {band(BandType::Detail, 6, {field("wahlber_bez", 0, 0)}, "t_wahlbereich"), sub};
    const RenderedReport out = renderReport(r, data);
    EXPECT_EQ(allTexts(out), (QStringList{"Nord", "Adler", "Özdemir", "Engel", "Süd", "Brandt", "Dorn"}));
    // After the report has walked both areas, the master cursor must report recNo 1.
    EXPECT_EQ(dm.t_wahlbereich->recNo(), 1);
}

// A list is printed, shown and chosen as its numbers count, whatever order it was entered in:
// area 2 before area 10, list position 2 before 10.
TEST_F(ReportDataTest, AreasAndListPositionsComeInTheOrderOfTheirNumbers) {
    // Area 10 is entered before area 2, and positions 10, 1, 2 are entered in that order.
    for (const char* nr : {"10", "2"})
        tv::test::addArea(dm, "7", nr, QStringLiteral("Bezirk %1").arg(nr));
    for (const auto& [area, position] : {std::pair{"10", "1"}, {"2", "10"}, {"2", "1"}, {"2", "2"}})
        tv::test::addCandidate(
            dm, "7", area,
            {{"bew_nr", position}, {"bew_nachname", QStringLiteral("%1/%2").arg(area, position)}});
    dm.t_wahlbereich->setFilter(Filter::eq("wahlart_nr", "7"));
    dm.t_bew->setFilter(Filter::eq("wa_nr", "7"));
    DmLtReportData data(dm);
    Band sub = band(BandType::SubDetail, 5, {field("t_bew.bew_nachname", 10, 0)}, "t_bew");
    sub.master = "t_wahlbereich";
    sub.links = {{"wa_nr", "wahlart_nr"}, {"wk_nr", "wahlber_nr"}};
    Report r;
    r.bands = {band(BandType::Detail, 6, {field("wahlber_nr", 0, 0)}, "t_wahlbereich"), sub};
    // Numeric order is expected: "2" before "10", and position 2 before 10. Plain string order
    // would put "10" first in both cases.
    EXPECT_EQ(allTexts(renderReport(r, data)), (QStringList{"2", "2/1", "2/2", "2/10", "10", "10/1"}));

    QStringList shown;
    // Walking the table directly gives the same order, so the ordering comes from the table itself
    // and not only from the report.
    for (dm.t_bew->first(); !dm.t_bew->eof(); dm.t_bew->next())
        shown << dm.t_bew->text("bew_nachname");
    EXPECT_EQ(shown, (QStringList{"2/1", "2/2", "2/10", "10/1"}));
}
