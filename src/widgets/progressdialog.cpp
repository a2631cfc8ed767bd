#include "progressdialog.h"

#include <QApplication>
#include <QKeyEvent>
#include <QProgressDialog>
#include <QWindow>

#include <algorithm>
#include <limits>

namespace {

constexpr std::chrono::milliseconds updateInterval(50);
// The bar's range for work of a known size: QProgressDialog counts in int,
// and a picture file may have more bytes than that.
constexpr int steps = 1'000'000;

int liveDialogs = 0;
bool abandoningWork = false;

std::chrono::milliseconds steadyNow()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch());
}

bool isUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::NativeGesture:
        return true;
    default:
        return false;
    }
}

} // namespace

// While the dialog shows, the input of every other window of the application
// is dropped, as a modal dialog's would be: nothing else changes the map while
// the work runs. A key that would trigger a shortcut is taken as the window's
// own, so that no shortcut acts either.
class ProgressDialog::InputHold final : public QObject
{
public:
    explicit InputHold(const QWidget &dialog)
        : m_dialog(dialog)
    {
        qApp->installEventFilter(this);
    }
    ~InputHold() override { qApp->removeEventFilter(this); }
    InputHold(const InputHold &) = delete;
    InputHold &operator=(const InputHold &) = delete;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!isUserInput(event->type()) || reachesDialog(watched))
            return false;
        if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::DragEnter
            || event->type() == QEvent::DragMove) {
            // Taken, so that no shortcut sees the key; ignored, so that a drag is refused.
            if (event->type() == QEvent::ShortcutOverride)
                event->accept();
            else
                event->ignore();
        }
        return true;
    }

private:
    // A shortcut or an action belongs to the window of the widget it lies in,
    // as the dialog's own Escape does.
    bool reachesDialog(const QObject *watched) const
    {
        for (const QObject *object = watched; object; object = object->parent()) {
            if (object->isWidgetType())
                return static_cast<const QWidget *>(object)->window() == &m_dialog;
            if (object->isWindowType())
                return object == m_dialog.windowHandle();
        }
        return false;
    }

    const QWidget &m_dialog;
};

ProgressDialog::ProgressDialog(QWidget *parent, const QString &title, const QString &label, const QString &cancelText,
                               int minimumDuration, Clock clock)
    : m_dialog(std::make_unique<QProgressDialog>(label, cancelText, 0, steps, parent))
    , m_minimumDuration(minimumDuration)
    , m_clock(clock ? std::move(clock) : Clock(steadyNow))
    , m_startedAt(m_clock())
{
    ++liveDialogs;
    m_dialog->setWindowTitle(title);
    // The dialog is shown here, on this clock, never by Qt's own guess of the
    // work's length.
    m_dialog->setMinimumDuration(std::numeric_limits<int>::max());
    m_dialog->reset();
}

ProgressDialog::~ProgressDialog()
{
    --liveDialogs;
}

bool ProgressDialog::anyLives()
{
    return liveDialogs > 0;
}

void ProgressDialog::setAbandoning(bool abandoning)
{
    abandoningWork = abandoning;
}

void ProgressDialog::restartClock(std::chrono::milliseconds elapsed)
{
    m_startedAt = m_clock() - std::max(elapsed, std::chrono::milliseconds(0));
    m_updated = false;
}

void ProgressDialog::start(qint64 total)
{
    m_total = total;
    m_cancellable = total > 0;
    if (total == 0) {
        // Work that cannot be stopped half-way offers no button to stop it.
        m_dialog->setCancelButton(nullptr);
        m_dialog->setRange(0, 0);
    }
    m_dialog->setValue(0);
    restartClock(std::chrono::milliseconds(0));
}

void ProgressDialog::startBusySince(qint64 elapsed)
{
    start(0);
    restartClock(std::chrono::milliseconds(elapsed));
}

void ProgressDialog::startCancellable()
{
    m_total = 0;
    m_cancellable = true;
    m_dialog->setRange(0, 0);
    m_dialog->setValue(0);
    restartClock(std::chrono::milliseconds(0));
}

void ProgressDialog::showBusy()
{
    start(0);
    show();
    // The work that follows holds the thread; the dialog paints before it.
    letEventsIn();
}

void ProgressDialog::continueBusy()
{
    // Still on the clock started before.
    m_total = 0;
    m_cancellable = false;
    m_dialog->setCancelButton(nullptr);
    m_dialog->setRange(0, 0);
    m_dialog->setValue(++m_busyTicks);
}

bool ProgressDialog::cancelled() const
{
    return m_cancellable && (abandoningWork || m_dialog->wasCanceled());
}

void ProgressDialog::show()
{
    // Once: a busy dialog that the user closed stays closed while its work goes on.
    if (m_shown)
        return;
    m_shown = true;
    m_inputHold = std::make_unique<InputHold>(*m_dialog);
    m_dialog->show();
}

void ProgressDialog::letEventsIn()
{
    // Until the dialog holds the input, the windows paint and the input waits;
    // a dialog that has just appeared paints, and takes a click, at once.
    QCoreApplication::processEvents(m_inputHold ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
}

bool ProgressDialog::advance(qint64 done)
{
    if (cancelled()) {
        m_inputHold.reset();
        return false;
    }
    const bool measured = m_total > 0;
    // The end always reaches the dialog, which then hides at once.
    const bool finished = measured && done >= m_total;
    const std::chrono::milliseconds now = m_clock();
    if (!finished && m_updated && now - m_updatedAt < updateInterval)
        return true;
    m_updated = true;
    m_updatedAt = now;
    // A busy bar takes any value but its minimum, each one differing from the last.
    m_dialog->setValue(measured ? std::max(1, int(double(std::min(done, m_total)) / double(m_total) * steps))
                                : ++m_busyTicks);
    if (finished) {
        m_dialog->hide();
        m_inputHold.reset();
    } else if (now - m_startedAt >= std::chrono::milliseconds(m_minimumDuration)) {
        show();
    }
    letEventsIn();
    if (!cancelled())
        return true;
    m_inputHold.reset();
    return false;
}
