/*
 * File chooser for an export target. FileLists supplies the place rows and the list of *.xls
 * files, and clicking a file copies its name into the name field. FormActivate starts in the job's
 * remembered directory, or the context's export directory without a job, and proposes the
 * request's name. WeiterClick joins directory and trimmed name, asks before replacing an existing
 * file, remembers the directory for the job, and stores the path that answer() returns after
 * accept.
 */
#include "exchange/U_EXPORT_VERZ.h"

#include "core/dm_lt.h"
#include "core/interaction.h"
#include "core/user_files.h"
#include "exchange/export_request.h"
#include "ui/file_lists.h"
#include "ui/file_places.h"
#include "ui/help.h"
#include "ui/window_parts.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

namespace tv {

TF_EXPORT_VERZ::TF_EXPORT_VERZ(Services services, QWidget* owner, Request request)
    : QDialog(owner), m_s(services), m_request(std::move(request)) {
    setObjectName(QStringLiteral("F_EXPORT_VERZ"));
    setWindowTitle(QStringLiteral("Tessavon-P - Dateiauswahl (Export)"));
    setHelpContext(this, 1062);

    FileLists::Options places;
    places.patterns = {QStringLiteral("*.xls")};
    places.browse = FileLists::Browse::Directory;
    m_lists = new FileLists(this, m_s.prompter, places);

    auto* form = new QFormLayout;
    m_lists->addPlaceRows(form);

    m_lists->files()->setMinimumHeight(120);
    auto* fileCaption = new QLabel(QStringLiteral("Datei&liste:"), this);
    fileCaption->setBuddy(m_lists->files());
    form->addRow(fileCaption, m_lists->files());

    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("Edit1"));
    form->addRow(QStringLiteral("Datei&name:"), m_name);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    addNextCancelRow(
        layout, this, m_s.prompter, [this] { WeiterClick(); }, [this] { AbbrechenClick(); }, "Weiter",
        "Abbrechen");

    connect(m_lists->files(), &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { m_name->setText(item->text()); });

    resize(560, 560);
    FormActivate();
}

void TF_EXPORT_VERZ::FormActivate() {
    // Without a job the context's export directory is used directly; in both cases the path goes
    // through existingDirectory first.
    setDirectory(existingDirectory(m_request.job ? startDirectory(*m_request.job, m_s.dm.ctx_export_dir)
                                                 : m_s.dm.ctx_export_dir));
    m_name->setText(m_request.proposedName);
}

QString TF_EXPORT_VERZ::directory() const { return m_lists->directory(); }

void TF_EXPORT_VERZ::setDirectory(const QString& dir) { m_lists->setDirectory(dir); }

void TF_EXPORT_VERZ::WeiterClick() {
    const QString name = m_name->text().trimmed();
    if (name.isEmpty()) {
        m_s.prompter.information(QStringLiteral("Geben Sie einen Dateinamen an!"));
        return;
    }
    // QDir::filePath appends the name to the directory, for example C:/Export and Liste.xls give
    // C:/Export/Liste.xls. An absolute name is returned as it is.
    const QString path = QDir(directory()).filePath(name);
    if (QFileInfo::exists(path) &&
        !m_s.prompter.warningYesNo(QStringLiteral("Soll die bestehende Datei ersetzt werden ?")))
        return; // "Nein": the chooser stays open
    if (m_request.job)
        rememberDirectory(*m_request.job, path);
    // m_target is set only here, so answer() stays empty after cancelling, after an empty name or
    // after a refused replacement.
    m_target = path;
    accept();
}

QVariant TF_EXPORT_VERZ::answer() const { return m_target.isEmpty() ? QVariant() : QVariant(m_target); }

} // namespace tv
