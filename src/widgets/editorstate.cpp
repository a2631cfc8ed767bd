/*
 * Keeps the source pictures' parallel lists in step and replaces or drops the picked tile together
 * with the marker it owns, while the pictures are only pointed to and never freed here.
 */
#include "editorstate.h"

#include <QFileInfo>
#include <QWidget>

#include <utility>

void SourcePictures::add(ImageControl *picture, const QString &file)
{
    // The lists grow before the count, so a failed allocation leaves them alike.
    m_transparencyFlags.reserve(m_transparencyFlags.size() + 1);
    m_sheetGrids.reserve(m_sheetGrids.size() + 1);
    m_sourceImages.reserve(m_sourceImages.size() + 1);
    m_sourceFiles.reserve(m_sourceFiles.size() + 1);
    QString absolute = QFileInfo(file).absoluteFilePath();
    // The path is already built and the room reserved, so these four appends cannot throw
    // part-way.
    m_transparencyFlags.push_back(0);
    m_sheetGrids.push_back({});
    m_sourceImages.push_back(picture);
    m_sourceFiles.push_back(std::move(absolute));
    ++m_imageCount;
}

ImageControl *SourcePictures::remove(std::size_t index)
{
    // at() throws on a bad index before anything is erased.
    ImageControl *picture = m_sourceImages.at(index);
    m_sourceImages.erase(m_sourceImages.begin() + std::ptrdiff_t(index));
    m_transparencyFlags.erase(m_transparencyFlags.begin() + std::ptrdiff_t(index));
    m_sourceFiles.erase(m_sourceFiles.begin() + std::ptrdiff_t(index));
    m_sheetGrids.erase(m_sheetGrids.begin() + std::ptrdiff_t(index));
    --m_imageCount;
    return picture;
}

void PickedTile::pick(std::unique_ptr<TileBitmap> tile, QWidget *marker)
{
    // Dropping comes first: done later, it would free the new tile and marker.
    dropTileSelection();
    m_tileBitmap = std::move(tile);
    m_selectionMarker = marker;
    m_tileSelected = true;
    turn = {};
}

void PickedTile::dropTileSelection()
{
    m_tileBitmap.reset();
    delete m_selectionMarker;
    m_selectionMarker = nullptr;
    m_tileSelected = false;
}
