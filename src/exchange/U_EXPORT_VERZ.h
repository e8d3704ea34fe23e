#pragma once

#include "core/interaction.h"
#include "core/services.h"
#include "exchange/export_request.h"

#include <QDialog>

class QLineEdit;
class QListWidgetItem;

namespace tv {

class FileLists;

// "Tessavon-P - Dateiauswahl (Export)": where a master-data export or a backup is written,
// for the job of its request, which also proposes the name; an existing file is replaced
// only when the user says so. The answer is the target's path, given only when "Weiter"
// confirms it.
class TF_EXPORT_VERZ : public QDialog, public AnsweringWindow {
    Q_OBJECT
public:
    using Request = ExportTargetRequest;
    TF_EXPORT_VERZ(Services services, QWidget* owner, Request request);

    QVariant answer() const override; // the path (a QString), or nothing before "Weiter"

    QString directory() const;
    void setDirectory(const QString& dir);

    void WeiterClick();
    void AbbrechenClick() { reject(); }

private:
    void FormActivate();

    Services m_s;
    Request m_request;
    QString m_target;
    FileLists* m_lists;
    QLineEdit* m_name;
};

} // namespace tv
