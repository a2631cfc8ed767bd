/*
 * Exercises the menu that a right-button release opens on a picture of the source column, and the
 * colour-pick window that its transparency command opens. Each test starts from a fresh TilesRig
 * holding one 256 x 128 sheet, opens the menu through releaseOnPicture, answers it by key or
 * mouse, then compares the flags, transparent colour, messages and windows left behind. Dialogs
 * are scripted except in the last test, which rebuilds the rig with real ones. The rig must be
 * checked for dialogs and errors before it is freed, which cleanup does.
 */
#include "support/pointerinput.h"
#include "support/popupmenus.h"
#include "support/realdialogdriver.h"
#include "support/testmain.h"
#include "support/tilesrig.h"
#include "tiles/tcsempek.h"

#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QWindow>

class TestSourceImageMenu : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs init and cleanup around each data row as well as each plain test, so no row
    // inherits flags or windows from the one before.
    void init();
    void cleanup();

    void captionsFollowTheLanguage_data();
    void captionsFollowTheLanguage();
    void transparencyTogglesAndOpensAPickWindowWhenSwitchedOn();
    void pickedColourIsNamedInTheMessage_data();
    void pickedColourIsNamedInTheMessage();
    void pressOutsideThePictureDoesNothing();
    void imageInfoInBothLanguages_data();
    void imageInfoInBothLanguages();
    void pickWindowOutlivesItsPicture();
    void pickWindowShowsItsInstructionAndFitsTheScreen_data();
    void pickWindowShowsItsInstructionAndFitsTheScreen();
    void escapeClosesThePickWindow();
    void everyCommandWithRealDialogs_data();
    void everyCommandWithRealDialogs();

private:
    void openColumn(DialogKind kind);
    void releaseOnPicture(int index);
    void choose(int index, int item);

    // Members are destroyed in reverse order: the driver goes before the rig whose dialogs it was
    // given, and the directory with the saved sheets goes last.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TilesRig> m_rig;
    // Null unless the column was opened with DialogKind::Real.
    std::unique_ptr<RealDialogDriver> m_driver;
};

void TestSourceImageMenu::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    openColumn(DialogKind::Scripted);
}

// Builds the rig and its first picture from scratch, and may be called again within a test to
// change the kind of dialogs. A second call writes sheet.png anew in the same directory.
void TestSourceImageMenu::openColumn(DialogKind kind)
{
    // The old driver was built on the old rig's dialogs, so it is let go first.
    m_driver.reset();
    m_rig.reset();
    m_rig = std::make_unique<TilesRig>(kind);
    if (kind == DialogKind::Real)
        m_driver = std::make_unique<RealDialogDriver>(m_rig->dialogs);
    QImage sheet(256, 128, QImage::Format_RGB32);
    sheet.fill(Qt::gray);
    // Two marked pixels for the colour picks: (3, 5) is pure red, and (4, 5) has three different
    // channels, so that a swapped byte order would show. The rest is Qt::gray, which is 160, 160,
    // 164.
    sheet.setPixel(3, 5, qRgb(255, 0, 0));
    sheet.setPixel(4, 5, qRgb(0x12, 0x34, 0x56));
    const QString path = m_dir->filePath(QStringLiteral("sheet.png"));
    QVERIFY(sheet.save(path));
    m_rig->addPicture(path);
}

void TestSourceImageMenu::cleanup()
{
    // Has to come before the resets, since the rig holds the record that is checked.
    m_rig->verifyDialogsAndErrors();
    m_driver.reset();
    m_rig.reset();
}

void TestSourceImageMenu::releaseOnPicture(int index)
{
    releaseAt(m_rig->image(std::size_t(index)), Qt::RightButton, QPoint(4, 4));
}

// Opens the menu of the picture at index and picks an entry by keyboard. Items count from 0 in
// menu order: 0 toggles transparency, 1 shows the image info, 2 removes the picture.
void TestSourceImageMenu::choose(int index, int item)
{
    QVERIFY(answerMenu([&] { releaseOnPicture(index); }, chooseWithKeys(item)));
}

void TestSourceImageMenu::captionsFollowTheLanguage_data()
{
    QTest::addColumn<bool>("english");
    QTest::addColumn<QStringList>("captions");

    // The rig starts in Hungarian, so only the English rows of these tests switch the language.
    QTest::newRow("Hungarian") << false
                               << QStringList{QStringLiteral("Áttetszőség"), QStringLiteral("Kép infó"),
                                              QStringLiteral("Kép eltávolítása")};
    QTest::newRow("English") << true
                             << QStringList{QStringLiteral("Transparency"), QStringLiteral("Image info"),
                                            QStringLiteral("Remove image")};
}

void TestSourceImageMenu::captionsFollowTheLanguage()
{
    QFETCH(bool, english);
    QFETCH(QStringList, captions);

    if (english)
        m_rig->switchLanguage();
    QStringList shown;
    QList<int> tags;
    QObject *owner = nullptr;
    QPoint corner;
    // The menu is gone once answerMenu returns, so everything to compare is copied out while it is
    // still open. The callback must also close it, which dismissMenu does.
    QVERIFY(answerMenu([&] { releaseOnPicture(0); },
                       [&](QMenu &menu) {
                           owner = menu.parent();
                           corner = menu.pos();
                           for (const QAction *action : menu.actions()) {
                               shown.append(action->text());
                               tags.append(action->data().toInt());
                           }
                           dismissMenu()(menu);
                       }));
    QCOMPARE(owner, &m_rig->window);
    QCOMPARE(shown, captions);
    // The number stored in each action matches its position, and stays the same in both languages.
    QCOMPARE(tags, (QList<int>{0, 1, 2}));
    // The menu's top left corner lies at the pointer, which nothing may move between the release
    // and this check.
    QCOMPARE(corner, QCursor::pos());
    QVERIFY(m_rig->window.findChildren<QMenu *>().isEmpty()); // a menu goes once it has closed
}

void TestSourceImageMenu::transparencyTogglesAndOpensAPickWindowWhenSwitchedOn()
{
    choose(0, 0);
    QCOMPARE(m_rig->state.sources.transparencyFlags()[0], 1);
    const QList<QWidget *> windows = m_rig->colourPickWindows();
    QCOMPARE(windows.size(), 1);
    QCOMPARE(windows[0]->windowTitle(), QStringLiteral("Kattints a képben az átlátszó színe kiválasztásához!"));
    QVERIFY(!windows[0]->isModal());
    // A window of the main window's own, which the desktop keeps above it.
    QCOMPARE(windows[0]->windowType(), Qt::Dialog);
    QCOMPARE(windows[0]->windowHandle()->transientParent(), m_rig->window.windowHandle());
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // Centred, give or take the window frame that the desktop adds.
    QVERIFY((windows[0]->geometry().center() - screen.center()).manhattanLength() <= 8);
    const auto *picker = windows[0]->findChild<ImageControl *>();
    QCOMPARE(picker->pos(), QPoint(0, 0));
    QCOMPARE(picker->size(), QSize(256, 128));
    QCOMPARE(picker->picture(), m_rig->state.sources.sourceImages()[0]->picture());
    // Switching on sets only the flag; the colour stays 0 until a pixel is picked.
    QCOMPARE(m_rig->state.sources.transparentColor, 0u);

    // The same command again clears the flag. The window opened before stays, so the count below
    // remains 1.
    choose(0, 0);
    QCOMPARE(m_rig->state.sources.transparencyFlags()[0], 0);
    QCOMPARE(m_rig->colourPickWindows().size(), 1); // switching off opens nothing
    QVERIFY(m_rig->dialogs.shown.size() == 1); // and says nothing: only the open dialog so far
}

void TestSourceImageMenu::pickedColourIsNamedInTheMessage_data()
{
    QTest::addColumn<bool>("english");
    QTest::addColumn<QPoint>("pixel");
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<QString>("message");

    // A colour with a known name is shown by that name. Others are written as eight hex digits
    // with blue before green before red: red 0x12, green 0x34, blue 0x56 becomes $00563412. The
    // rows also use a different mouse button each, as all three pick.
    QTest::newRow("pure red") << true << QPoint(3, 5) << Qt::LeftButton
                              << QStringLiteral("Selected transparency color: clRed");
    QTest::newRow("unnamed colour, right button")
        << true << QPoint(4, 5) << Qt::RightButton << QStringLiteral("Selected transparency color: $00563412");
    // Pixel (2, 2) is part of the gray fill, whose value has the name clMedGray.
    QTest::newRow("Hungarian") << false << QPoint(2, 2) << Qt::MiddleButton
                               << QStringLiteral("A választott áttetszőségi szín: clMedGray");
}

void TestSourceImageMenu::pickedColourIsNamedInTheMessage()
{
    QFETCH(bool, english);
    QFETCH(QPoint, pixel);
    QFETCH(Qt::MouseButton, button);
    QFETCH(QString, message);

    if (english)
        m_rig->switchLanguage();
    choose(0, 0);
    auto *picker = m_rig->colourPickWindows().constFirst()->findChild<ImageControl *>();
    // A press alone makes the pick, with no release. The message is then polled for while events
    // are handled.
    QTest::mousePress(picker, button, {}, pixel);
    QTRY_COMPARE(m_rig->dialogs.messages(), QStringList{message});
    QCOMPARE(m_rig->colourPickWindows().size(), 1); // it stays open for more picks
}

void TestSourceImageMenu::pressOutsideThePictureDoesNothing()
{
    choose(0, 0);
    QWidget *window = m_rig->colourPickWindows().constFirst();
    auto *picker = window->findChild<ImageControl *>();
    // The control now exceeds its 256 x 128 picture, so both presses still reach it: (280, 10)
    // lies past the right edge and (10, 150) below the bottom one.
    picker->resize(300, 200); // as if stretched: a press past the picture
    QTest::mousePress(picker, Qt::LeftButton, {}, QPoint(280, 10));
    QTest::mousePress(picker, Qt::LeftButton, {}, QPoint(10, 150));
    // Lets a message that was only queued appear, as the next check looks for its absence.
    QCoreApplication::processEvents();
    QVERIFY(m_rig->dialogs.messages().isEmpty());
    QCOMPARE(m_rig->state.sources.transparentColor, 0u);
}

void TestSourceImageMenu::imageInfoInBothLanguages_data()
{
    QTest::addColumn<bool>("english");
    QTest::addColumn<QString>("line");

    QTest::newRow("Hungarian") << false << QStringLiteral("Kép szélessége: 256 Magassága: 128 Áttetszőség: 1");
    QTest::newRow("English") << true << QStringLiteral("Image width: 256 Height: 128 Transparency: 1");
}

void TestSourceImageMenu::imageInfoInBothLanguages()
{
    QFETCH(bool, english);
    QFETCH(QString, line);

    // Turns the flag on first, so the line must report 1. The language changes after that, which
    // shows that the info text is made in the language of the moment.
    choose(0, 0);
    if (english)
        m_rig->switchLanguage();
    choose(0, 1);
    QCOMPARE(m_rig->dialogs.messages(), QStringList{line});
}

void TestSourceImageMenu::pickWindowOutlivesItsPicture()
{
    choose(0, 0);
    QWidget *window = m_rig->colourPickWindows().constFirst();
    choose(0, 2);
    QCOMPARE(m_rig->state.sources.imageCount(), 0);
    QVERIFY(window->isVisible());
    // The sheet is already removed, so the red at (3, 5) can only come from the window's own copy.
    // Red fills the lowest byte of the stored colour, hence 0x000000FF.
    QTest::mousePress(window->findChild<ImageControl *>(), Qt::LeftButton, {}, QPoint(3, 5));
    QTRY_COMPARE(m_rig->state.sources.transparentColor, 0x000000FFu);
}

void TestSourceImageMenu::pickWindowShowsItsInstructionAndFitsTheScreen_data()
{
    QTest::addColumn<bool>("english");
    QTest::addColumn<QSize>("sheetSize");
    QTest::addColumn<QString>("instruction");

    const QString hungarian = QStringLiteral("Kattints a képben az átlátszó színe kiválasztásához!");
    const QString english = QStringLiteral("Click into the image to select its transparent color!");
    QTest::newRow("small sheet") << false << QSize(256, 128) << hungarian;
    QTest::newRow("small sheet, English") << true << QSize(256, 128) << english;
    // Larger than the screen either way, and both ways.
    QTest::newRow("wider than the screen") << false << QSize(4000, 100) << hungarian;
    QTest::newRow("higher than the screen") << false << QSize(200, 3000) << hungarian;
    QTest::newRow("larger than the screen") << true << QSize(3000, 2500) << english;
}

void TestSourceImageMenu::pickWindowShowsItsInstructionAndFitsTheScreen()
{
    QFETCH(bool, english);
    QFETCH(QSize, sheetSize);
    QFETCH(QString, instruction);

    // Removing the only picture first gives the new sheet index 0, so the command below still
    // addresses it.
    if (sheetSize != QSize(256, 128)) {
        choose(0, 2); // the gray sheet goes; this one takes its place
        QImage sheet(sheetSize, QImage::Format_RGB32);
        sheet.fill(Qt::darkGreen);
        const QString path = m_dir->filePath(QStringLiteral("large.png"));
        QVERIFY(sheet.save(path));
        m_rig->addPicture(path);
    }
    if (english)
        m_rig->switchLanguage();
    choose(0, 0);
    QWidget *window = m_rig->colourPickWindows().constFirst();
    QCOMPARE(window->windowTitle(), instruction);
    // The instruction is also inside the window, above the picture, whole.
    const auto *label = window->findChild<QLabel *>();
    QVERIFY(label && label->isVisible());
    QCOMPARE(label->text(), instruction);
    auto *scroller = window->findChild<QScrollArea *>();
    // QRect::bottom() is the last row inside the label, so a picture area starting right beneath
    // it passes.
    QVERIFY(label->geometry().bottom() < scroller->geometry().top());
    // For a label that wraps, heightForWidth gives the height its text needs at the present width;
    // anything less would cut off lines.
    QVERIFY(label->height() >= label->heightForWidth(label->width()));

    const QRect workArea = window->screen()->availableGeometry();
    QVERIFY(workArea.contains(window->frameGeometry()));
    // What should scroll is worked out from the actual work area, not fixed for each row, because
    // the tests may run on screens of different sizes.
    const bool larger = sheetSize.width() > workArea.width() || sheetSize.height() > workArea.height();
    // A sheet that fits shows whole; a larger one scrolls, only where it does not fit.
    QCOMPARE(scroller->horizontalScrollBar()->maximum() > 0, sheetSize.width() > workArea.width());
    // A scroll bar's maximum is 0 when nothing is hidden in its direction. Checking each direction
    // alone also catches a bar that takes up room and so forces the other one to scroll.
    QCOMPARE(scroller->verticalScrollBar()->maximum() > 0, sheetSize.height() > workArea.height());
    if (!larger)
        QCOMPARE(scroller->viewport()->size(), sheetSize);
}

void TestSourceImageMenu::escapeClosesThePickWindow()
{
    choose(0, 0);
    // The QPointer turns null when the window is deleted, which tells a freed window from one that
    // is merely hidden.
    QPointer<QWidget> window = m_rig->colourPickWindows().constFirst();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    // The key goes to the native window rather than to a widget, so it takes the normal route
    // through focus. That is why the window has to be active first.
    QTest::keyClick(window->windowHandle(), Qt::Key_Escape);
    // Closed and freed with its copy of the picture; the transparency stays on.
    QTRY_VERIFY(!window);
    QVERIFY(m_rig->colourPickWindows().isEmpty());
    QCOMPARE(m_rig->state.sources.transparencyFlags()[0], 1);
}

void TestSourceImageMenu::everyCommandWithRealDialogs_data()
{
    QTest::addColumn<int>("item");
    QTest::addColumn<bool>("byMouse");

    QTest::newRow("transparency, keys") << 0 << false;
    QTest::newRow("transparency, mouse") << 0 << true;
    QTest::newRow("information, keys") << 1 << false;
    QTest::newRow("information, mouse") << 1 << true;
    QTest::newRow("removal, keys") << 2 << false;
    QTest::newRow("removal, mouse") << 2 << true;
}

// Qt's own menus and message boxes, each running its event loop inside the
// one before: the command of a menu item must not find its menu or picture freed
// under it.
void TestSourceImageMenu::everyCommandWithRealDialogs()
{
    QFETCH(int, item);
    QFETCH(bool, byMouse);

    // Replaces the scripted rig that init made.
    openColumn(DialogKind::Real);
    // Follows the picture so that the removal rows can see whether it was really freed.
    QPointer<ImageControl> picture = m_rig->state.sources.sourceImages()[0];
    QVERIFY(answerMenu([&] { releaseOnPicture(0); }, byMouse ? clickItem(item) : chooseWithKeys(item)));
    switch (item) {
    case 0: {
        QCOMPARE(m_rig->state.sources.transparencyFlags()[0], 1);
        QCOMPARE(m_rig->colourPickWindows().size(), 1);
        auto *picker = m_rig->colourPickWindows().constFirst()->findChild<ImageControl *>();
        // Leads to a second dialog after the menu has closed: the message box naming the colour.
        QTest::mousePress(picker, Qt::LeftButton, {}, QPoint(3, 5));
        QTRY_COMPARE(m_rig->dialogs.messages(), QStringList{QStringLiteral("A választott áttetszőségi szín: clRed")});
        break;
    }
    case 1:
        QCOMPARE(m_rig->dialogs.messages(),
                 QStringList{QStringLiteral("Kép szélessége: 256 Magassága: 128 Áttetszőség: 0")});
        break;
    default:
        QCOMPARE(m_rig->state.sources.imageCount(), 0);
        // Checked without waiting: the picture must be gone by the time the menu has been
        // answered.
        QVERIFY(!picture);
        break;
    }
    QVERIFY(m_rig->window.findChildren<QMenu *>().isEmpty());
    // A message box left open would still be the active modal widget here.
    QVERIFY(!QApplication::activeModalWidget());
}

// The moc output is included below because the Q_OBJECT class is declared in this .cpp and not in
// a header.
PLATKO_TEST_MAIN(TestSourceImageMenu)
#include "tst_sourceimagemenu.moc"
