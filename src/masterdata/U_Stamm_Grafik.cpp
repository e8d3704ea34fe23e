/*
 * Builds the picture chooser. FileLists supplies the drive, directory and file lists, filtered to
 * BMP, PNG and JPEG files. Each change of the current file reads that file, checks that Qt can
 * decode it and scales it into the fixed preview. The bytes read are kept unchanged in m_bytes;
 * Übernehmen marks them taken only when a preview exists, and answer() hands them back.
 * loadChosenPicture opens this window through the host, waits for that answer and writes it into
 * the field that pictureTarget names.
 */
#include "masterdata/U_Stamm_Grafik.h"

#include "core/dm_lt.h"
#include "core/window_ids.h"
#include "files/error.h"
#include "files/picture_file.h"
#include "masterdata/picture_target.h"
#include "ui/file_lists.h"
#include "ui/guarded.h"
#include "ui/help.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace tv {

namespace {

// Shown read-only in the note box, one array entry per line; the empty entries give the blank
// lines between the paragraphs.
const char* const kNote[] = {"Anmerkung:",
                             "",
                             "Die Grafikvorschau kann je nach Größe ",
                             "und Abmessung  der Originaldatei ",
                             "gestreckt erscheinen.",
                             "",
                             "Die Streckung kann durch einen ",
                             "Angleich der Abmessungen für den ",
                             "Ausdruck mit dem Report-Tool",
                             "korrigiert werden."};

} // namespace

TF_Stamm_Grafik::TF_Stamm_Grafik(Services services, QWidget* owner) : QDialog(owner), m_s(services) {
    setObjectName(QStringLiteral("F_Stamm_Grafik"));
    setWindowTitle(QStringLiteral("TESSAVON-P - Grafik laden"));
    setHelpContext(this, 1023);

    auto* columns = new QHBoxLayout;
    FileLists::Options places;
    places.patterns = {QStringLiteral("*.bmp"), QStringLiteral("*.png"), QStringLiteral("*.jpg"),
                       QStringLiteral("*.jpeg")};
    places.patternCaption = QStringLiteral("Grafikdateien");
    places.drivesName = QStringLiteral("Laufwerk");
    places.directoriesName = QStringLiteral("Verzeichnis");
    places.filesName = QStringLiteral("Dateien");
    // The options above give the lists their filter patterns and captions; the lists report
    // through the prompter.
    m_lists = new FileLists(this, m_s.prompter, places);

    auto* left = new QFormLayout;
    left->setRowWrapPolicy(QFormLayout::WrapAllRows);
    left->addRow(QStringLiteral("Laufwerk:"), m_lists->drives());
    m_lists->addDirectoryRow(left, QStringLiteral("Pfad:"));
    left->addRow(QStringLiteral("Verzeichnis:"), m_lists->directories());
    left->addRow(QStringLiteral("Grafikdatei (*.bmp, *.png, *.jpg):"), m_lists->files());
    columns->addLayout(left, 1);

    auto* right = new QFormLayout;
    right->setRowWrapPolicy(QFormLayout::WrapAllRows);
    m_preview = new QLabel(this);
    m_preview->setObjectName(QStringLiteral("Vorschau"));
    // The label's size is fixed, so FileListClick scales every picture to fit within 260 by 200.
    m_preview->setFixedSize(260, 200);
    m_preview->setFrameShape(QFrame::StyledPanel);
    m_preview->setAlignment(Qt::AlignCenter);
    right->addRow(QStringLiteral("Vorschau:"), m_preview);
    auto* note = new QPlainTextEdit(this);
    note->setObjectName(QStringLiteral("Anmerkung"));
    note->setAccessibleName(QStringLiteral("Anmerkung"));
    note->setReadOnly(true);
    // Without focus the note is skipped when tabbing between the lists and buttons.
    note->setFocusPolicy(Qt::NoFocus);
    QStringList lines;
    for (const char* l : kNote)
        lines << QString::fromUtf8(l);
    note->setPlainText(lines.join(QLatin1Char('\n')));
    paintInfoBackground(note);
    right->addRow(note);
    columns->addLayout(right);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* take = new QPushButton(QStringLiteral("Übernehmen"), this);
    take->setObjectName(QStringLiteral("Uebernehmen"));
    // Neither button is auto-default, so neither becomes the button that Return presses.
    take->setAutoDefault(false);
    auto* cancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    cancel->setObjectName(QStringLiteral("Abbrechen"));
    cancel->setAutoDefault(false);
    buttons->addWidget(take);
    buttons->addWidget(cancel);

    auto* outer = new QVBoxLayout(this);
    outer->addLayout(columns, 1);
    outer->addLayout(buttons);

    // The file chosen in the list, by a click or by the arrow keys, goes into the preview.
    connect(m_lists->files(), &QListWidget::currentItemChanged, this,
            [this](QListWidgetItem* item) { guard(m_s.prompter, [&] { FileListClick(item); }); });
    // Übernehmen runs guarded like the list click. Abbrechen only rejects, so m_taken stays false
    // and answer() gives nothing.
    connectGuarded(take, &QPushButton::clicked, this, m_s.prompter, [this] { UebernehmenClick(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    // The lists start in the user's home folder.
    setDirectory(QDir::homePath());
    resize(640, 460);
}

// Centred on the screen, not over the window that opened it.
void TF_Stamm_Grafik::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // screen() can be null; then the position Qt chose stays. Moving by the difference of the two
    // centres puts the dialog's centre on the screen's. For example, an available area of
    // 1920x1040 and a 640x460 dialog give the top-left corner (640, 290).
    if (const QScreen* s = screen())
        move(s->availableGeometry().center() - rect().center());
}

QString TF_Stamm_Grafik::directory() const { return m_lists->directory(); }

void TF_Stamm_Grafik::setDirectory(const QString& path) { m_lists->setDirectory(path); }

// A file that is not a readable picture is reported; the preview keeps what it showed.
void TF_Stamm_Grafik::FileListClick(QListWidgetItem* item) {
    if (!item)
        return;
    // The item text is a bare file name, resolved against the directory the lists currently show.
    const QString path = QDir(directory()).absoluteFilePath(item->text());
    const QByteArray bytes = readPictureFile(path);
    // The image is decoded from the bytes just read, not from the path, so the data checked are
    // exactly the data that would be stored.
    const QImage image = QImage::fromData(bytes);
    if (image.isNull())
        throw StoreError(
            QStringLiteral("Die Datei „%1“ ist keine lesbare Grafik.").arg(QDir::toNativeSeparators(path)));
    // m_bytes changes only after a successful decode, so an unreadable file leaves the earlier
    // bytes in place as well as the earlier preview.
    m_bytes = bytes;
    // KeepAspectRatio fits the whole image inside the label. For example, 800x400 is scaled by the
    // smaller factor 0.325 to 260x130.
    m_preview->setPixmap(
        QPixmap::fromImage(image).scaled(m_preview->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void TF_Stamm_Grafik::UebernehmenClick() {
    // Without a previewed file the dialog still closes with accept, but answer() then returns an
    // empty QVariant.
    m_taken = !m_bytes.isEmpty();
    accept();
}

QVariant TF_Stamm_Grafik::answer() const { return m_taken ? QVariant(m_bytes) : QVariant(); }

void loadChosenPicture(Services services, Picture picture, QWidget* owner) {
    const std::optional<QByteArray> bytes =
        askFor<QByteArray>(services.host, window_id::TF_Stamm_Grafik, owner);
    // With no bytes returned, the function ends here and the table is not touched.
    if (!bytes)
        return;
    const PictureTarget target = pictureTarget(services.dm, picture);
    target.table->setPicture(target.field, *bytes);
}

} // namespace tv
