// Opening a saved map with Ctrl+O.
#include "paths.h"

#include "core/terrainmap.h"
#include "platform/pictureloader.h"
#include "samples.h"
#include "settings/cellvaluefile.h"
#include "settings/cellvaluereader.h"
#include "settings/picturesaver.h"
#include "support/editorwindow.h"

#include <QFile>
#include <QTemporaryDir>

// A saved map opened with Ctrl+O, its picture and cell values, and the opening
// taken back and done again.
void measureOpen(std::vector<TableRow> &rows, const QTemporaryDir &dir)
{
    const int side = smoke ? 256 : 4096;
    progress(QStringLiteral("open a %1 map").arg(square(side)));
    const QString picture = dir.filePath(QStringLiteral("map.bmp"));
    const QString cells = dir.filePath(QStringLiteral("map.txt"));
    {
        // The block ends the life of this map before the timing begins, so its memory is not held
        // during the measurements.
        TerrainMap map;
        map.setGridSize(QSize(4, 4));
        map.resizeCanvas(QSize(side, side));
        // A single tile as large as the canvas covers it with one stamp.
        map.stampTiles(toPictureFormat(tileSheet(side)), {QPoint(0, 0)});
        // Every third column and every second row gets a value, column plus row wrapped to a byte:
        // column 255 and row 2 give 257, stored as 1.
        for (int c = 0; c < map.cellValues().columns(); c += 3) {
            for (int r = 0; r < map.cellValues().rows(); r += 2)
                map.setCellValues({QRect(c, r, 1, 1)}, std::uint8_t(c + r));
        }
        PictureSaver::save(map.picture(), picture);
        CellValueFile::save(map.cellValues(), cells);
    }
    std::unique_ptr<EditorWindow> editor;
    const auto open = [&] {
        // The answers are set anew for each opening, before the key press that uses them, with the
        // picture first and the cells second.
        editor->dialogs.openAnswers = {picture, cells};
        editor->dialogs.questionAnswers = {true};
        QTest::keyClick(editor->window.get(), Qt::Key_O, Qt::ControlModifier);
        if (editor->map().canvasSize() != QSize(side, side))
            qFatal("the map did not open");
    };
    const auto newWindow = [&] {
        // The old window is destroyed before the new one is built, so the two never compete for
        // memory or for being the active window.
        editor.reset();
        editor = std::make_unique<EditorWindow>();
        // The keys reach the window's shortcuts only while it is active.
        editor->window->activateWindow();
        if (!QTest::qWaitForWindowActive(editor->window.get()))
            qFatal("the window did not become active");
    };
    const auto peer = [&] {
        // The peer reads the same two files but builds no window and no map.
        const QImage image(picture);
        touchMemory(image.constBits());
        const CellValueReader::Result read = CellValueReader::load(cells, QSize(side, side), QSize(64, 64));
        touchMemory(&read);
    };
    // The opening is paired with newWindow because the editor is empty until that has run; the
    // peer needs no preparation.
    const std::vector<double> times = medianSecondsInTurns({{open, newWindow}, {peer}}, slow());
    const double oursTime = times[0];
    const double peerTime = times[1];
    const double ratio = oursTime / peerTime;
    rows.push_back({QStringLiteral("open"), QStringLiteral("%1 BMP and 4 px cells, through Ctrl+O").arg(square(side)),
                    milliseconds(oursTime), QStringLiteral("QImage load of the BMP and reading the cells"),
                    milliseconds(peerTime), ratio, QStringLiteral("≤ 1.5"), ratio <= 1.5});

    // Each way the map not shown is compressed and the other written back.
    const double undoTime = medianSeconds(
        [&] {
            // Needs the window left from the openings above, with the opening as its latest step.
            // Undo and redo run as a pair, so each run ends where it began and the next can start
            // from there.
            QTest::keyClick(editor->window.get(), Qt::Key_Z, Qt::ControlModifier);
            QTest::keyClick(editor->window.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
            if (editor->map().canvasSize() != QSize(side, side))
                qFatal("the opening was not done again");
        },
        slow());
    // The time covers both directions together, and the two must take less than one opening.
    rows.push_back({QStringLiteral("open"), QStringLiteral("%1 opening taken back and done again").arg(square(side)),
                    milliseconds(undoTime), QStringLiteral("opening it"), milliseconds(oursTime), undoTime / oursTime,
                    QStringLiteral("< 1"), undoTime < oursTime});
    editor.reset();
    QFile::remove(picture);
    QFile::remove(cells);
}
