#pragma once

#include "core/sheetzoom.h"
#include "core/tileturn.h"

#include <QImage>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <memory>
#include <vector>

class ImageControl;
class QWidget;

/// The picked tile: a 24-bit picture of the tile size, or one of
/// alphaPictureFormat from a sheet with an alpha channel, turned as the keys
/// turned it, and, for tiles from a picture marked transparent, the one colour
/// that stamping leaves out.
struct TileBitmap
{
    QImage pixels;
    bool transparent = false;
    std::uint32_t transparentColor = 0; // 0x00BBGGRR, red in the lowest byte
};

/// The window every dialog belongs to, and the language the texts speak.
struct WindowContext
{
    QWidget *Form1 = nullptr; // the main window, owner of menus and extra windows
    std::uint8_t languageIndex = 0; // 0 Hungarian, 1 English
};

/// The size of the tiles picked and stamped.
struct TileSizes
{
    std::uint16_t tileWidth = 0;
    std::uint16_t tileHeight = 0;
};

/// Where the tiles of a sheet lie: margin pixels in from its top-left corner,
/// spacing pixels apart.
struct SheetGrid
{
    /// The widest margin or spacing a sheet may have.
    static constexpr int largestGap = 1024;

    int margin = 0;
    int spacing = 0;

    bool operator==(const SheetGrid &) const = default;
};

/// The pictures of the source column, top to bottom, each with its
/// transparency flag, its tile grid and the file it was read from: the lists
/// are always imageCount long (at most 255) and alike indexed.
class SourcePictures
{
public:
    const std::vector<ImageControl *> &sourceImages() const { return m_sourceImages; }
    const std::vector<std::uint8_t> &transparencyFlags() const { return m_transparencyFlags; }
    const std::vector<SheetGrid> &sheetGrids() const { return m_sheetGrids; }
    /// The absolute path of each picture's file.
    const std::vector<QString> &sourceFiles() const { return m_sourceFiles; }
    std::uint8_t imageCount() const { return m_imageCount; }

    /// Puts picture, read from file, below the others, not transparent, with
    /// no margin or spacing. The column owns it.
    void add(ImageControl *picture, const QString &file);
    /// Takes the picture at index out of the lists, with its flag, grid and
    /// file, and hands it back for the caller to free.
    ImageControl *remove(std::size_t index);
    void setTransparencyFlag(std::size_t index, std::uint8_t flag) { m_transparencyFlags.at(index) = flag; }
    void setSheetGrid(std::size_t index, SheetGrid grid) { m_sheetGrids.at(index) = grid; }

    std::uint32_t transparentColor = 0; // 0x00BBGGRR, the last colour picked for transparency
    SheetZoom columnZoom; // the level every sheet of the column shows at
    std::unique_ptr<QImage> loadingPicture; // a picture file's pixels while they are being added

private:
    std::vector<ImageControl *> m_sourceImages;
    std::vector<std::uint8_t> m_transparencyFlags;
    std::vector<SheetGrid> m_sheetGrids;
    std::vector<QString> m_sourceFiles;
    std::uint8_t m_imageCount = 0;
};

/// The tile picked from a source picture, with the marker that shows where it
/// came from, or taken from the map, which has no marker: tileSelected exactly
/// when the tile exists, and a tile from a sheet has its marker. The selection
/// origin (selectedImage, selectionX, selectionY) outlives a drop; while a tile
/// from a sheet is picked, selectedImage names a picture of the column.
class PickedTile
{
public:
    bool tileSelected() const { return m_tileSelected; }
    /// Whether the picked tile was taken from the map rather than a sheet.
    bool takenFromMap() const { return m_tileSelected && !m_selectionMarker; }
    const TileBitmap *tileBitmap() const { return m_tileBitmap.get(); }
    TileBitmap *tileBitmap() { return m_tileBitmap.get(); }
    QWidget *selectionMarker() const { return m_selectionMarker; }

    /// Makes tile the picked one, shown by marker, which the picked tile frees
    /// when it is dropped; no marker for a tile taken from the map. Any tile
    /// picked before is dropped first, and the new one starts unturned.
    void pick(std::unique_ptr<TileBitmap> tile, QWidget *marker);
    /// Forgets the picked tile: frees the tile, then the marker over it.
    void dropTileSelection();

    std::uint8_t selectedImage = 0;
    std::uint16_t selectionX = 0;
    std::uint16_t selectionY = 0;
    TileTurn turn; // how the picked tile is mirrored and turned from its region

private:
    std::unique_ptr<TileBitmap> m_tileBitmap;
    QWidget *m_selectionMarker = nullptr;
    bool m_tileSelected = false;
};

/// The working state of the editor around the map being edited (which is the
/// TerrainMap's), grouped by owner so that each handler is given only the
/// groups it works with. Members hold zero until the window's creation sets
/// the defaults.
struct EditorState
{
    WindowContext window;
    TileSizes sizes;
    SourcePictures sources;
    PickedTile picked;
    std::unique_ptr<QTimer> nudgeTimer;
};
