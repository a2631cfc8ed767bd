#pragma once

#include <QObject>

class OpenPictureDialog;
class Tcsempek;
class QWidget;
class PickedTile;
class SourcePictures;
struct WindowContext;

/// The source pictures stacked top to bottom in the source column: adding one
/// from a file and removing the selected one.
class SourceImageList : public QObject
{
    Q_OBJECT

public:
    /// column is the content widget of the source column's scroll box.
    SourceImageList(const WindowContext &window, SourcePictures &sources, PickedTile &picked,
                    OpenPictureDialog &kepMegnyito, QWidget &column);

    /// The most pictures the column holds.
    static constexpr int maximumCount = 255;

    void gombKepAdClick();
    void removeSourceImage();

Q_SIGNALS:
    void sourceImageAdded(Tcsempek *image);

private:
    const WindowContext &m_window;
    SourcePictures &m_sources;
    PickedTile &m_picked;
    OpenPictureDialog &kepMegnyito;
    QWidget &m_column;
};
