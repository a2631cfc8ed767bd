#include "editorstate.h"

#include <QWidget>

#include <utility>

void SourcePictures::add(ImageControl *picture)
{
    // Both lists grow before the count, so a failed allocation leaves them alike.
    m_transparencyFlags.reserve(m_transparencyFlags.size() + 1);
    m_sheetGrids.reserve(m_sheetGrids.size() + 1);
    m_sourceImages.reserve(m_sourceImages.size() + 1);
    m_transparencyFlags.push_back(0);
    m_sheetGrids.push_back({});
    m_sourceImages.push_back(picture);
    ++m_imageCount;
}

ImageControl *SourcePictures::remove(std::size_t index)
{
    ImageControl *picture = m_sourceImages.at(index);
    m_sourceImages.erase(m_sourceImages.begin() + std::ptrdiff_t(index));
    m_transparencyFlags.erase(m_transparencyFlags.begin() + std::ptrdiff_t(index));
    m_sheetGrids.erase(m_sheetGrids.begin() + std::ptrdiff_t(index));
    --m_imageCount;
    return picture;
}

void PickedTile::pick(std::unique_ptr<TileBitmap> tile, QWidget *marker)
{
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

void GridDisplay::show(QWidget *overlay)
{
    hide();
    m_gridOverlay = overlay;
    m_gridVisible = true;
}

void GridDisplay::hide()
{
    delete m_gridOverlay;
    m_gridOverlay = nullptr;
    m_gridVisible = false;
}
