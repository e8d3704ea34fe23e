#include "masterdata/U_Stamm_Grafik.h"

#include "core/dm_lt.h"
#include "masterdata/picture_target.h"
#include "store/error.h"
#include "store/files.h"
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
    auto* left = new QFormLayout;
    left->setRowWrapPolicy(QFormLayout::WrapAllRows);
    m_drives = new QComboBox(this);
    m_drives->setObjectName(QStringLiteral("Laufwerk"));
    left->addRow(QStringLiteral("Laufwerk:"), m_drives);
    m_path = new QLabel(this);
    m_path->setObjectName(QStringLiteral("Pfad"));
    m_path->setWordWrap(true);
    m_dirs = new QListWidget(this);
    m_dirs->setObjectName(QStringLiteral("Verzeichnis"));
    auto* dirBox = new QVBoxLayout;
    dirBox->addWidget(m_path);
    dirBox->addWidget(m_dirs);
    left->addRow(QStringLiteral("Verzeichnis:"), dirBox);
    if (auto* label = qobject_cast<QLabel*>(left->labelForField(dirBox)))
        label->setBuddy(m_dirs);
    m_files = new QListWidget(this);
    m_files->setObjectName(QStringLiteral("Dateien"));
    left->addRow(QStringLiteral("Grafikdatei (*.bmp, *.png, *.jpg):"), m_files);
    columns->addLayout(left, 1);

    auto* right = new QFormLayout;
    right->setRowWrapPolicy(QFormLayout::WrapAllRows);
    m_preview = new QLabel(this);
    m_preview->setObjectName(QStringLiteral("Vorschau"));
    m_preview->setFixedSize(260, 200);
    m_preview->setFrameShape(QFrame::StyledPanel);
    m_preview->setAlignment(Qt::AlignCenter);
    right->addRow(QStringLiteral("Vorschau:"), m_preview);
    auto* note = new QPlainTextEdit(this);
    note->setObjectName(QStringLiteral("Anmerkung"));
    note->setAccessibleName(QStringLiteral("Anmerkung"));
    note->setReadOnly(true);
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
    take->setAutoDefault(false);
    auto* cancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    cancel->setObjectName(QStringLiteral("Abbrechen"));
    cancel->setAutoDefault(false);
    buttons->addWidget(take);
    buttons->addWidget(cancel);

    auto* outer = new QVBoxLayout(this);
    outer->addLayout(columns, 1);
    outer->addLayout(buttons);

    connectGuarded(m_drives, &QComboBox::activated, this, m_s.prompter,
                   [this] { setDirectory(m_drives->currentText()); });
    connectGuarded(m_dirs, &QListWidget::itemActivated, this, m_s.prompter, [this] {
        if (QListWidgetItem* item = m_dirs->currentItem())
            setDirectory(QDir(m_dir).absoluteFilePath(item->text()));
    });
    // The file chosen in the list, by a click or by the arrow keys, goes into the preview.
    connect(m_files, &QListWidget::currentItemChanged, this,
            [this](QListWidgetItem* item) { guard(m_s.prompter, [&] { FileListClick(item); }); });
    connectGuarded(take, &QPushButton::clicked, this, m_s.prompter, [this] { UebernehmenClick(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    fillDrives();
    setDirectory(QDir::homePath());
    resize(640, 460);
}

// Centred on the screen, not over the window that opened it.
void TF_Stamm_Grafik::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (const QScreen* s = screen())
        move(s->availableGeometry().center() - rect().center());
}

void TF_Stamm_Grafik::fillDrives() {
    for (const QFileInfo& drive : QDir::drives())
        m_drives->addItem(QDir::toNativeSeparators(drive.absolutePath()));
}

bool TF_Stamm_Grafik::isPictureFileName(const QString& name) {
    const QString suffix = QFileInfo(name).suffix().toLower();
    return suffix == QLatin1String("bmp") || suffix == QLatin1String("png") ||
           suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg");
}

void TF_Stamm_Grafik::setDirectory(const QString& path) {
    QDir dir(path);
    if (!dir.exists())
        throw StoreError(
            QStringLiteral("Das Verzeichnis „%1“ gibt es nicht.").arg(QDir::toNativeSeparators(path)));
    m_dir = dir.canonicalPath();
    m_path->setText(QDir::toNativeSeparators(m_dir));
    const int drive = m_drives->findText(QDir::toNativeSeparators(QDir(m_dir).rootPath()));
    if (drive >= 0)
        m_drives->setCurrentIndex(drive);

    m_dirs->clear();
    if (!dir.isRoot())
        m_dirs->addItem(QStringLiteral(".."));
    m_dirs->addItems(dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase));
    m_files->clear();
    for (const QString& name : dir.entryList(QDir::Files, QDir::Name | QDir::IgnoreCase))
        if (isPictureFileName(name))
            m_files->addItem(name);
}

// A file that is not a readable picture is reported; the preview keeps what it showed.
void TF_Stamm_Grafik::FileListClick(QListWidgetItem* item) {
    if (!item)
        return;
    const QString path = QDir(m_dir).absoluteFilePath(item->text());
    const QByteArray bytes = readPictureFile(path);
    const QImage image = QImage::fromData(bytes);
    if (image.isNull())
        throw StoreError(
            QStringLiteral("Die Datei „%1“ ist keine lesbare Grafik.").arg(QDir::toNativeSeparators(path)));
    m_bytes = bytes;
    m_preview->setPixmap(
        QPixmap::fromImage(image).scaled(m_preview->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void TF_Stamm_Grafik::UebernehmenClick() {
    if (!m_bytes.isEmpty()) {
        const PictureTarget target = pictureTarget(m_s.dm, m_s.dm.ctx_mode);
        target.table->setPicture(target.field, m_bytes);
    }
    accept();
}

} // namespace tv
