#pragma once

#include "applicationreports.h"
#include "extrawindows.h"
#include "pointerinput.h"
#include "scripteddialogs.h"
#include "testfiles.h"
#include "widgets/qtdialogs.h"
#include "window/tform1.h"

#include <QApplication>
#include <QCursor>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

/// The real main window, and the steps a person takes in it: adding a picture
/// through the open dialog, releasing a mouse button over a control with the
/// pointer really there, holding and typing keys. Its dialogs are scripted, or
/// Qt's real ones, which a RealDialogDriver then answers from the same script.
class EditorWindow
{
public:
    using DialogKind = ::DialogKind;

    explicit EditorWindow(DialogKind kind = DialogKind::Scripted)
        : shownDialogs(kind == DialogKind::Real ? static_cast<Dialogs &>(realDialogs) : dialogs)
        , window(std::make_unique<TForm1>(shownDialogs))
        , m_reports(shownDialogs)
    {
        m_reports.refusalsOver = window.get();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }

    const EditorState &state() const { return window->editorState(); }
    /// How many errors have escaped a handler of the window to the
    /// application's last resort, not reported at the handler's edge.
    int errorsAtLastResort() const { return m_reports.errorsAtLastResort(); }
    /// At a test's end: every dialog shown was one the test expected, and
    /// every refusal and error was reported at the edge of its handler, none by
    /// the application's last resort.
    void verifyDialogsAndErrors() const
    {
        QCOMPARE(dialogs.unexpected, QStringList());
        QCOMPARE(errorsAtLastResort(), 0);
    }
    const TerrainMap &map() const { return window->map(); }
    const MapHistory &history() const { return window->history(); }

    template<typename T = QWidget>
    T *control(const char *name) const
    {
        T *found = window->findChild<T *>(QLatin1StringView(name));
        if (!found)
            qFatal("no control %s", name);
        return found;
    }

    /// Confirms the open dialog with path (or cancels it) after a click on the add button.
    void addPicture(const std::optional<QString> &path)
    {
        dialogs.openAnswers.push_back(path);
        QTest::mouseClick(control("gombKepAd"), Qt::LeftButton);
    }

    static void releaseAt(QWidget *widget, Qt::MouseButton button, QPoint position)
    {
        ::releaseAt(widget, button, position);
    }

    /// The open windows of the main window other than menus: the colour-pick windows.
    QList<QWidget *> colourPickWindows() const { return colourPickWindowsOf(*window); }

    void pressKey(Qt::Key key) { sendKey(window.get(), key, true); }
    void releaseKey(Qt::Key key) { sendKey(window.get(), key, false); }

    /// Makes the main window the application's active one, as a person clicks
    /// it before typing into it: its shortcuts act only then, and its focus
    /// widget, which takes the keys, is the one it had when it was last active.
    void activate()
    {
        // A window opened just before takes the activation once its events are handled.
        QCoreApplication::processEvents();
        const auto active = [this] { return QApplication::activeWindow() == window.get(); };
        if (active())
            return;
        window->activateWindow();
        if (!QTest::qWaitFor(active))
            qFatal("the main window does not become active");
    }

    /// Presses and releases key in the active main window as the window system
    /// delivers it: to the focus widget, which may take it from the window's
    /// shortcuts.
    void typeKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        activate();
        QTest::keyClick(window->windowHandle(), key, modifiers);
    }

    ScriptedDialogs dialogs;
    QtDialogs realDialogs;
    Dialogs &shownDialogs;
    std::unique_ptr<TForm1> window;

private:
    ApplicationReports m_reports;
};
