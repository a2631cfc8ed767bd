#include "tileselection.h"

#include "core/snapping.h"
#include "nudging.h"
#include "platform/bitmap.h"
#include "platform/keystate.h"
#include "sourceimagelist.h"
#include "sourceimagemenu.h"
#include "tcsempek.h"
#include "tmutatoteglalap.h"
#include "widgets/editorstate.h"
#include "widgets/handleredge.h"
#include "widgets/keyboardfocus.h"

#include <QCursor>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>

TileSelection::TileSelection(const TileSizes &sizes, const SourcePictures &sources, PickedTile &picked,
                             const KeyState &keys, QScrollArea &column, SourceImageList &imageList,
                             SourceImageMenu &menu)
    : m_sizes(sizes)
    , m_sources(sources)
    , m_picked(picked)
    , m_keys(keys)
    , m_column(column)
    , m_menu(menu)
{
    connect(&imageList, &SourceImageList::sourceImageAdded, this, [this](Tcsempek *image) {
        connectHandler(image, &ImageControl::mouseReleased, this, &TileSelection::fcsegerkatt);
    });
    connectHandler(&keys, &KeyState::pressed, this, &TileSelection::arrowPressed);
}

namespace {

constexpr std::array<Qt::Key, 4> arrowKeys{Qt::Key_Right, Qt::Key_Left, Qt::Key_Up, Qt::Key_Down};

// The ticks after its press at which a held arrow starts to move the region:
// a press shorter than two ticks is a tap, which has moved it already.
constexpr int ticksBeforeRepeat = 2;

} // namespace

void TileSelection::arrowPressed(Qt::Key key)
{
    const auto arrow = std::ranges::find(arrowKeys, key);
    if (arrow == arrowKeys.end())
        return;
    m_heldTicks[std::size_t(arrow - arrowKeys.begin())] = 0;
    if (!m_picked.tileSelected() || !windowHasKeyboard(*m_column.window()))
        return;
    nudge({key == Qt::Key_Right, key == Qt::Key_Left, key == Qt::Key_Up, key == Qt::Key_Down});
}

void TileSelection::fcsegerkatt(Qt::MouseButton button, QPoint position)
{
    if (m_sources.imageCount() == 0)
        return;
    m_picked.dropTileSelection();
    const int index = pictureUnderPointer(position.x());
    if (index < 0)
        return;
    if (button == Qt::LeftButton) {
        pickTile(index, position);
    } else {
        m_picked.selectedImage = std::uint8_t(index);
        m_menu.open();
    }
}

int TileSelection::pictureUnderPointer(int x) const
{
    // The height comes from the pointer in the column's content coordinates: its
    // place in the column's view plus the scrolling. Where the platform tells a
    // program the pointer only over its own windows (Wayland), QCursor gives the
    // place of the last pointer event, which for a click's handler is the click's.
    const int y = m_column.viewport()->mapFromGlobal(QCursor::pos()).y() + m_column.verticalScrollBar()->value();
    for (int i = 0; i < m_sources.imageCount(); ++i) {
        const ImageControl *image = m_sources.sourceImages()[std::size_t(i)];
        if (image->x() <= x && x <= image->x() + image->width() && image->y() <= y && y <= image->y() + image->height())
            return i;
    }
    return -1;
}

void TileSelection::pickTile(int index, QPoint position)
{
    const ImageControl *image = m_sources.sourceImages()[std::size_t(index)];
    QPoint origin = position;
    if (m_keys.isDown(Qt::Key_Control)) {
        const QPoint inPicture = image->mapFromGlobal(QCursor::pos());
        origin =
            QPoint(snapToMultiple(inPicture.x(), m_sizes.tileWidth), snapToMultiple(inPicture.y(), m_sizes.tileHeight));
    }
    m_picked.selectionX = std::uint16_t(origin.x());
    m_picked.selectionY = std::uint16_t(origin.y());

    // The tile is made whole before it becomes the picked one, so a size that
    // cannot be had leaves no half-picked tile behind.
    auto tile = std::make_unique<TileBitmap>();
    if (m_sources.transparencyFlags()[std::size_t(index)] == 1) {
        tile->transparent = true;
        tile->transparentColor = m_sources.transparentColor;
    }
    tile->pixels = newPicture(m_sizes.tileWidth, m_sizes.tileHeight);
    auto *marker = new Tmutatoteglalap(image->parentWidget());
    m_picked.pick(std::move(tile), marker);
    marker->show();
    m_picked.selectedImage = std::uint8_t(index);

    refreshTileAndMarker();
}

void TileSelection::fcsgombnyomas()
{
    // An arrow held in a menu, a dialog or a text field is theirs; once the
    // window has the keyboard again it counts as freshly pressed.
    if (!windowHasKeyboard(*m_column.window())) {
        m_heldTicks.fill(0);
        return;
    }
    std::array<bool, 4> repeating{};
    for (std::size_t i = 0; i < arrowKeys.size(); ++i) {
        if (m_keys.isDown(arrowKeys[i]))
            repeating[i] = ++m_heldTicks[i] > ticksBeforeRepeat;
    }
    if (!m_picked.tileSelected())
        return;
    nudge({repeating[0], repeating[1], repeating[2], repeating[3]});
}

void TileSelection::nudge(const HeldArrows &held)
{
    const ImageControl *image = m_sources.sourceImages()[m_picked.selectedImage];
    const QList<QPoint> moves = nudgeMoves(QPoint(m_picked.selectionX, m_picked.selectionY),
                                           QSize(m_sizes.tileWidth, m_sizes.tileHeight), image->picture().size(), held);
    for (const QPoint corner : moves) {
        m_picked.selectionX = std::uint16_t(corner.x());
        m_picked.selectionY = std::uint16_t(corner.y());
        refreshTileAndMarker();
    }
}

void TileSelection::refreshTileAndMarker()
{
    const ImageControl *image = m_sources.sourceImages()[m_picked.selectedImage];
    QImage &tile = m_picked.tileBitmap()->pixels;
    // The only markers in the state are the ones pickTile makes.
    auto *marker = static_cast<Tmutatoteglalap *>(m_picked.selectionMarker());
    // The marker shares the tile's pixels. Letting go of them while they change
    // keeps the tile from being copied, which matters for large tiles.
    marker->setPicture(QImage());
    // What lies past the picture's edge stays black: the tile starts black, and
    // nudging never moves the region further out.
    copyPixels(image->picture(), QRect(m_picked.selectionX, m_picked.selectionY, m_sizes.tileWidth, m_sizes.tileHeight),
               tile, QPoint(0, 0));

    marker->setGeometry(image->x() + m_picked.selectionX, image->y() + m_picked.selectionY, m_sizes.tileWidth,
                        m_sizes.tileHeight);
    marker->setPicture(tile);
    marker->mtrajzolas();
}
