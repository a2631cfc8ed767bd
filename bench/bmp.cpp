// Saving the picture as BMP.
#include "paths.h"

#include "progresscost.h"
#include "samples.h"
#include "settings/bmpwriter.h"
#include "settings/picturesaver.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>

// Times three ways of writing the same number of pixels for each side: PictureSaver, a plain write
// and Qt. It then measures what reporting progress adds to the first.
void measureBmpSave(std::vector<TableRow> &rows, const QTemporaryDir &dir)
{
    const QList<int> sides = smoke ? QList<int>{256} : QList<int>{4096, 16384};
    for (const int side : sides) {
        progress(QStringLiteral("BMP save %1").arg(square(side)));
        const QImage picture = patternedPicture(side, side);
        const QString ours = dir.filePath(QStringLiteral("ours.bmp"));
        const QString qts = dir.filePath(QStringLiteral("qt.bmp"));
        const QString plain = dir.filePath(QStringLiteral("plain.bin"));
        const qint64 bytes = BmpWriter::fileBytes(side, side);
        // The picture's own rows stand in for the file's bytes: as many, and already in memory.
        QByteArray header(BmpWriter::headerSize, '\0');
        // The three ways take turns, so a slow spell of the disk does not fall on one alone. The
        // medians come back in the order of the list: ours, plain, Qt.
        const std::vector<double> times = medianSecondsInTurns(
            {{[&] { PictureSaver::save(picture, ours); }},
             {[&] {
                 // The header's length is taken off the pixel bytes, so header and pixels together
                 // make exactly as many bytes as the BMP file.
                 writeOnce(plain, reinterpret_cast<const char *>(picture.constBits()), bytes - header.size(), header);
             }},
             {[&] {
                 // QSaveFile writes to a temporary file and renames it on commit, so the commit
                 // belongs to the timed work.
                 QSaveFile file(qts);
                 if (!file.open(QIODevice::WriteOnly) || !picture.save(&file, "BMP") || !file.commit())
                     qFatal("Qt cannot save the picture");
             }}},
            slow());
        const double oursTime = times[0];
        const double plainTime = times[1];
        const double qtTime = times[2];
        // A file of the wrong size would make the times meaningless, so this is checked before a
        // row is added.
        if (QFileInfo(ours).size() != bytes)
            qFatal("the BMP file has the wrong size");
        const double ratio = oursTime / plainTime;
        rows.push_back({QStringLiteral("BMP save"), QStringLiteral("%1 canvas").arg(square(side)),
                        milliseconds(oursTime),
                        QStringLiteral("one buffered write of %1").arg(megabytes(double(bytes))),
                        milliseconds(plainTime), ratio, QStringLiteral("≤ 1.5"), ratio <= 1.5});
        rows.push_back({QStringLiteral("BMP save"), QStringLiteral("%1 canvas").arg(square(side)),
                        milliseconds(oursTime), QStringLiteral("QImage::save to BMP"), milliseconds(qtTime),
                        oursTime / qtTime, QStringLiteral("< 1"), oursTime < qtTime});
        // The largest side gets 7 and the smaller ones 31, as each save there writes sixteen times
        // the pixels of a 4096 canvas.
        measureSaveProgressCost(rows, QStringLiteral("BMP save"), QStringLiteral("%1 canvas").arg(square(side)),
                                side > 4096 ? 7 : 31, [&](Progress *progress) {
                                    if (!PictureSaver::save(picture, ours, progress))
                                        qFatal("the BMP save was cancelled");
                                });
        // Removed within the loop, so the files of one side do not take up room while the next is
        // measured.
        QFile::remove(ours);
        QFile::remove(qts);
        QFile::remove(plain);
    }
}
