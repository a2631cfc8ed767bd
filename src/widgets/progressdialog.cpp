#include "progressdialog.h"

#include <QCoreApplication>
#include <QProgressDialog>

#include <algorithm>

namespace {

constexpr qint64 updateInterval = 50; // milliseconds
// The bar's range for work of a known size: QProgressDialog counts in int,
// and a picture file may have more bytes than that.
constexpr int steps = 1'000'000;

} // namespace

ProgressDialog::ProgressDialog(QWidget *parent, const QString &title, const QString &label, const QString &cancelText,
                               int minimumDuration)
    : m_dialog(std::make_unique<QProgressDialog>(label, cancelText, 0, steps, parent))
    , m_minimumDuration(minimumDuration)
{
    m_dialog->setWindowTitle(title);
    // Application-wide, so that no other window of the editor, such as a
    // colour-pick window, changes the map while it is being written.
    m_dialog->setWindowModality(Qt::ApplicationModal);
    m_dialog->setMinimumDuration(minimumDuration);
}

ProgressDialog::~ProgressDialog() = default;

void ProgressDialog::start(qint64 total)
{
    m_total = total;
    m_cancellable = total > 0;
    if (total == 0) {
        // Work that cannot be stopped half-way offers no button to stop it.
        m_dialog->setCancelButton(nullptr);
        m_dialog->setRange(0, 0);
    }
    // The dialog measures the time to its showing from here.
    m_dialog->setValue(0);
    m_sinceUpdate.invalidate();
}

void ProgressDialog::startBusySince(qint64 elapsed)
{
    m_dialog->setMinimumDuration(int(std::max<qint64>(0, m_minimumDuration - elapsed)));
    start(0);
}

void ProgressDialog::startCancellable()
{
    m_total = 0;
    m_cancellable = true;
    m_dialog->setRange(0, 0);
    m_dialog->setValue(0);
    m_sinceUpdate.invalidate();
}

void ProgressDialog::showBusy()
{
    start(0);
    m_dialog->show();
    // The work that follows holds the thread; the dialog paints before it.
    QCoreApplication::processEvents();
}

void ProgressDialog::continueBusy()
{
    m_total = 0;
    m_cancellable = false;
    m_dialog->setCancelButton(nullptr);
    // Values other than 0 keep the dialog's clock running.
    m_dialog->setRange(0, 0);
    m_dialog->setValue(++m_busyTicks);
}

bool ProgressDialog::advance(qint64 done)
{
    const bool measured = m_total > 0;
    if (m_cancellable && m_dialog->wasCanceled())
        return false;
    // The end always reaches the dialog, which then hides at once.
    const bool finished = measured && done >= m_total;
    if (!finished && m_sinceUpdate.isValid() && m_sinceUpdate.elapsed() < updateInterval)
        return true;
    m_sinceUpdate.start();
    const bool hidden = !m_dialog->isVisible();
    // A value of 0 would start the dialog's clock again; a busy bar takes any
    // other value, each one differing from the last.
    m_dialog->setValue(measured ? std::max(1, int(double(std::min(done, m_total)) / double(m_total) * steps))
                                : ++m_busyTicks);
    // QProgressDialog lets events in from its next update on; a dialog that
    // has just appeared paints, and takes a click, at once.
    if (hidden && m_dialog->isVisible())
        QCoreApplication::processEvents();
    else if (hidden)
        // Until the dialog holds the input, the windows paint and the input waits.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    return !m_cancellable || !m_dialog->wasCanceled();
}
