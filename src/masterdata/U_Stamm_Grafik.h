#pragma once

#include "core/interaction.h"
#include "core/services.h"
#include "masterdata/picture_target.h"

#include <QByteArray>
#include <QDialog>

class QLabel;
class QListWidgetItem;

namespace tv {

class FileLists;

// "TESSAVON-P - Grafik laden": picks a picture file (BMP, PNG or JPEG) by drive, directory
// and file and shows it; "Übernehmen" with a picture shown answers with the file's bytes,
// which the opener puts into its picture field (see picture_target.h).
class TF_Stamm_Grafik : public QDialog, public AnsweringWindow {
    Q_OBJECT
public:
    explicit TF_Stamm_Grafik(Services services, QWidget* owner = nullptr);

    QVariant answer() const override; // the picture's bytes (QByteArray), or nothing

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
    bool m_taken = false;
    FileLists* m_lists;
    QLabel* m_preview;
};

// "Laden" of the organisation and party windows: opens the picture chooser for the opener
// and puts the picture chosen there into the target; without a choice it stays as it is.
void loadChosenPicture(Services services, Picture picture, QWidget* owner);

} // namespace tv
