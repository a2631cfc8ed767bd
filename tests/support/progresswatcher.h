#pragma once

#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <vector>

/// Looks for the progress dialogs shown over a window from a timer, which runs
/// inside the event loop of the save that shows them, and keeps what each one
/// looked like. The first time it sees a dialog it hands it to onShown, which
/// may answer it as a user would.
class ProgressWatcher : public QObject
{
public:
    struct Seen
    {
        QStringList texts; // the title, the label and the button's caption (empty without a button)
        bool busy = false;
    };

    explicit ProgressWatcher(QWidget &window, std::function<void(QProgressDialog &)> onShown = {})
        : m_window(window)
        , m_onShown(std::move(onShown))
    {
        m_poll.setInterval(0);
        connect(&m_poll, &QTimer::timeout, this, &ProgressWatcher::look);
        m_poll.start();
    }

    static QPushButton *cancelButton(const QProgressDialog &dialog) { return dialog.findChild<QPushButton *>(); }

    static void clickCancel(QProgressDialog &dialog)
    {
        QPushButton *button = cancelButton(dialog);
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
    }

    std::vector<Seen> seen;

private:
    void look()
    {
        for (QProgressDialog *dialog : m_window.findChildren<QProgressDialog *>(Qt::FindDirectChildrenOnly)) {
            m_known.removeAll(nullptr);
            if (!dialog->isVisible() || m_known.contains(dialog))
                continue;
            m_known.append(dialog);
            const QPushButton *button = cancelButton(*dialog);
            seen.push_back({{dialog->windowTitle(), dialog->labelText(), button ? button->text() : QString()},
                            dialog->minimum() == 0 && dialog->maximum() == 0});
            if (m_onShown)
                m_onShown(*dialog);
        }
    }

    QWidget &m_window;
    std::function<void(QProgressDialog &)> m_onShown;
    QTimer m_poll;
    QList<QPointer<QProgressDialog>> m_known;
};
