#include "exchange/U_EXPORT_VERZ.h"

#include "core/dm_lt.h"
#include "exchange/export_request.h"
#include "exchange/master_data.h"
#include "ui/file_places.h"
#include "ui/guarded.h"
#include "ui/help.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace tv {

TF_EXPORT_VERZ::TF_EXPORT_VERZ(Services services, QWidget* owner)
    : QDialog(owner), m_s(services), m_requester(dynamic_cast<ExportTargetRequester*>(owner)) {
    setObjectName(QStringLiteral("F_EXPORT_VERZ"));
    setWindowTitle(QStringLiteral("Tessavon-P - Dateiauswahl (Export)"));
    setHelpContext(this, 1062);
    if (m_requester)
        m_requester->exportTarget = {}; // each opening starts unconfirmed

    auto* form = new QFormLayout;
    m_drives = new QComboBox(this);
    m_drives->setObjectName(QStringLiteral("DriveComboBox1"));
    m_drives->addItems(driveRoots());
    form->addRow(QStringLiteral("&Laufwerk:"), m_drives);

    auto* dirBox = new QVBoxLayout;
    m_dirLabel = new QLabel(this);
    m_dirLabel->setWordWrap(true);
    m_dirList = new QListWidget(this);
    m_dirList->setObjectName(QStringLiteral("DirectoryListBox1"));
    m_dirList->setMinimumHeight(140);
    dirBox->addWidget(m_dirLabel);
    dirBox->addWidget(m_dirList);
    auto* dirCaption = new QLabel(QStringLiteral("&Verzeichnis:"), this);
    dirCaption->setBuddy(m_dirList);
    form->addRow(dirCaption, dirBox);

    m_fileList = new QListWidget(this);
    m_fileList->setObjectName(QStringLiteral("FileListBox1"));
    m_fileList->setMinimumHeight(120);
    auto* fileCaption = new QLabel(QStringLiteral("Datei&liste:"), this);
    fileCaption->setBuddy(m_fileList);
    form->addRow(fileCaption, m_fileList);

    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("Edit1"));
    form->addRow(QStringLiteral("Datei&name:"), m_name);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* weiter = new QPushButton(QStringLiteral("Weiter"), this);
    weiter->setObjectName(QStringLiteral("Weiter"));
    weiter->setDefault(true);
    auto* abbrechen = new QPushButton(QStringLiteral("Abbrechen"), this);
    abbrechen->setObjectName(QStringLiteral("Abbrechen"));
    buttons->addWidget(weiter);
    buttons->addWidget(abbrechen);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    connect(m_drives, &QComboBox::activated, this, [this](int i) {
        guard(m_s.prompter, [=, this] { setDirectory(QDir::fromNativeSeparators(m_drives->itemText(i))); });
    });
    connect(m_dirList, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        guard(m_s.prompter, [=, this] { setDirectory(QDir::cleanPath(QDir(m_dir).filePath(item->text()))); });
    });
    connect(m_fileList, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { m_name->setText(item->text()); });
    connectGuarded(weiter, &QPushButton::clicked, this, m_s.prompter, [this] { WeiterClick(); });
    connectGuarded(abbrechen, &QPushButton::clicked, this, m_s.prompter, [this] { AbbrechenClick(); });

    resize(560, 560);
    FormActivate();
}

void TF_EXPORT_VERZ::FormActivate() {
    setDirectory(existingDirectory(m_s.dm.ctx_export_dir));
    m_name->setText(proposedExportName(m_s.dm, m_s.dm.ctx_mode));
}

void TF_EXPORT_VERZ::setDirectory(const QString& dir) {
    QDir d(dir);
    m_dir = d.absolutePath();
    m_dirLabel->setText(QDir::toNativeSeparators(m_dir));
    m_dirList->clear();
    if (!d.isRoot())
        m_dirList->addItem(QStringLiteral(".."));
    m_dirList->addItems(d.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase));
    m_fileList->clear();
    m_fileList->addItems(d.entryList({QStringLiteral("*.xls")}, QDir::Files, QDir::Name | QDir::IgnoreCase));
    int best = -1;
    for (int i = 0; i < m_drives->count(); ++i) {
        const QString root = QDir::fromNativeSeparators(m_drives->itemText(i));
        if (m_dir.startsWith(root) && (best < 0 || root.size() > m_drives->itemText(best).size()))
            best = i;
    }
    m_drives->setCurrentIndex(best);
}

void TF_EXPORT_VERZ::WeiterClick() {
    const QString name = m_name->text().trimmed();
    if (name.isEmpty()) {
        m_s.prompter.information(QStringLiteral("Geben Sie einen Dateinamen an!"));
        return;
    }
    const QString path = QDir(m_dir).filePath(name);
    if (QFileInfo::exists(path) &&
        !m_s.prompter.warningYesNo(QStringLiteral("Soll die bestehende Datei ersetzt werden ?")))
        return; // "Nein": the chooser stays open
    if (m_requester)
        m_requester->exportTarget = {true, path};
    accept();
}

} // namespace tv
