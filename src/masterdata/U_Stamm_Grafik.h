#pragma once

#include "core/services.h"

#include <QByteArray>
#include <QDialog>

class QComboBox;
class QLabel;
class QListWidget;
class QListWidgetItem;

namespace tv {

// "TESSAVON-P - Grafik laden": picks a picture file (BMP, PNG or JPEG) by drive, directory
// and file, shows it, and "Übernehmen" puts it into the picture field of the entry the
// caller has open (the target named in ctx_mode, see picture_target.h).
class TF_Stamm_Grafik : public QDialog {
    Q_OBJECT
public:
    explicit TF_Stamm_Grafik(Services services, QWidget* owner = nullptr);

    void setDirectory(const QString& path);
    QString directory() const { return m_dir; }
    bool hasPreview() const { return !m_bytes.isEmpty(); }

    void FileListClick(QListWidgetItem* item);
    void UebernehmenClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void fillDrives();
    static bool isPictureFileName(const QString& name);

    Services m_s;
    QString m_dir;
    QByteArray m_bytes; // the previewed file as read, stored unchanged
    QComboBox* m_drives;
    QLabel* m_path;
    QListWidget* m_dirs;
    QListWidget* m_files;
    QLabel* m_preview;
};

} // namespace tv
