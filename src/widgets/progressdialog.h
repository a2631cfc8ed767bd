#pragma once

#include "platform/progress.h"

#include <QString>

#include <chrono>
#include <functional>
#include <memory>

class QProgressDialog;
class QWidget;

/// Progress in a QProgressDialog over parent, shown only once the work has
/// run minimumDuration milliseconds by clock, so that work ending sooner never
/// shows a dialog. The dialog is updated at most every 50 ms, so that reporting
/// every batch of the work costs nothing measurable. Before it shows, each
/// update lets the windows paint and keeps the input for later, so they never
/// freeze; once shown, each update lets the windows paint too, and input
/// reaches only the dialog. The dialog is not modal in Qt's sense, which would
/// drop the window manager's requests to close the main window meanwhile: it
/// holds back the input of the other windows itself, and a close of the main
/// window reaches it, which can then abandon the work (see setAbandoning).
class ProgressDialog final : public Progress
{
public:
    /// The time on a steady clock; the dialog asks it at each update.
    using Clock = std::function<std::chrono::milliseconds()>;

    ProgressDialog(QWidget *parent, const QString &title, const QString &label, const QString &cancelText,
                   int minimumDuration = 500, Clock clock = {});
    ~ProgressDialog() override;
    ProgressDialog(const ProgressDialog &) = delete;
    ProgressDialog &operator=(const ProgressDialog &) = delete;

    void start(qint64 total) override;
    void startCancellable() override;
    void startBusySince(qint64 elapsed) override;
    void showBusy() override;
    void continueBusy() override;
    bool advance(qint64 done) override;

    /// Whether any progress dialog lives, shown or not: some work waits for
    /// its end further down the stack.
    static bool anyLives();
    /// While on, every progress that can be stopped reports a cancel at its
    /// next update, without showing, as if the user had pressed Cancel; work
    /// that cannot be stopped goes on. For closing the window while work runs.
    static void setAbandoning(bool abandoning);

private:
    class InputHold;

    void restartClock(std::chrono::milliseconds elapsed);
    bool cancelled() const;
    void show();
    void letEventsIn();

    std::unique_ptr<QProgressDialog> m_dialog;
    std::unique_ptr<InputHold> m_inputHold;
    int m_minimumDuration;
    Clock m_clock;
    std::chrono::milliseconds m_startedAt{0};
    std::chrono::milliseconds m_updatedAt{0};
    bool m_updated = false;
    qint64 m_total = 0;
    bool m_cancellable = false;
    int m_busyTicks = 0;
    bool m_shown = false;
};
