#pragma once

#include <QImage>
#include <QTimer>

#include <cstdint>
#include <memory>
#include <vector>

class GridOverlay;
class QWidget;
class Tcsempek;

/// The picked tile: a 24-bit picture of the tile size and, for tiles from a
/// picture marked transparent, the one colour that stamping leaves out.
struct TileBitmap
{
    QImage pixels;
    bool transparent = false;
    std::uint32_t transparentColor = 0; // 0x00BBGGRR, red in the lowest byte
};

/// The working state of the editor around the map being edited (which is the
/// TerrainMap's), shared by every handler of the main window. Members hold
/// zero until the window's creation sets the defaults.
///
/// Between events: tileSelected exactly when tileBitmap and selectionMarker
/// exist; gridVisible exactly when gridOverlay exists; sourceImages and
/// transparencyFlags are both imageCount long (at most 255) and alike indexed;
/// languageIndex is 0 (Hungarian) or 1 (English); while a tile is picked,
/// selectedImage < imageCount.
struct EditorState
{
    EditorState();
    ~EditorState();
    EditorState(const EditorState &) = delete;
    EditorState &operator=(const EditorState &) = delete;

    /// Forgets the picked tile: frees the tile, then the marker over it.
    /// selectedImage, selectionX and selectionY keep their values.
    void dropTileSelection();

    QWidget *Form1 = nullptr; // the main window, owner of menus and extra windows
    std::unique_ptr<QTimer> nudgeTimer;

    std::uint8_t languageIndex = 0;
    std::uint8_t imageCount = 0;
    std::uint8_t selectedImage = 0;
    std::uint16_t tileWidth = 0;
    std::uint16_t tileHeight = 0;
    std::uint16_t selectionX = 0;
    std::uint16_t selectionY = 0;

    std::unique_ptr<TileBitmap> tileBitmap;
    GridOverlay *gridOverlay = nullptr; // owned by the canvas box
    QWidget *selectionMarker = nullptr; // the picked tile's marker, owned by the source column
    std::unique_ptr<QImage> loadingPicture;

    bool tileSelected = false;
    bool gridVisible = false;

    std::vector<Tcsempek *> sourceImages; // owned by the source column
    std::vector<std::uint8_t> transparencyFlags;
    std::uint32_t transparentColor = 0; // 0x00BBGGRR
};
