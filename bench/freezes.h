// How long the window's thread could not paint while work ran.
#pragma once

#include "harness.h"

#include <QElapsedTimer>
#include <QProgressDialog>
#include <QTimer>

#include <algorithm>

// Watches the event loop of the window's thread while a piece of work runs:
// the longest time between two turns of it, when nothing could paint, and
// how soon a progress dialog showed.
class FreezeWatch : public QObject
{
public:
    struct Seen
    {
        double seconds = 0;
        double longestFreeze = 0;
        double dialogShownAfter = -1; // never shown
    };

    explicit FreezeWatch(QWidget &window)
        : m_window(window)
    {
        m_tick.setInterval(2);
        connect(&m_tick, &QTimer::timeout, this, &FreezeWatch::look);
    }

    Seen during(const std::function<void()> &work)
    {
        m_seen = {};
        m_clock.start();
        m_last = 0;
        m_tick.start();
        work();
        look();
        m_tick.stop();
        m_seen.seconds = double(m_clock.nsecsElapsed()) / 1e9;
        return m_seen;
    }

private:
    void look()
    {
        const double now = double(m_clock.nsecsElapsed()) / 1e9;
        m_seen.longestFreeze = std::max(m_seen.longestFreeze, now - m_last);
        m_last = now;
        if (m_seen.dialogShownAfter >= 0)
            return;
        for (const QProgressDialog *dialog : m_window.findChildren<QProgressDialog *>()) {
            if (dialog->isVisible())
                m_seen.dialogShownAfter = now;
        }
    }

    QWidget &m_window;
    QTimer m_tick;
    QElapsedTimer m_clock;
    double m_last = 0;
    Seen m_seen;
};

// The medians of what the watch saw over several rounds.
struct SeenMedians
{
    std::vector<FreezeWatch::Seen> rounds;

    double median(double FreezeWatch::Seen::*figure) const
    {
        std::vector<double> values;
        values.reserve(rounds.size());
        for (const FreezeWatch::Seen &seen : rounds)
            values.push_back(seen.*figure);
        std::ranges::sort(values);
        return values[values.size() / 2];
    }
    double longestFreeze() const
    {
        double longest = 0;
        for (const FreezeWatch::Seen &seen : rounds)
            longest = std::max(longest, seen.longestFreeze);
        return longest;
    }
    // The latest a dialog showed in a round of 0.5 s or more, or 0 when none ran that long.
    double latestDialog() const
    {
        double latest = 0;
        for (const FreezeWatch::Seen &seen : rounds) {
            if (seen.seconds >= 0.5)
                latest = std::max(latest, seen.dialogShownAfter < 0 ? seen.seconds : seen.dialogShownAfter);
        }
        return latest;
    }
};

void addFreezeRows(std::vector<TableRow> &rows, const QString &path, const QString &what, const SeenMedians &seen);
