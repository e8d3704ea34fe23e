#pragma once
// The designer's property panel: the properties of the selected element, of
// the selected band, or of the report (page) when nothing is selected.
// Every change goes through the model as one undo step.

#include "reports/engine/designer_model.h"

#include <QStringList>
#include <QWidget>

#include <functional>

class QFormLayout;
class QLabel;

namespace tv::report {

class PropertyPanel : public QWidget {
    Q_OBJECT
public:
    PropertyPanel(DesignerModel* model, QWidget* parent = nullptr);
    // The "dataset.field" names and dataset names offered in the choosers.
    void setDataNames(const QStringList& datasets, const QStringList& fields);

private:
    enum class Kind { None, Report, Band, Element };
    void rebuild();
    void refresh();
    void clear();

    using ElementGet = std::function<QVariant(const Element&)>;
    using ElementSet = std::function<void(Element&, const QVariant&)>;
    using BandGet = std::function<QVariant(const Band&)>;
    using BandSet = std::function<void(Band&, const QVariant&)>;
    using ReportGet = std::function<QVariant(const Report&)>;
    using ReportSet = std::function<void(Report&, const QVariant&)>;

    enum class Editor { Number, Text, MultiLine, Check, Choice, EditableChoice, Color };
    struct Option {
        QString title;
        QVariant value;
    };
    // Adds a row editing one value of the selection.
    void addRow(const QString& label, const QString& name, Editor editor, std::function<QVariant()> get,
                std::function<void(const QVariant&)> set, const QList<Option>& options = {}, double min = 0,
                double max = 1000);
    void addElementRow(const QString& label, const QString& name, Editor editor, ElementGet get,
                       ElementSet set, const QList<Option>& options = {}, double min = 0, double max = 1000);
    void addBandRow(const QString& label, const QString& name, Editor editor, BandGet get, BandSet set,
                    const QList<Option>& options = {}, double min = 0, double max = 1000);
    void addReportRow(const QString& label, const QString& name, Editor editor, ReportGet get, ReportSet set,
                      const QList<Option>& options = {}, double min = 0, double max = 1000);

    // A red line under the condition row naming why the condition cannot be read.
    void addConditionHint(std::function<QString()> condition);

    // The rows of what is selected: the report (page), a band, an element.
    void addReportRows();
    void addBandRows(const Band* band);
    void addElementRows(const Element* el);
    void addTextRows();
    void addFrameRows();
    // The "dataset.field" names and the dataset names (with an empty one) as choices.
    QList<Option> fieldChoices() const;
    QList<Option> datasetChoices() const;

    DesignerModel* m_model;
    QFormLayout* m_form = nullptr;
    QLabel* m_heading = nullptr;
    Kind m_kind = Kind::None;
    int m_elementType = -1;
    int m_bandType = -1;
    QList<std::function<void()>> m_loaders;
    bool m_loading = false;
    QStringList m_datasets;
    QStringList m_fields;
};

} // namespace tv::report
