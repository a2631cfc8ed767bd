#pragma once

#include <QList>
#include <QObject>
#include <QPoint>

#include "widgets/popupmenu.h"

class ImageControl;
class QAction;
class SourceImageList;
class PickedTile;
class SourcePictures;
class WindowDialogs;

/// The context menu of a source picture (transparency, information, removal)
/// and the colour-pick windows in which the transparent colour is chosen.
class SourceImageMenu : public QObject
{
    Q_OBJECT

public:
    SourceImageMenu(WindowDialogs &dialogs, SourcePictures &sources, PickedTile &picked, SourceImageList &imageList);

    /// A new menu for the picture at selectedImage, at the pointer, once the
    /// click that asks for it has been handled.
    void open();
    /// The menu as the keyboard opens it: for the sheet holding the picked
    /// tile, else for the first sheet, at the tile or the sheet's corner;
    /// nothing without a sheet.
    void openFromKeyboard();

    void csempemenukatt(const QAction &item);
    void kattszinhez(const ImageControl &control, Qt::MouseButton button, QPoint position);

private:
    QList<MenuItem> items() const;
    void openColourPickWindow();

    WindowDialogs &m_dialogs;
    SourcePictures &m_sources;
    PickedTile &m_picked;
    SourceImageList &m_imageList;
};
