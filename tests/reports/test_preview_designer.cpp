// The preview and the designer, driven headless: shown without exec(),
// buttons clicked, keys typed, the model's undo stack checked.

#include "report_fixtures.h"

#include "reports/engine/designer_canvas.h"
#include "reports/engine/designer_properties.h"
#include "reports/engine/renderer.h"
#include "reports/engine/report_designer.h"
#include "reports/engine/report_error.h"
#include "reports/engine/report_io.h"
#include "reports/engine/report_preview.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace tv::report;
using namespace fixtures;

namespace {

QString pageLabel(ReportPreview& preview) {
    // Reads the label named "SeiteVon" and dereferences it unchecked, so it relies on the preview
    // having built that label.
    return preview.findChild<QLabel*>(QStringLiteral("SeiteVon"))->text();
}

void click(QWidget* parent, const char* name) {
    auto* button = parent->findChild<QToolButton*>(QString::fromLatin1(name));
    // An ASSERT inside a void helper only leaves the helper, so the calling test goes on after the
    // failure.
    ASSERT_NE(button, nullptr) << name;
    QTest::mouseClick(button, Qt::LeftButton);
}

void trigger(QWidget* parent, const char* name) {
    auto* action = parent->findChild<QAction*>(QString::fromLatin1(name));
    ASSERT_NE(action, nullptr) << name;
    // Triggers the action directly, so no widget needs to be visible for it.
    action->trigger();
}

} // namespace

TEST(Preview, NavigatesZoomsAndSaves) {
    MemoryDataProvider data;
    addCandidates(data, 3);
    // letterReport over three candidates renders three pages.
    ReportPreview preview(renderReport(letterReport(), data));
    preview.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
    EXPECT_TRUE(preview.isModal());
    EXPECT_EQ(pageLabel(preview), QStringLiteral("Seite 1 von 3"));
    click(&preview, "NaechsteSeite");
    EXPECT_EQ(pageLabel(preview), QStringLiteral("Seite 2 von 3"));
    click(&preview, "LetzteSeite");
    EXPECT_EQ(pageLabel(preview), QStringLiteral("Seite 3 von 3"));
    // On the last page the next-page button is disabled.
    EXPECT_FALSE(preview.findChild<QToolButton*>(QStringLiteral("NaechsteSeite"))->isEnabled());
    // PageUp on the preview goes back one page.
    QTest::keyClick(&preview, Qt::Key_PageUp);
    EXPECT_EQ(pageLabel(preview), QStringLiteral("Seite 2 von 3"));
    click(&preview, "ErsteSeite");
    EXPECT_EQ(preview.currentPage(), 0);

    // Zoom is reset to 100 % first, so one step up shows exactly "125 %".
    preview.setZoom(1.0);
    click(&preview, "Vergroessern");
    EXPECT_GT(preview.zoom(), 1.0);
    EXPECT_EQ(preview.findChild<QComboBox*>(QStringLiteral("Zoom"))->currentText(), QStringLiteral("125 %"));
    click(&preview, "Verkleinern");
    // Two steps down from 125 % land below 100 %.
    click(&preview, "Verkleinern");
    EXPECT_LT(preview.zoom(), 1.0);
    // the page is painted (a grab renders it)
    EXPECT_FALSE(preview.grab().isNull());

    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("briefe"));
    QString offered;
    QString startedIn;
    // The start-directory callback gets the suffix of the offered type. The file chooser is
    // replaced, so no dialog opens: it records where it started and which filter it offered, then
    // returns target.pdf.
    preview.setStartDirectory([&](const QString& suffix) { return dir.filePath(suffix); });
    preview.setFileChooser([&](QWidget*, const QString& start, const QString& filter) {
        startedIn = start;
        offered = filter;
        return target + QStringLiteral(".pdf");
    });
    click(&preview, "Speichern");
    EXPECT_TRUE(QFile::exists(target + QStringLiteral(".pdf")));
    // The filter offers all six export formats.
    for (const char* f : {"*.pdf", "*.html", "*.txt", "*.csv", "*.xlsx", "*.rtf"})
        EXPECT_TRUE(offered.contains(QLatin1String(f))) << f;
    EXPECT_EQ(startedIn, dir.filePath("pdf")); // the first type offered is PDF

    // with a proposed name the dialog offers that file, and the user is told where it went
    QStringList told;
    // Save options: a start-directory callback, a proposed file name and a callback told the saved
    // path. The dialog then starts at the directory joined with the proposed name and the first
    // type's suffix.
    preview.setSaveOptions({[&](const QString&) { return dir.path(); },
                            QStringLiteral("Serienbrief_Bewerber_1"),
                            [&](const QString& path) { told << path; }});
    click(&preview, "Speichern");
    EXPECT_EQ(startedIn, dir.filePath("Serienbrief_Bewerber_1.pdf"));
    // The callback is told exactly once, with the path the chooser returned.
    EXPECT_EQ(told, QStringList{target + QStringLiteral(".pdf")});
}

TEST(Designer, MissingPathStartsANewReportSavedUnderThatName) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("rep_serie_bew_01.xrpt"));
    MemoryDataProvider data;
    addCandidates(data, 2);
    // A path that does not exist gives a new model; nothing is written until the first save.
    ReportDesigner designer(path, &data);
    designer.show();
    EXPECT_TRUE(designer.isModal());
    // The window title shows the path with native separators.
    EXPECT_TRUE(designer.windowTitle().contains(QDir::toNativeSeparators(path)));
    EXPECT_TRUE(designer.model()->isNew());
    EXPECT_FALSE(QFile::exists(path));

    // a field from the tree into the detail band, a label from the palette
    const int detail = designer.model()->report().bandIndex(QStringLiteral("Detail"));
    // The change goes through the model, which marks it modified.
    designer.model()->edit(QStringLiteral("Datenquelle"),
                           [&](Report& r) { r.bands[detail].dataset = QStringLiteral("t_bew"); });
    // Selecting the detail band first makes the palette label land there. The field follows at
    // (50, 2), so it is element 1 and the label element 0.
    designer.model()->select(detail);
    trigger(&designer, "palette_label");
    designer.model()->addElement(detail, ElementType::Field, QPointF(50, 2),
                                 QStringLiteral("t_bew.bew_nachname"));
    EXPECT_TRUE(designer.model()->isModified());
    // An unsaved change adds a trailing "*" to the title.
    EXPECT_TRUE(designer.windowTitle().endsWith(QStringLiteral("*")));
    trigger(&designer, "Speichern");
    ASSERT_TRUE(QFile::exists(path));
    // Saving writes the file and clears the modified flag.
    EXPECT_FALSE(designer.model()->isModified());

    const Report saved = loadReport(path);
    // What was saved loads back equal to the model's report.
    EXPECT_TRUE(saved == designer.model()->report());
    ASSERT_EQ(saved.bands.at(detail).elements.size(), 2);
    EXPECT_EQ(saved.bands.at(detail).elements.at(1).field, QStringLiteral("t_bew.bew_nachname"));

    // the designer's preview renders what is designed over the provider's data
    int pages = -1;
    QStringList texts;
    // The hook receives the rendered report, so the test can count its pages and read its texts.
    designer.setPreviewHook([&](RenderedReport& r) {
        pages = r.pageCount();
        texts = allTexts(r);
    });
    trigger(&designer, "Vorschau");
    // Both candidates' detail rows fit on one page.
    EXPECT_EQ(pages, 1);
    EXPECT_TRUE(texts.contains(QStringLiteral("Name001")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Name002")));

    // reopened, the saved report is edited
    ReportDesigner again(path, &data);
    // Reopened from the now existing path, the model is not new and holds the saved report.
    EXPECT_FALSE(again.model()->isNew());
    EXPECT_TRUE(again.model()->report() == saved);
}

TEST(Designer, FitsTheScreenWithItsPropertyPanelInView) {
    ReportDesigner designer(QString(), nullptr);
    designer.show();
    // The shown window must fit the screen's available area.
    const QRect available = designer.screen()->availableGeometry();
    EXPECT_LE(designer.width(), available.width());
    EXPECT_LE(designer.height(), available.height());
    auto* panel = designer.findChild<PropertyPanel*>();
    ASSERT_NE(panel, nullptr);
    // A scroll area holds its widget inside its viewport, hence two parent steps up to the
    // QScrollArea.
    QWidget* panelArea = panel->parentWidget()->parentWidget(); // the scroll area around it
    ASSERT_NE(qobject_cast<QScrollArea*>(panelArea), nullptr);
    EXPECT_GE(panelArea->width(), 320);
    // The panel area is at least 320 wide and its right edge lies within the designer window.
    EXPECT_LE(panelArea->mapTo(&designer, QPoint(panelArea->width(), 0)).x(), designer.width());
}

TEST(Designer, UnreadableTemplateIsNotReplaced) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kaputt.xrpt"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // A format version the loader does not accept, so constructing the designer on this file must
    // throw instead of starting a new report.
    f.write("<report formatVersion=\"99\"/>");
    f.close();
    EXPECT_THROW(ReportDesigner(path, nullptr), ReportError);
}

TEST(Designer, KeyboardMovesAndResizesWithUndo) {
    QTemporaryDir dir;
    ReportDesigner designer(dir.filePath(QStringLiteral("neu.xrpt")), nullptr);
    designer.show();
    DesignerModel* m = designer.model();
    const int detail = m->report().bandIndex(QStringLiteral("Detail"));
    const int e = m->addElement(detail, ElementType::Label, QPointF(10, 2));
    DesignCanvas* canvas = designer.canvas();
    // The canvas needs focus to receive the key clicks.
    canvas->setFocus();
    const QRectF start = m->report().bands.at(detail).elements.at(e).rect;

    // Each arrow key moves the selected element by 1 mm: two right and one down.
    QTest::keyClick(canvas, Qt::Key_Right);
    QTest::keyClick(canvas, Qt::Key_Right);
    QTest::keyClick(canvas, Qt::Key_Down);
    QRectF now = m->report().bands.at(detail).elements.at(e).rect;
    EXPECT_DOUBLE_EQ(now.x(), start.x() + 2);
    EXPECT_DOUBLE_EQ(now.y(), start.y() + 1);
    // Shift with an arrow resizes instead of moving: Right widens by 1 mm, Up lowers the height by
    // 1 mm, and the position stays.
    QTest::keyClick(canvas, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(canvas, Qt::Key_Up, Qt::ShiftModifier);
    now = m->report().bands.at(detail).elements.at(e).rect;
    EXPECT_DOUBLE_EQ(now.width(), start.width() + 1);
    EXPECT_DOUBLE_EQ(now.height(), start.height() - 1);
    EXPECT_DOUBLE_EQ(now.x(), start.x() + 2);

    // undo: the resize, then the moves (merged into one step), then the insertion
    m->undoStack()->undo();
    EXPECT_EQ(m->report().bands.at(detail).elements.at(e).rect.size(), start.size());
    // One undo reverts all three key moves together.
    m->undoStack()->undo();
    EXPECT_EQ(m->report().bands.at(detail).elements.at(e).rect, start);
    m->undoStack()->undo();
    EXPECT_TRUE(m->report().bands.at(detail).elements.isEmpty());
    // With the insertion undone, the model counts as unmodified again.
    EXPECT_FALSE(m->isModified());
    // Two redos bring back the insertion and the moves but not the resize.
    m->undoStack()->redo();
    m->undoStack()->redo();
    EXPECT_DOUBLE_EQ(m->report().bands.at(detail).elements.at(e).rect.x(), start.x() + 2);

    // delete and its undo
    m->select(detail, e);
    // Delete on the canvas removes the selected element, and the "Rueckgaengig" action brings it
    // back.
    QTest::keyClick(canvas, Qt::Key_Delete);
    EXPECT_TRUE(m->report().bands.at(detail).elements.isEmpty());
    trigger(&designer, "Rueckgaengig");
    EXPECT_EQ(m->report().bands.at(detail).elements.size(), 1);
}

TEST(Designer, MouseMovesAndResizesOnTheMillimetreGrid) {
    QTemporaryDir dir;
    ReportDesigner designer(dir.filePath(QStringLiteral("neu.xrpt")), nullptr);
    designer.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&designer));
    DesignerModel* m = designer.model();
    DesignCanvas* canvas = designer.canvas();
    const int detail = m->report().bandIndex(QStringLiteral("Detail"));
    const int e = m->addElement(detail, ElementType::Label, QPointF(10, 2));
    // Pixels per millimetre on the canvas, used to turn millimetre offsets into mouse positions.
    const double s = canvas->pxPerMm();

    // drag the element 20 mm to the right: one undo step, whole millimetres
    QRectF r = canvas->elementRect(detail, e);
    // Pressing at the centre grabs the element for a move rather than a resize.
    QPoint from = r.center().toPoint();
    QTest::mousePress(canvas, Qt::LeftButton, {}, from);
    // The drag passes 10 mm on its way to 20.3 mm. The element lands at x = 10 + 20 = 30, so
    // positions snap to whole millimetres.
    QTest::mouseMove(canvas, from + QPoint(int(10 * s), 0));
    QTest::mouseMove(canvas, from + QPoint(int(20.3 * s), 0));
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, from + QPoint(int(20.3 * s), 0));
    const QRectF moved = m->report().bands.at(detail).elements.at(e).rect;
    EXPECT_DOUBLE_EQ(moved.x(), 30);
    EXPECT_DOUBLE_EQ(moved.y(), 2);
    // The undo count after the move, to show the resize adds exactly one step.
    const int steps = m->undoStack()->count();

    // the handle at the bottom right resizes
    r = canvas->elementRect(detail, e);
    // Pressing at the bottom-right corner grabs the resize handle.
    from = r.bottomRight().toPoint();
    QTest::mousePress(canvas, Qt::LeftButton, {}, from);
    QTest::mouseMove(canvas, from + QPoint(int(5 * s), 0));
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, from + QPoint(int(5 * s), 0));
    // A tolerance of 1 mm allows for pixel rounding in the 5 mm drag.
    EXPECT_NEAR(m->report().bands.at(detail).elements.at(e).rect.width(), moved.width() + 5, 1.0);
    EXPECT_EQ(m->undoStack()->count(), steps + 1);
    m->undoStack()->undo();
    // Undoing the resize restores the rectangle as it was after the move.
    EXPECT_EQ(m->report().bands.at(detail).elements.at(e).rect, moved);
}

TEST(Designer, PropertyPanelEditsAreUndoable) {
    QTemporaryDir dir;
    MemoryDataProvider data;
    addCandidates(data, 1);
    ReportDesigner designer(dir.filePath(QStringLiteral("neu.xrpt")), &data);
    designer.show();
    DesignerModel* m = designer.model();
    const int detail = m->report().bandIndex(QStringLiteral("Detail"));
    m->select(detail);
    auto* dataset = designer.findChild<QComboBox*>(QStringLiteral("datenquelle"));
    ASSERT_NE(dataset, nullptr);
    // The combo box lists the provider's datasets.
    EXPECT_GE(dataset->findText(QStringLiteral("t_bew")), 0); // the provider's datasets are offered
    // Setting the edit text and then emitting editingFinished commits the value as leaving the
    // field would.
    dataset->setEditText(QStringLiteral("t_bew"));
    emit dataset->lineEdit()->editingFinished();
    EXPECT_EQ(m->report().bands.at(detail).dataset, QStringLiteral("t_bew"));

    const int e = m->addElement(detail, ElementType::Text, QPointF(0, 0));
    auto* width = designer.findChild<QDoubleSpinBox*>(QStringLiteral("breite"));
    ASSERT_NE(width, nullptr);
    // Setting the spin box changes the model's width at once, without an editingFinished.
    width->setValue(123);
    EXPECT_DOUBLE_EQ(m->report().bands.at(detail).elements.at(e).rect.width(), 123);
    m->undoStack()->undo();
    EXPECT_NE(m->report().bands.at(detail).elements.at(e).rect.width(), 123);
    // After the undo, the panel shows the model's width again.
    EXPECT_NE(width->value(), 123); // the panel shows the model again
}

TEST(Designer, PropertyPanelEditsConditionsAndNamesAFaultyOne) {
    QTemporaryDir dir;
    MemoryDataProvider data;
    ReportDesigner designer(dir.filePath(QStringLiteral("neu.xrpt")), &data);
    designer.show();
    DesignerModel* m = designer.model();
    const int detail = m->report().bandIndex(QStringLiteral("Detail"));
    const int e = m->addElement(detail, ElementType::Label, QPointF(0, 0));
    m->select(detail, e);
    // Sets the condition text and commits it with editingFinished. The ASSERT inside the lambda
    // only leaves the lambda.
    auto enter = [&](const QString& text) {
        auto* edit = designer.findChild<QLineEdit*>(QStringLiteral("bedingung"));
        ASSERT_NE(edit, nullptr);
        edit->setText(text);
        emit edit->editingFinished();
    };
    auto* hint = designer.findChild<QLabel*>(QStringLiteral("bedingung_hinweis"));
    ASSERT_NE(hint, nullptr);
    // An unclosed quote: the condition is still stored as typed, and the hint appears with its
    // message.
    enter(QStringLiteral("t_bew.bew_geschl = 'w"));
    EXPECT_EQ(m->report().bands.at(detail).elements.at(e).condition, QStringLiteral("t_bew.bew_geschl = 'w"));
    EXPECT_TRUE(hint->isVisibleTo(&designer));
    EXPECT_TRUE(hint->text().contains(QStringLiteral("nicht geschlossen"))) << hint->text().toStdString();
    // Closing the quote hides the hint again.
    enter(QStringLiteral("t_bew.bew_geschl = 'w'"));
    EXPECT_FALSE(hint->isVisibleTo(&designer));

    // Selecting the band itself shows its own condition field.
    m->select(detail);
    auto* band = designer.findChild<QLineEdit*>(QStringLiteral("band_bedingung"));
    ASSERT_NE(band, nullptr);
    band->setText(QStringLiteral("nicht Leer(t_bew.bew_nachname)"));
    emit band->editingFinished();
    EXPECT_EQ(m->report().bands.at(detail).condition, QStringLiteral("nicht Leer(t_bew.bew_nachname)"));
}

TEST(Designer, ClosingAsksAboutUnsavedChanges) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("frage.xrpt"));
    ReportDesigner designer(path, nullptr);
    designer.show();
    designer.model()->addBand(BandType::Summary);
    QString asked;
    // The close question is replaced. Answering Cancel keeps the window open, and the question
    // names the file.
    designer.setCloseQuestion([&](QWidget*, const QString& text) {
        asked = text;
        return int(QMessageBox::Cancel);
    });
    designer.reject();
    EXPECT_TRUE(designer.isVisible());
    EXPECT_TRUE(asked.contains(QStringLiteral("frage.xrpt")));
    // Answering Save writes the file and closes the window.
    designer.setCloseQuestion([](QWidget*, const QString&) { return int(QMessageBox::Save); });
    designer.reject();
    EXPECT_FALSE(designer.isVisible());
    EXPECT_TRUE(QFile::exists(path));
}

TEST(Designer, EmptyPathAsksForTheFileOnSave) {
    QTemporaryDir dir;
    ReportDesigner designer(QString(), nullptr);
    designer.model()->addBand(BandType::Title);
    // The chooser returns a name without suffix; saving adds ".xrpt" and puts the new name in the
    // title.
    designer.setFileChooser(
        [&](QWidget*, const QString&) { return dir.filePath(QStringLiteral("benannt")); });
    EXPECT_TRUE(designer.save());
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("benannt.xrpt"))));
    EXPECT_TRUE(designer.windowTitle().contains(QStringLiteral("benannt.xrpt")));
}
