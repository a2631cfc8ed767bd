/*
 * Tests six entry fields that set the canvas, tile and grid sizes, from the key press through the
 * question to the changed map. init() builds a small map with its history, a view, six edits and
 * the SizeFields that joins them, and cleanup() takes them apart again. The tests script an
 * answer, send text through enter() and then read the map, the view, the picked tile and the
 * dialogs recorded in m_dialogs. Answers must be set before enter(), since the question comes up
 * while the key is handled. Size changes that arrive while m_gridShown is set are logged in
 * m_rebuilds, which tells how often a shown grid would be rebuilt.
 */
#include "canvas/canvasview.h"
#include "core/maphistory.h"
#include "core/terrainmap.h"
#include "platform/bitmap.h"
#include "settings/sizefields.h"
#include "support/applicationreports.h"
#include "support/progresswatcher.h"
#include "support/scripteddialogs.h"
#include "support/testmain.h"
#include "tiles/tmutatoteglalap.h"
#include "widgets/digitsonlyedit.h"
#include "widgets/editorstate.h"
#include "widgets/windowdialogs.h"

#include <QPointer>

namespace {

// The titles of the two questions, Hungarian and English.
const QString canvasQuestion = QStringLiteral("canvas");
// Both names are only tags for the question column; family() turns them into the first index of
// titles, 0 for the canvas and 1 for the grid.
const QString gridQuestion = QStringLiteral("grid");
// The second index is the language, 0 for Hungarian and 1 for English, as in languageIndex. So
// titles[1][1] is the English warning for the grid, which says nothing of clearing the image.
const QString titles[2][2] = {
    {QStringLiteral("Ez a művelet minden cellaértéket visszaállít 0-ra és törli a képet!"),
     QStringLiteral("This operation will set all cellvalues back to 0 and clear the image!")},
    {QStringLiteral("Ez a művelet minden cellaértéket visszaállít 0-ra!"),
     QStringLiteral("This operation will set all cellvalues back to 0!")},
};
// Both questions share this body; the index is the language.
const QString bodies[2] = {QStringLiteral("Folytatod a műveletet?"), QStringLiteral("Continue operation?")};

// What the grid would have been laid anew from.
struct Rebuild
{
    // Size of the view widget, not of the map, at the moment the change arrived.
    QSize canvas;
    int columns = 0;
    int rows = 0;
    bool allCellsZero = false;
};

// Goes column by column, since the first index of a CellGrid is the column, and stops at the first
// value other than 0. A grid without columns or rows counts as all zero, which the row with a
// canvas 0 wide relies on.
bool allZero(const CellGrid &cells)
{
    for (int c = 0; c < cells.columns(); ++c) {
        for (const std::uint8_t value : cells[c]) {
            if (value != 0)
                return false;
        }
    }
    return true;
}

} // namespace

// Qt Test calls init() and cleanup() around each data row, so no row sees the sizes, cells or undo
// steps of another. A slot ending in _data fills the table for the slot of the same name without
// that ending.
class TestSizeFields : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void family_data();
    void family();
    void canvasResizeKeepsTheTopLeft_data();
    void canvasResizeKeepsTheTopLeft();
    void sizeThatCannotBeHadChangesNothing_data();
    void sizeThatCannotBeHadChangesNothing();
    void longCanvasResizeShowsBusyWithoutCancel_data();
    void longCanvasResizeShowsBusyWithoutCancel();
    void fieldsShowTheSizesOthersGiveTheMap();

private:
    void pickTile();
    // Finds an edit by the object name init() gave it. Any other name yields null, and callers use
    // the result unchecked.
    DigitsOnlyEdit *field(const QString &name) const { return m_window->findChild<DigitsOnlyEdit *>(name); }
    // Puts a text into a field as the program could, past the digits-only
    // filter, then presses the key as an event, so that an error reaches the
    // error report.
    void enter(const QString &name, const QString &typed, int key = Qt::Key_Return);

    // Held by value because m_reports and m_windowDialogs are built from it: a test starts a new
    // record by assigning to this same object, never by replacing it.
    ScriptedDialogs m_dialogs;
    std::unique_ptr<EditorState> m_state;
    std::unique_ptr<WindowDialogs> m_windowDialogs;
    std::unique_ptr<TerrainMap> m_map;
    std::unique_ptr<MapHistory> m_history;
    std::unique_ptr<QWidget> m_window;
    // Owned by m_window as a child widget, so it is gone once the window is reset.
    CanvasView *m_canvas = nullptr;
    std::unique_ptr<SizeFields> m_sizeFields;
    // Turns null by itself when the widget is deleted, which lets the tests see whether dropping
    // the pick destroyed the marker.
    QPointer<Tmutatoteglalap> m_marker;
    std::vector<Rebuild> m_rebuilds;
    bool m_gridShown = false; // whether the grid shows over the canvas
    // Optional so that init() can build it in place and cleanup() can end it before the other
    // objects go.
    std::optional<ApplicationReports> m_reports;
};

// Builds from the bottom up: state, map, history, window, view, edits and last the SizeFields. The
// map starts at 640 x 480 with a 64 x 64 grid, so it has 640 / 64 = 10 columns and 480 / 64 = 7
// rows, the half row at the bottom being dropped.
void TestSizeFields::init()
{
    m_dialogs = ScriptedDialogs();
    m_reports.emplace(m_dialogs);
    m_state = std::make_unique<EditorState>();
    m_gridShown = false;
    m_windowDialogs = std::make_unique<WindowDialogs>(m_dialogs, m_state->window);
    m_state->sizes.tileWidth = m_state->sizes.tileHeight = 64;
    m_map = std::make_unique<TerrainMap>();
    m_map->setGridSize(QSize(64, 64));
    m_map->resizeCanvas(QSize(640, 480));
    // Made once the map has its sizes, so the setup isn't among the steps that can be undone.
    m_history = std::make_unique<MapHistory>(*m_map);
    m_window = std::make_unique<QWidget>();
    m_canvas = new CanvasView(m_window.get());
    m_canvas->showMap(*m_map);

    SizeFields::Fields fields;
    // Pairs each member pointer with the object name of its edit, so that one loop can fill the
    // Fields struct and make the edits findable by field().
    const std::pair<DigitsOnlyEdit * SizeFields::Fields::*, const char *> names[] = {
        {&SizeFields::Fields::kepszelErtek, "kepszelErtek"}, {&SizeFields::Fields::kepmagErtek, "kepmagErtek"},
        {&SizeFields::Fields::csszelErtek, "csszelErtek"},   {&SizeFields::Fields::csmagErtek, "csmagErtek"},
        {&SizeFields::Fields::racsszErtek, "racsszErtek"},   {&SizeFields::Fields::racsmErtek, "racsmErtek"},
    };
    for (const auto &[member, name] : names) {
        auto *edit = new DigitsOnlyEdit(m_window.get());
        edit->setObjectName(QLatin1StringView(name));
        fields.*member = edit;
    }

    // Stands in for the grid, which is laid anew over a resized map while it is shown.
    m_rebuilds.clear();
    // The connection ends with the map, which is made anew for each test, so repeated calls of
    // init() don't pile up listeners.
    connect(m_map.get(), &TerrainMap::changed, this, [this](const MapChange &change) {
        const CellGrid &cells = m_map->cellValues();
        // A resize to the same numbers must set the flag too: typing 640 for a canvas already 640
        // wide has to log one rebuild when the grid is shown. The size is read from the view, so
        // the view must have been resized before this runs.
        if (change.resized && m_gridShown)
            m_rebuilds.push_back({m_canvas->size(), cells.columns(), cells.rows(), allZero(cells)});
    });
    m_sizeFields = std::make_unique<SizeFields>(*m_windowDialogs, m_state->sizes, m_state->picked, *m_history, fields);
}

// Checks the record first, while m_reports still exists, then tears down. The pick is dropped
// while the window, parent of the marker, still lives. The SizeFields goes before the edits,
// history and state it was built from, and the history before its map.
void TestSizeFields::cleanup()
{
    QCOMPARE(m_dialogs.unexpected, QStringList());
    // Every refusal and error is reported at the edge of its handler, none by the application's last resort.
    QCOMPARE(m_reports->errorsAtLastResort(), 0);
    m_reports.reset();
    m_state->picked.dropTileSelection();
    m_sizeFields.reset();
    m_window.reset();
    m_history.reset();
    m_map.reset();
    m_state.reset();
}

// Puts a tile and a marker widget into the picked state, so that a test can tell afterwards
// whether the pick was kept. The bitmap is moved in; the marker is passed as a pointer and has the
// window as its parent.
void TestSizeFields::pickTile()
{
    auto tile = std::make_unique<TileBitmap>();
    tile->pixels = newPicture(64, 64);
    m_marker = new Tmutatoteglalap(m_window.get());
    m_state->picked.pick(std::move(tile), m_marker);
}

// The closing comparison demands exactly the typed text, so 0064 must not be tidied to 64. The key
// is handled before keyClick returns, so callers can look at the results at once. A failed
// comparison leaves only this helper; the caller runs on with the test already marked as failed.
void TestSizeFields::enter(const QString &name, const QString &typed, int key)
{
    DigitsOnlyEdit *edit = field(name);
    edit->setText(typed);
    QTest::keyClick(edit, Qt::Key(key));
    QCOMPARE(edit->text(), typed); // the program never writes into a field
}

// Each row holds one entry and the whole state expected after it. Cell counts are the canvas side
// divided by the grid side, rounded down. In rows that ask nothing, the yes column has no effect.
void TestSizeFields::family_data()
{
    QTest::addColumn<QString>("fieldName");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("language");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<bool>("gridShown");
    QTest::addColumn<QString>("question"); // empty: none is asked
    QTest::addColumn<bool>("error");
    QTest::addColumn<QSize>("canvasAfter");
    QTest::addColumn<QSize>("tileAfter");
    QTest::addColumn<QSize>("gridAfter");
    QTest::addColumn<QSize>("cellsAfter"); // columns x rows
    QTest::addColumn<bool>("cellsReset");
    QTest::addColumn<bool>("tileKept");

    const QString kepszel = QStringLiteral("kepszelErtek");
    const QString kepmag = QStringLiteral("kepmagErtek");
    const QString csszel = QStringLiteral("csszelErtek");
    const QString csmag = QStringLiteral("csmagErtek");
    const QString racssz = QStringLiteral("racsszErtek");
    const QString racsm = QStringLiteral("racsmErtek");
    // An int because the key column is one and Qt Test wants streamed values to match the column's
    // type; the other keys are cast for the same reason. Inside this function the name hides the
    // member function enter().
    const int enter = Qt::Key_Return;
    const QSize canvas(640, 480);
    const QSize size64(64, 64);
    const QSize cells(10, 7);
    const QString none;

    // Nothing changes: not Enter, empty, out of range, refused, No.
    QTest::newRow("other key") << kepszel << QStringLiteral("700") << int(Qt::Key_A) << 0 << true << false << none
                               << false << canvas << size64 << size64 << cells << false << true;
    QTest::newRow("tab key on a tile field") << csszel << QStringLiteral("32") << int(Qt::Key_Tab) << 0 << true << false
                                             << none << false << canvas << size64 << size64 << cells << false << true;
    QTest::newRow("empty") << racssz << QString() << enter << 0 << true << false << none << false << canvas << size64
                           << size64 << cells << false << true;
    // 65535 is accepted further down, so this is the first number past the range. It is passed
    // over with neither question nor error, as is the negative one in the next row.
    QTest::newRow("65536 ignored") << kepszel << QStringLiteral("65536") << enter << 0 << true << false << none << false
                                   << canvas << size64 << size64 << cells << false << true;
    QTest::newRow("negative ignored") << kepmag << QStringLiteral("-5") << enter << 0 << true << false << none << false
                                      << canvas << size64 << size64 << cells << false << true;
    // Text that can't be read as a number brings up an error, unlike a number out of range. The
    // eleven digits of the next row count as unreadable too, being more than 32 bits can hold.
    QTest::newRow("letters refused") << kepszel << QStringLiteral("6a4") << enter << 0 << true << false << none << true
                                     << canvas << size64 << size64 << cells << false << true;
    QTest::newRow("too long a number refused") << racsm << QStringLiteral("99999999999") << enter << 0 << true << false
                                               << none << true << canvas << size64 << size64 << cells << false << true;
    // Refused means silently here: no error is expected for a 0 in this tile field or in the grid
    // field of the next row, while a canvas width of 0 is accepted below.
    QTest::newRow("tile width 0 refused") << csszel << QStringLiteral("0") << enter << 0 << true << false << none
                                          << false << canvas << size64 << size64 << cells << false << true;
    QTest::newRow("grid height 0 refused") << racsm << QStringLiteral("0") << enter << 0 << true << false << none
                                           << false << canvas << size64 << size64 << cells << false << true;
    // The grid is shown in both No rows to prove that a declined question causes no rebuild
    // either.
    QTest::newRow("canvas No") << kepszel << QStringLiteral("700") << enter << 0 << false << true << canvasQuestion
                               << false << canvas << size64 << size64 << cells << false << true;
    QTest::newRow("grid No") << racssz << QStringLiteral("32") << enter << 0 << false << true << gridQuestion << false
                             << canvas << size64 << size64 << cells << false << true;

    // The canvas fields keep the picked tile.
    QTest::newRow("canvas 700 wide keeps 10 columns")
        << kepszel << QStringLiteral("700") << enter << 0 << true << false << canvasQuestion << false << QSize(700, 480)
        << size64 << size64 << cells << true << true;
    // Leading zeros are read as plain decimal, giving 64 / 64 = 1 row. The keypad's Enter has a
    // key code of its own and must work like Return.
    QTest::newRow("canvas 0064 high, keypad Enter")
        << kepmag << QStringLiteral("0064") << int(Qt::Key_Enter) << 0 << true << false << canvasQuestion << false
        << QSize(640, 64) << size64 << size64 << QSize(10, 1) << true << true;
    // 65535 / 64 is just under 1024, so 1023 whole columns remain.
    QTest::newRow("canvas 65535 wide") << kepszel << QStringLiteral("65535") << enter << 0 << true << false
                                       << canvasQuestion << false << QSize(65535, 480) << size64 << size64
                                       << QSize(1023, 7) << true << true;
    // Columns and rows are counted apart: none across, but still 7 down.
    QTest::newRow("canvas 0 wide") << kepszel << QStringLiteral("0") << enter << 0 << true << false << canvasQuestion
                                   << false << QSize(0, 480) << size64 << size64 << QSize(0, 7) << true << true;
    QTest::newRow("canvas same value, grid shown")
        << kepszel << QStringLiteral("640") << enter << 0 << true << true << canvasQuestion << false << canvas << size64
        << size64 << cells << true << true;
    QTest::newRow("canvas height in English, grid shown")
        << kepmag << QStringLiteral("200") << enter << 1 << true << true << canvasQuestion << false << QSize(640, 200)
        << size64 << size64 << QSize(10, 3) << true << true;

    // The tile fields ask nothing, touch no cell and drop the picked tile.
    QTest::newRow("tile width 32") << csszel << QStringLiteral("32") << enter << 0 << true << true << none << false
                                   << canvas << QSize(32, 64) << size64 << cells << false << false;
    // Even an unchanged tile height drops the pick, though nothing else changes.
    QTest::newRow("tile height same value") << csmag << QStringLiteral("64") << enter << 0 << true << false << none
                                            << false << canvas << size64 << size64 << cells << false << false;
    QTest::newRow("tile height 65535") << csmag << QStringLiteral("65535") << enter << 0 << true << false << none
                                       << false << canvas << QSize(64, 65535) << size64 << cells << false << false;

    // The grid fields ask, drop the picked tile and reset the cells.
    QTest::newRow("grid width 32, grid shown")
        << racssz << QStringLiteral("32") << enter << 0 << true << true << gridQuestion << false << canvas << size64
        << QSize(32, 64) << QSize(20, 7) << true << false;
    QTest::newRow("grid height same value")
        << racsm << QStringLiteral("64") << enter << 0 << true << false << gridQuestion << false << canvas << size64
        << size64 << cells << true << false;
    // 640 / 1000 rounds down to 0 columns, which is accepted rather than refused.
    QTest::newRow("grid wider than canvas")
        << racssz << QStringLiteral("1000") << enter << 0 << true << false << gridQuestion << false << canvas << size64
        << QSize(1000, 64) << QSize(0, 7) << true << false;
    QTest::newRow("grid height 1 in English")
        << racsm << QStringLiteral("1") << enter << 1 << true << false << gridQuestion << false << canvas << size64
        << QSize(64, 1) << QSize(10, 480) << true << false;
}

void TestSizeFields::family()
{
    QFETCH(QString, fieldName);
    QFETCH(QString, typed);
    QFETCH(int, key);
    QFETCH(int, language);
    QFETCH(bool, yes);
    QFETCH(bool, gridShown);
    QFETCH(QString, question);
    QFETCH(bool, error);
    QFETCH(QSize, canvasAfter);
    QFETCH(QSize, tileAfter);
    QFETCH(QSize, gridAfter);
    QFETCH(QSize, cellsAfter);
    QFETCH(bool, cellsReset);
    QFETCH(bool, tileKept);

    m_state->window.languageIndex = std::uint8_t(language);
    if (gridShown)
        m_gridShown = true;
    // One cell at column 3, row 2 gets a 5, a mark that a reset would wipe.
    m_map->setCellValues({QRect(3, 2, 1, 1)}, 5);
    pickTile();
    if (!question.isEmpty())
        m_dialogs.questionAnswers = {yes};

    enter(fieldName, typed, key);

    QStringList expectedKinds;
    if (!question.isEmpty())
        expectedKinds.append(QStringLiteral("question"));
    if (error)
        expectedKinds.append(QStringLiteral("error"));
    QCOMPARE(m_dialogs.kinds(), expectedKinds);
    if (!question.isEmpty()) {
        const QString &title = titles[question == canvasQuestion ? 0 : 1][language];
        // The dialog records its body before its title.
        QCOMPARE(m_dialogs.shown[0].texts, (QStringList{bodies[language], title}));
    }
    if (error)
        QVERIFY2(m_dialogs.errors().constFirst().contains(typed), qPrintable(m_dialogs.errors().constFirst()));

    QCOMPARE(m_canvas->size(), canvasAfter);
    // An image with a side of 0 is null and reports 0 x 0, so for the canvas 0 wide the picture is
    // compared with 0 x 0 while the view must still be 0 x 480.
    QCOMPARE(m_map->picture().size(), canvasAfter.width() && canvasAfter.height() ? canvasAfter : QSize(0, 0));
    QCOMPARE(QSize(m_state->sizes.tileWidth, m_state->sizes.tileHeight), tileAfter);
    QCOMPARE(m_map->gridSize(), gridAfter);
    QCOMPARE(QSize(m_map->cellValues().columns(), m_map->cellValues().rows()), cellsAfter);
    // The cell set before survives exactly when no reset ran.
    const CellGrid &cells = m_map->cellValues();
    // The bounds come first because the grid may have shrunk below the marked cell, as with 10 x 1
    // or 0 x 7 cells, and reading it then would go past the end.
    QCOMPARE(cells.columns() > 3 && cells.rows() > 2 && cells[3][2] == 5, !cellsReset);
    if (cellsReset)
        QVERIFY(allZero(cells));

    QCOMPARE(m_state->picked.tileSelected(), tileKept);
    QCOMPARE(bool(m_state->picked.tileBitmap()), tileKept);
    // Null only if the widget itself was deleted, so a dropped pick may not leave its marker
    // behind in the window.
    QCOMPARE(bool(m_marker), tileKept);

    // A shown grid is rebuilt last, once, at the new size with every cell 0;
    // a hidden one stays hidden.
    QCOMPARE(m_gridShown, gridShown);
    // A shown grid alone isn't enough: the tile fields touch no cell and a No stops everything, so
    // those rows expect an empty log.
    if (gridShown && cellsReset) {
        QCOMPARE(m_rebuilds.size(), std::size_t(1));
        QCOMPARE(m_rebuilds[0].canvas, canvasAfter);
        QCOMPARE(QSize(m_rebuilds[0].columns, m_rebuilds[0].rows), cellsAfter);
        QVERIFY(m_rebuilds[0].allCellsZero);
    } else {
        QCOMPARE(m_rebuilds.size(), std::size_t(0));
    }
}

void TestSizeFields::canvasResizeKeepsTheTopLeft_data()
{
    QTest::addColumn<QString>("fieldName");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("gridShown");

    QTest::newRow("wider") << QStringLiteral("kepszelErtek") << QStringLiteral("700") << false;
    QTest::newRow("wider, grid shown") << QStringLiteral("kepszelErtek") << QStringLiteral("700") << true;
    QTest::newRow("narrower") << QStringLiteral("kepszelErtek") << QStringLiteral("100") << false;
    QTest::newRow("higher") << QStringLiteral("kepmagErtek") << QStringLiteral("1000") << false;
    // 33 is less than one grid cell of 64, so the picture keeps 33 lines while the map has no
    // whole row of cells left.
    QTest::newRow("lower, grid shown") << QStringLiteral("kepmagErtek") << QStringLiteral("33") << true;
}

// Fills the map with a pattern, resizes one side and compares each pixel of the new picture: the
// old value inside the old area, 0 outside it. When the canvas shrinks, only the part that was
// kept is looked at.
void TestSizeFields::canvasResizeKeepsTheTopLeft()
{
    QFETCH(QString, fieldName);
    QFETCH(QString, typed);
    QFETCH(bool, gridShown);

    QImage picture = newPicture(640, 480);
    // Blue is 1 + (x + y) % 255 and so runs from 1 to 255. No pixel of the pattern can pass for
    // the 0 expected in new area; at (255, 0), for example, the colour is 255, 0, 1.
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixelColor(x, y, QColor(x % 256, y % 256, 1 + (x + y) % 255));
    }
    m_map->stampTiles(picture, {QPoint(0, 0)});
    // Has pixels of its own, whatever the resize does to the map's picture.
    const QImage before = m_map->picture().copy();
    if (gridShown)
        m_gridShown = true;
    m_dialogs.questionAnswers = {true};

    enter(fieldName, typed);

    const QImage &after = m_map->picture();
    QCOMPARE(after.size(), m_canvas->size());
    QCOMPARE(after.format(), pictureFormat);
    for (int y = 0; y < after.height(); ++y) {
        for (int x = 0; x < after.width(); ++x) {
            // With 700 typed as the width, x = 639 is compared with the old pixel and x = 640 with
            // 0.
            const std::uint32_t expected = before.rect().contains(x, y) ? pixelValue(before, x, y) : 0;
            if (pixelValue(after, x, y) != expected)
                QFAIL(qPrintable(QStringLiteral("pixel %1, %2").arg(x).arg(y)));
        }
    }
}

// In the last two rows only the sum goes over the limit. A picture of 65535 x 480 at 3 bytes a
// pixel takes 94,370,400 bytes and its one-byte cells 31,456,800, together 125,827,200. The limit
// of 110 x 1,048,576 = 115,343,360 would hold either alone, so both have to be counted.
void TestSizeFields::sizeThatCannotBeHadChangesNothing_data()
{
    QTest::addColumn<QString>("fieldName");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QSize>("canvasBefore");
    QTest::addColumn<QSize>("gridBefore");
    QTest::addColumn<bool>("gridShown");
    QTest::addColumn<int>("limitMegabytes");

    // About 12 GB of picture.
    QTest::newRow("canvas 65535 x 65535") << QStringLiteral("kepmagErtek") << QStringLiteral("65535")
                                          << QSize(65535, 480) << QSize(64, 64) << false << 1024;
    // 94 MB of picture and 31 MB of cells, with the grid shown.
    QTest::newRow("grid shown") << QStringLiteral("kepszelErtek") << QStringLiteral("65535") << QSize(640, 480)
                                << QSize(1, 1) << true << 110;
    // 94 MB of picture and 31 MB of cells.
    QTest::newRow("one-pixel grid") << QStringLiteral("racsszErtek") << QStringLiteral("1") << QSize(65535, 480)
                                    << QSize(64, 1) << false << 110;
}

// Brings the map to the row's starting sizes, lowers the memory limit and confirms a size that
// needs more. The Yes must be followed by an error, with sizes, picture, cells and pick all as
// before, so the need has to be found out before anything is changed.
void TestSizeFields::sizeThatCannotBeHadChangesNothing()
{
    QFETCH(QString, fieldName);
    QFETCH(QString, typed);
    QFETCH(QSize, canvasBefore);
    QFETCH(QSize, gridBefore);
    QFETCH(bool, gridShown);
    QFETCH(int, limitMegabytes);

    m_dialogs.questionAnswers = {true};
    // The width is enough, as the height in every canvasBefore is the 480 that init() gave.
    enter(QStringLiteral("kepszelErtek"), QString::number(canvasBefore.width()));
    QCOMPARE(m_canvas->size(), canvasBefore);
    m_map->setGridSize(gridBefore);
    // Set after the canvas size was confirmed, since that zeroes the cells.
    m_map->setCellValues({QRect(0, 0, 1, 1)}, 9);
    QImage white = newPicture(10, 10);
    fillPixels(white, white.rect(), Qt::white);
    m_map->stampTiles(white, {QPoint(0, 0)});
    if (gridShown)
        m_gridShown = true;
    pickTile();
    m_rebuilds.clear();
    // Forgets the question asked during the setup, so that kinds() below holds just the dialogs of
    // the entry under test.
    m_dialogs = ScriptedDialogs();
    // Lowered only now, so the setup's own resize isn't held to it. The shift by 20 turns
    // megabytes into bytes, and widening first keeps larger limits from overflowing an int.
    m_sizeFields->setMemoryLimit(std::int64_t(limitMegabytes) << 20);

    // Shares its pixels with the map's picture. Holding it keeps the old buffer from being freed
    // and its address reused, and a write through the map's QImage would first detach to another
    // buffer. An equal address below therefore means the picture was neither replaced nor written
    // to.
    const QImage pictureBefore = m_map->picture();
    const uchar *pixelsBefore = pictureBefore.constBits();
    const CellGrid cellsBefore = m_map->cellValues();

    m_dialogs.questionAnswers = {true};
    enter(fieldName, typed);

    QCOMPARE(m_dialogs.kinds(), (QStringList{QStringLiteral("question"), QStringLiteral("error")}));
    QVERIFY2(m_dialogs.errors().constFirst().contains(QStringLiteral("memory")),
             qPrintable(m_dialogs.errors().constFirst()));
    QCOMPARE(m_canvas->size(), canvasBefore);
    QCOMPARE(m_map->picture().constBits(), pixelsBefore); // the very same picture, not a copy
    QVERIFY(m_map->cellValues() == cellsBefore);
    QCOMPARE(m_map->gridSize(), gridBefore);
    QVERIFY(m_state->picked.tileSelected());
    QVERIFY(m_marker);
    QCOMPARE(m_gridShown, gridShown);
    QCOMPARE(m_rebuilds.size(), std::size_t(0));
}

void TestSizeFields::longCanvasResizeShowsBusyWithoutCancel_data()
{
    QTest::addColumn<bool>("runsLong");
    QTest::addColumn<int>("language");
    QTest::addColumn<QStringList>("texts"); // title, label and button of the dialog seen, if any

    QTest::newRow("long, Hungarian") << true << 0
                                     << QStringList{QStringLiteral("Átméretezés"),
                                                    QStringLiteral("A vászon átméretezése…"), QString()};
    QTest::newRow("long, English") << true << 1
                                   << QStringList{QStringLiteral("Resizing"), QStringLiteral("Resizing the canvas…"),
                                                  QString()};
    QTest::newRow("short") << false << 0 << QStringList();
}

// The watcher closes the progress dialog as soon as it is seen, yet the canvas must reach its full
// width and the change must be there to undo. A long resize shows exactly one busy dialog, a short
// one none.
void TestSizeFields::longCanvasResizeShowsBusyWithoutCancel()
{
    QFETCH(bool, runsLong);
    QFETCH(int, language);
    QFETCH(QStringList, texts);

    // The window state gets a real window, which is to be on screen before the resize starts.
    // Showing is asynchronous, hence the wait.
    m_state->window.Form1 = m_window.get();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    m_state->window.languageIndex = std::uint8_t(language);
    // A new picture of 8000 x 480 takes megabytes enough to show a dialog.
    const int width = runsLong ? 8000 : 800;
    // Shown at the first look at the work, as it is after half a second.
    m_dialogs.progressMinimumDuration = 0;
    m_dialogs.questionAnswers = {true};
    // Closing is all a user could try; the resize goes on to its end.
    ProgressWatcher watcher(*m_window, [](QProgressDialog &dialog) { dialog.close(); });

    enter(QStringLiteral("kepszelErtek"), QString::number(width));

    QCOMPARE(m_map->canvasSize(), QSize(width, 480));
    QVERIFY(m_history->canUndo());
    if (texts.isEmpty()) {
        QCOMPARE(watcher.seen.size(), std::size_t(0));
    } else {
        QCOMPARE(watcher.seen.size(), std::size_t(1));
        QVERIFY(watcher.seen[0].busy);
        QCOMPARE(watcher.seen[0].texts, texts);
    }
    // No progress dialog may stay behind as a child of the window once the resize is over.
    QVERIFY(!m_window->findChild<QProgressDialog *>());
}

// Follows the other direction, from the map back to the fields. Changes made through m_history
// play the part of those that come from elsewhere.
void TestSizeFields::fieldsShowTheSizesOthersGiveTheMap()
{
    // A field confirmed leaves the others as typed, confirmed or not.
    field(QStringLiteral("kepmagErtek"))->setText(QStringLiteral("123"));
    field(QStringLiteral("racsszErtek"))->setText(QStringLiteral("7"));
    m_dialogs.questionAnswers = {true};
    enter(QStringLiteral("kepszelErtek"), QStringLiteral("0300"));
    QCOMPARE(m_map->canvasSize(), QSize(300, 480));
    QCOMPARE(field(QStringLiteral("kepmagErtek"))->text(), QStringLiteral("123"));

    // The map's size changed from elsewhere shows in the two fields of that size alone.
    m_history->undo();
    // Undo rewrites both canvas fields: the unconfirmed 123 gives way to 480, although only the
    // width had changed. The 7 stays, since the grid size wasn't touched.
    QCOMPARE(field(QStringLiteral("kepszelErtek"))->text(), QStringLiteral("640"));
    QCOMPARE(field(QStringLiteral("kepmagErtek"))->text(), QStringLiteral("480"));
    QCOMPARE(field(QStringLiteral("racsszErtek"))->text(), QStringLiteral("7"));
    m_history->setGridSize(QSize(32, 16));
    QCOMPARE(field(QStringLiteral("racsszErtek"))->text(), QStringLiteral("32"));
    QCOMPARE(field(QStringLiteral("racsmErtek"))->text(), QStringLiteral("16"));
    QCOMPARE(field(QStringLiteral("kepszelErtek"))->text(), QStringLiteral("640"));
    // A change of the same sizes writes nothing over what was typed since.
    field(QStringLiteral("racsszErtek"))->setText(QStringLiteral("5"));
    // Neither call alters a size, as the grid is 32 x 16 already, so the 5 typed in between has to
    // survive.
    m_history->setCellValues({QRect(0, 0, 1, 1)}, 3);
    m_history->setGridSize(QSize(32, 16));
    QCOMPARE(field(QStringLiteral("racsszErtek"))->text(), QStringLiteral("5"));
}

// The class with Q_OBJECT is defined in a source file, not a header, so moc's output has to be
// included after it.
PLATKO_TEST_MAIN(TestSizeFields)
#include "tst_sizefields.moc"
