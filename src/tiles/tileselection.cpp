#include "tileselection.h"

#include "core/editorstate.h"
#include "core/snapping.h"
#include "nudging.h"
#include "platform/bitmap.h"
#include "platform/keystate.h"
#include "platform/pointer.h"
#include "sourceimagelist.h"
#include "sourceimagemenu.h"
#include "tcsempek.h"
#include "tmutatoteglalap.h"

#include <QScrollArea>
#include <QScrollBar>

TileSelection::TileSelection(const WindowContext &window, const TileSizes &sizes, const SourcePictures &sources,
                             PickedTile &picked, const KeyState &keys, QScrollArea &column, SourceImageList &imageList,
                             SourceImageMenu &menu)
    : window(window)
    , sizes(sizes)
    , sources(sources)
    , picked(picked)
    , keys(keys)
    , column(column)
    , menu(menu)
{
    connect(&imageList, &SourceImageList::sourceImageAdded, this, [this](Tcsempek *image) {
        connect(image, &ImageControl::mouseReleased, this, &TileSelection::fcsegerkatt);
    });
}

void TileSelection::fcsegerkatt(Qt::MouseButton button, QPoint position)
{
    if (sources.imageCount() == 0)
        return;
    picked.dropTileSelection();
    const int index = pictureUnderPointer(position.x());
    if (index < 0)
        return;
    if (button == Qt::LeftButton) {
        pickTile(index, position);
    } else {
        picked.selectedImage = std::uint8_t(index);
        menu.open();
    }
}

int TileSelection::pictureUnderPointer(int x) const
{
    // The height comes from the pointer in the column's content coordinates: its
    // place in the window, less the top of the column's view, plus the scrolling.
    const int windowY = screenToClient(*window.Form1, pointerScreenPosition()).y();
    const int viewTop = column.viewport()->mapTo(window.Form1, QPoint(0, 0)).y();
    const int y = windowY - viewTop + column.verticalScrollBar()->value();
    for (int i = 0; i < sources.imageCount(); ++i) {
        const ImageControl *image = sources.sourceImages()[std::size_t(i)];
        if (image->x() <= x && x <= image->x() + image->width() && image->y() <= y && y <= image->y() + image->height())
            return i;
    }
    return -1;
}

void TileSelection::pickTile(int index, QPoint position)
{
    const ImageControl *image = sources.sourceImages()[std::size_t(index)];
    QPoint origin = position;
    if (keys.isDown(Qt::Key_Control)) {
        const QPoint inPicture = screenToClient(*image, pointerScreenPosition());
        origin =
            QPoint(snapToMultiple(inPicture.x(), sizes.tileWidth), snapToMultiple(inPicture.y(), sizes.tileHeight));
    }
    picked.selectionX = std::uint16_t(origin.x());
    picked.selectionY = std::uint16_t(origin.y());

    // The tile is made whole before it becomes the picked one, so a size that
    // cannot be had leaves no half-picked tile behind.
    auto tile = std::make_unique<TileBitmap>();
    if (sources.transparencyFlags()[std::size_t(index)] == 1) {
        tile->transparent = true;
        tile->transparentColor = sources.transparentColor;
    }
    tile->pixels = newPicture(sizes.tileWidth, sizes.tileHeight);
    auto *marker = new Tmutatoteglalap(image->parentWidget());
    picked.pick(std::move(tile), marker);
    marker->show();
    picked.selectedImage = std::uint8_t(index);

    refreshTileAndMarker();
}

void TileSelection::fcsgombnyomas()
{
    if (!picked.tileSelected())
        return;
    const ImageControl *image = sources.sourceImages()[picked.selectedImage];
    const HeldArrows held{keys.isDown(Qt::Key_Right), keys.isDown(Qt::Key_Left), keys.isDown(Qt::Key_Up),
                          keys.isDown(Qt::Key_Down)};
    const QList<QPoint> moves = nudgeMoves(QPoint(picked.selectionX, picked.selectionY),
                                           QSize(sizes.tileWidth, sizes.tileHeight), image->picture().size(), held);
    for (const QPoint corner : moves) {
        picked.selectionX = std::uint16_t(corner.x());
        picked.selectionY = std::uint16_t(corner.y());
        refreshTileAndMarker();
    }
}

void TileSelection::refreshTileAndMarker()
{
    const ImageControl *image = sources.sourceImages()[picked.selectedImage];
    QImage &tile = picked.tileBitmap()->pixels;
    // The only markers in the state are the ones pickTile makes.
    auto *marker = static_cast<Tmutatoteglalap *>(picked.selectionMarker());
    // The marker shares the tile's pixels. Letting go of them while they change
    // keeps the tile from being copied, which matters for large tiles.
    marker->setPicture(QImage());
    // What lies past the picture's edge stays black: the tile starts black, and
    // nudging never moves the region further out.
    copyPixels(image->picture(), QRect(picked.selectionX, picked.selectionY, sizes.tileWidth, sizes.tileHeight), tile,
               QPoint(0, 0));

    marker->setGeometry(image->x() + picked.selectionX, image->y() + picked.selectionY, sizes.tileWidth,
                        sizes.tileHeight);
    marker->setPicture(tile);
    marker->mtrajzolas();
}
