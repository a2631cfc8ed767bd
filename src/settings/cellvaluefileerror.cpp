#include "cellvaluefileerror.h"

#include "core/texts.h"

QString CellValueFileError::message(std::uint8_t languageIndex) const
{
    const QString position = text(TextId::CellFilePosition, languageIndex).arg(line).arg(column);
    // A number too long to hold is shown by its leading digits and an ellipsis.
    const QString shownCount = QString::number(count) + (countCut ? QStringLiteral("…") : QString());
    const std::int64_t agreeing = countCut ? 0 : count;
    switch (kind) {
    case Kind::Value:
        return position + text(TextId::CellFileValue, languageIndex);
    case Kind::Index:
        return position + text(TextId::CellFileIndex, languageIndex);
    case Kind::Character:
        return position + text(TextId::CellFileCharacter, languageIndex).arg(QLatin1Char(character));
    case Kind::LineEnd:
        return position + text(TextId::CellFileLineEnd, languageIndex);
    case Kind::EndOfFile:
        return position + text(TextId::CellFileEnd, languageIndex);
    case Kind::ValuesPerRow:
        return position + text(TextId::CellFileValuesPerRow, languageIndex, agreeing).arg(shownCount);
    case Kind::Rows:
        return position + text(TextId::CellFileRows, languageIndex, agreeing).arg(shownCount);
    case Kind::ColumnsImpossible:
        return position
            + text(TextId::CellFileColumnsImpossible, languageIndex, agreeing)
                  .arg(shownCount, QString::number(canvasLength));
    case Kind::RowsImpossible:
        return position
            + text(TextId::CellFileRowsImpossible, languageIndex, agreeing)
                  .arg(shownCount, QString::number(canvasLength));
    }
    return {};
}
