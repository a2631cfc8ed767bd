// The peak memory of a large map with pictures.
#include "paths.h"

#include "editorsteps.h"
#include "residentmemory.h"
#include "samples.h"
#include "support/editorwindow.h"

#include <QProcess>
#include <QTemporaryDir>

namespace {

struct MemoryCase
{
    int canvas;
    int pictures;
    int pictureSide;
};

// Parent and child both call this, so they must agree on smoke: one sets up the work and the other
// works out the bytes it should take.
MemoryCase memoryCase()
{
    return smoke ? MemoryCase{2048, 2, 256} : MemoryCase{16384, 10, 1024};
}

} // namespace

// Runs in a process of its own, so that the peak belongs to this work alone.
int memoryChild(const QString &picturePath)
{
    const MemoryCase work = memoryCase();
    EditorWindow editor;
    // Events from opening the window are handled before the start figure is taken, so their memory
    // is not charged to the map.
    QApplication::processEvents();
    const qint64 atStart = peakResidentBytes();
    resizeCanvas(editor, work.canvas, work.canvas);
    enterSize(editor, "racsszErtek", 8, true);
    enterSize(editor, "racsmErtek", 8, true);
    QTest::mouseClick(editor.control("racsmutatoGomb"), Qt::LeftButton);
    // A background colour puts every pixel of the canvas in memory.
    editor.dialogs.colourAnswers.emplace_back(QColor(40, 120, 60));
    QTest::mouseClick(editor.control("htszinGomb"), Qt::LeftButton);
    QApplication::processEvents();
    for (int i = 0; i < work.pictures; ++i) {
        // One file serves for all the pictures, and each adding must still count as a picture of
        // its own, 10 in the full run.
        editor.addPicture(picturePath);
        QApplication::processEvents();
    }
    if (!editor.state().grid.gridVisible() || editor.state().sources.imageCount() != work.pictures
        || editor.map().cellValues().columns() != work.canvas / 8)
        qFatal("the memory case was not set up");
    // The parent splits this output at the space and takes the start figure first, so nothing else
    // may come before it on standard output.
    std::printf("%lld %lld\n", static_cast<long long>(atStart), static_cast<long long>(peakResidentBytes()));
    return 0;
}

void measureMemory(std::vector<TableRow> &rows, const QTemporaryDir &dir)
{
    const MemoryCase work = memoryCase();
    progress(QStringLiteral("memory"));
    const QString picture = writeTileSheet(dir, QStringLiteral("memory.png"), work.pictureSide, "png");
    QProcess child;
    // The child's messages go straight to this process's standard error, which leaves standard
    // output to the two figures.
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QStringList arguments{QStringLiteral("--memory-child"), picture};
    if (smoke)
        arguments.append(QStringLiteral("--smoke"));
    child.start(QCoreApplication::applicationFilePath(), arguments);
    // The wait gives up after two minutes, and also fails when the child could not be started.
    if (!child.waitForFinished(120000) || child.exitCode() != 0)
        qFatal("the memory case failed");
    const QList<QByteArray> figures = child.readAllStandardOutput().trimmed().split(' ');
    const double atStart = figures.value(0).toDouble();
    const double peak = figures.value(1).toDouble();
    // The full run expects 805306368 bytes of canvas, 31457280 of pictures and 4194304 of cells,
    // one byte for each of 2048 x 2048: 840957952 in all.
    const double canvas = double(work.canvas) * work.canvas * 3;
    const double pictures = double(work.pictures) * work.pictureSide * work.pictureSide * 3;
    const qint64 cellSide = work.canvas / 8;
    const double cells = double(cellSide) * double(cellSide);
    const double bytes = canvas + pictures + cells;
    // Only the growth since the start counts here, while both megabyte columns of the row include
    // the start figure, so the ratio is not their quotient.
    const double ratio = (peak - atStart) / bytes;
    rows.push_back({QStringLiteral("memory"),
                    QStringLiteral("peak RSS: %1 canvas filled, 8 px grid shown, %2 pictures of %3")
                        .arg(square(work.canvas))
                        .arg(work.pictures)
                        .arg(square(work.pictureSide)),
                    megabytes(peak),
                    QStringLiteral("pictures at 3 B/px + cells; + %1 at start").arg(megabytes(atStart)),
                    megabytes(bytes + atStart), ratio, QStringLiteral("(peak - start) ≤ 1.2 x"), ratio <= 1.2});
}
