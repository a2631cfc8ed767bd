/*
 * Puts a cell-value file error into words: the position, what was expected there and, except for
 * the two impossible counts, what the file holds instead. Each piece comes from text() in the
 * asked language, with the error's fields filled into its placeholders.
 */
#include "cellvaluefileerror.h"

#include "core/texts.h"

namespace {

// The sentence that tells what the file holds at the fault.
QString foundText(const std::string &found, std::uint8_t languageIndex)
{
    // Tested first, since found[0] is read below.
    if (found.empty())
        return text(TextId::CellFileFoundEnd, languageIndex);
    // Before the single-byte case, which would show "\n" as 0x0A.
    if (found == "\n" || found == "\r\n")
        return text(TextId::CellFileFoundLineEnd, languageIndex);
    const auto byte = static_cast<unsigned char>(found[0]);
    // A lone control byte, or one from 0x7F up, has no readable form, so a tab is shown as 0x09.
    if (found.size() == 1 && (byte < 0x20 || byte >= 0x7F))
        return text(TextId::CellFileFoundByte, languageIndex)
            .arg(QStringLiteral("0x") + QString::number(byte, 16).toUpper().rightJustified(2, u'0'));
    return text(TextId::CellFileFoundText, languageIndex).arg(QString::fromUtf8(found.data(), qsizetype(found.size())));
}

} // namespace

QString CellValueFileError::message(std::uint8_t languageIndex) const
{
    const QString found = foundText(this->found, languageIndex);
    const QString position = text(TextId::CellFilePosition, languageIndex).arg(line).arg(column);
    // A number too long to hold is shown by its leading digits and an ellipsis.
    const QString shownCount = QString::number(count) + (countCut ? QStringLiteral("…") : QString());
    // Leading digits alone are not the real number, so text() is given 0 in their place.
    const std::int64_t agreeing = countCut ? 0 : count;
    switch (kind) {
    case Kind::Value:
        return position + text(TextId::CellFileValue, languageIndex) + found;
    case Kind::Index:
        return position + text(TextId::CellFileIndex, languageIndex) + found;
    case Kind::Character:
        return position + text(TextId::CellFileCharacter, languageIndex).arg(QLatin1Char(character)) + found;
    case Kind::LineEnd:
        return position + text(TextId::CellFileLineEnd, languageIndex) + found;
    case Kind::EndOfFile:
        return position + text(TextId::CellFileEnd, languageIndex) + found;
    case Kind::ValuesPerRow:
        return position + text(TextId::CellFileValuesPerRow, languageIndex, agreeing).arg(shownCount) + found;
    case Kind::Rows:
        return position + text(TextId::CellFileRows, languageIndex, agreeing).arg(shownCount) + found;
    // Both numbers go into one arg() call, which fills the two places in a single pass.
    case Kind::ColumnsImpossible:
        return position
            + text(TextId::CellFileColumnsImpossible, languageIndex, agreeing)
                  .arg(shownCount, QString::number(canvasLength));
    case Kind::RowsImpossible:
        return position
            + text(TextId::CellFileRowsImpossible, languageIndex, agreeing)
                  .arg(shownCount, QString::number(canvasLength));
    }
    // Reached only when kind holds none of the enumerators.
    return {};
}
