#pragma once

#include <QElapsedTimer>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

class Progress;
class ProgressSource;
class WhileWorkersRun;
enum class TextId;

/// Long work on the window's thread that cannot be stopped, such as a resize
/// or an undo of a large map. While one lives, the pieces the work spreads
/// over threads run on other threads, and this one shows the work as busy
/// (after the progress's usual delay) and lets the windows paint. The progress is made only for work of many pieces, so
/// that small work never shows a dialog however soon progress would show it; small work only lets the windows paint.
/// Made late, it still shows at the time it would have from the start of the work. Made while another lives on
/// the thread, it is part of that one's work, which goes on showing it.
class BusyWork
{
public:
    using MakeProgress = std::function<std::unique_ptr<Progress>()>;

    /// A busy progress from source, titled title with label.
    BusyWork(ProgressSource &source, TextId title, TextId label);
    /// A busy progress that makeProgress makes when it is needed.
    explicit BusyWork(MakeProgress makeProgress);
    BusyWork(const BusyWork &) = delete;
    BusyWork &operator=(const BusyWork &) = delete;
    ~BusyWork();

private:
    void tick(std::size_t pieces);
    Progress &progress();

    MakeProgress m_makeProgress;
    std::unique_ptr<Progress> m_progress;
    QElapsedTimer m_since;
    std::int64_t m_ticks = 0;
    std::unique_ptr<WhileWorkersRun> m_waiting;
};
