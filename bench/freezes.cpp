/*
 * Turns what was watched over several rounds into table rows, judging the longest freeze against
 * half a second and a dialog's delay against 0.55 s.
 */
#include "freezes.h"

void addFreezeRows(std::vector<TableRow> &rows, const QString &path, const QString &what, const SeenMedians &seen)
{
    const double freeze = seen.longestFreeze();
    rows.push_back({path, QStringLiteral("%1: longest time the window could not paint").arg(what), milliseconds(freeze),
                    QStringLiteral("half a second"), milliseconds(0.5), freeze / 0.5, QStringLiteral("≤ 1"),
                    freeze <= 0.5});
    // A long round that showed no dialog counts with its whole length; 0 leaves the row out.
    const double dialog = seen.latestDialog();
    if (dialog > 0)
        rows.push_back({path, QStringLiteral("%1: dialog shown after").arg(what), milliseconds(dialog),
                        QStringLiteral("half a second"), milliseconds(0.5), dialog / 0.5, QStringLiteral("≤ 1.1"),
                        dialog <= 0.55});
}
