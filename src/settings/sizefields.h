#pragma once

#include <QObject>
#include <QSize>

#include <cstdint>
#include <memory>

class DigitsOnlyEdit;
class MapHistory;
class PickedTile;
class TerrainMap;
class WindowDialogs;
struct MapChange;
struct TileSizes;

/// The six size fields: canvas, tile and grid width and height. Each handler
/// acts on Enter only and differs from the others only by its row of one
/// table: what it sets, what it asks first, and what follows. A canvas or grid
/// change goes to the map, which obtains the new picture and cell grid before
/// it switches to them, so a size that cannot be had raises a PlatformError
/// and changes nothing. Each such change is one step of the map's history.
/// The fields follow the map as its other views do: when anything else (an
/// undo, a redo, an opened map) gives it another canvas or grid size, the two
/// fields of that size show it, and the other fields keep what they hold.
class SizeFields : public QObject
{
    Q_OBJECT

public:
    struct Fields
    {
        DigitsOnlyEdit *kepszelErtek = nullptr;
        DigitsOnlyEdit *kepmagErtek = nullptr;
        DigitsOnlyEdit *csszelErtek = nullptr;
        DigitsOnlyEdit *csmagErtek = nullptr;
        DigitsOnlyEdit *racsszErtek = nullptr;
        DigitsOnlyEdit *racsmErtek = nullptr;
    };

    /// Each field's keys go to its handler, with errors reported at the handler's edge.
    SizeFields(WindowDialogs &dialogs, TileSizes &sizes, PickedTile &picked, MapHistory &history, Fields fields);

    void kepszelErtekKeyDown(int key);
    void kepmagErtekKeyDown(int key);
    void csszelErtekKeyDown(int key);
    void csmagErtekKeyDown(int key);
    void racsszErtekKeyDown(int key);
    void racsmErtekKeyDown(int key);

    /// The most memory that the old and new canvas pictures and cell grids,
    /// with the map's history, may take together while a size changes; at
    /// start the machine's physical memory, since pages beyond it could not
    /// all be used at once. The history is given up first when that makes room.
    void setMemoryLimit(std::int64_t bytes) { m_memoryLimit = bytes; }

private:
    enum class Resizes;
    struct Row;
    struct Sizes;
    static const Row kepszel, kepmag, csszel, csmag, racssz, racsm;

    void keyDown(const Row &row, int key);
    void apply(const Row &row, int value);
    Sizes currentSizes() const;
    void checkMemory(const Row &row, const Sizes &sizes);
    void mapChanged(const MapChange &change);

    WindowDialogs &m_dialogs;
    TileSizes &m_sizes;
    PickedTile &m_picked;
    MapHistory &m_history;
    const TerrainMap &m_map;
    Fields m_fields;
    std::int64_t m_memoryLimit;
    // The canvas and grid sizes the map had at its last change, and whether the
    // fields themselves are giving it one, which they show already.
    QSize m_canvasSize;
    QSize m_gridSize;
    bool m_applying = false;
};
