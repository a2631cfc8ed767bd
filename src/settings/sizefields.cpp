/*
 * Turns Enter in a number field into a new canvas, tile or grid size. The key handlers hand their
 * constant Row to keyDown, which checks the text, asks the row's question if it has one, and
 * passes the value to apply. There a full set of sizes is built with one of them replaced; canvas
 * and grid sizes go through the history to the map once memory allows it, while tile sizes are
 * stored in the TileSizes given at construction. In the other direction mapChanged writes sizes
 * that came from elsewhere into the fields, and m_applying holds it back while apply runs.
 */
#include "sizefields.h"

#include "core/busywork.h"
#include "core/maphistory.h"
#include "core/terrainmap.h"
#include "core/texts.h"
#include "mapmemory.h"
#include "platform/textconversion.h"
#include "widgets/digitsonlyedit.h"
#include "widgets/editorstate.h"
#include "widgets/handleredge.h"
#include "widgets/windowdialogs.h"

#include <QLineEdit>
#include <QScopedValueRollback>

#include <optional>

// All sizes in one value, so that a field which changes only a width still yields the complete
// canvas or grid that the map and the memory check take.
struct SizeFields::Sizes
{
    int canvasWidth = 0;
    int canvasHeight = 0;
    int tileWidth = 0;
    int tileHeight = 0;
    int gridWidth = 0;
    int gridHeight = 0;
};

// What of the map a field resizes; either resets every cell.
enum class SizeFields::Resizes { nothing, canvas, grid };

// What sets one field apart from the others. The pointers to members let the rows be constants
// shared by every SizeFields: the field to read and the size to set are looked up only when a row
// is used.
struct SizeFields::Row
{
    DigitsOnlyEdit *Fields::*field;
    int Sizes::*sets;
    std::optional<TextId> warning; // the title of the question asked first, if any
    int minimum;
    Resizes resizes;
    bool dropsTileSelection;
};

// Tile and grid sizes divide positions and the canvas, so 0 is refused like a
// value out of range; a canvas dimension of 0 only leaves the grid empty.
const SizeFields::Row SizeFields::kepszel{.field = &Fields::kepszelErtek,
                                          .sets = &Sizes::canvasWidth,
                                          .warning = TextId::CanvasSizeWarning,
                                          .minimum = 0,
                                          .resizes = Resizes::canvas,
                                          .dropsTileSelection = false};
const SizeFields::Row SizeFields::kepmag{.field = &Fields::kepmagErtek,
                                         .sets = &Sizes::canvasHeight,
                                         .warning = TextId::CanvasSizeWarning,
                                         .minimum = 0,
                                         .resizes = Resizes::canvas,
                                         .dropsTileSelection = false};
const SizeFields::Row SizeFields::csszel{.field = &Fields::csszelErtek,
                                         .sets = &Sizes::tileWidth,
                                         .warning = std::nullopt,
                                         .minimum = 1,
                                         .resizes = Resizes::nothing,
                                         .dropsTileSelection = true};
const SizeFields::Row SizeFields::csmag{.field = &Fields::csmagErtek,
                                        .sets = &Sizes::tileHeight,
                                        .warning = std::nullopt,
                                        .minimum = 1,
                                        .resizes = Resizes::nothing,
                                        .dropsTileSelection = true};
const SizeFields::Row SizeFields::racssz{.field = &Fields::racsszErtek,
                                         .sets = &Sizes::gridWidth,
                                         .warning = TextId::GridSizeWarning,
                                         .minimum = 1,
                                         .resizes = Resizes::grid,
                                         .dropsTileSelection = true};
const SizeFields::Row SizeFields::racsm{.field = &Fields::racsmErtek,
                                        .sets = &Sizes::gridHeight,
                                        .warning = TextId::GridSizeWarning,
                                        .minimum = 1,
                                        .resizes = Resizes::grid,
                                        .dropsTileSelection = true};

namespace {

// The largest value 16 bits hold, so the casts to std::uint16_t in apply lose nothing; 65536 would
// turn into 0, a size that tiles must not have.
constexpr int maximumSize = 65535;

} // namespace

// The remembered canvas and grid sizes start from the map's own, so the first mapChanged has
// something to compare with; they read m_map and must stay declared after it. The field pointers
// are used later without a test, so each one has to be set.
SizeFields::SizeFields(WindowDialogs &dialogs, TileSizes &sizes, PickedTile &picked, MapHistory &history, Fields fields)
    : QObject()
    , m_dialogs(dialogs)
    , m_sizes(sizes)
    , m_picked(picked)
    , m_history(history)
    , m_map(history.map())
    , m_fields(fields)
    , m_memoryLimit(MapMemory::machineLimit())
    , m_canvasSize(m_map.canvasSize())
    , m_gridSize(m_map.gridSize())
{
    connectHandler(&m_map, &TerrainMap::changed, this, &SizeFields::mapChanged);
    const std::pair<DigitsOnlyEdit *, void (SizeFields::*)(int)> handlers[] = {
        {fields.kepszelErtek, &SizeFields::kepszelErtekKeyDown}, {fields.kepmagErtek, &SizeFields::kepmagErtekKeyDown},
        {fields.csszelErtek, &SizeFields::csszelErtekKeyDown},   {fields.csmagErtek, &SizeFields::csmagErtekKeyDown},
        {fields.racsszErtek, &SizeFields::racsszErtekKeyDown},   {fields.racsmErtek, &SizeFields::racsmErtekKeyDown},
    };
    for (const auto &[field, handler] : handlers)
        connectHandler(field, &DigitsOnlyEdit::keyDown, this, handler);
}

void SizeFields::kepszelErtekKeyDown(int key)
{
    keyDown(kepszel, key);
}

void SizeFields::kepmagErtekKeyDown(int key)
{
    keyDown(kepmag, key);
}

void SizeFields::csszelErtekKeyDown(int key)
{
    keyDown(csszel, key);
}

void SizeFields::csmagErtekKeyDown(int key)
{
    keyDown(csmag, key);
}

void SizeFields::racsszErtekKeyDown(int key)
{
    keyDown(racssz, key);
}

void SizeFields::racsmErtekKeyDown(int key)
{
    keyDown(racsm, key);
}

void SizeFields::keyDown(const Row &row, int key)
{
    // Qt gives the main key and the one on the keypad different codes, and both count as Enter.
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return;
    const QString typed = (m_fields.*row.field)->text();
    if (typed.isEmpty())
        return;
    const std::int32_t value = textToInt(typed);
    // A value out of range is dropped without a message, and the text stays in the field: 0 is
    // taken for a canvas width, whose minimum is 0, but not for a tile width, whose minimum is 1.
    if (value < row.minimum || value > maximumSize)
        return;
    // Asked only after the range check, so a value that would be refused raises no question. After
    // a No the map keeps its size and the field keeps the typed text.
    if (row.warning && !m_dialogs.askYesNo(TextId::ContinueOperation, *row.warning))
        return;
    apply(row, value);
}

void SizeFields::apply(const Row &row, int value)
{
    // Starts from the sizes in force, not from the texts of the other fields. With a canvas of 640
    // by 480, typing 800 as the width gives 800 by 480, even if the height field holds a number
    // not yet entered.
    Sizes next = currentSizes();
    next.*row.sets = value;

    // The map obtains the new picture and cells before it switches to them, so
    // a size that cannot be had raises here and nothing has changed yet.
    const QScopedValueRollback applying(m_applying, true);
    switch (row.resizes) {
    case Resizes::canvas: {
        checkMemory(row, next);
        const QSize canvas(next.canvasWidth, next.canvasHeight);
        // The resize is one call that cannot be stopped half-way, made on the
        // thread that the map's signals repaint the window on: the new picture
        // is made on other threads while this one paints and, once it has run
        // half a second, shows it as busy.
        const BusyWork busy(m_dialogs, TextId::ResizeProgressTitle, TextId::ResizingCanvas);
        m_history.resizeCanvas(canvas);
        break;
    }
    case Resizes::grid:
        checkMemory(row, next);
        m_history.setGridSize(QSize(next.gridWidth, next.gridHeight));
        break;
    case Resizes::nothing:
        break;
    }
    // Reached only when the map has taken its new size, since an exception above skips it. For a
    // canvas or grid row these are the present tile sizes written back unchanged.
    m_sizes.tileWidth = std::uint16_t(next.tileWidth);
    m_sizes.tileHeight = std::uint16_t(next.tileHeight);
    if (row.dropsTileSelection)
        m_picked.dropTileSelection();
}

SizeFields::Sizes SizeFields::currentSizes() const
{
    const QSize canvas = m_map.canvasSize();
    // Filled by position, so the order must follow the members of Sizes; two swapped values would
    // still compile.
    return {canvas.width(),     canvas.height(),   m_sizes.tileWidth,
            m_sizes.tileHeight, m_map.gridWidth(), m_map.gridHeight()};
}

// More than a test: it may give up the history to make room, and raises when even that is not
// enough, so it has to run before the map is resized. A grid change passes the unchanged canvas
// along too, because the cells depend on both sizes.
void SizeFields::checkMemory(const Row &row, const Sizes &sizes)
{
    MapMemory::makeRoom(
        m_history, QSize(sizes.canvasWidth, sizes.canvasHeight), QSize(sizes.gridWidth, sizes.gridHeight),
        row.resizes == Resizes::canvas ? MapMemory::Renewed::PictureAndCells : MapMemory::Renewed::Cells,
        m_memoryLimit);
}

// Stores the size without the range check of keyDown, so the caller must keep both sides within 1
// to 65535.
void SizeFields::setTileSize(QSize size)
{
    m_sizes.tileWidth = std::uint16_t(size.width());
    m_sizes.tileHeight = std::uint16_t(size.height());
    m_picked.dropTileSelection();
    m_fields.csszelErtek->setText(QString::number(size.width()));
    m_fields.csmagErtek->setText(QString::number(size.height()));
}

void SizeFields::mapChanged(const MapChange &change)
{
    // Changes that leave the sizes alone arrive through the same signal and must not touch the
    // fields.
    if (!change.resized)
        return;
    const QSize canvas = m_map.canvasSize();
    const QSize grid = m_map.gridSize();
    // While apply runs, the field already shows the typed number. Writing the pair here would also
    // overwrite its neighbour, where a number may be waiting for its Enter.
    if (!m_applying && canvas != m_canvasSize) {
        m_fields.kepszelErtek->setText(QString::number(canvas.width()));
        m_fields.kepmagErtek->setText(QString::number(canvas.height()));
    }
    if (!m_applying && grid != m_gridSize) {
        m_fields.racsszErtek->setText(QString::number(grid.width()));
        m_fields.racsmErtek->setText(QString::number(grid.height()));
    }
    // Remembered even when apply made the change. Otherwise, after 640 was changed to 800 by
    // typing, an undo back to 640 would look like no change and the field would go on showing 800.
    m_canvasSize = canvas;
    m_gridSize = grid;
}
