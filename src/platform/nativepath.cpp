/*
 * Converts file names between raw bytes and QString so that bytes which are not UTF-8 survive the
 * round trip. pathFromNative escapes such bytes one by one, and nativePath undoes it.
 */
#include "nativepath.h"

#include <QFile>

#include <algorithm>

namespace {

// Bytes 0x80 to 0xFF map onto this range in order: 0xFF becomes 0xDCFF.
constexpr char16_t firstEscape = 0xDC80;
constexpr char16_t lastEscape = 0xDCFF;

// The length of the UTF-8 sequence that byte begins, or 1 for a byte that
// begins none.
qsizetype sequenceLength(unsigned char byte)
{
    if (byte >= 0xC2 && byte <= 0xDF)
        return 2;
    if (byte >= 0xE0 && byte <= 0xEF)
        return 3;
    if (byte >= 0xF0 && byte <= 0xF4)
        return 4;
    return 1;
}

} // namespace

QString pathFromNative(const QByteArray &bytes)
{
    QString path;
    path.reserve(bytes.size());
    qsizetype at = 0;
    while (at < bytes.size()) {
        const auto byte = static_cast<unsigned char>(bytes[at]);
        const QByteArrayView sequence =
            QByteArrayView(bytes).sliced(at).first(std::min(sequenceLength(byte), bytes.size() - at));
        // A sequence that is cut short or malformed costs only its first byte, and decoding tries
        // again at the next. E2 82 41 gives U+DCE2, U+DC82 and "A".
        if (byte < 0x80 || (sequence.size() > 1 && sequence.isValidUtf8())) {
            path.append(QString::fromUtf8(sequence));
            at += sequence.size();
        } else {
            path.append(QChar(char16_t(firstEscape + (byte - 0x80))));
            ++at;
        }
    }
    return path;
}

QByteArray nativePath(const QString &path)
{
    QByteArray bytes;
    bytes.reserve(path.size());
    qsizetype decoded = 0; // where the text not yet converted begins
    for (qsizetype at = 0; at < path.size(); ++at) {
        const char16_t unit = path.at(at).unicode();
        // The low half of a real pair can fall in the escape range: U+1F480 is D83D DC80. Stepping
        // over both halves keeps it from being taken for an escaped byte.
        if (QChar::isHighSurrogate(unit) && at + 1 < path.size() && path.at(at + 1).isLowSurrogate()) {
            ++at;
            continue;
        }
        if (unit < firstEscape || unit > lastEscape)
            continue;
        // Text before the escape is converted in one run, then the escape becomes its single byte.
        bytes.append(QStringView(path).sliced(decoded, at - decoded).toUtf8());
        bytes.append(char(unit - firstEscape + 0x80));
        decoded = at + 1;
    }
    bytes.append(QStringView(path).sliced(decoded).toUtf8());
    return bytes;
}

bool qtReachesPath(const QString &path)
{
    return nativePath(path) == QFile::encodeName(path);
}
