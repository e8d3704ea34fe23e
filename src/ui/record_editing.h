#pragma once

#include "core/interaction.h"
#include "core/services.h"

#include <QDialog>
#include <QList>

class QAbstractButton;
class QFormLayout;
class QHBoxLayout;
class QLabel;
class QLayout;
class QVBoxLayout;

namespace tv {

class DataSource;
class DbEdit;
class DbLookupCombo;
class Table;

// The maintenance window of one shared table with the toolbar "Neu", "Ändern",
// "Speichern", "Abbrechen", "Löschen", "Beenden" (and, where a window has it, "Übernahme"),
// a record chooser, entry panels and the context line. Its state follows the table:
//
//   Empty    no row in the table's view: only "Neu" and "Beenden"
//   Browse   rows there: "Neu", "Ändern", "Löschen", "Beenden" and the chooser
//   Editing  an entry is open: only "Speichern" and "Abbrechen", and the entry panels
//
// Because the state is read from the table, a window opened with an entry already open
// (the assistant does that) starts in Editing, and refreshing the view never ends an entry.
// A window builds its controls into body(), names its chooser, panels and first field, and
// calls windowCreated() last; it overrides the extension points below where it differs.
class RecordEditingWindow : public QDialog {
    Q_OBJECT
public:
    enum class Mode { Empty, Browse, Editing };

    // The optional toolbar buttons; "Ändern", "Speichern", "Abbrechen", "Beenden" are always there.
    struct Toolbar {
        bool neu = true;
        bool loeschen = true;
        bool uebernahme = false; // "Übernahme" (object name import)
    };

    RecordEditingWindow(Services services, Table* table, QWidget* owner, Toolbar toolbar);
    RecordEditingWindow(Services services, Table* table, QWidget* owner)
        : RecordEditingWindow(services, table, owner, Toolbar{}) {}
    ~RecordEditingWindow() override;

    Mode mode() const { return m_mode; }
    Table* table() const { return m_table; }

    // The toolbar commands; every button runs its command through the guard.
    void neuClick();
    void aendernClick();
    void SpeichernClick();
    void AbbrechenClick();
    void loeschenClick();
    void BeendenClick();

    // Closing is refused while an entry is open ("Beenden" is off then; Esc and the close
    // box must not throw the typing away). Closing makes the remembered row current again.
    void done(int result) override;
    void reject() override;

protected:
    Services m_s;

    // ---- building the window (in the derived constructor)
    QVBoxLayout* body() const { return m_body; }
    QLabel* statusBar() const { return m_statusBar; }
    QAbstractButton* toolbarButton(const QString& objectName) const;
    void setChooser(DbLookupCombo* chooser);
    // The chooser row at the end of the body so far: the caption, as the chooser's buddy,
    // and the record chooser dbcb_1 over source, which becomes the window's chooser.
    // chooserRow() takes further widgets beside it.
    DbLookupCombo* addChooserRow(const QString& caption, DataSource* source, const QString& listField,
                                 const QString& keyField);
    QHBoxLayout* chooserRow() const { return m_chooserRow; }
    // A row of form: the caption and an edit box of field, the caption being its buddy, so
    // the box's accessible name is the caption.
    DbEdit* addField(QFormLayout* form, const QString& caption, DataSource* source, const QString& field);
    // A row of form whose right side is a layout (a box with a note under it, two boxes side
    // by side): the caption is the buddy of the control named.
    QLabel* addField(QFormLayout* form, const QString& caption, QLayout* row, QWidget* buddy);
    void addEntryPanel(QWidget* panel);
    void setFirstEntryField(QWidget* field);
    // Last step of the derived constructor: remembers the table's current row, writes the
    // context line, sets the state and makes Enter move on like Tab.
    void windowCreated();

    // ---- used by the derived windows
    // As at creation: the context line again and the state from the table; an open entry
    // stays open.
    void refreshView();
    // Opens another window by id with this one as owner, then refreshes the view.
    void openWindow(const QString& id);
    // The same for a window made with its request.
    template <typename Request> void openWindow(const QString& id, const Request& request) {
        openWith(m_s.host, id, request, this);
        refreshView();
    }
    // Puts the buttons, chooser and panels into the state the table is in.
    void syncMode();
    // Makes the current row the one closing returns to (the window made it the context row).
    void rememberContextRow();

    // ---- extension points; the defaults are the plain pattern
    virtual QString contextLine();                  // the status bar text
    virtual void initNewRecord() {}                 // after "Neu" appended the row
    virtual void initEdit() {}                      // after "Ändern" opened the entry
    virtual bool checkBeforeSave() { return true; } // false refuses the save (the window says why)
    virtual void fillDerivedFields() {}             // just before the post
    virtual void afterSave() {}                     // after the post, the saved row current
    virtual bool deleteCurrent();                   // asks and deletes (with cascades); true when deleted
    virtual void afterDelete();                     // "Keine Datensätze vorhanden!" on the last row
    virtual void importClick() {}                   // "Übernahme"
    virtual void focusFirstEntryField();
    virtual void restoreContextRow(); // on closing
    virtual void modeChanged(Mode) {} // extra enabling (e.g. "Übernahme")

private:
    void addToolbarButton(const QString& objectName, const QString& caption, int icon,
                          void (RecordEditingWindow::*command)());
    void closeWindow();
    static void lockPanel(QWidget* panel, bool locked);

    Table* m_table;
    Mode m_mode = Mode::Empty;
    QVBoxLayout* m_body;
    QLabel* m_statusBar;
    QLabel* m_hint; // why the window stays open when Esc is pressed during an entry
    QWidget* m_toolbar;
    DbLookupCombo* m_chooser = nullptr;
    QHBoxLayout* m_chooserRow = nullptr;
    QList<QWidget*> m_panels;
    QWidget* m_firstField = nullptr;
    qint64 m_rememberedKey = -1;
    int m_rememberedRecNo = 0;
    bool m_closed = false;
};

} // namespace tv
