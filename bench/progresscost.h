// What reporting progress costs a piece of work.
#pragma once

#include "harness.h"

#include "platform/progress.h"

#include <QString>

#include <functional>
#include <vector>

// What reporting progress costs: the same work without it, with a dialog that
// never shows because the work ends before its minimum duration, and with one
// shown from the start. The dialog is made in each run, as the program makes
// one for each piece of work. Only work of half a second or more shows the
// dialog in the program; for shorter work the shown row is for comparison,
// since its one showing and painting weighs on so little work.
struct ProgressCost
{
    QString path;
    QString what;
    QString title;
    QString withoutProgress;
    int rounds;
};

// Progress that goes nowhere: what is left is the work's own reporting, and
// for work on a worker thread the thread and the calling thread's polling.
class SilentProgress final : public Progress
{
public:
    void start(qint64) override {}
    void startCancellable() override {}
    void startBusySince(qint64) override {}
    void showBusy() override {}
    void continueBusy() override {}
    bool advance(qint64) override { return true; }
};

void measureProgressCost(std::vector<TableRow> &rows, const ProgressCost &cost,
                         const std::function<void(Progress *)> &work);

/// The cost of reporting a save's progress.
void measureSaveProgressCost(std::vector<TableRow> &rows, const QString &path, const QString &what, int rounds,
                             const std::function<void(Progress *)> &save);
