#include "busywork.h"

#include "progresssource.h"
#include "rowworkers.h"

#include "platform/progress.h"

#include <QCoreApplication>

BusyWork::BusyWork(ProgressSource &source, TextId title, TextId label)
    : BusyWork([&source, title, label] { return source.progress(title, label); })
{
}

BusyWork::BusyWork(MakeProgress makeProgress)
    : m_makeProgress(std::move(makeProgress))
    , m_since([] {
        QElapsedTimer started;
        started.start();
        return started;
    }())
{
    if (!WhileWorkersRun::waitOnThisThread())
        m_waiting = std::make_unique<WhileWorkersRun>([this](std::size_t pieces) { tick(pieces); });
}

BusyWork::~BusyWork() = default;

void BusyWork::tick(std::size_t pieces)
{
    // Below this many megabytes of pixels, work ends well before any dialog would show.
    constexpr std::size_t manyPieces = 8;
    if (!m_progress && pieces < manyPieces) {
        // The input waits until the work is done, as it would behind the dialog.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        return;
    }
    progress().advance(++m_ticks);
}

Progress &BusyWork::progress()
{
    if (!m_progress) {
        m_progress = m_makeProgress();
        m_progress->startBusySince(m_since.elapsed());
    }
    return *m_progress;
}
