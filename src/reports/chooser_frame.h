#pragma once
// What the two area choosers of the forms share: their layout (caption, info-coloured
// record choosers, "Weiter" and "Abbrechen") and their start on the areas of the type.

#include <QString>

#include <functional>

class QDialog;
class QVBoxLayout;

namespace tv {

class DataSource;
class DbLookupCombo;
class DmLt;
class Prompter;

constexpr int kFormsListHelp = 1040;
constexpr int kFormsDirectHelp = 1041;
constexpr int kAreaChooserHelp = 1042;
constexpr int kAreaCandidateChooserHelp = 1043;

class ChooserFrame {
public:
    ChooserFrame(QDialog* dialog, Prompter& prompter, const QString& caption);
    // A record chooser; with a caption it gets a label of its own above it (a chooser of
    // several lists), else the frame's caption names it.
    DbLookupCombo* addList(DataSource* source, const QString& listField, const QString& name,
                           const QString& caption = {});
    void addButtons(std::function<void()> weiter, std::function<void()> abbrechen);

private:
    QDialog* m_dialog;
    Prompter& m_prompter;
    QVBoxLayout* m_layout;
    bool m_captionBuddy = false;
};

// Filters wahlbereich.db to the areas of the active type; with none it says so. The first
// area becomes current. Returns whether there is one.
bool openAreasOfType(DmLt& dm, Prompter& prompter);

} // namespace tv
