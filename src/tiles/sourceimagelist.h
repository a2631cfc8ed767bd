#pragma once

#include <QObject>
#include <QStringList>

class OpenPictureDialog;
class Tcsempek;
class QWidget;
class PickedTile;
class SourcePictures;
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

Q_SIGNALS:
    void sourceImageAdded(Tcsempek *image);

private:
    void addPictureFile(const QString &path);

    WindowDialogs &m_dialogs;
    SourcePictures &m_sources;
    PickedTile &m_picked;
    OpenPictureDialog &m_openDialog;
    QWidget &m_column;
};
