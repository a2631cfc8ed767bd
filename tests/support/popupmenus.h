#pragma once

#include <QApplication>
#include <QEventLoop>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <functional>

/// What a person does with an open pop-up menu.
using MenuAnswer = std::function<void(QMenu &menu)>;

// The keys and clicks go to the menu's window, and from there the way the
// window system's own events go.

/// Down until item is active (the pointer may have made another one active
/// already), then Enter.
inline MenuAnswer chooseWithKeys(int item)
{
    return [item](QMenu &menu) {
        const QAction *wanted = menu.actions().at(item);
        for (qsizetype presses = 0; menu.activeAction() != wanted && presses <= menu.actions().size(); ++presses)
            QTest::keyClick(menu.windowHandle(), Qt::Key_Down);
        QTest::keyClick(menu.windowHandle(), Qt::Key_Return);
    };
}

/// A click on item.
inline MenuAnswer clickItem(int item)
{
    return [item](QMenu &menu) {
        const QPoint at = menu.actionGeometry(menu.actions().at(item)).center();
        QTest::mouseMove(menu.windowHandle(), at);
        QTest::mouseClick(menu.windowHandle(), Qt::LeftButton, {}, at);
    };
}

/// Escape: the menu closes and nothing is chosen.
inline MenuAnswer dismissMenu()
{
    return [](QMenu &menu) { QTest::keyClick(menu.windowHandle(), Qt::Key_Escape); };
}

/// Runs openMenu (a release of a mouse button, say) and answers the menu that
/// it opens once the menu is on the screen; false when no menu opened. A menu
/// opens once the release has been handled and runs an event loop of its own
/// until it closes, so the answer comes from a timer; when this returns, the
/// chosen command has run.
[[nodiscard]] inline bool answerMenu(const std::function<void()> &openMenu, const MenuAnswer &answer)
{
    bool answered = false;
    QTimer poll;
    const auto answerOpenMenu = [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (answered || !menu || !menu->isVisible())
            return;
        poll.stop();
        answered = true;
        answer(*menu);
    };
    poll.setInterval(2);
    QObject::connect(&poll, &QTimer::timeout, answerOpenMenu);
    poll.start();
    // As in the program, the release and everything after it are handled inside
    // a running event loop, which is what decides when deferred deletions run.
    QEventLoop loop;
    QTimer::singleShot(0, &loop, [&] {
        openMenu();
        QTimer::singleShot(0, &loop, [&] {
            // A menu may also open at once, without waiting for the release to
            // be handled; it is answered from the event loop all the same.
            // The result is answered itself.
            if (!answered && QApplication::activePopupWidget())
                static_cast<void>(QTest::qWaitFor([&] { return answered; }, 10000));
            loop.quit();
        });
    });
    loop.exec();
    return answered;
}
