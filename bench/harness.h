#pragma once

#include <QString>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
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

/// The median times of works measured side by side: each round runs every
/// work once, in turn, so that a drift of the machine (the page cache, the
/// clock) moves them all alike and their ratios stay fair.
inline std::vector<double> interleavedMedians(const std::vector<std::function<void()>> &works, int rounds)
{
    using Clock = std::chrono::steady_clock;
    std::vector<std::vector<double>> times(works.size());
    for (int round = 0; round < rounds; ++round) {
        for (std::size_t i = 0; i < works.size(); ++i) {
            const auto start = Clock::now();
            works[i]();
            times[i].push_back(std::chrono::duration<double>(Clock::now() - start).count());
        }
    }
    std::vector<double> medians;
    for (std::vector<double> &each : times) {
        std::ranges::sort(each);
        medians.push_back(each[each.size() / 2]);
    }
    return medians;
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
