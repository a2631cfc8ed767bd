// Measures every heavy path of the editor against its limit or peer, each
// pair in the same run, since absolute times drift between machines and runs.
// Prints one Markdown table. "--smoke" runs every path once at its smallest
// size, so that CI keeps the program working without judging any timing;
// names (overlay, stamp, alpha, zoom, nudge, bmp, cell, resize, load, memory, big, bigopen,
// formats, history, paint, startup, idle) measure only those paths.
// Each path is measured in a file of its own (paths.h); harness.h times them
// and prints the table.
#include "paths.h"

#include "platform/pictureloader.h"
#include "widgets/reportingapplication.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ReportingApplication application(argc, argv);
    applyPictureAllocationLimit();
    const QStringList arguments = QCoreApplication::arguments();
    smoke = arguments.contains(QStringLiteral("--smoke"));
    if (arguments.value(1) == QLatin1StringView("--memory-child"))
        return memoryChild(arguments.value(2));
    if (arguments.value(1) == QLatin1StringView("--big-steps-child"))
        return bigStepsChild(arguments.value(2), arguments.value(3), arguments.value(4).toInt());
    if (arguments.value(1) == QLatin1StringView("--format-memory-child"))
        return formatMemoryChild(arguments.value(2));
    if (arguments.value(1) == QLatin1StringView("--open-memory-child"))
        return openMemoryChild(arguments.value(2), arguments.value(3).toInt(), arguments.value(4),
                               arguments.value(5).toInt());

    // Files go to the folder named by PLATKO_BENCH_DIR, else the temporary folder.
    const QString folder = qEnvironmentVariable("PLATKO_BENCH_DIR", QDir::tempPath());
    const QTemporaryDir dir(folder + QStringLiteral("/platkobench-XXXXXX"));
    if (!dir.isValid())
        qFatal("cannot make a folder in %s", qPrintable(folder));

    // Names after the options pick the paths to measure, by the start of their name.
    const QStringList wanted = arguments.mid(1).filter(QRegularExpression(QStringLiteral("^[^-]")));
    const auto picked = [&](const char *path) {
        return wanted.isEmpty() || std::ranges::any_of(wanted, [path](const QString &name) {
                   return QLatin1StringView(path).startsWith(name);
               });
    };
    std::vector<TableRow> rows;
    if (picked("overlay"))
        measureRepaint(rows);
    if (picked("stamp"))
        measureStamp(rows);
    if (picked("alpha"))
        measureAlphaStamps(rows);
    if (picked("zoom"))
        measureZoom(rows);
    if (picked("nudge"))
        measureNudge(rows, dir);
    if (picked("bmp"))
        measureBmpSave(rows, dir);
    if (picked("cell"))
        measureCellValueFile(rows, dir);
    if (picked("resize"))
        measureResize(rows);
    if (picked("load"))
        measureLoad(rows, dir);
    if (picked("open"))
        measureOpen(rows, dir);
    if (picked("memory"))
        measureMemory(rows, dir);
    if (picked("big")) {
        measureBigMaps(rows, dir);
        measureBigSteps(rows, dir);
    }
    if (picked("bigopen"))
        measureBigOpens(rows, dir);
    if (picked("formats"))
        measureFormats(rows, dir);
    if (picked("history")) {
        measureHistoryStamps(rows);
        measureHistoryCanvas(rows);
    }
    if (picked("paint"))
        measurePainting(rows);
    if (picked("startup"))
        measureStartup(rows);
    if (picked("idle"))
        measureIdle(rows);
    printTable(rows);
    return 0;
}
