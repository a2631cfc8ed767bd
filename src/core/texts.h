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
};

/// The text in the given language, chosen at the moment it is shown.
QString text(TextId id, std::uint8_t languageIndex);

/// The text for a count of things, where English names one thing differently.
QString text(TextId id, std::uint8_t languageIndex, std::int64_t count);
