/*
 * Times one piece of work four ways, in turns, and makes table rows of the medians. The caller
 * gives the work as a function of a Progress pointer: null is the baseline, and the other runs
 * pass a silent progress, a dialog kept hidden and a dialog shown at once. The variant for saves
 * only fills in the texts and goes through the same measurement.
 */
#include "progresscost.h"

#include "widgets/progressdialog.h"

#include <QApplication>
#include <QWidget>

void measureProgressCost(std::vector<TableRow> &rows, const ProgressCost &cost,
                         const std::function<void(Progress *)> &work)
{
    QWidget window;
    window.resize(400, 300);
    window.show();
    QApplication::processEvents();
    const auto withDialog = [&](int minimumDuration) {
        ProgressDialog progress(&window, cost.title, cost.title + u'\u2026', QStringLiteral("Cancel"), minimumDuration);
        work(&progress);
    };
    const auto silently = [&] {
        SilentProgress progress;
        work(&progress);
    };
    // In milliseconds this is one hour, which keeps the dialog hidden while its bookkeeping still
    // runs.
    constexpr int never = 3'600'000;
    const std::vector<double> times =
        interleavedMedians({[&] { work(nullptr); }, silently, [&] { withDialog(never); }, [&] { withDialog(0); }},
                           smoke ? 1 : cost.rounds);
    const char *const shown[] = {"no dialog", "dialog not shown", "dialog shown"};
    // times[0] is the baseline, so row i takes its label from shown[i - 1]. A baseline of 0.40 s
    // and 0.50 s with the dialog shown give 1.25, reported without a verdict because 0.40 is under
    // 0.5.
    for (std::size_t i = 1; i < times.size(); ++i) {
        const double ratio = times[i] / times[0];
        // The first is a part of the second, which is what the program does
        // for work under half a second, and the third what it does beyond.
        const bool judged = i == 2 || (i == 3 && times[0] >= 0.5);
        rows.push_back({cost.path, QStringLiteral("%1, %2").arg(cost.what, QLatin1StringView(shown[i - 1])),
                        milliseconds(times[i]), cost.withoutProgress, milliseconds(times[0]), ratio,
                        judged ? QStringLiteral("≤ 1.02") : QStringLiteral("—"), ratio <= 1.02, !judged});
    }
}

void measureSaveProgressCost(std::vector<TableRow> &rows, const QString &path, const QString &what, int rounds,
                             const std::function<void(Progress *)> &save)
{
    measureProgressCost(rows,
                        {path, QStringLiteral("%1, progress reported").arg(what), QStringLiteral("Saving"),
                         QStringLiteral("the same save without progress"), rounds},
                        save);
}
