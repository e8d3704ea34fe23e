/*
 * Builds the common frame of a forms dialog and offers the jobs its buttons start. The layout
 * grows top-down in call order: the constructor adds the tool bar and the sunken context line,
 * then each addGroup call appends a group box under it, and each addForm call fills the next row
 * of a group. Subclasses call finishLayout once their groups are in place. runForm, runPerArea and
 * openFormBlank all print or open through m_out, which the constructor makes with this dialog as
 * parent and setOutput may replace.
 */
#include "reports/forms_window.h"
#include "core/window_ids.h"

#include "core/dm_lt.h"
#include "core/interaction.h"
#include "reports/program_output.h"
#include "ui/guarded.h"
#include "ui/help.h"
#include "ui/window_parts.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

namespace tv {

// m_out is made in the initialiser list, so every handler connected later prints through an output
// whose preview is parented to this dialog.
FormsWindow::FormsWindow(Services services, QWidget* owner, const QString& objectName, const QString& title,
                         int helpContext)
    : QDialog(owner), m_s(services), m_out(programOutput(services.dm, services.prompter, this)),
      m_layout(new QVBoxLayout(this)) {
    setObjectName(objectName);
    setWindowTitle(title);
    setHelpContext(this, helpContext);

    QToolButton* beenden = closeButton(this, m_s.prompter, [this] { BeendenClick(); });
    auto* toolbar = new QHBoxLayout;
    toolbar->addWidget(beenden);
    toolbar->addStretch(1);
    m_layout->addLayout(toolbar);

    auto* status = new QLabel(this);
    status->setObjectName(QStringLiteral("StatusBar1"));
    status->setFrameShape(QFrame::Panel);
    status->setFrameShadow(QFrame::Sunken);
    status->setContentsMargins(4, 2, 4, 2);
    status->setAlignment(Qt::AlignCenter);
    paintInfoBackground(status);
    // The text joins three fields: auswahl "A", wahlart_bez "B" and wahlgeb_bez "C" give "A -
    // B/C".
    guard(m_s.prompter, [this, status] {
        DmLt& dm = m_s.dm;
        status->setText(dm.t_mandant->text(QStringLiteral("auswahl")) + QStringLiteral(" - ") +
                        dm.t_wahlart->text(QStringLiteral("wahlart_bez")) + QStringLiteral("/") +
                        dm.t_wahlart->text(QStringLiteral("wahlgeb_bez")));
    });
    // Added in the constructor, so the line sits between the tool bar and every group added later.
    m_layout->addWidget(status);
}

void FormsWindow::BeendenClick() { close(); }

// Column 0 takes the form buttons and column 1, the only stretching column, their titles. An empty
// title gives a box without caption, as addStatuteGroup uses.
QGridLayout* FormsWindow::addGroup(const QString& title, const QString& objectName) {
    auto* box = new QGroupBox(title, this);
    box->setObjectName(objectName);
    auto* grid = new QGridLayout(box);
    grid->setColumnStretch(1, 1);
    grid->setHorizontalSpacing(12);
    m_layout->addWidget(box);
    return grid;
}

QToolButton* FormsWindow::addForm(QGridLayout* group, const QString& number, const QString& objectName,
                                  const QString& title, std::function<void()> click,
                                  const QList<MenuEntry>& menu, const QString& hint) {
    // The group box is the widget that holds the grid, so it owns the button, the label and the
    // popup menu.
    QWidget* box = group->parentWidget();
    auto* button = new QToolButton(box);
    button->setObjectName(objectName);
    button->setText(number);
    // several forms share a number (052/567): a screen reader hears number and title
    button->setAccessibleName(number + QLatin1Char(' ') + QString(title).remove(QLatin1Char('&')));
    button->setToolTip(hint);
    button->setFixedWidth(96);
    // With an empty click the button is left unconnected and only its menu arrow, if any, does
    // something.
    if (click)
        connectGuarded(button, &QToolButton::clicked, this, m_s.prompter, std::move(click));
    // With entries the button splits, as QToolButton::MenuButtonPopup does: its face runs click
    // and its arrow opens the menu. Entries without an action are listed but do nothing.
    if (!menu.isEmpty()) {
        auto* popup = new QMenu(button);
        for (const MenuEntry& entry : menu) {
            QAction* a = popup->addAction(entry.text);
            a->setObjectName(entry.objectName);
            if (entry.action)
                connectGuarded(a, &QAction::triggered, this, m_s.prompter, entry.action);
        }
        button->setMenu(popup);
        button->setPopupMode(QToolButton::MenuButtonPopup);
    }
    auto* caption = new QLabel(title, box);
    caption->setObjectName(objectName + QStringLiteral("_titel"));
    caption->setWordWrap(true);
    // The buddy lets a mnemonic in the title move focus to the button.
    caption->setBuddy(button);
    // rowCount lies past the rows already used, so each form takes a fresh row and forms appear in
    // call order.
    const int row = group->rowCount();
    group->addWidget(button, row, 0, Qt::AlignTop);
    group->addWidget(caption, row, 1);
    return button;
}

void FormsWindow::addStatuteGroup() {
    QGridLayout* group = addGroup(QString(), QStringLiteral("GroupBox3"));
    addForm(group, QStringLiteral("052/999"), QStringLiteral("b052999"),
            QStringLiteral("Erklärung/Vereinbarung laut Satzung/Finanzordnung des Kreisverbandes"),
            [this] { runForm(QStringLiteral("052999")); });
    // The group is built in every edition and shown only for party code "QAV". A hidden widget
    // takes no room in the layout.
    group->parentWidget()->setVisible(m_s.dm.ctx_party_code == QLatin1String("QAV"));
}

// The width is fixed at 860 and the height is the minimum the layout needs. The height counts only
// the rows present at the call, so it is meant for after the last group.
void FormsWindow::finishLayout() { resize(860, minimumSizeHint().height()); }

// The print callback captures form by reference and is only valid during runCatalogueForm. A
// non-empty returned message is shown instead of anything printed.
void FormsWindow::runForm(const QString& code) {
    const CatalogueForm form = catalogueForm(code);
    const QString message =
        runCatalogueForm(m_s.dm, form, false, [&] { runReport(m_s.dm, m_out, form.templateName); });
    if (!message.isEmpty())
        m_s.prompter.information(message);
}

// An empty result means the run is finished. Otherwise window TF_AUSWAHL_WBER is opened with the
// returned job, parented to this dialog.
void FormsWindow::runPerArea(const QString& code) {
    if (const std::optional<AreaNeeded> needed = runByArea(m_s.dm, m_s.prompter, m_out, AreaRun{code, {}}))
        openWith(m_s.host, window_id::TF_AUSWAHL_WBER, needed->job, this);
}

// On an empty file name nothing is opened and no message appears.
void FormsWindow::openFormBlank(const QString& code) {
    const QString file = blankFormFile(catalogueForm(code), m_s.dm.ctx_party_code);
    if (!file.isEmpty())
        openBlankForm(m_s.dm, m_s.prompter, m_out, file);
}

} // namespace tv
