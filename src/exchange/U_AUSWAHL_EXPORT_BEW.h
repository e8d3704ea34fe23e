#pragma once

#include "core/services.h"
#include "exchange/export_request.h"

#include <QDialog>

class QRadioButton;
class QWidget;

namespace tv {

class DbLookupCombo;

// "Auswahl - Export Bewerber": the TVR or KORVINA handover of a list election (the receiver
// is its request) for all candidates of the type or those of one area. Stays open after an
// export.
class TF_AUSWAHL_EXPORT_BEW : public QDialog {
    Q_OBJECT
public:
    using Request = CsvHandoverRequest;
    TF_AUSWAHL_EXPORT_BEW(Services services, QWidget* owner, Request request);

    void ExportStartenClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormActivate();
    void choiceChanged();

    Services m_s;
    Receiver m_receiver;
    QRadioButton* m_all;
    QRadioButton* m_oneArea;
    QWidget* m_areaPanel;
    DbLookupCombo* m_areas;
};

} // namespace tv
