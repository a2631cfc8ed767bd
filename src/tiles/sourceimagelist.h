#pragma once

#include <QObject>

class OpenPictureDialog;
class Tcsempek;
class QWidget;
struct EditorState;

/// The source pictures stacked top to bottom in the source column: adding one
/// from a file and removing the selected one.
class SourceImageList : public QObject
{
    Q_OBJECT

public:
    /// column is the content widget of the source column's scroll box.
    SourceImageList(EditorState &state, OpenPictureDialog &kepMegnyito, QWidget &column);

    /// The most pictures the column holds.
    static constexpr int maximumCount = 255;

    void gombKepAdClick();
    void removeSourceImage();

Q_SIGNALS:
    void sourceImageAdded(Tcsempek *image);

private:
    EditorState &state;
    OpenPictureDialog &kepMegnyito;
    QWidget &column;
};
