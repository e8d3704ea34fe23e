#pragma once
// The report engine's data: the shared tables and the export query of the
// data module, by their handle names (t_bew, t_vtp, T_export, q_wvs_export_1 …).
// Every cursor reads the rows of the table's current view (its filter and
// master link, in its order) through a key list of its own, so a report never
// moves a shared cursor or changes a filter.

#include "reports/engine/data_provider.h"

namespace tv {

class DmLt;

class DmLtReportData : public report::DataProvider {
public:
    explicit DmLtReportData(DmLt& dm) : m_dm(dm) {}

    QStringList datasetNames() const override;
    QStringList fieldNames(const QString& dataset) const override;
    std::unique_ptr<report::Cursor> open(const QString& dataset,
                                         const QList<report::FieldCondition>& equal = {}) override;
    std::unique_ptr<report::Cursor> current(const QString& dataset) override;

private:
    DmLt& m_dm;
};

} // namespace tv
