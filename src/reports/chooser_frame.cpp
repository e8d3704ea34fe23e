/*
 * Lays out the area chooser dialogs from top to bottom: a caption label, one or more record
 * choosers and the "Weiter"/"Abbrechen" row. addButtons fixes the dialog size, so it must come
 * after the last addList. openAreasOfType filters the areas before a chooser shows them.
 */
#include "reports/chooser_frame.h"

#include "core/dm_lt.h"
#include "core/interaction.h"
#include "reports/form_runs.h"
#include "ui/db_controls.h"
#include "ui/guarded.h"
#include "ui/window_parts.h"

#include <QDialog>
#include <QLabel>
#include <QVBoxLayout>

namespace tv {

ChooserFrame::ChooserFrame(QDialog* dialog, Prompter& prompter, const QString& caption)
    : m_dialog(dialog), m_prompter(prompter), m_layout(new QVBoxLayout(dialog)) {
    auto* label = new QLabel(caption, dialog);
    // addList looks the caption up by this object name to make it the buddy of the first list that
    // has no caption of its own.
    label->setObjectName(QStringLiteral("Label1"));
    m_layout->addWidget(label);
}

DbLookupCombo* ChooserFrame::addList(DataSource* source, const QString& listField, const QString& name,
                                     const QString& caption) {
    auto* list = new DbLookupCombo(source, listField, QStringLiteral("nr"), m_dialog);
    list->setObjectName(name);
    list->setMinimumWidth(420);
    paintInfoBackground(list);
    if (!caption.isEmpty()) {
        auto* label = new QLabel(caption, m_dialog);
        label->setBuddy(list);
        m_layout->addWidget(label);
    } else if (!m_captionBuddy) {
        m_dialog->findChild<QLabel*>(QStringLiteral("Label1"))->setBuddy(list);
        m_captionBuddy = true;
    }
    m_layout->addWidget(list);
    return list;
}

void ChooserFrame::addButtons(std::function<void()> weiter, std::function<void()> abbrechen) {
    m_layout->addSpacing(6);
    addNextCancelRow(m_layout, m_dialog, m_prompter, std::move(weiter), std::move(abbrechen));
    // The size is fixed to the hint of what has been added so far, so lists added later would not
    // enlarge the dialog.
    m_dialog->setFixedSize(m_dialog->sizeHint());
}

bool openAreasOfType(DmLt& dm, Prompter& prompter) {
    dm.t_wahlbereich->setFilter(areasOfTypeBlock(dm));
    // With no area for the type, the user is told so and the caller stops.
    if (!dm.t_wahlbereich->isEmpty())
        return true;
    prompter.information(QStringLiteral("Für diese Wahlart wurde noch kein Wahlbereich definiert!"));
    return false;
}

} // namespace tv
