#pragma once
// The report engine's data: the shared tables of the data module by their handle names
// (t_bew, t_vtp, T_export …) and the rows a handover wrote as "q_wvs_export_1".
// Every cursor reads the rows of the table's current view (its filter and
// master link, in its order) through a key list of its own, so a report never
// moves a shared cursor or changes a filter.

#include "reports/engine/data_provider.h"
#include "store/query.h"

#include <memory>

namespace tv {

class DmLt;

class DmLtReportData : public report::DataProvider {
public:
    // Without exported rows the dataset "q_wvs_export_1" is there and empty.
    explicit DmLtReportData(DmLt& dm, std::shared_ptr<const Query> exported = {})
        : m_dm(dm), m_exported(exported ? std::move(exported) : std::make_shared<const Query>()) {}

    QStringList datasetNames() const override;
    QStringList fieldNames(const QString& dataset) const override;
    std::unique_ptr<report::Cursor> open(const QString& dataset,
                                         const QList<report::FieldCondition>& equal = {}) override;
    std::unique_ptr<report::Cursor> current(const QString& dataset) override;

private:
    DmLt& m_dm;
    std::shared_ptr<const Query> m_exported;
};

} // namespace tv
