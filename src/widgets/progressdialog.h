#pragma once

#include "platform/progress.h"

#include <QElapsedTimer>
#include <QString>

#include <memory>

class QProgressDialog;
class QWidget;

/// Progress in an application-modal QProgressDialog over parent, shown once
/// the work has run, or is expected to run, minimumDuration milliseconds. The
/// dialog is updated at most every 50 ms, so that reporting every batch of the
/// work costs nothing measurable; once shown, each update lets the windows
/// paint, and input reaches only the dialog. Before it shows, each update lets
/// the windows paint and keeps the input for later, so they never freeze.
class ProgressDialog final : public Progress
{
public:
    ProgressDialog(QWidget *parent, const QString &title, const QString &label, const QString &cancelText,
                   int minimumDuration = 500);
    ~ProgressDialog() override;

    void start(qint64 total) override;
    void startCancellable() override;
    void startBusySince(qint64 elapsed) override;
    void showBusy() override;
    void continueBusy() override;
    bool advance(qint64 done) override;

private:
    std::unique_ptr<QProgressDialog> m_dialog;
    int m_minimumDuration;
    QElapsedTimer m_sinceUpdate;
    qint64 m_total = 0;
    bool m_cancellable = false;
    int m_busyTicks = 0;
};
