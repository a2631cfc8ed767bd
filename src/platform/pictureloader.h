#pragma once

#include "inputfile.h"
#include "platformerror.h"

#include <QImage>
#include <QSize>
#include <QStringList>

#include <cstdint>
#include <optional>

class Progress;
class QIODevice;

/// The words of the file dialogs' filters that a language says its own way;
/// the formats' own names (PNG's, JPEG's and the like) are the same in all.
struct PictureFilterWords
{
    QString pictures = QStringLiteral("Graphic");
    QString allFiles = QStringLiteral("All files");
    QString bitmaps = QStringLiteral("Bitmaps");
    QString cursor = QStringLiteral("Cursor");
    QString icon = QStringLiteral("Icon");
    QString macIcon = QStringLiteral("Mac OS X Icon");
};

/// The name filters for an open-picture dialog: every supported format
/// together, then each format by itself, then all files.
QStringList pictureNameFilters(const PictureFilterWords &words = {});

/// The same filters for opening a map's picture, with BMP, the format maps
/// are saved in, offered first.
QStringList mapPictureNameFilters(const PictureFilterWords &words = {});

/// The filter that shows every file.
QString allFilesFilter(const PictureFilterWords &words = {});

/// Why a picture file was not read, with what its message names.
struct PictureRefusal
{
    enum class Kind {
        CannotOpen, // reason: the system's
        NotRegularFile, // fileKind: what the name stands for
        UnknownExtension, // reason: the extension, without its dot
        UnknownContent, // a name without extension, of no supported format
        TooWideOrHigh, // size
        TooLarge, // size and mebibytes, the memory it would take
        Damaged, // reason: the decoder's own, in English
        NoMemory,
    };

    Kind kind = Kind::Damaged;
    QString name; // the file, as the user chose it
    QString reason;
    QSize size;
    std::int64_t mebibytes = 0;
    FileKind fileKind = FileKind::Other;

    bool operator==(const PictureRefusal &) const = default;
};

/// The error raised for a picture that cannot be read. Its message is in
/// English; the editor shows the refusal in the interface's language.
class PictureError : public PlatformError
{
public:
    explicit PictureError(PictureRefusal refusal);
    const PictureRefusal &refusal() const { return m_refusal; }

private:
    PictureRefusal m_refusal;
};

/// What a reading does with a picture's alpha channel: a map's picture drops
/// it, a tile sheet keeps it to be laid over the map.
enum class AlphaChannel { Dropped, Kept };

/// A picture as the editor keeps every picture it reads, in pictureFormat with
/// the padding of its rows 0, as newPicture makes them. Alpha is dropped
/// without blending, so a partly or fully transparent pixel keeps the colour
/// it stores; when it is kept, a picture with an alpha channel comes in
/// alphaPictureFormat instead. A picture already so is returned as it is. A
/// null picture when the memory cannot be had.
QImage toPictureFormat(const QImage &picture, AlphaChannel alpha = AlphaChannel::Dropped);

/// Reads a picture file, as toPictureFormat gives it. The file must be a
/// regular one (InputFile::openForReading). The format follows the
/// file name's extension, letter case aside; a name without extension is
/// recognised by its content among the same formats. Every format but XPM
/// and animated WebP is decoded by a reader of its own (picturedecoders.h)
/// straight into the 24-bit picture; those two by Qt's. Raises a PictureError when the file cannot be read, its
/// extension names no supported format, its data is damaged, or the picture
/// is wider or higher than largestPictureSide or would take more memory than
/// pictureAllocationLimitMiB; a size the header tells is checked before the
/// picture is decoded. A PNG's alpha channel or transparent colour, and the
/// alpha of the formats Qt reads, are kept when alpha says so.
QImage loadPictureFile(const QString &path, AlphaChannel alpha = AlphaChannel::Dropped);

/// loadPictureFile(path) on a worker thread, while progress
/// shows the reading as busy with a button to cancel it; nothing once the user
/// cancels, and the reading stops at its next row or read of the file. The
/// errors of loadPictureFile are raised here.
std::optional<QImage> loadPictureFileInBackground(const QString &path, Progress &progress,
                                                  AlphaChannel alpha = AlphaChannel::Dropped);

/// loadPictureFile for data that is already open: extension chooses the format
/// as the file name's would, and name stands for the file in error messages.
QImage loadPicture(QIODevice &device, const QString &extension, const QString &name,
                   AlphaChannel alpha = AlphaChannel::Dropped);

/// The most memory a decoder may take for one picture; a file whose header
/// claims more is refused before decoding.
inline constexpr int pictureAllocationLimitMiB = 2048;

/// The widest and highest picture that can be loaded: the column of pictures
/// and the picked tile keep positions within a picture in 16 bits.
inline constexpr int largestPictureSide = 65535;

/// Applies pictureAllocationLimitMiB to Qt's image reader; call once at start.
void applyPictureAllocationLimit();
