#pragma once

#include "core/services.h"
#include "exchange/export_request.h"

#include <QDialog>

class QRadioButton;
class QWidget;

namespace tv {

class DbLookupCombo;

// "Auswahl - Export Bewerber": the TVR or KORVINA handover of a list election (the target in
// ctx_export_target) for all candidates of the type or those of one area. Stays open after
// an export.
class TF_AUSWAHL_EXPORT_BEW : public QDialog, public ExportRequester {
    Q_OBJECT
public:
    explicit TF_AUSWAHL_EXPORT_BEW(Services services, QWidget* owner = nullptr);

    void ExportStartenClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormActivate();
    void choiceChanged();

    Services m_s;
    QRadioButton* m_all;
    QRadioButton* m_oneArea;
    QWidget* m_areaPanel;
    DbLookupCombo* m_areas;
};

} // namespace tv
