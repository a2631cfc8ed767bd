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
};

/// The text in the given language, chosen at the moment it is shown.
QString text(TextId id, std::uint8_t languageIndex);
