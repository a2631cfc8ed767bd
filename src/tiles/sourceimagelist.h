#pragma once

#include "widgets/editorstate.h"

#include <QObject>
#include <QStringList>

#include <cstdint>
#include <vector>

class OpenPictureDialog;
class Tcsempek;
class QWidget;
class PickedTile;
class WindowDialogs;

/// The source pictures stacked top to bottom in the source column: adding one
/// from a file, or files dropped onto the column, and removing the selected one.
class SourceImageList : public QObject
{
    Q_OBJECT

public:
    /// column is the content widget of the source column's scroll box.
    SourceImageList(WindowDialogs &dialogs, SourcePictures &sources, PickedTile &picked, OpenPictureDialog &openDialog,
                    QWidget &column);

    /// The most pictures the column holds.
    static constexpr int maximumCount = 255;

    void gombKepAdClick();
    /// Adds the pictures at paths as the add button adds one, in their order,
    /// each below the one before. A long reading shows its progress; a
    /// cancelled one adds nothing. A file that cannot be read is reported and
    /// the others are still added; once the column is full the rest are
    /// refused together. The picked tile is dropped first.
    void addPictureFiles(const QStringList &paths);
    void removeSourceImage();

    /// A picture of the column as a saved work names it.
    struct PlacedPicture
    {
        QString file;
        bool transparent = false;
        int top = 0; // from the column's top
        SheetGrid grid;
    };
    /// Takes every picture out of the column, then adds pictures in their
    /// order, each at its place and with its flag; transparentColor becomes
    /// the colour left out. The picked tile is dropped first. What cannot be
    /// read is left out, and the reasons come back, one for each such file; a
    /// reading the user cancels leaves its file out without one.
    QStringList replacePictures(const std::vector<PlacedPicture> &pictures, std::uint32_t transparentColor);

Q_SIGNALS:
    void sourceImageAdded(Tcsempek *image);

private:
    // The new picture, or none when its reading was cancelled.
    Tcsempek *addPictureFile(const QString &path);

    WindowDialogs &m_dialogs;
    SourcePictures &m_sources;
    PickedTile &m_picked;
    OpenPictureDialog &m_openDialog;
    QWidget &m_column;
};
