// Opening a big map: time beside Qt's read, and its peak memory.
#include "paths.h"

#include "editorsteps.h"
#include "freezes.h"
#include "platform/bitmap.h"
#include "residentmemory.h"
#include "samples.h"
#include "support/editorwindow.h"

#include <QElapsedTimer>
#include <QFile>
#include <QImageReader>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <thread>
#include <unistd.h>

namespace {

// Waits, the events handled, until the resident memory has stayed the same
// for a second: the worker that keeps the old map for undo grows it until it
// is done, and then gives the old picture back.
void waitUntilResidentSettles()
{
    QElapsedTimer still;
    QElapsedTimer total;
    still.start();
    total.start();
    qint64 last = residentBytes();
    while (still.elapsed() < 1000 && total.elapsed() < 120000) {
        QApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const qint64 now = residentBytes();
        if (std::abs(now - last) > (qint64(1) << 20)) {
            last = now;
            still.restart();
        }
    }
}

// The resident bytes at the start of an opening and its peak, from a child process.
std::pair<double, double> openingMemory(const QString &before, int beforeSide, const QString &after, int afterSide)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--open-memory-child"), before, QString::number(beforeSide), after,
                 QString::number(afterSide)});
    if (!child.waitForFinished(600000) || child.exitCode() != 0)
        qFatal("the opening memory case failed");
    const QList<QByteArray> figures = child.readAllStandardOutput().trimmed().split(' ');
    return {figures.value(0).toDouble(), figures.value(1).toDouble()};
}

} // namespace

// Runs in a process of its own: the map at before opened through Ctrl+O, then
// the one at after; prints the resident bytes before the second opening and
// the peak from there until the old map is kept for undo. The peak is read
// with the window still open, since closing it frees the new map.
int openMemoryChild(const QString &before, int beforeSide, const QString &after, int afterSide)
{
    EditorWindow editor;
    openThroughCtrlO(editor, before, beforeSide);
    waitUntilResidentSettles();
    resetPeakResident();
    const qint64 atStart = residentBytes();
    openThroughCtrlO(editor, after, afterSide);
    if (!editor.history().canUndo())
        qFatal("the opening was not kept for undo");
    waitUntilResidentSettles();
    std::printf("%lld %lld\n", static_cast<long long>(atStart), static_cast<long long>(peakResidentBytes()));
    return 0;
}

void measureBigOpens(std::vector<TableRow> &rows, const QTemporaryDir &dir)
{
    const int side = smoke ? 1024 : 16384;
    const int small = 256;
    const int rounds = smoke ? 1 : 5;
    progress(QStringLiteral("big map openings %1").arg(square(side)));
    const QString smallMap = writeNoisePicture(dir, QStringLiteral("small.bmp"), small, 5);
    const QString firstBmp = writeNoisePicture(dir, QStringLiteral("open1.bmp"), side, 6);
    const QString secondBmp = writeNoisePicture(dir, QStringLiteral("open2.bmp"), side, 7);
    const QString firstPng = writeNoisePicture(dir, QStringLiteral("open1.png"), side, 8);
    const QString secondPng = writeNoisePicture(dir, QStringLiteral("open2.png"), side, 9);
    const QString png = QStringLiteral("%1 PNG of noise").arg(square(side));

    // Opening the PNG, beside Qt's bare read of the same file, in turns.
    {
        EditorWindow editor;
        FreezeWatch watch(*editor.window);
        openThroughCtrlO(editor, firstPng, side);
        SeenMedians opened;
        std::vector<double> qtReads;
        for (int round = 0; round < rounds; ++round) {
            const QString &path = round % 2 == 0 ? secondPng : firstPng;
            opened.rounds.push_back(watch.during([&] { openThroughCtrlO(editor, path, side); }));
            const auto start = std::chrono::steady_clock::now();
            QImageReader reader(path);
            const QImage read = reader.read();
            if (read.size() != QSize(side, side))
                qFatal("Qt did not read the PNG");
            touchMemory(read.constBits());
            qtReads.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }
        std::ranges::sort(qtReads);
        const double openTime = opened.median(&FreezeWatch::Seen::seconds);
        const double qtRead = qtReads[qtReads.size() / 2];
        rows.push_back({QStringLiteral("big map"), QStringLiteral("%1 opened through Ctrl+O over another").arg(png),
                        milliseconds(openTime), QStringLiteral("QImageReader::read of the file"), milliseconds(qtRead),
                        openTime / qtRead, QStringLiteral("≤ 1"), openTime <= qtRead});
        addFreezeRows(rows, QStringLiteral("big map"), QStringLiteral("%1 opened").arg(png), opened);
    }

    // The peak memory of one opening over where it started, each in a process
    // of its own: over a small map, against the canvas it makes; over another
    // big one, whose picture the history keeps for undo, against the canvas
    // and the old picture both at 3 bytes a pixel.
    const double canvas = double(rowBytes24(side)) * side;
    for (const auto &[format, first, second] : {std::tuple{QStringLiteral("BMP"), firstBmp, secondBmp},
                                                std::tuple{QStringLiteral("PNG"), firstPng, secondPng}}) {
        progress(QStringLiteral("opening memory %1 %2").arg(square(side), format));
        const QString what = QStringLiteral("%1 %2 of noise opened through Ctrl+O").arg(square(side), format);
        const auto [smallStart, smallPeak] = openingMemory(smallMap, small, first, side);
        const double overSmall = (smallPeak - smallStart) / canvas;
        rows.push_back({QStringLiteral("memory"),
                        QStringLiteral("peak RSS − start: %1 over a %2 map").arg(what, square(small)),
                        megabytes(smallPeak - smallStart), QStringLiteral("the canvas at 3 B/px"), megabytes(canvas),
                        overSmall, QStringLiteral("≤ 1.25"), overSmall <= 1.25});
        const auto [bigStart, bigPeak] = openingMemory(second, side, first, side);
        const double overBig = (bigPeak - bigStart) / (2 * canvas);
        rows.push_back({QStringLiteral("memory"),
                        QStringLiteral("peak RSS − start: %1 over another, kept for undo").arg(what),
                        megabytes(bigPeak - bigStart), QStringLiteral("the canvas + the old picture, at 3 B/px"),
                        megabytes(2 * canvas), overBig, QStringLiteral("≤ 1.25"), overBig <= 1.25});
    }
    for (const QString &path : {smallMap, firstBmp, secondBmp, firstPng, secondPng})
        QFile::remove(path);
}
