#pragma once

#include "cellvaluefileerror.h"
#include "core/cellgrid.h"

#include <QSize>
#include <QString>

#include <optional>
#include <variant>

class Progress;
class QIODevice;

/// The cells of a cell-value file and the grid cell size that gives their
/// columns and rows on the canvas.
struct ReadCellValues
{
    CellGrid cells;
    QSize cellSize;
};

/// Reads back the cell-value file that CellValueFile writes. It takes exactly
/// that text, with LF line ends in place of CR LF and with one line end more at
/// its end; anything else is refused with the line and column of the first
/// fault and what was expected there.
class CellValueReader
{
public:
    using Result = std::variant<ReadCellValues, CellValueFileError>;

    /// Reads the file from device in chunks, through a buffer of about a
    /// megabyte. Each grid side keeps the cell size of currentCellSize when that
    /// gives the file's number of cells on the canvas, and takes the largest size
    /// that does otherwise (CellGrid::cellSizeFor). A number that no cell size
    /// gives is refused at its header line before anything is allocated for the
    /// cells. Raises a PlatformError when the device cannot be read, and
    /// std::bad_alloc when the cells' storage cannot be had.
    static Result read(QIODevice &device, QSize canvas, QSize currentCellSize);

    /// Reads the file at path as read() does; raises a FileOpeningError when
    /// it cannot be opened or is not a regular file.
    static Result load(const QString &path, QSize canvas, QSize currentCellSize);

    /// load() on a worker thread while progress shows it as busy, with a
    /// button to cancel it; none as soon as the user cancels.
    static std::optional<Result> loadInBackground(const QString &path, QSize canvas, QSize currentCellSize,
                                                  Progress &progress);
};
