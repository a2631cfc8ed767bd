// Adding a tile sheet to the column.
#include "paths.h"

#include "platform/pictureloader.h"
#include "progresscost.h"
#include "samples.h"
#include "settings/picturesaver.h"
#include "support/editorwindow.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

// The cost of reading a picture on a worker thread while the calling thread
// polls the dialog, against reading it on the calling thread.
void measureReadingProgressCost(std::vector<TableRow> &rows, const QString &path, const QString &what, int side,
                                int rounds)
{
    measureProgressCost(rows,
                        {QStringLiteral("load"), QStringLiteral("%1 read on a worker thread").arg(what),
                         QStringLiteral("Opening the picture"),
                         QStringLiteral("the same reading on the calling thread"), rounds},
                        [&](Progress *progress) {
                            // The pointer picks the way of reading. Null reads on this thread and
                            // puts the picture through toPictureFormat here, so that conversion
                            // counts in the time of the peer; otherwise the progress is handed to
                            // the background reading and its value is taken.
                            const QImage picture = progress ? loadPictureFileInBackground(path, *progress).value()
                                                            : toPictureFormat(loadPictureFile(path));
                            // A picture that could not be read is null and has width 0, which
                            // differs from the sides used here and ends the run instead of timing
                            // a failure.
                            if (picture.width() != side)
                                qFatal("the picture was not read");
                        });
}

} // namespace

// Each format gets a sheet of its own, a row for adding it against a plain QImage load, and the
// measurement of its reading on a worker thread. The full run ends with one larger BMP.
void measureLoad(std::vector<TableRow> &rows, const QTemporaryDir &dir)
{
    const int side = smoke ? 256 : 4096;
    for (const char *format : {"png", "bmp"}) {
        progress(QStringLiteral("load %1 %2").arg(square(side), QLatin1StringView(format)));
        const QString path =
            writeTileSheet(dir, QStringLiteral("sheet.%1").arg(QLatin1StringView(format)), side, format);
        // Starts empty, so the second function of the pair has to build a window before the first
        // one uses it. A fresh window is also what makes the count of exactly one picture hold: a
        // reused one would have two after its second run.
        std::unique_ptr<EditorWindow> editor;
        const std::vector<double> times = medianSecondsInTurns({{[&] {
                                                                     editor->addPicture(path);
                                                                     // Events that the adding leaves posted are handled
                                                                     // inside the measured function, so their work counts
                                                                     // too.
                                                                     QApplication::processEvents();
                                                                     if (editor->state().sources.imageCount() != 1)
                                                                         qFatal("the picture was not added");
                                                                 },
                                                                 [&] {
                                                                     // Releasing the old window first keeps two from
                                                                     // existing at once, since make_unique would build
                                                                     // the new one before the assignment deleted the old.
                                                                     editor.reset();
                                                                     editor = std::make_unique<EditorWindow>();
                                                                 }},
                                                                {[&] {
                                                                    const QImage image(path);
                                                                    touchMemory(image.constBits());
                                                                }}},
                                                               slow());
        editor.reset();
        const double oursTime = times[0];
        const double qtTime = times[1];
        const double ratio = oursTime / qtTime;
        rows.push_back(
            {QStringLiteral("load"),
             QStringLiteral("%1 %2 added to the column").arg(square(side), QString::fromLatin1(format).toUpper()),
             milliseconds(oursTime), QStringLiteral("QImage load of the file"), milliseconds(qtTime), ratio,
             QStringLiteral("≤ 1.3"), ratio <= 1.3});
        measureReadingProgressCost(
            rows, path, QStringLiteral("%1 %2").arg(square(side), QString::fromLatin1(format).toUpper()), side, 31);
    }
    if (smoke)
        return;
    // A picture whose reading runs long enough to show the dialog.
    const int large = 16384;
    progress(QStringLiteral("load %1 bmp").arg(square(large)));
    const QString path = dir.filePath(QStringLiteral("large.bmp"));
    if (!PictureSaver::save(patternedPicture(large, large), path))
        qFatal("cannot write %s", qPrintable(path));
    // Each round reads 16 times the pixels of the 4096 sheet, and there are 7 rounds in place of
    // 31.
    measureReadingProgressCost(rows, path, QStringLiteral("%1 BMP").arg(square(large)), large, 7);
    // The directory belongs to the caller, so the file would otherwise stay on disk after this
    // function returns.
    QFile::remove(path);
}
