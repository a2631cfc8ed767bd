#pragma once

#include <QString>

#include <cstdint>
#include <string>

/// Where a cell-value file first departs from what the editor writes, and
/// what was expected there.
struct CellValueFileError
{
    enum class Kind {
        Value, // a cell value, a number from 0 to 255
        Index, // a header line's last index, a whole number from -1 up
        Character, // the character
        LineEnd,
        EndOfFile,
        ValuesPerRow, // count values in each row, as line 1 gives
        Rows, // count rows, as line 2 gives
        ColumnsImpossible, // no cell width gives count columns on canvasLength
        RowsImpossible, // no cell height gives count rows on canvasLength
    };

    Kind kind = Kind::Value;
    int line = 0; // from 1
    int column = 0; // from 1, the character's place in its line
    char character = 0;
    std::int64_t count = 0;
    bool countCut = false; // count holds only the leading digits of a longer number
    int canvasLength = 0;
    // What the file holds at the fault: a line end, one character, or where a
    // number was expected the text up to the next separator; empty at the
    // end of the file. Not told for a number of columns or rows that no cell
    // size gives, which the message names.
    std::string found;

    /// The error as the editor shows it, in Hungarian (language 0) or English (1),
    /// such as "Line 5, column 12: expected a number from 0 to 255. Found "x".".
    QString message(std::uint8_t languageIndex) const;

    bool operator==(const CellValueFileError &) const = default;
};
