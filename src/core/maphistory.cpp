/*
 * Runs the edits that change something through perform, which drops the steps ahead, records a
 * step from the map before the edit, does the edit and keeps the step. The steps lie in one deque,
 * split at m_done into those done and those to do again. Positions are offset by m_first, so they
 * stay valid while old steps leave the front. Running counts of the steps that changed each
 * content, compared at the saved and current positions, tell what is unsaved.
 */
#include "maphistory.h"

#include "canvassizestep.h"
#include "cellstep.h"
#include "fillstep.h"
#include "gridstep.h"
#include "keptparts.h"
#include "replacestep.h"
#include "rowworkers.h"
#include "stampstep.h"
#include "terrainmap.h"

#include "platform/physicalmemory.h"
#include "platform/platformerror.h"

#include <algorithm>
#include <new>

std::size_t MapHistory::defaultByteCap()
{
    constexpr std::uint64_t gibibyte = std::uint64_t(1) << 30;
    const std::uint64_t memory = physicalMemoryBytes();
    // With 2 GiB of memory the cap is 512 MiB, with 16 GiB it is 1 GiB; a reported 0 also gives 1
    // GiB.
    return std::size_t(memory == 0 ? gibibyte : std::min(memory / 4, gibibyte));
}

MapHistory::MapHistory(TerrainMap &map, std::size_t byteCap, QObject *parent)
    : QObject(parent)
    , m_map(map)
    , m_byteCap(byteCap)
{
}

MapHistory::~MapHistory() = default;

MapChange MapHistory::stampTiles(const QImage &tile, const QList<QPoint> &corners,
                                 std::optional<std::uint32_t> transparentColour)
{
    const auto stamp = [&] { return m_map.stampTiles(tile, corners, transparentColour); };
    QList<QRect> drawn = m_map.stampArea(corners, tile.size());
    // A stamp that draws nothing bypasses perform, which would discard the steps to redo; it still
    // runs for its result.
    if (drawn.isEmpty())
        return stamp();
    return perform(
        {true, false}, [&] { return std::make_unique<StampStep>(m_map.picture(), std::move(drawn), m_byteCap); },
        stamp);
}

MapChange MapHistory::fill(const QColor &colour)
{
    const auto fill = [&] { return m_map.fill(colour); };
    if (m_map.picture().isNull())
        return fill();
    return perform(
        {true, false}, [&] { return std::make_unique<FillStep>(m_map.picture(), colour, m_byteCap); }, fill);
}

MapChange MapHistory::setCellValues(const QList<QRect> &areas, std::uint8_t value)
{
    const auto set = [&] { return m_map.setCellValues(areas, value); };
    QList<QRect> cells = m_map.cellArea(areas);
    if (cells.isEmpty() || m_map.cellsHold(cells, value))
        return set();
    return perform(
        {false, true}, [&] { return std::make_unique<CellStep>(m_map.cellValues(), std::move(cells), m_byteCap); },
        set);
}

MapChange MapHistory::resizeCanvas(QSize size)
{
    const bool resized = size != m_map.canvasSize();
    const bool cellsChanged = m_map.cellValues().hasValues() || gridDimensionsChange(size, m_map.gridSize());
    if (!resized && !cellsChanged)
        return m_map.resizeCanvas(size);
    return perform(
        {resized, cellsChanged}, [&] { return std::make_unique<CanvasSizeStep>(m_map, size, m_byteCap); },
        [&] { return withRoomMade([&] { return m_map.resizeCanvas(size); }); });
}

MapChange MapHistory::setGridSize(QSize cell)
{
    const bool cellsChanged = m_map.cellValues().hasValues() || gridDimensionsChange(m_map.canvasSize(), cell);
    if (cell == m_map.gridSize() && !cellsChanged)
        return m_map.setGridSize(cell);
    // A new cell size that keeps the columns and rows, over cells that are all 0, is still a step
    // to undo, but with both flags false it leaves nothing unsaved.
    return perform(
        {false, cellsChanged}, [&] { return std::make_unique<GridStep>(m_map, cell, m_byteCap); },
        [&] { return withRoomMade([&] { return m_map.setGridSize(cell); }); });
}

bool MapHistory::gridDimensionsChange(QSize canvas, QSize cell) const
{
    const CellGrid &cells = m_map.cellValues();
    return CellGrid::cellsAlong(canvas.width(), cell.width()) != cells.columns()
        || CellGrid::cellsAlong(canvas.height(), cell.height()) != cells.rows();
}

MapChange MapHistory::replaceMap(QSize size, QImage picture, QSize cell, CellGrid cells)
{
    const bool pictureChanged = size != m_map.canvasSize() || !samePictures(picture, m_map.picture());
    const bool cellsChanged = cell != m_map.gridSize() || cells != m_map.cellValues();
    // Runs at most once, because it moves picture and cells out: the comparisons above must come
    // first, and withRoomMade, which may call its edit twice, cannot wrap it.
    const auto replace = [&] { return m_map.replaceMap(size, std::move(picture), cell, std::move(cells)); };
    if (!pictureChanged && !cellsChanged)
        return replace();
    return perform(
        {pictureChanged, cellsChanged},
        [&] { return std::make_unique<ReplaceStep>(m_map, ReplaceStep::Replaced::Map, m_byteCap); }, replace);
}

MapChange MapHistory::replaceCells(QSize cell, CellGrid cells)
{
    const bool cellsChanged = cell != m_map.gridSize() || cells != m_map.cellValues();
    const auto replace = [&] { return m_map.restoreGrid(cell, std::move(cells)); };
    if (!cellsChanged)
        return replace();
    return perform(
        {false, true}, [&] { return std::make_unique<ReplaceStep>(m_map, ReplaceStep::Replaced::Cells, m_byteCap); },
        replace);
}

MapChange MapHistory::undo()
{
    if (!canUndo())
        return {};
    Entry &entry = m_steps[m_done - 1];
    const MapChange change = entry.step->undo(m_map);
    // The position moves only after the step has succeeded, so an error raised by it leaves the
    // history where it was.
    --m_done;
    recount(entry);
    announceState();
    return change;
}

MapChange MapHistory::redo()
{
    if (!canRedo())
        return {};
    // With five steps and m_done at 3, this is index 3, while undo would take index 2.
    Entry &entry = m_steps[m_done];
    const MapChange change = entry.step->redo(m_map);
    ++m_done;
    recount(entry);
    announceState();
    return change;
}

void MapHistory::clear()
{
    dropAll();
    announceState();
}

void MapHistory::markPictureSaved()
{
    m_saved[Picture] = position();
    announceState();
}

void MapHistory::markCellsSaved()
{
    m_saved[Cells] = position();
    announceState();
}

template<typename Record, typename Edit>
MapChange MapHistory::perform(const Contents &changes, const Record &record, const Edit &edit)
{
    // The order matters: discarding first makes the current position the end of the deque, where
    // the new step belongs, and recording must see the map before the edit changes it.
    discardRedo();
    std::unique_ptr<MapStep> step;
    try {
        step = record();
    } catch (const std::bad_alloc &) {
        // The edit goes unrecorded; the memory the history held may let it be done.
        dropAll();
    }
    MapChange change;
    try {
        change = edit();
    } catch (...) {
        // The edit failed and leaves no step, but the steps to redo, and perhaps the whole
        // history, are already gone, so listeners must hear of it.
        announceState();
        throw;
    }
    keep(std::move(step), changes);
    announceState();
    return change;
}

template<typename Edit>
MapChange MapHistory::withRoomMade(const Edit &edit)
{
    try {
        return edit();
    } catch (const PlatformError &) {
    } catch (const std::bad_alloc &) {
    }
    // The step perform has just recorded is not in the deque yet, so it survives this and is kept
    // if the second try succeeds. Trying again relies on a failed edit leaving the map unchanged.
    dropAll();
    return edit();
}

void MapHistory::keep(std::unique_ptr<MapStep> step, const Contents &changes)
{
    const std::size_t bytes = step ? step->byteSize() + sizeof(Entry) : 0;
    if (!step || bytes > m_byteCap) {
        forgetEdit(changes);
        return;
    }
    if (m_bytes + bytes > m_byteCap && m_mayShrink > 0) {
        // Large steps count their parts whole while a worker still compresses
        // them; the many small ones of a history at its cap are left alone.
        for (Entry &entry : m_steps) {
            if (entry.mayShrink)
                recount(entry);
        }
    }
    // Ends at the latest with an empty deque, since the new step alone fits. With a cap of 100, 90
    // held and 30 to add, the oldest go until at most 70 are left.
    while (!m_steps.empty() && m_bytes + bytes > m_byteCap)
        dropOldest();
    const bool mayShrink = bytes >= KeptParts::laterBytes;
    try {
        m_steps.push_back({std::move(step), bytes, changes, mayShrink, m_changesTotal});
    } catch (const std::bad_alloc &) {
        forgetEdit(changes);
        return;
    }
    m_bytes += bytes;
    m_mayShrink += mayShrink ? 1 : 0;
    ++m_done;
    // Raised only after the entry has copied the totals as its changesBefore, which must not count
    // the step itself.
    for (int content = 0; content < ContentCount; ++content)
        m_changesTotal[content] += changes[content] ? 1 : 0;
}

void MapHistory::forgetEdit(const Contents &changes)
{
    // Must come before the resets: it may move a saved mark to the current position, which no
    // longer stands for the map once this edit is done.
    dropAll();
    // The map has changed with no step to tell from where.
    for (int content = 0; content < ContentCount; ++content) {
        if (changes[content])
            m_saved[content].reset();
    }
}

void MapHistory::discardRedo()
{
    if (!canRedo())
        return;
    for (int content = 0; content < ContentCount; ++content) {
        // Settling reads the entries about to be erased. If the save was at 5 and the position is
        // 3, and steps 3 and 4 changed only cells, the picture's mark moves to 3 and the cells'
        // mark is lost.
        if (m_saved[content] && *m_saved[content] > position())
            settleSavedPosition(Content(content));
        m_changesTotal[content] = changesBefore(position(), Content(content));
    }
    for (auto entry = m_steps.begin() + std::ptrdiff_t(m_done); entry != m_steps.end(); ++entry) {
        m_bytes -= entry->bytes;
        m_mayShrink -= entry->mayShrink ? 1 : 0;
    }
    m_steps.erase(m_steps.begin() + std::ptrdiff_t(m_done), m_steps.end());
}

// Needs at least one step done, or m_done would wrap below 0; keep calls it after the steps to
// redo are gone, when every step held is a done one.
void MapHistory::dropOldest()
{
    const Entry &oldest = m_steps.front();
    for (int content = 0; content < ContentCount; ++content) {
        // A step that changed nothing of a content leaves the place after it
        // the same as the place before.
        if (m_saved[content] == m_first) {
            if (oldest.changes[content])
                m_saved[content].reset();
            else
                m_saved[content] = m_first + 1;
        }
    }
    m_bytes -= oldest.bytes;
    m_mayShrink -= oldest.mayShrink ? 1 : 0;
    m_steps.pop_front();
    ++m_first;
    --m_done;
}

void MapHistory::dropAll()
{
    for (int content = 0; content < ContentCount; ++content) {
        // Marks on either side of the position are settled, as the steps both before and after it
        // go.
        if (m_saved[content] && *m_saved[content] != position())
            settleSavedPosition(Content(content));
        m_changesTotal[content] = changesBefore(position(), Content(content));
    }
    // Must be set before m_done becomes 0, as position() is the sum of the two; the position
    // itself stays the same.
    m_first = position();
    m_done = 0;
    m_steps.clear();
    m_bytes = 0;
    m_mayShrink = 0;
}

void MapHistory::recount(Entry &entry)
{
    // Swapping compressed pixels may keep them in more or fewer bytes than before.
    m_bytes -= entry.bytes;
    entry.bytes = entry.step->byteSize() + sizeof(Entry);
    m_bytes += entry.bytes;
    const bool mayShrink = entry.bytes >= KeptParts::laterBytes;
    // A step that went from 10 MiB to 3 MiB falls below laterBytes and loses its flag, so keep no
    // longer recounts it.
    m_mayShrink = m_mayShrink - (entry.mayShrink ? 1 : 0) + (mayShrink ? 1 : 0);
    entry.mayShrink = mayShrink;
}

std::uint64_t MapHistory::changesBefore(std::uint64_t position, Content content) const
{
    // The position must lie from m_first to the end of the deque. If three steps changed picture,
    // cells, picture, the picture counts before them are 0, 1, 1, and the end position reads the
    // total, 2.
    const std::uint64_t index = position - m_first;
    return index == m_steps.size() ? m_changesTotal[content] : m_steps[index].changesBefore[content];
}

void MapHistory::settleSavedPosition(Content content)
{
    // Equal counts mean no step between the two places changed this content, whichever place comes
    // first.
    if (changesBefore(*m_saved[content], content) == changesBefore(position(), content))
        m_saved[content] = position();
    else
        m_saved[content].reset();
}

bool MapHistory::unsaved(Content content) const
{
    // Undoing a fill made after a save brings the counts level again, so the picture counts as
    // saved.
    return !m_saved[content] || changesBefore(*m_saved[content], content) != changesBefore(position(), content);
}

void MapHistory::announceState()
{
    const std::array<bool, 4> state{canUndo(), canRedo(), pictureUnsaved(), cellsUnsaved()};
    if (state == m_announced)
        return;
    // Stored before the signal, so that a slot which changes the history again is compared with
    // the state now being announced.
    m_announced = state;
    Q_EMIT stateChanged();
}
