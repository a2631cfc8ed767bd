/*
 * Drives a complete editor window through its controls and compares what the window shows with the
 * state behind it, from start-up values, layout and captions to typed sizes, saving and timers.
 * Each test gets a new EditorWindow, finds widgets by object name and acts through mouse,
 * keyboard, clipboard or direct calls. Dialogs are answered from lists filled before the action,
 * and what was asked is read back from the dialogs' record. A test that causes dialogs must clear
 * that record before it ends, because cleanup expects it to be empty.
 */
#include "support/editorwindow.h"
#include "support/testmain.h"
#include "widgets/digitsonlyedit.h"
#include "window/tform1.h"

#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>

// Qt Test runs the private slots as tests, except that init and cleanup surround every test and a
// slot ending in _data supplies the rows for the test of the same name.
class TestMainWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void startUpState();
    void nudgeTimerRunsOnlyWhileAnArrowIsHeld();
    void idleWindowSleeps();
    void windowTakesTheScreen();
    void controlsFollowTheLayoutRules();
    void canvasBoxScrollsALargerCanvas();
    void labelsNameTheirFields();
    void fieldsTakeOnlyTypedDigits();
    void languageButtonSwitchesCaptions();
    void sizeFieldsReachTheirHandlers_data();
    void sizeFieldsReachTheirHandlers();
    void saveButtonWritesBothFiles();

private:
    // The default type suits checks of geometry or size; name a concrete widget type where the
    // test needs its own members, such as text() or buddy().
    template<typename T = QWidget>
    T *control(const char *name) const
    {
        return m_editor->control<T>(name);
    }
    // Returns the texts in the order of captionedControls, so the result can be compared directly
    // with either caption list.
    QStringList captions() const;
    // Gives the window a client area wide enough for the top row in one row.
    void widenForOneRow(QSize size = QSize(1920, 1040));

    std::unique_ptr<EditorWindow> m_editor;
};

void TestMainWindow::init()
{
    m_editor = std::make_unique<EditorWindow>();
}

void TestMainWindow::cleanup()
{
    // An unexpected dialog fails the test here even if the test's own checks passed. Tests that
    // expect dialogs compare them first and then clear the list.
    QVERIFY(m_editor->dialogs.shown.empty());
    m_editor.reset();
}

namespace {

// The captions that the language button switches, as each language shows them.
const char *const captionedControls[] = {"gombKepAd",    "kepszelFelirat", "kepmagFelirat", "csszelFelirat",
                                         "csmagFelirat", "racsmutatoGomb", "nyelvGomb",     "htszinGomb",
                                         "mentesGomb",   "racsmFelirat",   "racsszFelirat"};
// Both caption lists run parallel to captionedControls: entry 6 is nyelvGomb, which shows "In
// English" here and "Magyarul" in the other list. A control added to one array needs its text at
// the same index in both lists.
const QStringList hungarianCaptions = {
    QStringLiteral("Kép hozzáadása"),   QStringLiteral("Kép szélessége:"), QStringLiteral("Kép magassága:"),
    QStringLiteral("Csempeszélesség:"), QStringLiteral("Csempemagasság:"), QStringLiteral("Rács be/ki"),
    QStringLiteral("In English"),       QStringLiteral("Háttérszín"),      QStringLiteral("Kép mentése"),
    QStringLiteral("Rácsmagasság:"),    QStringLiteral("Rácsszélesség:")};
const QStringList englishCaptions = {
    QStringLiteral("Add an image"), QStringLiteral("Image width:"), QStringLiteral("Image height:"),
    QStringLiteral("Tile width:"),  QStringLiteral("Tile height:"), QStringLiteral("Grid on/off"),
    QStringLiteral("Magyarul"),     QStringLiteral("Backg. color"), QStringLiteral("Save image"),
    QStringLiteral("Grid height:"), QStringLiteral("Grid width:")};

} // namespace

// Fixes the client size so that positions can be checked as exact numbers whatever screen the test
// runs on.
void TestMainWindow::widenForOneRow(QSize size)
{
    // The window starts maximised, so that state is dropped before the resize.
    m_editor->window->setWindowState(Qt::WindowNoState);
    m_editor->window->resize(size);
    // A window system may apply the new size later, so the size is polled. Without the wait a
    // caller could measure the old layout.
    QTRY_COMPARE(m_editor->window->size(), size);
}

QStringList TestMainWindow::captions() const
{
    QStringList result;
    for (const char *name : captionedControls) {
        QWidget *widget = control(name);
        // Labels and buttons share no base class with text(), so each needs its own cast. A name
        // that belongs to neither kind would give a null pointer in the else branch.
        if (auto *label = qobject_cast<QLabel *>(widget))
            result.append(label->text());
        else
            result.append(qobject_cast<QAbstractButton *>(widget)->text());
    }
    return result;
}

void TestMainWindow::startUpState()
{
    const EditorState &state = m_editor->window->editorState();
    // The shared state points back to the very window that owns it.
    QCOMPARE(state.window.Form1, m_editor->window.get());
    QCOMPARE(state.window.languageIndex, 0);
    QCOMPARE(state.sources.imageCount(), 0);
    QCOMPARE(state.picked.selectedImage, 0);
    QCOMPARE(state.sizes.tileWidth, 64);
    QCOMPARE(state.sizes.tileHeight, 64);
    const TerrainMap &map = m_editor->map();
    QCOMPARE(map.gridWidth(), 64);
    QCOMPARE(map.gridHeight(), 64);
    QCOMPARE(state.picked.selectionX, 0);
    QCOMPARE(state.picked.selectionY, 0);
    QCOMPARE(state.sources.transparentColor, 0u);
    QVERIFY(!state.picked.tileSelected());
    QVERIFY(!m_editor->gridShown());
    QVERIFY(!state.picked.tileBitmap());
    QVERIFY(!state.picked.selectionMarker());
    QVERIFY(!state.sources.loadingPicture);
    QVERIFY(state.sources.sourceImages().empty());
    QVERIFY(state.sources.transparencyFlags().empty());

    // The grid counts whole cells only: 640 / 64 = 10 columns, and 480 / 64 = 7.5 gives 7 rows.
    QCOMPARE(map.cellValues().columns(), 10);
    QCOMPARE(map.cellValues().rows(), 7);
    // Cell values are indexed by column first, then row.
    for (int c = 0; c < 10; ++c) {
        for (int r = 0; r < 7; ++r)
            QCOMPARE(map.cellValues()[c][r], std::uint8_t(0));
    }

    QVERIFY(state.nudgeTimer);
    QVERIFY(!state.nudgeTimer->isActive()); // until an arrow is pressed
    QCOMPARE(state.nudgeTimer->interval(), 25);

    QCOMPARE(captions(), hungarianCaptions);
    QCOMPARE(m_editor->window->windowHandle()->title(), QStringLiteral("PLATKO - Glendrum v.3.0"));

    // The fields must show the same numbers as the state checked above: the canvas size first,
    // then tile and grid sizes of 64.
    const std::pair<const char *, const char *> fields[] = {
        {"kepszelErtek", "640"}, {"kepmagErtek", "480"}, {"csszelErtek", "64"},
        {"csmagErtek", "64"},    {"racsszErtek", "64"},  {"racsmErtek", "64"},
    };
    for (const auto &[name, text] : fields)
        QCOMPARE(control<QLineEdit>(name)->text(), QLatin1StringView(text));
}

void TestMainWindow::windowTakesTheScreen()
{
    QWidget &window = *m_editor->window;
    QVERIFY(window.windowState() & Qt::WindowMaximized);
    // The frame, title bar included, lies within the work area; no fixed size contradicts the
    // size a desktop gives a maximised window.
    QVERIFY(window.screen()->availableGeometry().contains(window.frameGeometry()));
    // Proves that the window has a frame at all; without one, the check above would say nothing
    // about the title bar.
    QVERIFY(window.frameGeometry() != window.geometry());
    QCOMPARE(window.minimumSize(), QSize(0, 0));
    // The layout works from the client area that is left.
    const QRect canvasBox = control("tvScrBox")->geometry();
    // Left plus width is the first pixel past the box, so equality means that the box reaches the
    // window's edge with no gap.
    QCOMPARE(canvasBox.left() + canvasBox.width(), window.width());
    QCOMPARE(canvasBox.top() + canvasBox.height(), window.height());
}

void TestMainWindow::controlsFollowTheLayoutRules()
{
    const int W = 1920;
    const int H = 1040;
    widenForOneRow(QSize(W, H));
    const QRect add = control("gombKepAd")->geometry();
    QCOMPARE(add, QRect(5, 2, 115, 38));

    // Each control of the top row follows its left neighbour by the given gap.
    const std::tuple<const char *, const char *, int> row[] = {
        {"csszelFelirat", "gombKepAd", 4},     {"csszelErtek", "csszelFelirat", 4},
        {"csmagFelirat", "csszelErtek", 4},    {"csmagErtek", "csmagFelirat", 4},
        {"mentesGomb", "nyelvGomb", 16},       {"kepszelFelirat", "racsmutatoGomb", 2},
        {"kepszelErtek", "kepszelFelirat", 2}, {"kepmagFelirat", "kepszelErtek", 4},
        {"kepmagErtek", "kepmagFelirat", 2},   {"htszinGomb", "kepmagErtek", 4},
        {"racsmFelirat", "htszinGomb", 4},     {"racsmErtek", "racsmFelirat", 4},
        {"racsszFelirat", "racsmErtek", 4},    {"racsszErtek", "racsszFelirat", 4},
    };
    // The table is a chain: a control's expected place comes from where its neighbour really is,
    // so caption widths that vary with the font need no fixed numbers.
    for (const auto &[name, neighbour, gap] : row) {
        const QRect left = control(neighbour)->geometry();
        const QRect placed = control(name)->geometry();
        // QRect::right() is left + width - 1, so the sum is written out to get the true edge
        // before adding the gap.
        QVERIFY2(placed.left() == left.left() + left.width() + gap, name);
        QVERIFY2(placed.top() == 2, name);
    }

    // Labels are as wide as their caption; edit fields as high as their font.
    for (const char *name : {"csszelFelirat", "kepszelFelirat", "racsszFelirat"})
        QCOMPARE(control(name)->width(), control(name)->sizeHint().width());
    QCOMPARE(control("kepszelErtek")->height(), control("kepszelErtek")->sizeHint().height());

    const QWidget *language = control("nyelvGomb");
    // These two buttons are placed from the middle of the window, not from a neighbour. With W =
    // 1920 the left one starts at 960 - 188 - 8 = 764 and ends at 858, and the right one starts at
    // 968.
    QCOMPARE(language->geometry(), QRect(W / 2 - 2 * 94 - 8, 2, 94, 31));
    QCOMPARE(control("racsmutatoGomb")->geometry(), QRect(W / 2 + 8, 2, 94, 31));
    // The list covers x from 0 up to 964 and the canvas box starts at 968, which leaves 4 pixels
    // between them. Both start at y = 46 and fill the remaining 994 pixels.
    QCOMPARE(control("forrascsempelista")->geometry(), QRect(0, 46, W / 2 + 4, H - 46));
    QCOMPARE(control("tvScrBox")->geometry(), QRect(W / 2 + 8, 46, W - (W / 2 + 8), H - 46));

    QCOMPARE(control("terepVaszon")->geometry(), QRect(0, 0, 640, 480));
    const QImage &picture = m_editor->map().picture();
    QCOMPARE(picture.size(), QSize(640, 480));
    QCOMPARE(picture.depth(), 24);
    QCOMPARE(picture.pixel(639, 479), qRgb(0, 0, 0));
}

void TestMainWindow::canvasBoxScrollsALargerCanvas()
{
    auto *box = control<QScrollArea>("tvScrBox");
    QCOMPARE(box->widget()->size(), QSize(640, 480));
    // Whether 640 pixels fit depends on the screen, so the expected scroll bar state is worked out
    // from the viewport instead of being fixed.
    const bool narrower = box->viewport()->width() < 640;
    QCOMPARE(box->horizontalScrollBar()->maximum() > 0, narrower);

    auto *canvas = control("terepVaszon");
    // Resizing the canvas directly, without the size fields, shows that the box's content follows
    // the canvas by itself.
    canvas->resize(4000, 3000);
    QCOMPARE(box->widget()->size(), QSize(4000, 3000));
    QTRY_VERIFY(box->horizontalScrollBar()->maximum() > 0);
    QTRY_VERIFY(box->verticalScrollBar()->maximum() > 0);
}

void TestMainWindow::labelsNameTheirFields()
{
    const std::pair<const char *, const char *> pairs[] = {
        {"csszelFelirat", "csszelErtek"}, {"csmagFelirat", "csmagErtek"}, {"kepszelFelirat", "kepszelErtek"},
        {"kepmagFelirat", "kepmagErtek"}, {"racsmFelirat", "racsmErtek"}, {"racsszFelirat", "racsszErtek"},
    };
    // The buddy link ties a caption to its field, and the table guards against a label being
    // linked to the wrong one.
    for (const auto &[label, field] : pairs)
        QCOMPARE(control<QLabel>(label)->buddy(), control(field));
}

void TestMainWindow::fieldsTakeOnlyTypedDigits()
{
    auto *field = control<DigitsOnlyEdit>("csszelErtek");
    QList<int> keys;
    connect(field, &DigitsOnlyEdit::keyDown, this, [&keys](int key) { keys.append(key); });
    field->setFocus();
    // Selecting the old text makes the first typed digit replace it; otherwise "32" would be added
    // to the initial 64.
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("3x2-"));
    QCOMPARE(field->text(), QStringLiteral("32"));
    QCOMPARE(keys, (QList<int>{Qt::Key_3, Qt::Key_X, Qt::Key_2, Qt::Key_Minus})); // every key is reported

    // Pasted text is taken only when it is all digits.
    QGuiApplication::clipboard()->setText(QStringLiteral("4a"));
    field->paste();
    QCOMPARE(field->text(), QStringLiteral("32"));
    QGuiApplication::clipboard()->setText(QStringLiteral("45"));
    // The cursor still stands after the typed digits, so the paste adds to them: "32" and "45"
    // give "3245".
    field->paste();
    QCOMPARE(field->text(), QStringLiteral("3245"));
}

void TestMainWindow::languageButtonSwitchesCaptions()
{
    widenForOneRow();
    // Collects positions without sizes, because a label's width changes with its caption. Both
    // lists come from the same widget tree in the same order, so entries can be compared index by
    // index.
    auto geometries = [this] {
        QList<QRect> result;
        for (const QWidget *child : m_editor->window->findChildren<QWidget *>())
            result.append(child->pos().isNull() ? QRect() : QRect(child->pos(), QSize()));
        return result;
    };
    const QList<QRect> positionsBefore = geometries();
    auto *button = control<QPushButton>("nyelvGomb");

    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(captions(), englishCaptions);
    QCOMPARE(m_editor->window->editorState().window.languageIndex, 1);
    QCOMPARE(geometries(), positionsBefore);
    QCOMPARE(m_editor->window->windowHandle()->title(), QStringLiteral("PLATKO - Glendrum v.3.0"));
    QCOMPARE(control<QLineEdit>("kepszelErtek")->text(), QStringLiteral("640"));

    // The second click must restore everything, which shows that the button toggles between index
    // 0 and 1.
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(captions(), hungarianCaptions);
    QCOMPARE(button->text(), QStringLiteral("In English"));
    QCOMPARE(m_editor->window->editorState().window.languageIndex, 0);
    QCOMPARE(geometries(), positionsBefore);
}

// Each row changes one field and gives the full expected canvas, tile and grid sizes, so a handler
// that also altered another size would fail. The column "asks" tells whether the change must be
// confirmed: canvas and grid sizes ask, tile sizes do not.
void TestMainWindow::sizeFieldsReachTheirHandlers_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("asks");
    QTest::addColumn<QSize>("canvas");
    QTest::addColumn<QSize>("tile");
    QTest::addColumn<QSize>("grid");

    const QSize canvas(640, 480);
    const QSize size64(64, 64);
    QTest::newRow("kepszelErtek") << QStringLiteral("kepszelErtek") << QStringLiteral("700") << true << QSize(700, 480)
                                  << size64 << size64;
    QTest::newRow("kepmagErtek") << QStringLiteral("kepmagErtek") << QStringLiteral("300") << true << QSize(640, 300)
                                 << size64 << size64;
    QTest::newRow("csszelErtek") << QStringLiteral("csszelErtek") << QStringLiteral("32") << false << canvas
                                 << QSize(32, 64) << size64;
    QTest::newRow("csmagErtek") << QStringLiteral("csmagErtek") << QStringLiteral("16") << false << canvas
                                << QSize(64, 16) << size64;
    QTest::newRow("racsszErtek") << QStringLiteral("racsszErtek") << QStringLiteral("32") << true << canvas << size64
                                 << QSize(32, 64);
    QTest::newRow("racsmErtek") << QStringLiteral("racsmErtek") << QStringLiteral("128") << true << canvas << size64
                                << QSize(64, 128);
}

void TestMainWindow::sizeFieldsReachTheirHandlers()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(bool, asks);
    QFETCH(QSize, canvas);
    QFETCH(QSize, tile);
    QFETCH(QSize, grid);

    auto *edit = control<QLineEdit>(field.toLatin1().constData());
    // The answer is supplied for every row; whether a question really came up is checked below
    // through kinds().
    m_editor->dialogs.questionAnswers = {true};
    edit->setText(typed);
    // Setting the text from code does not count as finishing the edit; the Return key does.
    QTest::keyClick(edit, Qt::Key_Return);

    QCOMPARE(m_editor->dialogs.kinds(), asks ? QStringList{QStringLiteral("question")} : QStringList());
    const EditorState &state = m_editor->window->editorState();
    const TerrainMap &map = m_editor->map();
    QCOMPARE(control("terepVaszon")->size(), canvas);
    QCOMPARE(map.picture().size(), canvas);
    QCOMPARE(QSize(state.sizes.tileWidth, state.sizes.tileHeight), tile);
    QCOMPARE(map.gridSize(), grid);
    // Integer division drops partial cells: a width of 700 still gives 700 / 64 = 10 columns, a
    // height of 300 gives 4 rows, and a grid height of 128 gives 480 / 128 = 3.
    QCOMPARE(QSize(map.cellValues().columns(), map.cellValues().rows()),
             QSize(canvas.width() / grid.width(), canvas.height() / grid.height()));
    QCOMPARE(control<QScrollArea>("tvScrBox")->widget()->size(), canvas);
    m_editor->dialogs.shown.clear();
}

void TestMainWindow::saveButtonWritesBothFiles()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // The answers are used in order: the picture's path first, then the path for the cell values
    // once the question between them is accepted.
    m_editor->dialogs.saveAnswers = {folder.filePath(QStringLiteral("map.bmp")),
                                     folder.filePath(QStringLiteral("map.txt"))};
    m_editor->dialogs.questionAnswers = {true};
    QTest::mouseClick(control<QPushButton>("mentesGomb"), Qt::LeftButton);

    QCOMPARE(m_editor->dialogs.kinds(),
             (QStringList{QStringLiteral("save"), QStringLiteral("question"), QStringLiteral("save")}));
    // One pattern each, with its extension added to a name without one; the cell values are proposed beside the
    // picture.
    QCOMPARE(m_editor->dialogs.shown[0].texts,
             (QStringList{QStringLiteral(".bmp (*.bmp)"), QStringLiteral("bmp"), QString()}));
    QCOMPARE(m_editor->dialogs.shown[2].texts,
             (QStringList{QStringLiteral(".txt (*.txt)"), QStringLiteral("txt"),
                          folder.filePath(QStringLiteral("map.txt"))}));

    // Naming the format makes the reader treat the content as BMP, so the extension alone cannot
    // satisfy the check.
    const QImage saved(folder.filePath(QStringLiteral("map.bmp")), "BMP");
    QCOMPARE(saved.size(), QSize(640, 480));
    QCOMPARE(saved.pixel(639, 479), qRgb(0, 0, 0));
    QFile cells(folder.filePath(QStringLiteral("map.txt")));
    QVERIFY(cells.open(QIODevice::ReadOnly));
    const QByteArray contents = cells.readAll();
    // The header holds the highest column and row index, not the counts: 10 columns and 7 rows are
    // written as 9 and 6.
    QVERIFY(contents.startsWith("9\r\n6\r\n(0,0,0,0,0,0,0,0,0,0),\r\n"));
    QVERIFY(contents.endsWith(",\r\n(0,0,0,0,0,0,0,0,0,0)"));
    // Two line ends follow the header numbers and six separate the seven rows; the last row has
    // none, which makes 8.
    QCOMPARE(contents.count("\r\n"), 8);
    m_editor->dialogs.shown.clear();
}

// Goes through the four arrows, each time with a second one held, and expects the timer to be
// stopped again before the next round starts.
void TestMainWindow::nudgeTimerRunsOnlyWhileAnArrowIsHeld()
{
    const QTimer &timer = *m_editor->state().nudgeTimer;
    for (const Qt::Key arrow : {Qt::Key_Left, Qt::Key_Up, Qt::Key_Right, Qt::Key_Down}) {
        // Any arrow but the one under test will do, so Left is paired with Up and the others with
        // Left.
        const Qt::Key other = arrow == Qt::Key_Left ? Qt::Key_Up : Qt::Key_Left;
        QVERIFY(!timer.isActive());
        m_editor->pressKey(arrow);
        QVERIFY(timer.isActive());
        // A second arrow held keeps it running after the first goes up.
        m_editor->pressKey(other);
        m_editor->releaseKey(arrow);
        // Three intervals, 75 ms, give the timer several ticks in which it could wrongly stop
        // itself.
        QTest::qWait(3 * timer.interval());
        QVERIFY(timer.isActive());
        m_editor->releaseKey(other);
        QTRY_VERIFY(!timer.isActive());
    }
}

namespace {

// Counts the timer events of the whole application.
class TimerEventCounter : public QObject
{
public:
    // A filter on the application object sees events for all objects of the main thread, so no
    // timer has to be known by name.
    TimerEventCounter() { QCoreApplication::instance()->installEventFilter(this); }
    ~TimerEventCounter() override { QCoreApplication::instance()->removeEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Timer)
            ++count;
        // The base class filters nothing out, so counted events still reach their receivers.
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void TestMainWindow::idleWindowSleeps()
{
    // The window itself has the keyboard, so no text cursor blinks.
    m_editor->activate();
    m_editor->window->setFocus();
    // Lets timers left over from showing and activating the window run out before counting starts.
    QTest::qWait(200);
    const TimerEventCounter counter;
    QTest::qWait(2000);
    // Ticking every 25 ms the nudge timer alone would have woken the editor 80 times.
    QVERIFY2(counter.count <= 4, qPrintable(QStringLiteral("%1 timer events").arg(counter.count)));
}

// The moc file is included below because the class with Q_OBJECT is defined in this source file
// and not in a header.
PLATKO_TEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
