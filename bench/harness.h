#pragma once

#include <QString>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <utility>
#include <vector>

/// How long a figure is measured: at least minRuns runs and at least
/// minSeconds in all, but never more than maxRuns runs.
struct Budget
{
    int minRuns = 1;
    int maxRuns = 1;
    double minSeconds = 0;
};

/// The median time of one run of work, in seconds. Before each run, prepare
/// runs untimed; the median keeps one slow run (a page-cache flush, another
/// process) from moving the figure.
inline double medianSeconds(const std::function<void()> &work, const Budget &budget,
                            const std::function<void()> &prepare = {})
{
    using Clock = std::chrono::steady_clock;
    std::vector<double> times;
    double total = 0;
    while (int(times.size()) < budget.maxRuns && (int(times.size()) < budget.minRuns || total < budget.minSeconds)) {
        if (prepare)
            prepare();
        const auto start = Clock::now();
        work();
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        times.push_back(seconds);
        total += seconds;
    }
    std::ranges::sort(times);
    return times[times.size() / 2];
}

/// One of the works timed in turns: the work, and what runs untimed before
/// each run of it.
struct Turn
{
    std::function<void()> work;
    std::function<void()> prepare = {};
};

/// The median times of works timed in turns: each round runs every work once,
/// one after the other, so that a drift of the machine (the page cache, the
/// clock, other programs on its cores) moves them all alike and their ratios
/// stay fair. There are at least minRuns rounds, and more until the works
/// have taken minSeconds in all, but never more than maxRuns.
inline std::vector<double> medianSecondsInTurns(const std::vector<Turn> &turns, const Budget &budget)
{
    using Clock = std::chrono::steady_clock;
    std::vector<std::vector<double>> times(turns.size());
    double total = 0;
    for (int round = 0; round < budget.maxRuns && (round < budget.minRuns || total < budget.minSeconds); ++round) {
        for (std::size_t i = 0; i < turns.size(); ++i) {
            if (turns[i].prepare)
                turns[i].prepare();
            const auto start = Clock::now();
            turns[i].work();
            const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
            times[i].push_back(seconds);
            total += seconds;
        }
    }
    std::vector<double> medians;
    for (std::vector<double> &each : times) {
        std::ranges::sort(each);
        medians.push_back(each[each.size() / 2]);
    }
    return medians;
}

/// medianSecondsInTurns of works without preparation, for a fixed number of rounds.
inline std::vector<double> interleavedMedians(const std::vector<std::function<void()>> &works, int rounds)
{
    std::vector<Turn> turns;
    turns.reserve(works.size());
    for (const std::function<void()> &work : works)
        turns.push_back({work});
    return medianSecondsInTurns(turns, Budget{rounds, rounds, 0});
}

/// The times of forth and back run in turns, runs times each, as medians; each
/// of the two leaves the state the other starts from.
inline std::pair<double, double> medianTurns(const std::function<void()> &forth, const std::function<void()> &back,
                                             int runs)
{
    const std::vector<double> times = interleavedMedians({forth, back}, runs);
    return {times[0], times[1]};
}

/// Whether this is the smoke run: every path once at its smallest size.
inline bool smoke = false;

/// The budget of a figure taken in microseconds to milliseconds.
inline Budget quick()
{
    return smoke ? Budget{} : Budget{5, 400, 0.5};
}

/// The budget of a figure taken in tenths of seconds or more.
inline Budget slow()
{
    return smoke ? Budget{} : Budget{3, 5, 0};
}

/// Says on stderr what is being measured, since a whole run takes minutes.
inline void progress(const QString &what)
{
    std::fprintf(stderr, "measuring %s\n", qPrintable(what));
}

/// Keeps the compiler from dropping work whose result is not otherwise used.
inline void touchMemory(const void *data)
{
    asm volatile("" : : "r"(data) : "memory");
}

/// One line of the table: a path measured against its limit or peer from the same run.
struct TableRow
{
    QString path;
    QString measuredWhat;
    QString measured;
    QString peerWhat;
    QString peer;
    double ratio = 0;
    QString target;
    bool met = false;
    bool informational = false; // a figure for comparison, with no target of its own
};

inline QString milliseconds(double seconds)
{
    const double ms = seconds * 1000;
    return QStringLiteral("%1 ms").arg(ms, 0, 'f', ms < 1 ? 3 : ms < 100 ? 2 : 0);
}

inline QString megabytes(double bytes)
{
    return QStringLiteral("%1 MB").arg(bytes / (1 << 20), 0, 'f', 0);
}

inline QString kilobytes(double bytes)
{
    return QStringLiteral("%1 KB").arg(bytes / 1024, 0, 'f', bytes < 10240 ? 1 : 0);
}

// "1024²"; QString::arg() would read a "²" after a place marker as a digit.
inline QString square(int side)
{
    return QString::number(side) + u'\u00B2';
}

/// Prints the rows as one Markdown table, ready for the README.
inline void printTable(const std::vector<TableRow> &rows)
{
    std::printf("| path | measured | time | limit or peer | time | ratio | target | met |\n");
    std::printf("|---|---|--:|---|--:|--:|---|---|\n");
    for (const TableRow &row : rows) {
        std::printf("| %s | %s | %s | %s | %s | %.2f | %s | %s |\n", qPrintable(row.path), qPrintable(row.measuredWhat),
                    qPrintable(row.measured), qPrintable(row.peerWhat), qPrintable(row.peer), row.ratio,
                    qPrintable(row.target),
                    row.informational ? "—"
                        : row.met     ? "yes"
                                      : "**no**");
    }
    std::fflush(stdout);
}
