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

TileSelection::TileSelection(EditorState &state, const KeyState &keys, QScrollArea &column, SourceImageList &imageList,
                             SourceImageMenu &menu)
    : state(state)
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
    if (state.imageCount == 0)
        return;
    state.dropTileSelection();
    const int index = pictureUnderPointer(position.x());
    if (index < 0)
        return;
    if (button == Qt::LeftButton) {
        pickTile(index, position);
    } else {
        state.selectedImage = std::uint8_t(index);
        menu.open();
    }
}

int TileSelection::pictureUnderPointer(int x) const
{
    // The height comes from the pointer in the column's content coordinates: its
    // place in the window, less the top of the column's view, plus the scrolling.
    const int windowY = screenToClient(*state.Form1, pointerScreenPosition()).y();
    const int viewTop = column.viewport()->mapTo(state.Form1, QPoint(0, 0)).y();
    const int y = windowY - viewTop + column.verticalScrollBar()->value();
    for (int i = 0; i < state.imageCount; ++i) {
        const Tcsempek *image = state.sourceImages[std::size_t(i)];
        if (image->x() <= x && x <= image->x() + image->width() && image->y() <= y && y <= image->y() + image->height())
            return i;
    }
    return -1;
}

void TileSelection::pickTile(int index, QPoint position)
{
    Tcsempek *image = state.sourceImages[std::size_t(index)];
    QPoint origin = position;
    if (keys.isDown(Qt::Key_Control)) {
        const QPoint inPicture = screenToClient(*image, pointerScreenPosition());
        origin =
            QPoint(snapToMultiple(inPicture.x(), state.tileWidth), snapToMultiple(inPicture.y(), state.tileHeight));
    }
    state.selectionX = std::uint16_t(origin.x());
    state.selectionY = std::uint16_t(origin.y());

    // The tile is made whole before it becomes the picked one, so a size that
    // cannot be had leaves no half-picked tile behind.
    auto tile = std::make_unique<TileBitmap>();
    if (state.transparencyFlags[std::size_t(index)] == 1) {
        tile->transparent = true;
        tile->transparentColor = state.transparentColor;
    }
    tile->pixels = newPicture(state.tileWidth, state.tileHeight);
    state.tileBitmap = std::move(tile);
    state.tileSelected = true;
    state.selectedImage = std::uint8_t(index);

    state.selectionMarker = new Tmutatoteglalap(image->parentWidget());
    state.selectionMarker->show();
    refreshTileAndMarker();
}

void TileSelection::fcsgombnyomas()
{
    if (!state.tileSelected)
        return;
    const Tcsempek *image = state.sourceImages[state.selectedImage];
    const HeldArrows held{keys.isDown(Qt::Key_Right), keys.isDown(Qt::Key_Left), keys.isDown(Qt::Key_Up),
                          keys.isDown(Qt::Key_Down)};
    const QList<QPoint> moves = nudgeMoves(QPoint(state.selectionX, state.selectionY),
                                           QSize(state.tileWidth, state.tileHeight), image->picture().size(), held);
    for (const QPoint corner : moves) {
        state.selectionX = std::uint16_t(corner.x());
        state.selectionY = std::uint16_t(corner.y());
        refreshTileAndMarker();
    }
}

void TileSelection::refreshTileAndMarker()
{
    const Tcsempek *image = state.sourceImages[state.selectedImage];
    QImage &tile = state.tileBitmap->pixels;
    // The only markers in the state are the ones pickTile makes.
    auto *marker = static_cast<Tmutatoteglalap *>(state.selectionMarker);
    // The marker shares the tile's pixels. Letting go of them while they change
    // keeps the tile from being copied, which matters for large tiles.
    marker->setPicture(QImage());
    // What lies past the picture's edge stays black: the tile starts black, and
    // nudging never moves the region further out.
    copyPixels(image->picture(), QRect(state.selectionX, state.selectionY, state.tileWidth, state.tileHeight), tile,
               QPoint(0, 0));

    marker->setGeometry(image->x() + state.selectionX, image->y() + state.selectionY, state.tileWidth,
                        state.tileHeight);
    marker->setPicture(tile);
    marker->mtrajzolas();
}
