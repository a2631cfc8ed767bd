#pragma once

#include "applicationreports.h"
#include "extrawindows.h"
#include "platform/keystate.h"
#include "pointerinput.h"
#include "scripteddialogs.h"
#include "tiles/sourceimagelist.h"
#include "tiles/sourceimagemenu.h"
#include "tiles/tileselection.h"
#include "widgets/dialogcomponents.h"
#include "widgets/editorstate.h"
#include "widgets/handleredge.h"
#include "widgets/qtdialogs.h"
#include "widgets/scrollcontents.h"
#include "widgets/windowdialogs.h"

#include <QScrollArea>
#include <QTest>

#include <memory>
#include <optional>

/// The source column in a window of its own, wired as the main window wires
/// it: the list of pictures with its open dialog, the picture's menu and the
/// tile selection, at the window's default tile size. Its dialogs are
/// scripted, or Qt's real ones; errors are reported through them.
class TilesRig
{
public:
    explicit TilesRig(DialogKind kind = DialogKind::Scripted)
        : shownDialogs(kind == DialogKind::Real ? static_cast<Dialogs &>(realDialogs) : dialogs)
    {
        window.resize(1200, 1000);
        column = new QScrollArea(&window);
        column->setGeometry(0, 0, 1150, 980);
        auto *contents = new ScrollContents;
        column->setWidget(contents);
        state.window.Form1 = &window;
        state.sizes.tileWidth = 64;
        state.sizes.tileHeight = 64;
        list = std::make_unique<SourceImageList>(windowDialogs, state.sources, state.picked, openDialog, *contents);
        menu = std::make_unique<SourceImageMenu>(windowDialogs, state.sources, state.picked, *list);
        selection =
            std::make_unique<TileSelection>(state.sizes, state.sources, state.picked, keys, *column, *list, *menu);
        reports.refusalsOver = &window;
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            qFatal("the source column was not shown");
    }
    ~TilesRig()
    {
        // The handlers go before the widgets they work on.
        state.nudgeTimer.reset();
        selection.reset();
        menu.reset();
        list.reset();
    }
    TilesRig(const TilesRig &) = delete;
    TilesRig &operator=(const TilesRig &) = delete;

    /// Starts the nudge timer, which ticks every 25 ms as in the main window.
    void startNudgeTimer()
    {
        state.nudgeTimer = std::make_unique<QTimer>();
        state.nudgeTimer->setInterval(25);
        connectHandler(state.nudgeTimer.get(), &QTimer::timeout, selection.get(), &TileSelection::fcsgombnyomas);
        state.nudgeTimer->start();
    }

    /// Confirms the open dialog with path (or cancels it) after a click on the
    /// add button, whose handler reports its errors at its edge.
    void addPicture(const std::optional<QString> &path)
    {
        dialogs.openAnswers.push_back(path);
        reportErrorsOf([this] { list->gombKepAdClick(); });
    }
    ImageControl *image(std::size_t index) const { return state.sources.sourceImages()[index]; }

    /// The open windows of the window other than menus: the colour-pick windows.
    QList<QWidget *> colourPickWindows() const { return colourPickWindowsOf(window); }

    /// Switches the language the texts speak, as the window's language button does.
    void switchLanguage() { state.window.languageIndex = state.window.languageIndex == 0 ? 1 : 0; }

    void pressKey(Qt::Key key) { sendKey(&window, key, true); }
    void releaseKey(Qt::Key key) { sendKey(&window, key, false); }

    /// At a test's end: every dialog shown was one the test expected, and
    /// every error was reported at the edge of its handler.
    void verifyDialogsAndErrors() const
    {
        QCOMPARE(dialogs.unexpected, QStringList());
        QCOMPARE(reports.errorsAtLastResort(), 0);
    }

    ScriptedDialogs dialogs;
    QtDialogs realDialogs;
    Dialogs &shownDialogs;
    ApplicationReports reports{shownDialogs};
    KeyState keys;
    OpenPictureDialog openDialog{shownDialogs};
    EditorState state;
    WindowDialogs windowDialogs{shownDialogs, state.window};
    QWidget window;
    QScrollArea *column = nullptr;
    std::unique_ptr<SourceImageList> list;
    std::unique_ptr<SourceImageMenu> menu;
    std::unique_ptr<TileSelection> selection;
};
