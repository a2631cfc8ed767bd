/*
 * Drives a real editor window with mouse and key events and compares the map before and after, to
 * check undo and redo, saving with Ctrl+S and the question asked on closing. Dialog answers are
 * queued before the action that opens the dialog, because the dialog runs inside that action.
 * Before each data row init() makes a temporary folder and an editor, and cleanup() checks and
 * destroys them, so nothing carries over between rows. Most tests first call addSheetAndPick(),
 * since stamping needs a picked tile, then change the map and compare MapSnapshot values taken
 * along the way.
 */
#include "core/cellgrid.h"
#include "support/editorwindow.h"
#include "support/popupmenus.h"
#include "support/realdialogdriver.h"
#include "support/testmain.h"
#include "widgets/imagecontrol.h"
#include "window/tform1.h"

#include <QCloseEvent>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

#include <functional>

namespace {

/// Everything of the map that undo must give back exactly.
struct MapSnapshot
{
    // The members are held as values, so a snapshot keeps the old state while the map goes on
    // changing. A picture painted on later detaches from the shared QImage data instead of
    // altering it here.
    QImage picture;
    CellGrid cells;
    QSize canvas;
    QSize grid;

    // QImage compares size, format and pixels, not the buffer's address, so a picture restored by
    // undo may live in other memory and still be equal. The != used in the tests is derived from
    // this operator.
    bool operator==(const MapSnapshot &) const = default;
};

MapSnapshot snapshotOf(const TerrainMap &map)
{
    return {map.picture(), map.cellValues(), map.canvasSize(), map.gridSize()};
}

// The text gives sizes only. Two snapshots that differ in one stamp or one cell value fail the
// comparison with the same text on both sides, which points to the contents and not to the
// dimensions. QTest::toString() allocates the string, and the test framework frees it after
// printing.
char *describe(const MapSnapshot &snapshot)
{
    return QTest::toString(QStringLiteral("canvas %1 x %2, grid %3 x %4, %5 x %6 cells")
                               .arg(snapshot.canvas.width())
                               .arg(snapshot.canvas.height())
                               .arg(snapshot.grid.width())
                               .arg(snapshot.grid.height())
                               .arg(snapshot.cells.columns())
                               .arg(snapshot.cells.rows()));
}

// make() has one case for each value. StampThroughGrid and Cell click the grid button, which
// toggles, so they count on the grid being hidden beforehand and leave it shown.
enum class Change { Stamp, StampThroughGrid, Fill, Cell, CanvasWidth, GridHeight };
enum class RedoKeys { CtrlShiftZ, CtrlY };

} // namespace

// The macro specialises a Qt template, so it has to stand at global scope, outside the unnamed
// namespace, and before addColumn() and QFETCH use the types.
Q_DECLARE_METATYPE(Change)
Q_DECLARE_METATYPE(RedoKeys)

namespace QTest {
// The specialisation must be seen before the first QCOMPARE of two snapshots, because that
// comparison instantiates the template.
template<>
char *toString(const MapSnapshot &snapshot)
{
    return describe(snapshot);
}
} // namespace QTest

class TestUndoAndClose : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void keysTakeBackAndRedoEachChange_data();
    void keysTakeBackAndRedoEachChange();
    void newChangeDiscardsWhatCouldBeRedone();
    void focusedTextFieldKeepsItsOwnUndo();
    void bothRedoKeysStayInAFocusedField_data();
    void bothRedoKeysStayInAFocusedField();
    void clickOnSheetOrCanvasTakesTheFocusFromAField_data();
    void clickOnSheetOrCanvasTakesTheFocusFromAField();
    void pickedTileStaysPickedAcrossUndo();
    void quickSaveWritesWhatChangedWithoutDialogs();
    void closing_data();
    void closing();
    void closingAsksInTheCurrentLanguage();
    void closingThroughRealDialogs();

private:
    void openEditor(EditorWindow::DialogKind kind = EditorWindow::DialogKind::Scripted);
    void addSheetAndPick(QPoint inSheet = QPoint(10, 10));
    void stampAt(QPoint onCanvas);
    void setCell(QPoint onCanvas, int menuItem);
    // The answer is queued for the question that the Return key may bring up. Callers that pass
    // nothing agree to the change.
    void enterInField(const char *name, const QString &typed, bool answerYes = true);
    void make(Change change);
    // The undo and redo keys, pressed with a button holding the focus, as after a click on it.
    void pressUndo();
    void pressRedo(RedoKeys keys = RedoKeys::CtrlY);
    bool closeWindow();
    QString fieldText(const char *name) const { return m_editor->control<QLineEdit>(name)->text(); }

    // Members are destroyed in reverse order, so the driver goes before the editor whose dialogs
    // it was given, and the folder goes last.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<EditorWindow> m_editor;
    // Set only while the editor uses real dialogs; null with scripted ones.
    std::unique_ptr<RealDialogDriver> m_driver;
};

// Qt Test calls this before each data row, not once per test function. A test that needs real
// dialogs calls openEditor() again, which replaces the editor made here.
void TestUndoAndClose::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    openEditor();
}

void TestUndoAndClose::cleanup()
{
    // The check reads the editor's records, so it has to come before the editor is destroyed.
    if (m_editor)
        m_editor->verifyDialogsAndErrors();
    m_driver.reset();
    m_editor.reset();
    m_dir.reset();
}

void TestUndoAndClose::openEditor(EditorWindow::DialogKind kind)
{
    // The old driver was given the dialogs of the old editor, so it must be gone before the next
    // line destroys that editor.
    m_driver.reset();
    m_editor = std::make_unique<EditorWindow>(kind);
    if (kind == EditorWindow::DialogKind::Real)
        m_driver = std::make_unique<RealDialogDriver>(m_editor->dialogs);
    // QApplication::focusWidget() is null unless a window of the program is active, and the focus
    // tests depend on it. Activation is granted by the window system some time after the request,
    // hence the wait.
    m_editor->window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_editor->window.get()));
}

void TestUndoAndClose::addSheetAndPick(QPoint inSheet)
{
    // The sheet has one colour except for the pixel at inSheet, which must lie within 0 to 127 in
    // both directions. PNG keeps the colours exactly.
    QImage sheet(128, 128, QImage::Format_RGB32);
    sheet.fill(qRgb(200, 40, 10));
    sheet.setPixel(inSheet, qRgb(1, 2, 3));
    const QString path = m_dir->filePath(QStringLiteral("sheet.png"));
    QVERIFY(sheet.save(path));
    m_editor->addPicture(path);
    // This takes the first sheet in the list, so the helper suits an editor that has no sheets
    // yet. Releasing the left button on it picks the tile, which the last check confirms.
    const ImageControl *picture = m_editor->state().sources.sourceImages().at(0);
    EditorWindow::releaseAt(const_cast<ImageControl *>(picture), Qt::LeftButton, inSheet);
    QVERIFY(m_editor->state().picked.tileSelected());
}

// A tile must have been picked before, and the point is in the canvas widget's own pixels.
void TestUndoAndClose::stampAt(QPoint onCanvas)
{
    EditorWindow::releaseAt(m_editor->canvas(), Qt::LeftButton, onCanvas);
}

// The grid must already be shown, because the right click brings up the cell menu only then.
// answerMenu() gets the click as a function so that the answer is ready before the menu opens and
// blocks.
void TestUndoAndClose::setCell(QPoint onCanvas, int menuItem)
{
    QVERIFY(m_editor->gridShown());
    QVERIFY(answerMenu([&] { EditorWindow::releaseAt(m_editor->canvas(), Qt::RightButton, onCanvas); },
                       chooseWithKeys(menuItem)));
}

void TestUndoAndClose::enterInField(const char *name, const QString &typed, bool answerYes)
{
    auto *field = m_editor->control<QLineEdit>(name);
    field->setFocus();
    // With the old text selected, the typed text replaces it instead of being added to it.
    field->selectAll();
    QTest::keyClicks(field, typed);
    // This has to be queued before Return, since the question is asked and answered while that key
    // is still being handled.
    m_editor->dialogs.questionAnswers.push_back(answerYes);
    QTest::keyClick(field, Qt::Key_Return);
}

// Performs one change that a single undo must take back. It expects a picked tile and a hidden
// grid.
void TestUndoAndClose::make(Change change)
{
    switch (change) {
    case Change::Stamp:
        stampAt(QPoint(100, 70));
        break;
    case Change::StampThroughGrid:
        QTest::mouseClick(m_editor->control("racsmutatoGomb"), Qt::LeftButton);
        stampAt(QPoint(100, 70));
        break;
    case Change::Fill:
        // The colour dialog opens during the click, so its answer is queued first.
        m_editor->dialogs.colourAnswers.emplace_back(QColor(10, 120, 230));
        QTest::mouseClick(m_editor->control("htszinGomb"), Qt::LeftButton);
        break;
    case Change::Cell:
        QTest::mouseClick(m_editor->control("racsmutatoGomb"), Qt::LeftButton);
        // With 64-pixel cells, 70 / 64 gives 1 in both directions, so this sets column 1, row 1.
        // That is not the cell at column 0, row 0 which the undo test sets earlier and expects to
        // keep.
        setCell(QPoint(70, 70), 1);
        break;
    case Change::CanvasWidth:
        enterInField("kepszelErtek", QStringLiteral("130"));
        break;
    case Change::GridHeight:
        enterInField("racsmErtek", QStringLiteral("50"));
        break;
    }
}

// The focus goes to a button because a focused text field would take Ctrl+Z for its own text. Only
// the key combination is sent, so the save button is not pressed and nothing is written.
void TestUndoAndClose::pressUndo()
{
    auto *button = m_editor->control("mentesGomb");
    button->setFocus();
    QTest::keyClick(button, Qt::Key_Z, Qt::ControlModifier);
}

void TestUndoAndClose::pressRedo(RedoKeys keys)
{
    auto *button = m_editor->control("mentesGomb");
    button->setFocus();
    if (keys == RedoKeys::CtrlShiftZ)
        QTest::keyClick(button, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    else
        QTest::keyClick(button, Qt::Key_Y, Qt::ControlModifier);
}

// QWidget::close() returns false when the window refuses the close event. The questions run inside
// this call, so their answers must be queued before it.
bool TestUndoAndClose::closeWindow()
{
    return m_editor->window->close();
}

// An empty entry in fieldsAfterUndo means that the field keeps what it showed after the change,
// "*" stands for the canvas size before the change, and other text is expected literally. The
// canvas size cannot be written here as a value read from the map, because Qt Test calls this
// function before init(), when there is no editor.
void TestUndoAndClose::keysTakeBackAndRedoEachChange_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<RedoKeys>("redoKeys");
    QTest::addColumn<QStringList>("fieldsAfterUndo"); // canvas width and height, grid width and height

    const QStringList untouched = {QString(), QString(), QString(), QString()};
    QTest::newRow("stamp") << Change::Stamp << RedoKeys::CtrlY << untouched;
    QTest::newRow("stamp through the shown grid") << Change::StampThroughGrid << RedoKeys::CtrlShiftZ << untouched;
    QTest::newRow("fill") << Change::Fill << RedoKeys::CtrlShiftZ << untouched;
    QTest::newRow("cell") << Change::Cell << RedoKeys::CtrlY << untouched;
    QTest::newRow("canvas width") << Change::CanvasWidth << RedoKeys::CtrlY
                                  << QStringList{QStringLiteral("*"), QStringLiteral("*"), QString(), QString()};
    // Only the height is changed, to 50, but undo puts both grid fields back to 64.
    QTest::newRow("grid height") << Change::GridHeight << RedoKeys::CtrlShiftZ
                                 << QStringList{QString(), QString(), QStringLiteral("64"), QStringLiteral("64")};
}

void TestUndoAndClose::keysTakeBackAndRedoEachChange()
{
    QFETCH(Change, change);
    QFETCH(RedoKeys, redoKeys);
    QFETCH(QStringList, fieldsAfterUndo);

    addSheetAndPick();
    // Something to keep: an earlier stamp and cell, which the undo must not touch.
    stampAt(QPoint(5, 5));
    // The grid is shown just long enough to set a cell, then hidden again, because make() expects
    // it hidden.
    QTest::mouseClick(m_editor->control("racsmutatoGomb"), Qt::LeftButton);
    setCell(QPoint(10, 10), 1);
    QTest::mouseClick(m_editor->control("racsmutatoGomb"), Qt::LeftButton);
    // At this point the undo history already holds a stamp and a cell. One undo after the change
    // has to stop exactly here and not reach back into those two steps.
    const MapSnapshot before = snapshotOf(m_editor->map());
    const QSize canvasBefore = before.canvas;

    make(change);
    const MapSnapshot after = snapshotOf(m_editor->map());
    // Without this, a change that did nothing would leave the later redo comparison checking the
    // starting state against itself.
    QVERIFY(after != before);
    // The order is canvas width, canvas height, grid width, grid height, as in fieldsAfterUndo.
    const QStringList fieldsAfterChange = {fieldText("kepszelErtek"), fieldText("kepmagErtek"),
                                           fieldText("racsszErtek"), fieldText("racsmErtek")};

    pressUndo();
    QCOMPARE(snapshotOf(m_editor->map()), before);
    QStringList expectedFields = fieldsAfterUndo;
    // Looking at the first entry is enough, since the row that uses "*" has it for both canvas
    // fields. With a canvas of 640 x 480, {"*", "*", "", ""} becomes {"640", "480", "", ""}, and
    // the loop below then fills the last two from fieldsAfterChange.
    if (expectedFields[0] == QStringLiteral("*")) {
        expectedFields[0] = QString::number(canvasBefore.width());
        expectedFields[1] = QString::number(canvasBefore.height());
    }
    // A field the undo does not restore keeps what was typed into it.
    for (int i = 0; i < expectedFields.size(); ++i) {
        if (expectedFields[i].isEmpty())
            expectedFields[i] = fieldsAfterChange[i];
    }
    QCOMPARE((QStringList{fieldText("kepszelErtek"), fieldText("kepmagErtek"), fieldText("racsszErtek"),
                          fieldText("racsmErtek")}),
             expectedFields);
    // The map can be right while the widget still has the size of the undone change, so the widget
    // is checked on its own.
    QCOMPARE(m_editor->canvas()->size(), before.canvas);

    pressRedo(redoKeys);
    QCOMPARE(snapshotOf(m_editor->map()), after);
    // Nothing is left to redo now, so a second press must leave the map as it is.
    pressRedo(redoKeys);
    QCOMPARE(snapshotOf(m_editor->map()), after);
}

void TestUndoAndClose::newChangeDiscardsWhatCouldBeRedone()
{
    addSheetAndPick();
    // Taken after the sheet was added and the tile picked. The end of the test relies on neither
    // being an undo step.
    const MapSnapshot start = snapshotOf(m_editor->map());
    stampAt(QPoint(10, 10));
    const MapSnapshot first = snapshotOf(m_editor->map());
    stampAt(QPoint(200, 10));
    pressUndo();
    QCOMPARE(snapshotOf(m_editor->map()), first);
    stampAt(QPoint(10, 200));
    const MapSnapshot third = snapshotOf(m_editor->map());

    // The history ran start, first, a second stamp, then undo back to first, then the third stamp.
    // That last stamp must drop the second one, so redo finds nothing and the map stays at third.
    pressRedo();
    QCOMPARE(snapshotOf(m_editor->map()), third);
    pressUndo();
    QCOMPARE(snapshotOf(m_editor->map()), first);
    pressUndo();
    QCOMPARE(snapshotOf(m_editor->map()), start);
    // Two undos have led from third through first to start. One more on an empty history must
    // change nothing, and in particular must not remove the sheet.
    pressUndo();
    QCOMPARE(snapshotOf(m_editor->map()), start);
}

void TestUndoAndClose::focusedTextFieldKeepsItsOwnUndo()
{
    addSheetAndPick();
    stampAt(QPoint(10, 10));
    const MapSnapshot stamped = snapshotOf(m_editor->map());

    auto *field = m_editor->control<QLineEdit>("csszelErtek");
    field->setFocus();
    const QString typedBefore = field->text();
    // QLineEdit joins characters typed in a row into one undo step, so the single Ctrl+Z below
    // removes both digits.
    QTest::keyClicks(field, QStringLiteral("12"));
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(field->text(), typedBefore);
    QCOMPARE(snapshotOf(m_editor->map()), stamped);
    QTest::keyClick(field, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(snapshotOf(m_editor->map()), stamped);

    // Once a button has the focus, the same keys reach the map again, and the stamp is still there
    // to be taken back.
    pressUndo();
    QVERIFY(snapshotOf(m_editor->map()) != stamped);
}

// Which of the two combinations Qt treats as the standard redo of a text field depends on the
// platform, so both are tried everywhere.
void TestUndoAndClose::bothRedoKeysStayInAFocusedField_data()
{
    QTest::addColumn<QKeyCombination>("redo");
    QTest::newRow("Ctrl+Y") << QKeyCombination(Qt::ControlModifier, Qt::Key_Y);
    QTest::newRow("Ctrl+Shift+Z") << QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Z);
}

void TestUndoAndClose::bothRedoKeysStayInAFocusedField()
{
    QFETCH(QKeyCombination, redo);
    // A stamp taken back, which a redo of the map would do again.
    addSheetAndPick();
    const MapSnapshot blank = snapshotOf(m_editor->map());
    stampAt(QPoint(10, 10));
    pressUndo();
    QCOMPARE(snapshotOf(m_editor->map()), blank);

    auto *field = m_editor->control<QLineEdit>("csszelErtek");
    field->setFocus();
    // Moves the cursor to the end without selecting, so the digits are appended and the expected
    // text is typedBefore followed by "12".
    field->end(false);
    const QString typedBefore = field->text();
    QTest::keyClicks(field, QStringLiteral("12"));
    m_editor->typeKey(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(field->text(), typedBefore);
    m_editor->typeKey(redo.key(), redo.keyboardModifiers());
    QCOMPARE(field->text(), typedBefore + QStringLiteral("12"));
    // The map does have a stamp waiting to be redone, so a key that slipped past the field would
    // show here as a difference from blank.
    QCOMPARE(snapshotOf(m_editor->map()), blank);
}

void TestUndoAndClose::clickOnSheetOrCanvasTakesTheFocusFromAField_data()
{
    QTest::addColumn<bool>("grid");
    QTest::newRow("bare canvas") << false;
    QTest::newRow("grid over the canvas") << true;
}

void TestUndoAndClose::clickOnSheetOrCanvasTakesTheFocusFromAField()
{
    QFETCH(bool, grid);
    if (grid)
        QTest::mouseClick(m_editor->control("racsmutatoGomb"), Qt::LeftButton);
    addSheetAndPick();
    enterInField("kepszelErtek", QStringLiteral("640"));
    // Taken after the width was entered, so the one undo at the end has to remove the stamp and
    // leave the width alone.
    const MapSnapshot before = snapshotOf(m_editor->map());
    QWidget *field = m_editor->control("kepszelErtek");
    // The field must really hold the focus first; otherwise the checks that it has lost it would
    // prove nothing.
    QCOMPARE(QApplication::focusWidget(), field);

    // Picking the tile again, then stamping it, each take the focus from the field.
    const ImageControl *picture = m_editor->state().sources.sourceImages().at(0);
    EditorWindow::releaseAt(const_cast<ImageControl *>(picture), Qt::LeftButton, QPoint(10, 10));
    QVERIFY(QApplication::focusWidget() != field);
    // The click on the sheet already took the focus, so it is given back before the canvas is
    // tried.
    field->setFocus();
    stampAt(QPoint(10, 10));
    QVERIFY(QApplication::focusWidget() != field);
    QVERIFY(snapshotOf(m_editor->map()) != before);

    // So Ctrl+Z takes the stamp back, not the field's text.
    m_editor->typeKey(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(snapshotOf(m_editor->map()), before);
    QCOMPARE(fieldText("kepszelErtek"), QStringLiteral("640"));
}

void TestUndoAndClose::quickSaveWritesWhatChangedWithoutDialogs()
{
    const QString picture = m_dir->filePath(QStringLiteral("map.bmp"));
    const QString cells = m_dir->filePath(QStringLiteral("map.txt"));
    // A file that cannot be opened reads as empty, so a missing file fails the comparison with
    // expected contents instead of stopping the test.
    const auto contents = [](const QString &path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    QTest::mouseClick(m_editor->control("racsmutatoGomb"), Qt::LeftButton);
    addSheetAndPick();

    // With no file yet, Ctrl+S asks as the save button does; the cell values are proposed beside the picture.
    m_editor->dialogs.shown.clear();
    m_editor->dialogs.saveAnswers = {picture, cells};
    m_editor->dialogs.questionAnswers = {true};
    m_editor->typeKey(Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(m_editor->dialogs.kinds(),
             (QStringList{QStringLiteral("save"), QStringLiteral("question"), QStringLiteral("save")}));
    // The third dialog is the one for the cell values. Its third text is the proposed name, which
    // is map.txt once the picture was named map.bmp in the same folder.
    QCOMPARE(m_editor->dialogs.shown[2].texts.at(2), cells);
    const QByteArray cellsSaved = contents(cells);

    // Then each file is written again where it has changes, and nothing is asked.
    m_editor->dialogs.shown.clear();
    stampAt(QPoint(10, 10));
    m_editor->typeKey(Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(m_editor->dialogs.kinds(), QStringList());
    // QImage treats pictures in different formats as unequal even when their colours match, and
    // the loader chooses its own format, so the loaded file is converted first.
    QCOMPARE(QImage(picture).convertToFormat(QImage::Format_RGB888), m_editor->map().picture());
    QCOMPARE(contents(cells), cellsSaved);
    QVERIFY(!m_editor->history().pictureUnsaved());

    setCell(QPoint(70, 10), 1);
    // With the file removed, an unnecessary second write of the picture would show by bringing it
    // back.
    QFile::remove(picture);
    m_editor->typeKey(Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(m_editor->dialogs.kinds(), QStringList());
    QVERIFY(!QFile::exists(picture)); // the picture had no changes
    // The point (70, 10) lies in column 1, row 0, since 70 / 64 is 1 and 10 / 64 is 0. So the
    // second value in the list is 1 and its neighbours are 0.
    QVERIFY(contents(cells).startsWith("9\r\n6\r\n(0,1,0"));
    QVERIFY(!m_editor->history().cellsUnsaved());
}

void TestUndoAndClose::pickedTileStaysPickedAcrossUndo()
{
    addSheetAndPick();
    stampAt(QPoint(10, 10));
    // Pointers are compared later, so undo and redo must keep the very same tile object and not an
    // equal copy.
    const TileBitmap *tile = m_editor->state().picked.tileBitmap();
    pressUndo();
    pressRedo();
    QVERIFY(m_editor->state().picked.tileSelected());
    QCOMPARE(m_editor->state().picked.tileBitmap(), tile);

    // A grid step dropped the tile; taking the step back does not bring it back.
    enterInField("racsszErtek", QStringLiteral("32"));
    QVERIFY(!m_editor->state().picked.tileSelected());
    pressUndo();
    QVERIFY(!m_editor->state().picked.tileSelected());
}

namespace {

// What the user does before closing.
enum class Before { Nothing, Stamp, StampSavedPictureOnly, CellSavedPictureOnly, StampUndone, SavedThenUndone };

} // namespace

Q_DECLARE_METATYPE(Before)

void TestUndoAndClose::closing_data()
{
    QTest::addColumn<Before>("before");
    QTest::addColumn<QList<Answer>>("choices"); // the answers to the question before closing
    QTest::addColumn<QList<std::optional<QString>>>("saves"); // the file names the save dialogs get
    QTest::addColumn<QList<bool>>("questions"); // the answers to the cell-value question
    QTest::addColumn<bool>("closes");
    QTest::addColumn<QStringList>("filesAfter");

    // An empty list means that no save dialog may open, while an entry of std::nullopt means that
    // one opens and is cancelled.
    const QList<std::optional<QString>> noSaves;
    const QString bmp = QStringLiteral("map.bmp");
    const QString txt = QStringLiteral("map.txt");

    QTest::newRow("unchanged closes at once")
        << Before::Nothing << QList<Answer>{} << noSaves << QList<bool>{} << true << QStringList{};
    QTest::newRow("stamp undone closes at once")
        << Before::StampUndone << QList<Answer>{} << noSaves << QList<bool>{} << true << QStringList{};
    QTest::newRow("picture saved, no cell work: closes at once")
        << Before::StampSavedPictureOnly << QList<Answer>{} << noSaves << QList<bool>{} << true
        << QStringList{QStringLiteral("before.bmp")};
    // Undo takes the map back to a state older than the file, so file and map differ again
    // although the map looks untouched.
    QTest::newRow("undone back past the save asks")
        << Before::SavedThenUndone << QList<Answer>{Answer::No} << noSaves << QList<bool>{} << true
        << QStringList{QStringLiteral("before.bmp")};
    QTest::newRow("picture saved but cells not: asks")
        << Before::CellSavedPictureOnly << QList<Answer>{Answer::Cancel} << noSaves << QList<bool>{} << false
        << QStringList{QStringLiteral("before.bmp")};
    QTest::newRow("No closes") << Before::Stamp << QList<Answer>{Answer::No} << noSaves << QList<bool>{} << true
                               << QStringList{};
    QTest::newRow("Cancel keeps the window")
        << Before::Stamp << QList<Answer>{Answer::Cancel} << noSaves << QList<bool>{} << false << QStringList{};
    QTest::newRow("Yes, picture saved, cells not wanted: closes")
        << Before::Stamp << QList<Answer>{Answer::Yes} << QList<std::optional<QString>>{bmp} << QList<bool>{false}
        << true << QStringList{bmp};
    // Answering Yes asks for the picture's name again, although before.bmp was already saved, so
    // both pictures are in the folder afterwards.
    QTest::newRow("Yes, both saved: closes")
        << Before::CellSavedPictureOnly << QList<Answer>{Answer::Yes} << QList<std::optional<QString>>{bmp, txt}
        << QList<bool>{true} << true << QStringList{QStringLiteral("before.bmp"), bmp, txt};
    // Cancelling the first dialog ends the save, so the question about the cell values is never
    // reached and its list stays empty.
    QTest::newRow("Yes, picture dialog cancelled: stays")
        << Before::Stamp << QList<Answer>{Answer::Yes} << QList<std::optional<QString>>{std::nullopt} << QList<bool>{}
        << false << QStringList{};
    // The picture is written before the second dialog opens. Cancelling that one keeps the window
    // open but does not take the written file away.
    QTest::newRow("Yes, cell-value dialog cancelled: stays, picture kept")
        << Before::CellSavedPictureOnly << QList<Answer>{Answer::Yes}
        << QList<std::optional<QString>>{bmp, std::nullopt} << QList<bool>{true} << false
        << QStringList{QStringLiteral("before.bmp"), bmp};
}

void TestUndoAndClose::closing()
{
    QFETCH(Before, before);
    QFETCH(QList<Answer>, choices);
    QFETCH(QList<std::optional<QString>>, saves);
    QFETCH(QList<bool>, questions);
    QFETCH(bool, closes);
    QFETCH(QStringList, filesAfter);

    ScriptedDialogs &dialogs = m_editor->dialogs;
    // Saves as before.bmp through the save button and answers No to the question about the cell
    // values, so cell changes remain unsaved.
    const auto savePictureOnly = [&] {
        dialogs.saveAnswers.emplace_back(m_dir->filePath(QStringLiteral("before.bmp")));
        dialogs.questionAnswers.push_back(false);
        QTest::mouseClick(m_editor->control("mentesGomb"), Qt::LeftButton);
    };
    addSheetAndPick();
    switch (before) {
    case Before::Nothing:
        break;
    case Before::Stamp:
        stampAt(QPoint(10, 10));
        break;
    case Before::StampSavedPictureOnly:
        stampAt(QPoint(10, 10));
        savePictureOnly();
        break;
    case Before::CellSavedPictureOnly:
        QTest::mouseClick(m_editor->control("racsmutatoGomb"), Qt::LeftButton);
        setCell(QPoint(10, 10), 1);
        savePictureOnly();
        break;
    case Before::StampUndone:
        stampAt(QPoint(10, 10));
        pressUndo();
        break;
    case Before::SavedThenUndone:
        stampAt(QPoint(10, 10));
        savePictureOnly();
        pressUndo();
        break;
    }
    // From here on the record holds only what closing itself brings up.
    dialogs.shown.clear();

    // The answers are queued after the preparation above, which would otherwise use them up in its
    // own dialogs.
    for (const Answer choice : choices)
        dialogs.choiceAnswers.push_back(choice);
    // The rows hold bare file names because the temporary folder does not exist yet when they are
    // made. An empty optional is passed on as a cancelled dialog.
    for (const std::optional<QString> &name : saves)
        dialogs.saveAnswers.push_back(name ? std::optional(m_dir->filePath(*name)) : std::nullopt);
    for (const bool answer : questions)
        dialogs.questionAnswers.push_back(answer);

    QCOMPARE(closeWindow(), closes);
    QCOMPARE(m_editor->window->isVisible(), !closes);
    QCOMPARE(dialogs.kinds().count(QStringLiteral("choice")), choices.size());
    // An answer left over means that closing showed fewer dialogs than the row expects.
    QVERIFY(dialogs.choiceAnswers.empty() && dialogs.saveAnswers.empty() && dialogs.questionAnswers.empty());
    // The patterns leave out sheet.png, which addSheetAndPick() wrote to the same folder.
    // entryList() returns names in sorted order, so filesAfter is sorted before the comparison.
    QStringList files = QDir(m_dir->path()).entryList({QStringLiteral("*.bmp"), QStringLiteral("*.txt")});
    filesAfter.sort();
    QCOMPARE(files, filesAfter);
}

void TestUndoAndClose::closingAsksInTheCurrentLanguage()
{
    addSheetAndPick();
    stampAt(QPoint(10, 10));
    m_editor->dialogs.shown.clear();
    // Two answers for two attempts. Cancel keeps the window open, so the language can be switched
    // between them.
    m_editor->dialogs.choiceAnswers = {Answer::Cancel, Answer::Cancel};
    QVERIFY(!closeWindow());
    QTest::mouseClick(m_editor->control("nyelvGomb"), Qt::LeftButton);
    QVERIFY(!closeWindow());

    const std::vector<ScriptedDialogs::Shown> &shown = m_editor->dialogs.shown;
    QCOMPARE(shown.size(), std::size_t(2));
    QCOMPARE(shown[0].texts,
             (QStringList{QStringLiteral("Menti a térképet bezárás előtt?"),
                          QStringLiteral("Mentés nélkül a változtatások elvesznek.")}));
    QCOMPARE(shown[1].texts,
             (QStringList{QStringLiteral("Save the map before closing?"),
                          QStringLiteral("Unsaved changes will be lost without saving.")}));
}

void TestUndoAndClose::closingThroughRealDialogs()
{
    // Qt's own message box and file dialog run their event loops inside the
    // close event; the window must come through each answer whole.
    openEditor(EditorWindow::DialogKind::Real);
    addSheetAndPick();
    stampAt(QPoint(10, 10));
    ScriptedDialogs &dialogs = m_editor->dialogs;

    // Assigning replaces the whole list, so each attempt starts with exactly the answers it needs.
    dialogs.choiceAnswers = {Answer::Cancel};
    QVERIFY(!closeWindow());
    dialogs.choiceAnswers = {Answer::Yes};
    dialogs.saveAnswers = {std::nullopt};
    QVERIFY(!closeWindow());
    // Shows that the window still handles keys after two refused closings. The redo puts the stamp
    // back, so there is unsaved work again for the last attempt.
    pressUndo();
    pressRedo();

    const QString path = m_dir->filePath(QStringLiteral("closing.bmp"));
    dialogs.choiceAnswers = {Answer::Yes};
    dialogs.saveAnswers = {path};
    dialogs.questionAnswers = {false};
    QVERIFY(closeWindow());
    QVERIFY(QFile::exists(path));
    // The first entry comes from adding the sheet. The first attempt adds one "choice", the second
    // "choice" and the cancelled "save", the third "choice", "save" and the "question" answered
    // No.
    QCOMPARE(
        dialogs.kinds(),
        (QStringList{QStringLiteral("open"), QStringLiteral("choice"), QStringLiteral("choice"), QStringLiteral("save"),
                     QStringLiteral("choice"), QStringLiteral("save"), QStringLiteral("question")}));
}

PLATKO_TEST_MAIN(TestUndoAndClose)
#include "tst_undoandclose.moc"
