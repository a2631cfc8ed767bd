/*
 * Drives a complete editor window with mouse and key events and checks what reaches the canvas,
 * the cell values and the zoom. QtTest calls init() before each test and each data row and
 * cleanup() after it, so no test sees the grid, zoom or history another one left. The tests find
 * widgets by name through control() and read results from the map, the history or the widgets.
 * Answers to dialogs are queued before the click that needs them.
 */
#include "canvas/canvasview.h"
#include "support/editorwindow.h"
#include "support/popupmenus.h"
#include "support/testmain.h"
#include "window/tform1.h"

#include <QCursor>
#include <QLineEdit>
#include <QMenu>
#include <QScrollArea>

/// The canvas handlers as the main window binds them.
class TestCanvasWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void gridButtonTogglesOnAnyRelease();
    void fillShowsThroughTheGrid();
    void releaseWithoutTileChangesNothing();
    void cellMenuThroughTheWindow();
    void zoomKeysWhereverTheFocusIs_data();
    void zoomKeysWhereverTheFocusIs();

private:
    // QWidget is enough for clicks, focus and geometry; a test names another type only to reach
    // that type's own members, such as zoom() of CanvasView.
    template<typename T = QWidget>
    T *control(const char *name) const
    {
        return m_editor->control<T>(name);
    }
    const EditorState &state() const { return m_editor->window->editorState(); }

    // Exists only between init() and cleanup(); control() dereferences it unchecked.
    std::unique_ptr<EditorWindow> m_editor;
};

void TestCanvasWindow::init()
{
    m_editor = std::make_unique<EditorWindow>();
}

void TestCanvasWindow::cleanup()
{
    // Has to come before the reset, since it asks the editor that the reset destroys.
    m_editor->verifyDialogsAndErrors();
    m_editor.reset();
}

void TestCanvasWindow::gridButtonTogglesOnAnyRelease()
{
    auto *button = control("racsmutatoGomb");
    const QWidget *contents = control<QScrollArea>("tvScrBox")->widget();
    const auto *canvas = control("terepVaszon");

    // Two clicks per button bring the grid back to hidden, so each button starts from the same
    // state, and so do the Ctrl+G presses further down.
    for (const Qt::MouseButton mouseButton : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
        QTest::mouseClick(button, mouseButton);
        QVERIFY(m_editor->gridShown());
        // The grid is the canvas's own: the canvas takes the pointer either way.
        QCOMPARE(contents->childAt(100, 100), canvas);

        QTest::mouseClick(button, mouseButton);
        QVERIFY(!m_editor->gridShown());
        QCOMPARE(contents->childAt(100, 100), canvas);
    }
    // Ctrl+G does what the button does, wherever the focus is.
    m_editor->activate();
    for (const bool shown : {true, false}) {
        QTest::keyClick(m_editor->window.get(), Qt::Key_G, Qt::ControlModifier);
        QCOMPARE(m_editor->gridShown(), shown);
    }
    // Activating it from the keyboard does nothing.
    button->setFocus();
    // Space normally clicks a focused button. The grid is hidden at this point, so a toggle would
    // leave it shown.
    QTest::keyClick(button, Qt::Key_Space);
    QVERIFY(!m_editor->gridShown());
}

void TestCanvasWindow::fillShowsThroughTheGrid()
{
    QTest::mouseClick(control("racsmutatoGomb"), Qt::LeftButton);
    // Queued first because the click handles the whole dialog before it returns: the picture is
    // checked straight after it.
    m_editor->dialogs.colourAnswers.emplace_back(QColor(Qt::yellow));
    QTest::mouseClick(control("htszinGomb"), Qt::LeftButton);

    // The last pixel of the 640 x 480 map, so the fill has reached the far corner.
    QCOMPARE(m_editor->map().picture().pixelColor(639, 479), QColor(Qt::yellow));
    QCoreApplication::processEvents();
    const QImage shown = control<QScrollArea>("tvScrBox")->viewport()->grab().toImage();
    QCOMPARE(shown.pixelColor(100, 100), QColor(Qt::yellow));
    // x = 64 is the first boundary between cells and shows the blue line; (100, 100) above lies
    // inside a cell.
    QCOMPARE(shown.pixelColor(64, 100), QColor(0, 0, 255));
}

void TestCanvasWindow::releaseWithoutTileChangesNothing()
{
    const QWidget *canvas = control("terepVaszon");
    // copy() takes pixels of its own, so the comparison at the end does not depend on storage
    // shared with the map.
    const QImage before = m_editor->map().picture().copy();
    // Clicks through the window go to whatever lies at the point, as a user's do.
    const auto clickCanvas = [&](Qt::MouseButton mouseButton) {
        // A click on the window handle takes window coordinates, hence the mapTo().
        QTest::mouseClick(m_editor->window->windowHandle(), mouseButton, {},
                          canvas->mapTo(m_editor->window.get(), QPoint(100, 130)));
    };
    for (const Qt::MouseButton mouseButton : {Qt::LeftButton, Qt::RightButton})
        clickCanvas(mouseButton);
    QTest::mouseClick(control("racsmutatoGomb"), Qt::LeftButton);
    QVERIFY(!answerMenu([&] { clickCanvas(Qt::LeftButton); }, dismissMenu()));
    QCOMPARE(m_editor->map().picture(), before);
}

void TestCanvasWindow::cellMenuThroughTheWindow()
{
    QTest::mouseClick(control("racsmutatoGomb"), Qt::LeftButton);
    QWidget *overlay = control("terepVaszon");
    m_editor->dialogs.inputReplies.emplace_back(QStringLiteral("77"));
    QString caption;
    QVERIFY(answerMenu([&] { EditorWindow::releaseAt(overlay, Qt::RightButton, QPoint(200, 130)); },
                       [&](QMenu &menu) {
                           // The menu is at hand only inside this callback, so its text is kept
                           // for the comparison afterwards.
                           caption = menu.actions().at(2)->text();
                           chooseWithKeys(2)(menu);
                       }));
    QCOMPARE(caption, QStringLiteral("Egyéb érték"));
    // Indexed by column, then row: with 64 pixel cells, (200, 130) gives 200 / 64 = 3 and 130 / 64
    // = 2.
    QCOMPARE(m_editor->map().cellValues()[3][2], 77);
}

void TestCanvasWindow::zoomKeysWhereverTheFocusIs_data()
{
    QTest::addColumn<QString>("focus");
    QTest::newRow("canvas width field") << "kepszelErtek";
    QTest::newRow("grid height field") << "racsmErtek";
    QTest::newRow("canvas box") << "tvScrBox";
    QTest::newRow("add picture button") << "gombKepAd";
}

void TestCanvasWindow::zoomKeysWhereverTheFocusIs()
{
    QFETCH(QString, focus);
    auto *canvas = control<CanvasView>("terepVaszon");
    auto *field = control<QLineEdit>("kepszelErtek");
    m_editor->activate();
    // The window is activated first because a widget gets the keyboard focus only in an active
    // window.
    control(qPrintable(focus))->setFocus();

    // Each key with the level it leads to from the one before.
    const struct
    {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        double factor;
    } presses[] = {
        {Qt::Key_Equal, Qt::ControlModifier, 2},
        {Qt::Key_Plus, Qt::ControlModifier | Qt::ShiftModifier, 3},
        {Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier, 4},
        {Qt::Key_Minus, Qt::ControlModifier, 3},
        {Qt::Key_0, Qt::ControlModifier, 1},
        {Qt::Key_Minus, Qt::ControlModifier, 0.5},
        {Qt::Key_Minus, Qt::ControlModifier | Qt::KeypadModifier, 0.25},
        {Qt::Key_0, Qt::ControlModifier | Qt::KeypadModifier, 1},
    };
    // The order matters, as each press starts from the level before it: 1, 2, 3, 4, 3, 1, 0.5,
    // 0.25, 1. Both resets start from a level other than 1, so a key that did nothing would fail.
    for (const auto &press : presses) {
        m_editor->typeKey(press.key, press.modifiers);
        QCOMPARE(canvas->zoom().factor(), press.factor);
    }
    // Fitting: 640 x 480 fits twice over into the box's view, but not three times.
    const QSize view = control<QScrollArea>("tvScrBox")->maximumViewportSize();
    m_editor->typeKey(Qt::Key_Slash, Qt::ControlModifier);
    QCOMPARE(canvas->zoom(), ZoomLevel::fitting(QSize(640, 480), view));
    // Checks the meaning of fitting without relying on fitting(), which supplied the expected
    // value above: this level fits both ways, and the next larger one is too big in at least one
    // direction.
    QVERIFY(canvas->width() <= view.width() && canvas->height() <= view.height());
    QVERIFY(canvas->zoom().larger().viewSize(QSize(640, 480)).width() > view.width()
            || canvas->zoom().larger().viewSize(QSize(640, 480)).height() > view.height());
    // The size fields take digits only; the keys leave their text alone.
    QCOMPARE(field->text(), QStringLiteral("640"));
    // The zoom keys must not move the focus either.
    QCOMPARE(QApplication::focusWidget(), control(qPrintable(focus)));
    // Zoom changes nothing of the map or its history.
    QVERIFY(!m_editor->history().canUndo());
    QCOMPARE(m_editor->map().canvasSize(), QSize(640, 480));
}

PLATKO_TEST_MAIN(TestCanvasWindow)
#include "tst_canvaswindow.moc"
