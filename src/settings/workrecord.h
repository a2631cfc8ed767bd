#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>

#include <cstdint>
#include <variant>
#include <vector>

/// A tile sheet of the source column as the work record keeps it.
struct RecordedSheet
{
    QString file; // absolute path
    bool transparent = false;
    int top = 0; // its place in the column, in pixels from the column's top
    int margin = 0; // of its tile grid, 0 to SheetGrid::largestGap
    int spacing = 0;

    bool operator==(const RecordedSheet &) const = default;
};

/// The work around a saved map, written beside its picture so that opening the
/// map brings all of it back: the picture and cell-value files, the sheets of
/// the column in their order, the colours, the tile and grid sizes and the
/// interface language. Paths are absolute here; the file holds them relative
/// to its own folder where the two share a folder below the root.
struct WorkRecord
{
    /// The number in the file's format line that this editor writes and reads.
    static constexpr int format = 1;
    /// The most sheets the column holds.
    static constexpr int maximumSheets = 255;

    QString picture;
    QString cellFile; // empty when the map has no cell-value file
    std::uint8_t languageIndex = 0; // 0 Hungarian, 1 English
    QSize tileSize{64, 64};
    QSize gridSize{64, 64};
    std::uint32_t background = 0; // 0x00RRGGBB
    std::uint32_t transparentColour = 0; // 0x00RRGGBB
    std::vector<RecordedSheet> sheets;

    bool operator==(const WorkRecord &) const = default;
};

/// Where a work record departs from what the editor reads, and why.
struct WorkRecordError
{
    enum class Kind {
        TooLarge, // far more bytes than a record holds
        NotText, // a byte that is not UTF-8 text, or a control character
        NoEquals, // a line that is no "key = value", no "[sheet]" and no comment
        UnknownSection, // detail: the section's name
        UnknownKey, // detail: the key
        RepeatedKey, // detail: the key
        MissingKey, // detail: the key; line: where the part that lacks it ends
        FormatFirst, // a key or section before the format line
        BadFormat, // a format that is no whole number from 1
        NewerFormat, // detail: the format number
        BadNumber, // detail: the key; a whole number from 1 to 65535
        BadPlace, // detail: the key; a whole number from 0
        BadGap, // detail: the key; a whole number from 0 to SheetGrid::largestGap
        BadColour, // detail: the key; "#RRGGBB"
        BadFlag, // detail: the key; "yes" or "no"
        BadLanguage, // "hu" or "en"
        BadPath, // detail: the key; an empty path, or a quoted text not closed or with an unknown escape
        TooManySheets, // more than WorkRecord::maximumSheets
    };

    Kind kind = Kind::NoEquals;
    int line = 0; // from 1
    QString detail;

    /// The error as the editor shows it, in Hungarian (language 0) or English
    /// (1), such as "Line 4: "tile-width" must be a whole number from 1 to 65535.".
    QString message(std::uint8_t languageIndex) const;

    bool operator==(const WorkRecordError &) const = default;
};

/// The work record's text: UTF-8, one "key = value" a line, comments from "#",
/// the record's own keys first (beginning with "format = 1"), then one
/// "[sheet]" section a sheet in column order. A value is taken as it stands
/// between the spaces around it, or written in double quotes with C escapes
/// where it has spaces at its ends, control characters or a leading quote.
class WorkRecordText
{
public:
    using Result = std::variant<WorkRecord, WorkRecordError>;

    /// The text of record, with its paths relative to folder where they can be.
    static QByteArray write(const WorkRecord &record, const QString &folder);
    /// The record the text holds, its relative paths taken from folder, or the
    /// first fault of the text. Takes LF or CR LF line ends and a UTF-8
    /// byte-order mark.
    static Result read(const QByteArray &text, const QString &folder);

    /// Writes record beside its picture, at path, through a file replacement,
    /// so that the file is complete or as it was. Raises a PlatformError when it
    /// cannot be written.
    static void save(const WorkRecord &record, const QString &path);
    /// Reads the record at path; raises a FileOpeningError when it is no
    /// regular file or cannot be opened, a PlatformError when it cannot be read.
    static Result load(const QString &path);
};

/// The work record of the map picture at picturePath: beside it, under its
/// name with ".platko" in place of its extension.
QString workRecordFileNameFor(const QString &picturePath);
/// Whether path names a work record by its extension.
bool isWorkRecordFileName(const QString &path);
