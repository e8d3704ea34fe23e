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

    // Prints the official form of the code over the rows its table entry names, or shows
    // its message when there is nothing to print.
    void runForm(const QString& code);
    // Prints a list-election form for the one area of the type at once, or asks for the
    // area when the type has several.
    void runPerArea(const QString& code);
    // Opens the form's blank PDF (the party edition's version where there is one).
    void openFormBlank(const QString& code);

    Services m_s;
    ReportOutput m_out;

private:
    QVBoxLayout* m_layout;
};

} // namespace tv
