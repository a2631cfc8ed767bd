#pragma once

#include "mapchange.h"

#include <QList>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>

class CellGrid;
class MapStep;
class QColor;
class QImage;
class TerrainMap;

/// The edits of a map, to take back and do again. Edits made through the
/// history are done on the map and kept as steps, each holding only what its
/// edit changed, large parts compressed. The steps together hold at most a
/// cap of bytes; the oldest go to make room for a new one. While the history
/// is in use, every edit of the map goes through it, since a step takes the
/// map back from exactly the state its edit left.
///
/// The history also tells whether the picture and the cell values differ from
/// the ones last saved: the map as the history found it counts as saved.
///
/// QUndoStack cannot serve here: its limit counts commands, not bytes, and it
/// can neither drop its oldest commands to make room nor refuse a command too
/// large to keep while still doing its edit.
class MapHistory : public QObject
{
    Q_OBJECT

public:
    /// A quarter of the machine's memory, at most 1 GiB.
    static std::size_t defaultByteCap();

    /// A history of map's edits from now on; map must outlive it.
    explicit MapHistory(TerrainMap &map, std::size_t byteCap = defaultByteCap(), QObject *parent = nullptr);
    ~MapHistory() override;

    /// The edits of TerrainMap, with the same results. Each is kept as one
    /// step unless it changes nothing, and discards the steps there were to
    /// do again. An edit whose step cannot be kept, because it alone would
    /// pass the cap or its memory cannot be had, is done all the same, and
    /// the history before it is cleared. A canvas or grid size whose new
    /// picture or cells cannot be had is tried once more with the history
    /// cleared; when it fails again, the error is raised and the map stays as
    /// it was.
    MapChange stampTiles(const QImage &tile, const QList<QPoint> &corners,
                         std::optional<std::uint32_t> transparentColour = std::nullopt);
    MapChange fill(const QColor &colour);
    MapChange setCellValues(const QList<QRect> &areas, std::uint8_t value);
    MapChange resizeCanvas(QSize size);
    MapChange setGridSize(QSize cell);
    /// TerrainMap::replaceMap, and the grid and cells alone as restoreGrid
    /// gives them. What the map holds already counts as no change.
    MapChange replaceMap(QSize size, QImage picture, QSize cell, CellGrid cells);
    MapChange replaceCells(QSize cell, CellGrid cells);

    /// The map whose edits are kept, to read; edits go through the history.
    const TerrainMap &map() const { return m_map; }

    bool canUndo() const { return m_done > 0; }
    bool canRedo() const { return m_done < m_steps.size(); }
    /// Takes the last step done back, or does again the last one taken back,
    /// and returns what changed on the map; nothing when there is no such
    /// step. Taking back or doing again a size may raise the map's error for a
    /// picture or cells that cannot be had; then nothing changes.
    MapChange undo();
    MapChange redo();
    /// Forgets every step; the map stays as it is.
    void clear();

    /// The bytes the steps hold; a large step still being compressed by a
    /// worker counts as large as it was before.
    std::size_t byteSize() const { return m_bytes; }
    std::size_t byteCap() const { return m_byteCap; }

    /// The picture, or the cell values, have just been saved as they are now.
    void markPictureSaved();
    void markCellsSaved();
    /// Whether the picture (its pixels or the canvas size) differs from the
    /// one last saved. When it cannot be told any more, because the steps in
    /// between are gone, it counts as differing.
    bool pictureUnsaved() const { return unsaved(Picture); }
    /// Whether a cell value has been set, cells holding values other than 0
    /// were set back by a new size, or a new size gave the grid other columns
    /// or rows, since the values were last saved.
    bool cellsUnsaved() const { return unsaved(Cells); }

Q_SIGNALS:
    /// canUndo(), canRedo(), pictureUnsaved() or cellsUnsaved() has changed.
    void stateChanged();

private:
    // What a step changes, and so what it makes unsaved.
    enum Content { Picture, Cells, ContentCount };
    using Contents = std::array<bool, ContentCount>;

    struct Entry
    {
        std::unique_ptr<MapStep> step;
        std::size_t bytes = 0;
        Contents changes{};
        // Large enough that a worker may still be compressing it, so that it
        // may come to hold fewer bytes than counted.
        bool mayShrink = false;
        // How many steps recorded before this one changed each content, to
        // tell in constant time whether any between two places did.
        std::array<std::uint64_t, ContentCount> changesBefore{};
    };

    template<typename Record, typename Edit>
    MapChange perform(const Contents &changes, const Record &record, const Edit &edit);
    template<typename Edit>
    MapChange withRoomMade(const Edit &edit);
    void keep(std::unique_ptr<MapStep> step, const Contents &changes);
    // Whether a grid of cells of size cell over a canvas of size canvas has
    // other columns or rows than the map's: the cell-value file changes then,
    // even when every cell stays 0.
    bool gridDimensionsChange(QSize canvas, QSize cell) const;
    void forgetEdit(const Contents &changes);

    void discardRedo();
    void dropOldest();
    void dropAll();
    void recount(Entry &entry);
    // Steps recorded before position (counting every step ever recorded) that changed content.
    std::uint64_t changesBefore(std::uint64_t position, Content content) const;
    // Called before the steps between the saved position and the current one
    // go: the current position becomes the saved one when none of them changed
    // content, else none is.
    void settleSavedPosition(Content content);
    bool unsaved(Content content) const;
    std::uint64_t position() const { return m_first + m_done; }
    void announceState();

    TerrainMap &m_map;
    std::size_t m_byteCap;
    std::size_t m_bytes = 0;
    std::deque<Entry> m_steps;
    std::size_t m_mayShrink = 0; // the steps whose mayShrink is set
    std::size_t m_done = 0; // the steps before the current position
    std::uint64_t m_first = 0; // the position of the first step kept
    std::array<std::uint64_t, ContentCount> m_changesTotal{};
    // Where the map was saved; none once that place is gone.
    std::array<std::optional<std::uint64_t>, ContentCount> m_saved{std::uint64_t(0), std::uint64_t(0)};
    std::array<bool, 4> m_announced{};
};
