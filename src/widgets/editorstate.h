#pragma once

#include <QImage>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <memory>
#include <vector>

class ImageControl;
class QWidget;

/// The picked tile: a 24-bit picture of the tile size and, for tiles from a
/// picture marked transparent, the one colour that stamping leaves out.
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

/// The pictures of the source column, top to bottom, each with its
/// transparency flag and the file it was read from: the three lists are always
/// imageCount long (at most 255) and alike indexed.
class SourcePictures
{
public:
    const std::vector<ImageControl *> &sourceImages() const { return m_sourceImages; }
    const std::vector<std::uint8_t> &transparencyFlags() const { return m_transparencyFlags; }
    /// The absolute path of each picture's file.
    const std::vector<QString> &sourceFiles() const { return m_sourceFiles; }
    std::uint8_t imageCount() const { return m_imageCount; }

    /// Puts picture, read from file, below the others, not transparent. The
    /// column owns it.
    void add(ImageControl *picture, const QString &file);
    /// Takes the picture at index out of the lists, with its flag, and hands it
    /// back for the caller to free.
    ImageControl *remove(std::size_t index);
    void setTransparencyFlag(std::size_t index, std::uint8_t flag) { m_transparencyFlags.at(index) = flag; }

    std::uint32_t transparentColor = 0; // 0x00BBGGRR, the last colour picked for transparency
    std::unique_ptr<QImage> loadingPicture; // a picture file's pixels while they are being added

private:
    std::vector<ImageControl *> m_sourceImages;
    std::vector<std::uint8_t> m_transparencyFlags;
    std::vector<QString> m_sourceFiles;
    std::uint8_t m_imageCount = 0;
};

/// The tile picked from a source picture, with the marker that shows where it
/// came from: tileSelected exactly when both exist. The selection origin
/// (selectedImage, selectionX, selectionY) outlives a drop; while a tile is
/// picked, selectedImage names a picture of the column.
class PickedTile
{
public:
    bool tileSelected() const { return m_tileSelected; }
    const TileBitmap *tileBitmap() const { return m_tileBitmap.get(); }
    TileBitmap *tileBitmap() { return m_tileBitmap.get(); }
    QWidget *selectionMarker() const { return m_selectionMarker; }

    /// Makes tile the picked one, shown by marker, which the picked tile frees
    /// when it is dropped. Any tile picked before is dropped first.
    void pick(std::unique_ptr<TileBitmap> tile, QWidget *marker);
    /// Forgets the picked tile: frees the tile, then the marker over it.
    void dropTileSelection();

    std::uint8_t selectedImage = 0;
    std::uint16_t selectionX = 0;
    std::uint16_t selectionY = 0;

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
