#pragma once

#include <QString>

#include <cstdint>

/// The texts the editor shows, each in Hungarian (language 0) and English (1).
enum class TextId {
    MenuTransparency,
    MenuImageInfo,
    MenuRemoveImage,
    ColourPickCaption,
    InfoWidth,
    InfoHeight,
    InfoTransparency,
    TransparencyColourChosen,
    CellEmpty,
    CellObstacle,
    CellOtherValue,
    OtherValueTitle,
    OtherValuePrompt,
    ContinueOperation,
    CanvasSizeWarning,
    GridSizeWarning,
    SaveCellValuesQuestion,
    SaveCellValuesTitle,
    SaveBeforeClosingQuestion,
    SaveBeforeClosingTitle,
    SaveProgressTitle,
    SavingPicture,
    SavingCellValues,
    CancelButton,
    OpenProgressTitle,
    OpeningPicture,
    OpeningCellValues,
    ResizeProgressTitle,
    ResizingCanvas,
    OpenCellValuesQuestion,
    OpenCellValuesTitle,
    ColumnFull, // %1 the most pictures, %2 the files left out
    CanvasTakesOneFile, // %1 the number of files dropped
    // Reading a cell-value file back: where the first fault lies (%1 the line,
    // %2 the column), then what was expected there.
    CellFilePosition,
    CellFileValue,
    CellFileIndex,
    CellFileCharacter, // %1 the character
    CellFileLineEnd,
    CellFileEnd,
    CellFileValuesPerRow, // %1 the number of values
    CellFileRows, // %1 the number of rows
    CellFileColumnsImpossible, // %1 the number of columns, %2 the canvas width
    CellFileRowsImpossible, // %1 the number of rows, %2 the canvas height
    // Taking back and doing again a long step of the map's history.
    UndoProgressTitle,
    UndoingStep,
    RedoProgressTitle,
    RedoingStep,
    // Pictures that are not read: %1 the file, then what the kind names.
    PictureCannotOpen, // %2 the system's reason
    PictureUnknownExtension, // %2 the extension
    PictureUnknownContent,
    PictureTooWideOrHigh, // %2 x %3 the size, %4 the largest side
    PictureTooLarge, // %2 x %3 the size, %4 the MiB it would take, %5 the most
    PictureDamaged, // %2 the decoder's reason
    PictureNoMemory,
    // What a refused cell-value file holds where it was refused.
    CellFileFoundText, // %1 the text
    CellFileFoundByte, // %1 the byte in hexadecimal
    CellFileFoundLineEnd,
    CellFileFoundEnd,
    // Opening over unsaved work, and a text file chosen as a picture.
    SaveBeforeOpeningQuestion,
    TextFileIsNoPicture, // %1 the file
    // Zooming the canvas: the level shown after each change (%1 the percentage),
    // and the busy dialog while a large canvas is first reduced.
    ZoomLevelShown,
    ZoomProgressTitle,
    ReducingCanvas,
    // A file to read that is not a regular one: %1 the file, %2 what it is,
    // one of the kinds after it.
    NotRegularFile,
    FileKindDirectory,
    FileKindFifo,
    FileKindCharacterDevice,
    FileKindBlockDevice,
    FileKindSocket,
    FileKindOther,
    // The words of the file dialogs' filters.
    FilterPictures,
    FilterAllFiles,
    FilterBitmaps,
    FilterCursor,
    FilterIcon,
    FilterMacIcon,
    // What screen readers call the column, the canvas box and the canvas, and
    // how they describe the canvas (%1 x %2 its size, %3 the zoom).
    SourceColumnName,
    CanvasBoxName,
    CanvasName,
    CanvasDescription,
    // The line in the canvas box saying where the pointer is: its accessible
    // name, and the text (%1, %2 the map point, %3, %4 its cell, %5 the
    // cell's value, %6 the zoom level shown as ZoomLevelShown) or the text
    // off the full cells (%1, %2 the map point, %3 the level).
    PointerPositionName,
    PointerPosition,
    PointerPositionOffCells,
    // The canvas's tools, shown for a moment when one is picked.
    StampTool,
    EraserTool,
    // The work record saved beside a map: why one is refused (RecordRefused
    // %1 the file, %2 the line, which RecordLine gives (%1 its number), and
    // the reason), and the sheets it names that could not be loaded.
    RecordRefused,
    RecordLine,
    RecordTooLarge,
    RecordNotText,
    RecordNoEquals,
    RecordUnknownSection, // %1 the section
    RecordUnknownKey, // %1 the key
    RecordRepeatedKey, // %1 the key
    RecordMissingKey, // %1 the key
    RecordFormatFirst,
    RecordBadFormat,
    RecordNewerFormat, // %1 the record's format, %2 the newest read
    RecordBadNumber, // %1 the key
    RecordBadPlace, // %1 the key
    RecordBadGap, // %1 the key, %2 the largest value
    RecordBadColour, // %1 the key
    RecordBadFlag, // %1 the key
    RecordBadLanguage,
    RecordBadPath, // %1 the key
    RecordTooManySheets, // %1 the most sheets
    SheetsLeftOut, // %1 the reasons, one a line
    // Saving over an existing file through a dialog (%1 the file's name).
    ReplaceFileQuestion,
    ReplaceFileTitle,
    // The report of an error that ended a handler.
    ErrorReportAdvice,
    ErrorReportContinue,
    ErrorReportEnd,
    // The command line: the usage (%1 the program's name), the version line
    // (%1 the version) and what is wrong with the arguments.
    CommandLineUsage,
    CommandLineVersion,
    CommandLineUnknownOption, // %1 the program's name, %2 the option
    CommandLineSecondFile, // %1 the program's name, %2 the second file
    CommandLineTryHelp, // %1 the program's name
    // A sheet's alpha channel in its information, and its tile grid: the menu
    // item, the dialog's title and fields, and a value refused (%1 the largest).
    InfoAlpha,
    MenuTileGrid,
    TileGridTitle,
    TileGridMargin,
    TileGridSpacing,
    TileGridBadValue,
    OkButton,
};

/// The text in the given language, chosen at the moment it is shown.
QString text(TextId id, std::uint8_t languageIndex);

/// The text for a count of things, where English names one thing differently.
QString text(TextId id, std::uint8_t languageIndex, std::int64_t count);
