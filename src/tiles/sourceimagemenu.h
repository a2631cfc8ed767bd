#pragma once

#include <QObject>
#include <QPoint>

#include <cstddef>

class ImageControl;
class QAction;
class SourceImageList;
class PickedTile;
class SourcePictures;
class WindowDialogs;

/// The context menu of a source picture (transparency, information, removal,
/// its tile grid) and the colour-pick windows in which the transparent colour
/// is chosen.
class SourceImageMenu : public QObject
{
    Q_OBJECT

public:
    SourceImageMenu(WindowDialogs &dialogs, SourcePictures &sources, const PickedTile &picked,
                    SourceImageList &imageList);

    /// A new menu for the picture at selectedImage, at the pointer, once the
    /// click that asks for it has been handled.
    void open();

    void csempemenukatt(const QAction &item);
    void kattszinhez(const ImageControl &control, Qt::MouseButton button, QPoint position);

private:
    void openColourPickWindow();
    void askTileGrid(std::size_t index);

    WindowDialogs &m_dialogs;
    SourcePictures &m_sources;
    const PickedTile &m_picked;
    SourceImageList &m_imageList;
};
