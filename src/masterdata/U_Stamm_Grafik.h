#pragma once

#include "core/services.h"

#include <QByteArray>
#include <QDialog>

class QLabel;
class QListWidgetItem;

namespace tv {

class FileLists;

// "TESSAVON-P - Grafik laden": picks a picture file (BMP, PNG or JPEG) by drive, directory
// and file, shows it, and "Übernehmen" puts it into the picture field of the entry the
// caller has open (the target named in ctx_mode, see picture_target.h).
class TF_Stamm_Grafik : public QDialog {
    Q_OBJECT
public:
    explicit TF_Stamm_Grafik(Services services, QWidget* owner = nullptr);

    void setDirectory(const QString& path); // StoreError when it does not exist
    QString directory() const;
    bool hasPreview() const { return !m_bytes.isEmpty(); }

    void FileListClick(QListWidgetItem* item);
    void UebernehmenClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    Services m_s;
    QByteArray m_bytes; // the previewed file as read, stored unchanged
    FileLists* m_lists;
    QLabel* m_preview;
};

} // namespace tv
