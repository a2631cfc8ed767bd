// Big maps: time beside the peers, freezes and memory.
#include "paths.h"

#include "core/cellgrid.h"
#include "core/maphistory.h"
#include "core/terrainmap.h"
#include "editorsteps.h"
#include "freezes.h"
#include "platform/bitmap.h"
#include "platform/pictureloader.h"
#include "residentmemory.h"
#include "samples.h"
#include "settings/bmpwriter.h"
#include "support/editorwindow.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstring>
#include <thread>
#include <unistd.h>

namespace {

// Allocating a picture and copying the part of another that stays, the
// bands of rows spread over one thread a core: the least a resize can do.
void allocateAndCopyOnAllCores(const QImage &from, QSize size)
{
    QImage to = newPicture(size.width(), size.height());
    // The overlap of both rectangles, so the function serves shrinking and equal sizes alike:
    // halving a 16384 wide picture keeps 8192 columns, while an equal size keeps everything.
    // Pixels of the new picture outside the overlap are not written here.
    const QRect kept = from.rect() & to.rect();
    // Three bytes a pixel, without the padding a row may end with: 8192 kept columns make 24576
    // bytes.
    const std::size_t length = std::size_t(kept.width()) * 3;
    // The standard lets hardware_concurrency return 0 when the count is unknown; without the floor
    // of 1 no thread would start and nothing would be copied.
    const int threads = int(std::max(1U, std::thread::hardware_concurrency()));
    std::vector<std::thread> copiers;
    copiers.reserve(std::size_t(threads));
    for (int band = 0; band < threads; ++band) {
        // The band is captured by value because the loop changes it while the thread runs. The
        // rest is captured by reference and outlives the threads, which are joined below.
        copiers.emplace_back([&, band] {
            // Multiplying before dividing makes each band end exactly where the next begins, so no
            // row is missed or copied twice: 10 rows on 3 threads split into 0 to 2, 3 to 5 and 6
            // to 9.
            for (int y = kept.height() * band / threads; y < kept.height() * (band + 1) / threads; ++y)
                std::memcpy(to.scanLine(y), from.constScanLine(y), length);
        });
    }
    // Joining comes before the picture is read, and before the vector goes away: destroying a
    // thread that is still joinable ends the program.
    for (std::thread &copier : copiers)
        copier.join();
    touchMemory(to.constBits());
}

} // namespace

// Takes one editor window through opening, undo and redo, resizing and saving, in that order. Each
// phase leaves a full-size map behind, which the next one relies on: the resize copies from it,
// and the save is checked against the file size of the full side.
void measureBigMaps(std::vector<TableRow> &rows, const QTemporaryDir &dir)
{
    const int side = smoke ? 1024 : 16384;
    const int rounds = smoke ? 1 : 5;
    progress(QStringLiteral("big maps %1").arg(square(side)));
    const QString first = writeNoisePicture(dir, QStringLiteral("first.bmp"), side, 1);
    const QString second = writeNoisePicture(dir, QStringLiteral("second.bmp"), side, 2);
    EditorWindow editor;
    FreezeWatch watch(*editor.window);
    const auto open = [&](const QString &path) { openThroughCtrlO(editor, path, side); };
    // This opening is not timed. It makes sure that the first timed one already replaces a map of
    // the same size, like the rounds after it.
    open(first);

    // Opening, beside Qt's bare read of the same file.
    SeenMedians opened;
    std::vector<double> qtReads;
    for (int round = 0; round < rounds; ++round) {
        // Even rounds open the second file and odd ones the first, so the file opened is never the
        // one already on the canvas. Qt then reads the same file within the same round.
        opened.rounds.push_back(watch.during([&] { open(round % 2 == 0 ? second : first); }));
        const auto start = std::chrono::steady_clock::now();
        QImageReader reader(round % 2 == 0 ? second : first);
        const QImage read = reader.read();
        touchMemory(read.constBits());
        qtReads.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::ranges::sort(qtReads);
    // The times are sorted first, so the middle element is the median: index 2 of 5 rounds, index
    // 0 of the single smoke round.
    const double openTime = opened.median(&FreezeWatch::Seen::seconds);
    const double qtRead = qtReads[qtReads.size() / 2];
    const QString bmp = QStringLiteral("%1 BMP of noise").arg(square(side));
    rows.push_back({QStringLiteral("big map"), QStringLiteral("%1 opened through Ctrl+O over another").arg(bmp),
                    milliseconds(openTime), QStringLiteral("QImageReader::read of the file"), milliseconds(qtRead),
                    openTime / qtRead, QStringLiteral("≤ 1 (the readers' issue)"), openTime <= qtRead});
    addFreezeRows(rows, QStringLiteral("big map"), QStringLiteral("%1 opened").arg(bmp), opened);

    // Taking the opening back and doing it again.
    SeenMedians openUndone;
    SeenMedians openRedone;
    for (int round = 0; round < rounds; ++round) {
        // Undo and redo go in pairs, so each round starts with the last opening in place, and
        // after the loop that opening is still the current map.
        openUndone.rounds.push_back(watch.during([&] { typeIn(editor, Qt::Key_Z, Qt::ControlModifier); }));
        openRedone.rounds.push_back(watch.during([&] { typeIn(editor, Qt::Key_Y, Qt::ControlModifier); }));
    }
    const double openUndo = openUndone.median(&FreezeWatch::Seen::seconds);
    const double openRedo = openRedone.median(&FreezeWatch::Seen::seconds);
    // Undo and redo are only set side by side here: the row has a dash for its limit and a
    // constant where the others put a comparison.
    rows.push_back({QStringLiteral("big map"), QStringLiteral("%1 opening taken back").arg(bmp), milliseconds(openUndo),
                    QStringLiteral("done again"), milliseconds(openRedo), openUndo / openRedo, QStringLiteral("—"),
                    false, true});
    addFreezeRows(rows, QStringLiteral("big map"), QStringLiteral("%1 opening taken back").arg(bmp), openUndone);
    addFreezeRows(rows, QStringLiteral("big map"), QStringLiteral("%1 opening done again").arg(bmp), openRedone);

    // Resizing to half the width, taking it back and doing it again, beside
    // allocating and copying what stays on all cores, in turns.
    const QSize half(side / 2, side);
    SeenMedians resized;
    SeenMedians undone;
    SeenMedians redone;
    std::vector<double> peers;
    std::vector<double> wholePeers;
    for (int round = 0; round < rounds; ++round) {
        // Both copies run before the resize, while the canvas still has its full size. The first
        // keeps the left half of each row, the second the whole picture.
        auto start = std::chrono::steady_clock::now();
        allocateAndCopyOnAllCores(editor.map().picture(), half);
        peers.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        // Taking the resize back writes the whole picture, twice the bytes of doing it.
        start = std::chrono::steady_clock::now();
        allocateAndCopyOnAllCores(editor.map().picture(), QSize(side, side));
        wholePeers.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        // Only the width has to be entered, since the half size keeps the full height.
        resized.rounds.push_back(watch.during([&] { enterSize(editor, "kepszelErtek", half.width(), true); }));
        undone.rounds.push_back(watch.during([&] { typeIn(editor, Qt::Key_Z, Qt::ControlModifier); }));
        redone.rounds.push_back(watch.during([&] { typeIn(editor, Qt::Key_Y, Qt::ControlModifier); }));
        // The checks lie outside the timed steps. They stop the program because a key press that
        // changed nothing would otherwise be reported as a very fast undo or redo.
        if (editor.map().canvasSize() != half)
            qFatal("the resize was not done again");
        // A second, untimed undo, since the redo above left the canvas at half width. The next
        // round's copies and the saving below need the full size again.
        typeIn(editor, Qt::Key_Z, Qt::ControlModifier);
        if (editor.map().canvasSize() != QSize(side, side))
            qFatal("the resize was not taken back");
    }
    std::ranges::sort(peers);
    const double peer = peers[peers.size() / 2];
    std::ranges::sort(wholePeers);
    const double wholePeer = wholePeers[wholePeers.size() / 2];
    const QString resize = QStringLiteral("%1 of noise to %2 wide").arg(square(side)).arg(half.width());
    const double resizeTime = resized.median(&FreezeWatch::Seen::seconds);
    const double undoTime = undone.median(&FreezeWatch::Seen::seconds);
    const double redoTime = redone.median(&FreezeWatch::Seen::seconds);
    const QString peerWhat = QStringLiteral("allocating and copying what stays, on all cores");
    // The resize and its redo are held against the same peer, as both end with the half-wide
    // picture.
    rows.push_back({QStringLiteral("big map"), QStringLiteral("%1, through the field").arg(resize),
                    milliseconds(resizeTime), peerWhat, milliseconds(peer), resizeTime / peer, QStringLiteral("≤ 1.5"),
                    resizeTime <= 1.5 * peer});
    rows.push_back({QStringLiteral("big map"), QStringLiteral("%1, done again").arg(resize), milliseconds(redoTime),
                    peerWhat, milliseconds(peer), redoTime / peer, QStringLiteral("≤ 1.5"), redoTime <= 1.5 * peer});
    // The range has two sides, so an undo much faster than the redo fails as well as a slower one:
    // 100 ms against 110 ms gives about 0.91 and passes, while 130 ms against 100 ms gives 1.3 and
    // does not.
    const double undoRatio = undoTime / redoTime;
    rows.push_back({QStringLiteral("big map"), QStringLiteral("%1, taken back").arg(resize), milliseconds(undoTime),
                    QStringLiteral("done again"), milliseconds(redoTime), undoRatio, QStringLiteral("0.8 to 1.25"),
                    undoRatio >= 0.8 && undoRatio <= 1.25});
    // The same undo time once more, now against the copy of the full picture, because that is how
    // much the undo has to bring back.
    rows.push_back({QStringLiteral("big map"), QStringLiteral("%1, taken back").arg(resize), milliseconds(undoTime),
                    QStringLiteral("allocating and copying the whole picture, on all cores"), milliseconds(wholePeer),
                    undoTime / wholePeer, QStringLiteral("≤ 1.5"), undoTime <= 1.5 * wholePeer});
    addFreezeRows(rows, QStringLiteral("big map"), QStringLiteral("%1, through the field").arg(resize), resized);
    addFreezeRows(rows, QStringLiteral("big map"), QStringLiteral("%1, taken back").arg(resize), undone);
    addFreezeRows(rows, QStringLiteral("big map"), QStringLiteral("%1, done again").arg(resize), redone);

    // Saving through the button, the final sync included, beside one write
    // of as many bytes and the same sync.
    const QString saved = dir.filePath(QStringLiteral("saved.bmp"));
    const QString plain = dir.filePath(QStringLiteral("plain.bin"));
    const qint64 bytes = BmpWriter::fileBytes(side, side);
    SeenMedians saves;
    std::vector<double> writes;
    for (int round = 0; round < rounds; ++round) {
        // The answers are queued before the click, one of each a round, because the save runs
        // inside the click and cannot be answered from here afterwards.
        editor.dialogs.saveAnswers.emplace_back(saved);
        editor.dialogs.questionAnswers.push_back(false);
        saves.rounds.push_back(watch.during([&] { QTest::mouseClick(editor.control("mentesGomb"), Qt::LeftButton); }));
        const auto start = std::chrono::steady_clock::now();
        writeOnce(plain, reinterpret_cast<const char *>(editor.map().picture().constBits()), bytes);
        writes.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    // Every round saves to the same path, so this looks at the file of the last one.
    if (QFileInfo(saved).size() != bytes)
        qFatal("the BMP file has the wrong size");
    std::ranges::sort(writes);
    const double saveTime = saves.median(&FreezeWatch::Seen::seconds);
    const double writeTime = writes[writes.size() / 2];
    rows.push_back(
        {QStringLiteral("big map"), QStringLiteral("%1 saved through the button, with its sync").arg(square(side)),
         milliseconds(saveTime), QStringLiteral("one buffered write of %1 + fdatasync").arg(megabytes(double(bytes))),
         milliseconds(writeTime), saveTime / writeTime, QStringLiteral("≤ 1.5"), saveTime <= 1.5 * writeTime});
    addFreezeRows(rows, QStringLiteral("big map"), QStringLiteral("%1 saved").arg(square(side)), saves);
    // At the full side each of these files holds about 805 MB of pixels (16384 x 16384 x 3 bytes),
    // so they are removed now rather than left in the directory for the measurements that follow.
    QFile::remove(saved);
    QFile::remove(plain);
    QFile::remove(first);
    QFile::remove(second);
}

// Runs in a process of its own: big opens, resizes and fills one after
// another through the history, then how much of the process is resident.
int bigStepsChild(const QString &first, const QString &second, int side)
{
    TerrainMap map;
    map.setGridSize(QSize(64, 64));
    MapHistory history(map);
    const auto open = [&](const QString &path) {
        QImage picture = toPictureFormat(loadPictureFile(path));
        // The size is taken before the picture is moved into the history, since a moved-from
        // picture no longer has it.
        const QSize size = picture.size();
        history.replaceMap(size, std::move(picture), QSize(64, 64),
                           CellGrid::zeroed(size.width(), size.height(), 64, 64));
    };
    // The files alternate, so each opening replaces different noise. The resize is undone before
    // the fill, which therefore covers the full canvas. The openings themselves are not undone and
    // remain as steps for the history to hold within its cap.
    for (int round = 0; round < 4; ++round) {
        open(round % 2 == 0 ? first : second);
        history.resizeCanvas(QSize(side / 2, side));
        history.undo();
        history.fill(QColor(20 * round, 90, 200));
        history.undo();
    }
    // Both other steps of the last round are undone by now, so this is the size of a full canvas.
    const auto canvas = double(map.picture().sizeInBytes());
    // One line of five figures, separated by spaces: resident, peak, canvas, bytes held by the
    // history, and its cap. measureBigSteps picks them by position, so both must change together.
    std::printf("%lld %lld %.0f %lld %lld\n", static_cast<long long>(residentBytes()),
                static_cast<long long>(peakResidentBytes()), canvas, static_cast<long long>(history.byteSize()),
                static_cast<long long>(history.byteCap()));
    return 0;
}

// The steps run in a child process because resident memory and its peak belong to a whole process:
// here they would include what earlier measurements had used.
void measureBigSteps(std::vector<TableRow> &rows, const QTemporaryDir &dir)
{
    const int side = smoke ? 1024 : 16384;
    progress(QStringLiteral("memory after big steps %1").arg(square(side)));
    const QString first = writeNoisePicture(dir, QStringLiteral("steps1.bmp"), side, 3);
    const QString second = writeNoisePicture(dir, QStringLiteral("steps2.bmp"), side, 4);
    QProcess child;
    // The child's error messages go straight to this process's error output, which keeps them out
    // of the figures read from its standard output.
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--big-steps-child"), first, second, QString::number(side)});
    // The wait ends after ten minutes. A child that does not finish, or reports failure, stops the
    // whole run, as there would be no figures to judge.
    if (!child.waitForFinished(600000) || child.exitCode() != 0)
        qFatal("the big steps case failed");
    const QList<QByteArray> figures = child.readAllStandardOutput().trimmed().split(' ');
    const double resident = figures.value(0).toDouble();
    const double peak = figures.value(1).toDouble();
    const double canvas = figures.value(2).toDouble();
    const double held = figures.value(3).toDouble();
    const double cap = figures.value(4).toDouble();
    const QString what =
        QStringLiteral("%1 of noise, 4 times opened, resized, filled, each but the opening undone").arg(square(side));
    // The limit counts the cap and not the bytes held, since the history may fill up to it. With a
    // canvas of 800 MB and a cap of 400 MB the limit is 1200 MB, and up to 1320 MB resident
    // passes.
    const double limit = canvas + cap;
    rows.push_back({QStringLiteral("memory"), QStringLiteral("resident after %1").arg(what), megabytes(resident),
                    QStringLiteral("canvas + history cap (%1 held)").arg(megabytes(held)), megabytes(limit),
                    resident / limit, QStringLiteral("≤ 1.1"), resident <= 1.1 * limit});
    rows.push_back({QStringLiteral("memory"), QStringLiteral("peak RSS of the same"), megabytes(peak),
                    QStringLiteral("canvas + history cap"), megabytes(limit), peak / limit, QStringLiteral("—"), false,
                    true});
    QFile::remove(first);
    QFile::remove(second);
}
