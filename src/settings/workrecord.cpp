/*
 * Turns the files and settings around a map picture into lines of text and back, and saves or
 * loads that text. Writing puts the format line first, then the record's own keys, then a section
 * for each sheet, with paths made relative to the record's folder where they can be. Reading runs
 * through one Reader, which fills a record line by line and remembers the keys seen in the current
 * part. A fault at any depth is thrown as a Refusal and comes out as an error value. The two
 * directions share their key names and escapes, so a change to one needs the same in the other.
 */
#include "workrecord.h"

#include "core/texts.h"
#include "devicewriting.h"
#include "filereplacement.h"
#include "platform/inputfile.h"
#include "platform/platformerror.h"
#include "widgets/editorstate.h"

#include <QDir>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>
#include <array>

namespace {

using Kind = WorkRecordError::Kind;

// A record holds a few hundred bytes a sheet; anything far larger is no record.
constexpr qint64 largestRecord = 4 << 20;

// Held without its dot, since QFileInfo::suffix() gives an extension without one;
// workRecordFileNameFor() puts the dot in itself.
const QString recordSuffix = QStringLiteral("platko");

// Ends the reading at the first fault; read() returns the error it carries.
struct Refusal
{
    WorkRecordError error;
};

// Does not return, so flagValue() can end on it without a value, and the code after a check may
// take the checked condition as met. The Refusal is caught in WorkRecordText::read() alone.
[[noreturn]] void refuse(Kind kind, int line, const QString &detail = {})
{
    throw Refusal{{kind, line, detail}};
}

// The record's own keys and a sheet's, in the order they are written.
namespace Key {
const QString format = QStringLiteral("format");
const QString picture = QStringLiteral("picture");
const QString cells = QStringLiteral("cells");
const QString language = QStringLiteral("language");
const QString tileWidth = QStringLiteral("tile-width");
const QString tileHeight = QStringLiteral("tile-height");
const QString gridWidth = QStringLiteral("grid-width");
const QString gridHeight = QStringLiteral("grid-height");
const QString background = QStringLiteral("background");
const QString transparentColour = QStringLiteral("transparent-colour");
const QString file = QStringLiteral("file");
const QString transparent = QStringLiteral("transparent");
const QString top = QStringLiteral("top");
const QString margin = QStringLiteral("margin");
const QString spacing = QStringLiteral("spacing");
} // namespace Key

const QString sheetSection = QStringLiteral("sheet");

// The keys every record must hold; "cells" is left out for a map without a
// cell-value file.
const std::array<const QString *, 8> requiredRecordKeys = {&Key::picture,    &Key::language,         &Key::tileWidth,
                                                           &Key::tileHeight, &Key::gridWidth,        &Key::gridHeight,
                                                           &Key::background, &Key::transparentColour};
// Margin and spacing are not required: write() leaves them out when they are 0, and RecordedSheet
// starts them at 0, so a section without them reads back the same.
const std::array<const QString *, 3> requiredSheetKeys = {&Key::file, &Key::transparent, &Key::top};

// True where the plain form would change in reading: readLine() trims the ends, a leading quote
// starts the quoted form, and a line feed would end the line. The empty test comes first because
// front() and back() need a character. Quotes and backslashes further in need nothing: a"b is
// written and read as it stands.
bool needsQuotes(const QString &value)
{
    if (value.isEmpty() || value.front().isSpace() || value.back().isSpace() || value.front() == u'"')
        return true;
    for (const QChar c : value) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return true;
    }
    return false;
}

// Must stay the reverse of unquote(): an escape written here needs its case there. Backslashes are
// doubled so that a backslash followed by n in a name does not come back as a line feed.
QString quoted(const QString &value)
{
    QString out = QStringLiteral("\"");
    for (const QChar c : value) {
        switch (c.unicode()) {
        case '"':
            out += QStringLiteral("\\\"");
            break;
        case '\\':
            out += QStringLiteral("\\\\");
            break;
        case '\n':
            out += QStringLiteral("\\n");
            break;
        case '\r':
            out += QStringLiteral("\\r");
            break;
        case '\t':
            out += QStringLiteral("\\t");
            break;
        default:
            // Two digits are enough, since the characters escaped here are at most 0x7F. Code 7
            // becomes \x07; the padding zero matters because unquote() takes exactly two digits.
            if (c.unicode() < 0x20 || c.unicode() == 0x7F)
                out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    return out + u'"';
}

QString textValue(const QString &value)
{
    return needsQuotes(value) ? quoted(value) : value;
}

// The path as the record keeps it: relative to folder when the two share a
// folder below the root, so that a map moved with its sheets finds them.
QString recordedPath(const QString &path, const QString &folder)
{
    // Both paths are made absolute and cleaned so that their first folders can be compared as
    // text. Section 1 is the part after the first slash: /maps/a.png and the folder /maps/work
    // both give maps, and the result is ../a.png. With /home/work as the folder the path stays
    // absolute.
    QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    const QString base = QDir::cleanPath(QDir(folder).absolutePath());
    const QString first = absolute.section(u'/', 1, 1);
    if (first.isEmpty() || first != base.section(u'/', 1, 1))
        return absolute;
    return QDir(base).relativeFilePath(absolute);
}

QString colourText(std::uint32_t rgb)
{
    // The mask drops the top byte, so there are six digits, as colourValue() demands: 0x0000FF80
    // becomes #00FF80.
    return QStringLiteral("#%1").arg(rgb & 0xFFFFFF, 6, 16, QLatin1Char('0')).toUpper();
}

void addLine(QString &text, const QString &key, const QString &value)
{
    text += key + QStringLiteral(" = ") + value + u'\n';
}

bool isHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// The length limit keeps toInt() from overflowing: the callers allow at most 9 digits, and
// 999999999 fits an int. Signs, spaces and digits of other scripts are refused, as is empty text.
bool isDecimal(const QString &text, qsizetype longest)
{
    return !text.isEmpty() && text.size() <= longest
        && std::ranges::all_of(text, [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// A value's text: plain as it stands, or quoted with escapes.
QString unquote(QStringView value, const QString &key, int line)
{
    if (!value.startsWith(u'"'))
        return value.toString();
    // A lone quote both starts and ends the value, hence the size test. The loop below then runs
    // over what lies between the two quotes.
    if (value.size() < 2 || !value.endsWith(u'"'))
        refuse(Kind::BadPath, line, key);
    QString out;
    for (qsizetype i = 1; i < value.size() - 1; ++i) {
        const QChar c = value[i];
        if (c == u'"')
            refuse(Kind::BadPath, line, key);
        if (c != u'\\') {
            out += c;
            continue;
        }
        // A backslash right before the last quote escapes it, which leaves the text without a
        // closing one: "ab\" is refused here.
        if (++i >= value.size() - 1)
            refuse(Kind::BadPath, line, key);
        switch (value[i].unicode()) {
        case '"':
            out += u'"';
            break;
        case '\\':
            out += u'\\';
            break;
        case 'n':
            out += u'\n';
            break;
        case 'r':
            out += u'\r';
            break;
        case 't':
            out += u'\t';
            break;
        case 'x': {
            // Both digits must lie before the closing quote. In "\x07" the size is 6 and i is 2 at
            // the x, so i + 2 is 4, below 5. In "\x7" the size is 5, and 4 is already the closing
            // quote. The digits are checked first because toUInt() gives 0 for text it cannot
            // convert.
            if (i + 2 >= value.size() - 1 || !isHexDigit(value[i + 1]) || !isHexDigit(value[i + 2]))
                refuse(Kind::BadPath, line, key);
            out += QChar(char16_t(value.sliced(i + 1, 2).toUInt(nullptr, 16)));
            i += 2;
            break;
        }
        default:
            refuse(Kind::BadPath, line, key);
        }
    }
    return out;
}

int sizeValue(const QString &value, const QString &key, int line)
{
    // 0 stands for text that is no decimal number and falls below the lower limit, so one test
    // covers both. Five digits let 99999 through to that test, which refuses it.
    const int number = isDecimal(value, 5) ? value.toInt() : 0;
    if (number < 1 || number > 65535)
        refuse(Kind::BadNumber, line, key);
    return number;
}

int gapValue(const QString &value, const QString &key, int line)
{
    // 0 is a valid gap, so bad text is marked by -1 here and not by 0 as in sizeValue().
    const int number = isDecimal(value, 4) ? value.toInt() : -1;
    if (number < 0 || number > SheetGrid::largestGap)
        refuse(Kind::BadGap, line, key);
    return number;
}

std::uint32_t colourValue(const QString &value, const QString &key, int line)
{
    // The size is tested first, so front() and begin() + 1 are not reached on an empty value. Six
    // checked hex digits fill 24 bits, which leaves the top byte of the result 0.
    if (value.size() != 7 || value.front() != u'#'
        || !std::all_of(value.begin() + 1, value.end(), [](QChar c) { return isHexDigit(c); }))
        refuse(Kind::BadColour, line, key);
    return value.sliced(1).toUInt(nullptr, 16);
}

bool flagValue(const QString &value, const QString &key, int line)
{
    if (value == QLatin1StringView("yes"))
        return true;
    if (value == QLatin1StringView("no"))
        return false;
    refuse(Kind::BadFlag, line, key);
}

// Reads the record line by line; every fault names its line.
class Reader
{
public:
    // Serves one read(): the record, the keys seen and the flags are not reset, so each text needs
    // a new Reader.
    explicit Reader(QString folder)
        : m_folder(std::move(folder))
    {
    }

    WorkRecord read(const QByteArray &bytes)
    {
        QByteArrayView text(bytes);
        if (text.startsWith("\xEF\xBB\xBF"))
            text = text.sliced(3);
        int lineNumber = 0;
        qsizetype start = 0;
        while (start < text.size()) {
            ++lineNumber;
            // Lines are cut before decoding, which works because no byte of a longer UTF-8
            // character equals a line feed. A last line without one ends where the text does;
            // start then lies past the size and the loop stops.
            qsizetype end = text.indexOf('\n', start);
            if (end < 0)
                end = text.size();
            QByteArrayView line = text.sliced(start, end - start);
            if (line.endsWith('\r'))
                line.chop(1);
            readLine(line, lineNumber);
            start = end + 1;
        }
        finishSection(lineNumber + 1);
        if (!m_formatSeen)
            refuse(Kind::MissingKey, lineNumber + 1, Key::format);
        return m_record;
    }

private:
    void readLine(QByteArrayView bytes, int line)
    {
        // Stateless makes a character cut off at the end of the line an error instead of keeping
        // it for a next call. The decoding happens when the result becomes a QString, so
        // hasError() can be asked only after that.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString decoded = decoder(bytes);
        if (decoder.hasError())
            refuse(Kind::NotText, line);
        // Applies inside quotes too: control characters other than a tab must come as escapes,
        // which unquote() turns back later.
        for (const QChar c : decoded) {
            if ((c.unicode() < 0x20 && c != u'\t') || c.unicode() == 0x7F)
                refuse(Kind::NotText, line);
        }
        const QStringView text = QStringView(decoded).trimmed();
        if (text.isEmpty() || text.startsWith(u'#'))
            return;
        if (text.startsWith(u'[') && text.endsWith(u']')) {
            const QString name = text.sliced(1, text.size() - 2).trimmed().toString();
            if (name != sheetSection)
                refuse(Kind::UnknownSection, line, name);
            if (!m_formatSeen)
                refuse(Kind::FormatFirst, line);
            startSheet(line);
            return;
        }
        // The first equals sign splits the line, so a value may hold more of them: file = a=b.png
        // gives a=b.png. Index 0 means an empty key, refused like a missing sign.
        const qsizetype equals = text.indexOf(u'=');
        if (equals <= 0)
            refuse(Kind::NoEquals, line);
        const QString key = text.first(equals).trimmed().toString();
        const QString value = unquote(text.sliced(equals + 1).trimmed(), key, line);
        // With the format known before anything else, a newer record is refused for its number and
        // not for some later key that this reader does not know.
        if (!m_formatSeen && key != Key::format)
            refuse(Kind::FormatFirst, line);
        if (m_seen.contains(key))
            refuse(Kind::RepeatedKey, line, key);
        m_seen.append(key);
        if (m_inSheet)
            sheetKey(key, value, line);
        else
            recordKey(key, value, line);
    }

    void recordKey(const QString &key, const QString &value, int line)
    {
        if (key == Key::format) {
            if (!isDecimal(value, 9) || value.toInt() < 1)
                refuse(Kind::BadFormat, line);
            if (value.toInt() > WorkRecord::format)
                refuse(Kind::NewerFormat, line, value);
            m_formatSeen = true;
        } else if (key == Key::picture) {
            m_record.picture = path(value, key, line);
        } else if (key == Key::cells) {
            m_record.cellFile = path(value, key, line);
        } else if (key == Key::language) {
            if (value != QLatin1StringView("hu") && value != QLatin1StringView("en"))
                refuse(Kind::BadLanguage, line, key);
            m_record.languageIndex = value == QLatin1StringView("en") ? 1 : 0;
        } else if (key == Key::tileWidth) {
            m_record.tileSize.setWidth(sizeValue(value, key, line));
        } else if (key == Key::tileHeight) {
            m_record.tileSize.setHeight(sizeValue(value, key, line));
        } else if (key == Key::gridWidth) {
            m_record.gridSize.setWidth(sizeValue(value, key, line));
        } else if (key == Key::gridHeight) {
            m_record.gridSize.setHeight(sizeValue(value, key, line));
        } else if (key == Key::background) {
            m_record.background = colourValue(value, key, line);
        } else if (key == Key::transparentColour) {
            m_record.transparentColour = colourValue(value, key, line);
        } else {
            refuse(Kind::UnknownKey, line, key);
        }
    }

    void sheetKey(const QString &key, const QString &value, int line)
    {
        // There is a last sheet, because startSheet() sets m_inSheet only after adding one.
        RecordedSheet &sheet = m_record.sheets.back();
        if (key == Key::file) {
            sheet.file = path(value, key, line);
        } else if (key == Key::transparent) {
            sheet.transparent = flagValue(value, key, line);
        } else if (key == Key::top) {
            // A place in the column, which is at most 255 sheets of 65535 pixels and their gaps.
            if (!isDecimal(value, 8))
                refuse(Kind::BadPlace, line, key);
            sheet.top = value.toInt();
        } else if (key == Key::margin) {
            sheet.margin = gapValue(value, key, line);
        } else if (key == Key::spacing) {
            sheet.spacing = gapValue(value, key, line);
        } else {
            refuse(Kind::UnknownKey, line, key);
        }
    }

    QString path(const QString &value, const QString &key, int line) const
    {
        // An empty value would resolve to the folder itself. Otherwise this undoes recordedPath():
        // with the folder /maps/work, ../a.png becomes /maps/a.png, and an absolute path keeps its
        // place.
        if (value.isEmpty())
            refuse(Kind::BadPath, line, key);
        return QDir::cleanPath(QDir(m_folder).absoluteFilePath(value));
    }

    void startSheet(int line)
    {
        // The part before must be checked first, since finishSection() goes by m_inSheet and
        // m_seen, which change below. Clearing m_seen lets each sheet have its own "file" key.
        finishSection(line);
        // Tested before the sheet is added, so 255 sections pass and the 256th is refused.
        if (int(m_record.sheets.size()) == WorkRecord::maximumSheets)
            refuse(Kind::TooManySheets, line);
        m_record.sheets.emplace_back();
        m_inSheet = true;
        m_seen.clear();
    }

    // The part read so far holds every key it must; line is where it ends.
    void finishSection(int line)
    {
        // Leaves the fault to read(), which then names the format line as missing and not the
        // first of the other keys.
        if (!m_formatSeen)
            return;
        if (!m_inSheet) {
            if (m_recordDone)
                return;
            for (const QString *key : requiredRecordKeys) {
                if (!m_seen.contains(*key))
                    refuse(Kind::MissingKey, line, *key);
            }
            m_recordDone = true;
            return;
        }
        for (const QString *key : requiredSheetKeys) {
            if (!m_seen.contains(*key))
                refuse(Kind::MissingKey, line, *key);
        }
    }

    QString m_folder;
    WorkRecord m_record;
    QStringList m_seen; // the keys of the part being read
    bool m_formatSeen = false;
    bool m_inSheet = false;
    bool m_recordDone = false;
};

} // namespace

QString WorkRecordError::message(std::uint8_t languageIndex) const
{
    const auto reason = [&](TextId id) { return text(id, languageIndex); };
    QString why;
    switch (kind) {
    case Kind::TooLarge:
        why = reason(TextId::RecordTooLarge);
        break;
    case Kind::NotText:
        why = reason(TextId::RecordNotText);
        break;
    case Kind::NoEquals:
        why = reason(TextId::RecordNoEquals);
        break;
    case Kind::UnknownSection:
        why = reason(TextId::RecordUnknownSection).arg(detail);
        break;
    case Kind::UnknownKey:
        why = reason(TextId::RecordUnknownKey).arg(detail);
        break;
    case Kind::RepeatedKey:
        why = reason(TextId::RecordRepeatedKey).arg(detail);
        break;
    case Kind::MissingKey:
        why = reason(TextId::RecordMissingKey).arg(detail);
        break;
    case Kind::FormatFirst:
        why = reason(TextId::RecordFormatFirst);
        break;
    case Kind::BadFormat:
        why = reason(TextId::RecordBadFormat);
        break;
    case Kind::NewerFormat:
        // The detail is digits only for this kind, so the second arg() finds no place marker in it
        // and fills the one meant for the format.
        why = reason(TextId::RecordNewerFormat).arg(detail).arg(WorkRecord::format);
        break;
    case Kind::BadNumber:
        why = reason(TextId::RecordBadNumber).arg(detail);
        break;
    case Kind::BadPlace:
        why = reason(TextId::RecordBadPlace).arg(detail);
        break;
    case Kind::BadGap:
        why = reason(TextId::RecordBadGap).arg(detail).arg(SheetGrid::largestGap);
        break;
    case Kind::BadColour:
        why = reason(TextId::RecordBadColour).arg(detail);
        break;
    case Kind::BadFlag:
        why = reason(TextId::RecordBadFlag).arg(detail);
        break;
    case Kind::BadLanguage:
        why = reason(TextId::RecordBadLanguage);
        break;
    case Kind::BadPath:
        why = reason(TextId::RecordBadPath).arg(detail);
        break;
    case Kind::TooManySheets:
        why = reason(TextId::RecordTooManySheets).arg(WorkRecord::maximumSheets);
        break;
    }
    // The line number goes in before the reason is appended, so a key or section name from the
    // file that contains %1 is shown unchanged.
    return text(TextId::RecordLine, languageIndex).arg(line) + why;
}

// Takes the values unchecked: read() accepts the text again only with sizes from 1 to 65535, gaps
// up to SheetGrid::largestGap and at most 255 sheets.
QByteArray WorkRecordText::write(const WorkRecord &record, const QString &folder)
{
    QString text = QStringLiteral("# Platko work record: the files and settings around a map picture.\n");
    addLine(text, Key::format, QString::number(WorkRecord::format));
    addLine(text, Key::picture, textValue(recordedPath(record.picture, folder)));
    // read() refuses an empty path, so the key is left out instead, and cellFile then keeps its
    // empty default in reading.
    if (!record.cellFile.isEmpty())
        addLine(text, Key::cells, textValue(recordedPath(record.cellFile, folder)));
    addLine(text, Key::language, record.languageIndex == 1 ? QStringLiteral("en") : QStringLiteral("hu"));
    addLine(text, Key::tileWidth, QString::number(record.tileSize.width()));
    addLine(text, Key::tileHeight, QString::number(record.tileSize.height()));
    addLine(text, Key::gridWidth, QString::number(record.gridSize.width()));
    addLine(text, Key::gridHeight, QString::number(record.gridSize.height()));
    addLine(text, Key::background, colourText(record.background));
    addLine(text, Key::transparentColour, colourText(record.transparentColour));
    for (const RecordedSheet &sheet : record.sheets) {
        text += QStringLiteral("\n[") + sheetSection + QStringLiteral("]\n");
        addLine(text, Key::file, textValue(recordedPath(sheet.file, folder)));
        addLine(text, Key::transparent, sheet.transparent ? QStringLiteral("yes") : QStringLiteral("no"));
        addLine(text, Key::top, QString::number(sheet.top));
        // A sheet without a grid is written as before the grid was kept, so
        // that such a record reads as it did.
        if (sheet.margin != 0)
            addLine(text, Key::margin, QString::number(sheet.margin));
        if (sheet.spacing != 0)
            addLine(text, Key::spacing, QString::number(sheet.spacing));
    }
    return text.toUtf8();
}

WorkRecordText::Result WorkRecordText::read(const QByteArray &text, const QString &folder)
{
    // Only a Refusal becomes a result; other exceptions pass to the caller. The partly filled
    // record goes away with the Reader.
    try {
        return Reader(folder).read(text);
    } catch (const Refusal &refusal) {
        return refusal.error;
    }
}

void WorkRecordText::save(const WorkRecord &record, const QString &path)
{
    FileReplacement file(path);
    // The folder is the record's own, as in load(), so relative paths lead back to the same files.
    // The commit comes last, so an exception before it leaves it undone.
    writeAll(file.device(), write(record, QFileInfo(path).absolutePath()), QStringLiteral("the work record"));
    file.commit();
}

WorkRecordText::Result WorkRecordText::load(const QString &path)
{
    InputFile file(path);
    file.openForReading();
    // Asks for one byte over the limit, 4194305, so that a file that is too large shows by its
    // size without being read whole.
    const QByteArray text = file.read(largestRecord + 1);
    // Comes before the parsing, as a read that broke off could otherwise pass for a shorter
    // record.
    if (file.error() != QFileDevice::NoError)
        throw PlatformError(
            QStringLiteral("Cannot read \"%1\": %2").arg(QDir::toNativeSeparators(path), file.errorString()));
    if (text.size() > largestRecord)
        return WorkRecordError{Kind::TooLarge, 1, {}};
    return read(text, QFileInfo(path).absolutePath());
}

QString workRecordFileNameFor(const QString &picturePath)
{
    const QFileInfo picture(picturePath);
    // Only the last extension is replaced: town.v2.bmp gives town.v2.platko. Pictures that differ
    // only in that extension share one record name.
    return picture.dir().filePath(picture.completeBaseName() + u'.' + recordSuffix);
}

bool isWorkRecordFileName(const QString &path)
{
    // Compares what follows the last dot, in either case: TOWN.PLATKO is a record, while a file
    // named just platko has no suffix and is not.
    return QFileInfo(path).suffix().compare(recordSuffix, Qt::CaseInsensitive) == 0;
}
