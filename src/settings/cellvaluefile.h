#pragma once

#include <QString>

class CellGrid;
class Progress;
class QIODevice;

/// The cell-value text file: the last column index and the last row index on
/// lines of their own, then one line per grid row from the top, "(" and the
/// row's values from the left separated by ",", then ")"; the row lines are
/// joined by "," and a line end. Line ends are CR LF and nothing follows the
/// last ")". An empty dimension counts as -1 and leaves only the two header
/// lines.
class CellValueFile
{
public:
    /// Writes the grid to device in batches of about a megabyte, telling
    /// progress, when given, the rows written after each batch. False when
    /// progress was cancelled, which stops the writing after that batch.
    /// Raises a PlatformError when the device refuses to take the bytes.
    static bool write(const CellGrid &cells, QIODevice &device, Progress *progress = nullptr);

    /// Writes the grid to path; the file is replaced only once it is complete,
    /// and a cancelled writing leaves the file at path as it was.
    static bool save(const CellGrid &cells, const QString &path, Progress *progress = nullptr);
};

/// Where the cell values of the map picture at picturePath go: beside it, under
/// its name with ".txt" in place of its extension, if it has one.
QString cellValueFileNameFor(const QString &picturePath);
