// Reading each format: time beside ImageMagick's convert, and peak memory.
#include "paths.h"

#include "platform/bitmap.h"
#include "platform/pictureloader.h"
#include "residentmemory.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

// A picture of smooth colours with some noise, which every format's writer
// compresses about as it would a photograph or a painted sheet.
QImage formatPicture(int width, int height)
{
    QImage picture = newPicture(width, height, Written::Whole);
    // The fixed start makes the noise, and so the picture, the same in every run.
    quint32 state = 12345;
    for (int y = 0; y < height; ++y) {
        uchar *row = picture.scanLine(y);
        for (int x = 0; x < width; ++x, row += 3) {
            state = state * 1664525u + 1013904223u;
            // The top four bits give 0 to 15, so the noise runs from -8 to 7.
            const int noise = int(state >> 28) - 8;
            // Clamped before it is narrowed to a byte: at x = 0 a noise of -8 gives 0, where the
            // bare cast would wrap round to 248.
            row[0] = uchar(std::clamp(x * 255 / width + noise, 0, 255));
            row[1] = uchar(std::clamp(y * 255 / height + noise, 0, 255));
            // The division drops its remainder before the doubling, so this ramp climbs in steps
            // of two: halfway, where x + y is half of width + height, it is 63 * 2 = 126 before
            // the noise.
            row[2] = uchar(std::clamp((x + y) * 127 / (width + height) * 2 + noise, 0, 255));
        }
    }
    return picture;
}

} // namespace

// Runs in a process of its own: prints the resident bytes before the reading
// and the peak during it.
int formatMemoryChild(const QString &path)
{
    // The reset comes before the first figure and before the reading, so that the peak does not
    // include the process's start-up.
    resetPeakResident();
    const qint64 atStart = residentBytes();
    const QImage picture = loadPictureFile(path);
    touchMemory(picture.constBits());
    // measureFormats splits this line at its one space and takes the first figure as the start and
    // the second as the peak, so nothing else may go to stdout.
    std::printf("%lld %lld\n", static_cast<long long>(atStart), static_cast<long long>(peakResidentBytes()));
    return 0;
}

// For each format, saves a generated picture, has convert turn it into that format, times our
// loader against convert on the same file, then starts this program again to measure the memory of
// one reading. Without convert on the path it adds no rows.
void measureFormats(std::vector<TableRow> &rows, const QTemporaryDir &dir)
{
    if (QStandardPaths::findExecutable(QStringLiteral("convert")).isEmpty()) {
        progress(QStringLiteral("formats: ImageMagick's convert is missing, left out"));
        return;
    }
    // The anymap at the size of a large camera's photograph; the others at a
    // size ImageMagick writes in a few seconds.
    struct Format
    {
        const char *name;
        QStringList options;
        QSize size;
    };
    const QSize photo = smoke ? QSize(730, 547) : QSize(7296, 5472);
    const QSize other = smoke ? QSize(512, 384) : QSize(4096, 3072);
    const std::vector<Format> formats = {
        {"ppm", {}, photo},
        {"tga", {QStringLiteral("-compress"), QStringLiteral("RLE")}, other},
        {"tif", {QStringLiteral("-compress"), QStringLiteral("LZW")}, other},
        {"jpg", {QStringLiteral("-quality"), QStringLiteral("90")}, other},
        {"gif", {QStringLiteral("-colors"), QStringLiteral("256")}, other},
        {"webp", {QStringLiteral("-quality"), QStringLiteral("80")}, other},
    };
    const int rounds = smoke ? 1 : 3;
    for (const Format &format : formats) {
        const QString name = QString::fromLatin1(format.name);
        progress(QStringLiteral("reading %1 %2").arg(name.toUpper(), square(format.size.width())));
        const QString source = dir.filePath(QStringLiteral("format-source.ppm"));
        // The ending tells convert which format to write, as in format.tga.
        const QString path = dir.filePath(QStringLiteral("format.") + name);
        if (!formatPicture(format.size.width(), format.size.height()).save(source))
            qFatal("cannot write %s", qPrintable(source));
        if (QProcess::execute(QStringLiteral("convert"), QStringList{source} + format.options + QStringList{path}) != 0)
            qFatal("ImageMagick cannot write %s", qPrintable(path));
        QFile::remove(source);

        // The loaded picture is a temporary that lives until touchMemory returns, so the time
        // covers both reading it and freeing it.
        const auto ours = [&path] { touchMemory(loadPictureFile(path).constBits()); };
        const auto theirs = [&path] {
            // The null: output throws the decoded picture away, so convert writes no file; its
            // time does include starting a process.
            if (QProcess::execute(QStringLiteral("convert"), {path, QStringLiteral("null:")}) != 0)
                qFatal("ImageMagick cannot read %s", qPrintable(path));
        };
        ours(); // a warm page cache for both
        const std::vector<double> medians = interleavedMedians({ours, theirs}, rounds);
        const QString what =
            QStringLiteral("%1 %2 x %3 read").arg(name.toUpper()).arg(format.size.width()).arg(format.size.height());
        rows.push_back({QStringLiteral("formats"), what, milliseconds(medians[0]),
                        QStringLiteral("ImageMagick's convert FILE null:"), milliseconds(medians[1]),
                        medians[0] / medians[1], QStringLiteral("≤ 1"), medians[0] <= medians[1]});

        // A fresh process keeps the pictures handled here out of the peak. Its stderr is passed
        // on, which leaves stdout for the two figures.
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--format-memory-child"), path});
        if (!child.waitForFinished(600000) || child.exitCode() != 0)
            qFatal("the format memory case failed");
        const QList<QByteArray> figures = child.readAllStandardOutput().trimmed().split(' ');
        // The growth is judged against the pixels alone: 4096 x 3072 at 3 bytes is 36 MB, so the
        // limit of 1.25 allows a growth of 45 MB.
        const double picture = double(rowBytes24(format.size.width())) * format.size.height();
        const double over = (figures.value(1).toDouble() - figures.value(0).toDouble()) / picture;
        rows.push_back({QStringLiteral("memory"), QStringLiteral("peak RSS − start: %1").arg(what),
                        megabytes(figures.value(1).toDouble() - figures.value(0).toDouble()),
                        QStringLiteral("the picture at 3 B/px"), megabytes(picture), over, QStringLiteral("≤ 1.25"),
                        over <= 1.25});
        QFile::remove(path);
    }
}
