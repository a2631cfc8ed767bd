#pragma once

#include <QObject>
#include <QPoint>

#include <array>

class KeyState;
struct HeldArrows;
class QScrollArea;
class SourceImageList;
class SourceImageMenu;
class Tcsempek;
class PickedTile;
class SourcePictures;
struct TileSizes;

/// Picking a tile-sized region of a source picture with a mouse release, and
/// nudging it with the arrow keys: a press moves it one pixel at once, and a
/// key held on moves it one pixel at every tick of the nudge timer from the
/// third tick after its press on, so a tap moves it exactly one pixel. The
/// arrows nudge only while the window itself has the keyboard: in a menu, a
/// dialog or a size field they do only what they do there.
class TileSelection : public QObject
{
    Q_OBJECT

public:
    TileSelection(const TileSizes &sizes, const SourcePictures &sources, PickedTile &picked, const KeyState &keys,
                  QScrollArea &column, SourceImageList &imageList, SourceImageMenu &menu);

    /// A mouse release at position over any source picture.
    void fcsegerkatt(Qt::MouseButton button, QPoint position);
    void fcsgombnyomas();

private:
    void arrowPressed(Qt::Key key);
    void nudge(const HeldArrows &held);
    int pictureUnderPointer(int x) const;
    void pickTile(int index, QPoint position);
    void refreshTileAndMarker();

    const TileSizes &m_sizes;
    const SourcePictures &m_sources;
    PickedTile &m_picked;
    const KeyState &m_keys;
    QScrollArea &m_column;
    SourceImageMenu &m_menu;
    // The ticks each arrow (Right, Left, Up, Down) has been held since its press.
    std::array<int, 4> m_heldTicks{};
};
