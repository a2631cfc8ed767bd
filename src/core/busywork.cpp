#include "busywork.h"

#include "editorstate.h"
#include "rowworkers.h"
#include "texts.h"

#include "platform/dialogs.h"
#include "platform/progress.h"

#include <QCoreApplication>

BusyWork::BusyWork(const WindowContext &window, Dialogs &dialogs, TextId title, TextId label)
    : m_window(window)
    , m_dialogs(dialogs)
    , m_title(title)
    , m_label(label)
    , m_since([] {
        QElapsedTimer started;
        started.start();
        return started;
    }())
    , m_waiting(std::make_unique<WhileWorkersRun>([this](std::size_t pieces) { tick(pieces); }))
{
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
        const std::uint8_t language = m_window.languageIndex;
        m_progress = m_dialogs.progress(m_window.Form1, text(m_title, language), text(m_label, language),
                                        text(TextId::CancelButton, language));
        m_progress->startBusySince(m_since.elapsed());
    }
    return *m_progress;
}
