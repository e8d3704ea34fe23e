#pragma once

#include "core/services.h"
#include "reports/form_runs.h"

#include <QDialog>

#include <functional>

class QGridLayout;
class QToolButton;
class QVBoxLayout;

namespace tv {

// What the forms windows of both kinds of election share: the tool bar with "Beenden", the
// context line, the groups of form buttons with their titles, and the jobs that are the
// same for both (the sworn declaration, the blank forms, 052/999). Each window adds its
// buttons and their handlers.
class FormsWindow : public QDialog {
    Q_OBJECT
public:
    void setOutput(ReportOutput output) { m_out = std::move(output); }
    void BeendenClick();

protected:
    FormsWindow(Services services, QWidget* owner, const QString& objectName, const QString& title,
                int helpContext);

    struct MenuEntry {
        QString text;
        QString objectName;
        std::function<void()> action; // empty: an entry without action
    };
    QGridLayout* addGroup(const QString& title, const QString& objectName);
    // A form button with its title beside it. Without `click` the button itself does
    // nothing; with menu entries its arrow opens them.
    QToolButton* addForm(QGridLayout* group, const QString& number, const QString& objectName,
                         const QString& title, std::function<void()> click, const QList<MenuEntry>& menu = {},
                         const QString& hint = {});
    // The third group, 052/999, in the party edition "QAV" only.
    void addStatuteGroup();
    void finishLayout();

    // 052/568 and 052/668: over the active election type alone and its assembly; then the
    // election types are filtered as before and the same one is current.
    void swornDeclaration(const QString& templateName);
    // The blank of a consent in the party edition's version ("\052561_OPK.pdf"), or the
    // neutral one without a code; other codes have none.
    void openPartyBlank(const QString& form);
    void openBlank(const QString& name) { openBlankForm(m_s.dm, m_s.prompter, m_out, name); }
    void run(const QString& templateName) { runReport(m_s.dm, m_out, templateName); }

    Services m_s;
    ReportOutput m_out;

private:
    QVBoxLayout* m_layout;
};

} // namespace tv
