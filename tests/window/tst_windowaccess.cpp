/*
 * Works the editor window by keyboard and reads it through Qt's accessibility interface, checking
 * the language of questions, the Tab order, the menu keys, where the focus goes after a dialog,
 * and the names and descriptions of controls. Each test builds its own editor, so no state is
 * shared between them. Keys are sent only after the window is activated and a control focused, and
 * menus or dialogs get their answers ready beforehand because they block until closed. The helpers
 * in the unnamed namespace read a real message box and a control's accessible name.
 */
#include "core/cellgrid.h"
#include "support/editorwindow.h"
#include "support/popupmenus.h"
#include "support/realdialogdriver.h"
#include "support/testmain.h"
#include "widgets/imagecontrol.h"

#include <QAccessible>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QTimer>

// The window as a person reaches it without the mouse, and as a screen reader
// knows it: Qt's own texts in the interface's language, Tab through the
// controls as the screen shows them, the menu keys, the focus after a dialog,
// and the controls' accessible names.
class TestWindowAccess : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void questionsSpeakTheInterfaceLanguage_data();
    void questionsSpeakTheInterfaceLanguage();
    void tabFollowsTheScreen_data();
    void tabFollowsTheScreen();
    void menuKeysOpenTheSheetMenu_data();
    void menuKeysOpenTheSheetMenu();
    void menuKeysOpenTheCellMenu_data();
    void menuKeysOpenTheCellMenu();
    void focusComesBackAfterADialog_data();
    void focusComesBackAfterADialog();
    void screenReadersKnowTheControls_data();
    void screenReadersKnowTheControls();
};

namespace {

// The texts are copied out so that they can be compared after the box has closed.
struct QuestionSeen
{
    QString title, text, informativeText, yes, no;
};

// Asks a real Yes/No question over window and reads the box before answering No.
QuestionSeen askAndRead(QWidget *window)
{
    QuestionSeen seen;
    // askYesNo() does not return until the box is answered, so the code that reads and answers it
    // has to be queued first. The timer then fires inside the box's own event loop, while seen is
    // still alive in this function.
    QTimer::singleShot(0, window, [&seen] {
        // The timer may fire before the box has become the active modal widget, so this waits for
        // it.
        const bool opened =
            QTest::qWaitFor([] { return qobject_cast<QMessageBox *>(QApplication::activeModalWidget()); });
        // A QVERIFY here would only leave the lambda, and this function returns a value, so a
        // failure ends the program instead of waiting on a question that nobody answers.
        if (!opened)
            qFatal("no question opened");
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        seen = {box->windowTitle(), box->text(), box->informativeText(), box->button(QMessageBox::Yes)->text(),
                box->button(QMessageBox::No)->text()};
        // The click closes the box, so it comes after the texts are copied.
        QTest::mouseClick(box->button(QMessageBox::No), Qt::LeftButton);
    });
    QtDialogs dialogs;
    if (dialogs.askYesNo(window, QStringLiteral("Continue?"), QStringLiteral("A long sentence that warns.")))
        qFatal("the question was answered Yes");
    return seen;
}

// Asks Qt for the name in the way assistive software gets it, so a name that a control derives
// from its caption or label counts too. The object must be one that Qt has an accessible interface
// for.
QString nameOf(QObject *object)
{
    return QAccessible::queryAccessibleInterface(object)->text(QAccessible::Name);
}

// The top-row controls that take the focus, as the Tab key meets them.
const char *const focusableTopRow[] = {
    "gombKepAd",    "csszelErtek", "csmagErtek", "nyelvGomb",  "mentesGomb",  "racsmutatoGomb",
    "kepszelErtek", "kepmagErtek", "htszinGomb", "racsmErtek", "racsszErtek",
};

} // namespace

void TestWindowAccess::questionsSpeakTheInterfaceLanguage_data()
{
    // The number of clicks on the language button before the question is asked. The button goes
    // back and forth between two languages, so 0 and 2 both give Hungarian and 1 gives English.
    QTest::addColumn<int>("switches");
    QTest::addColumn<QString>("yes");
    QTest::addColumn<QString>("no");

    // The ampersand marks the letter that works as the button's keyboard shortcut, and it is part
    // of the text that is compared.
    QTest::newRow("Hungarian at start") << 0 << QStringLiteral("&Igen") << QStringLiteral("&Nem");
    QTest::newRow("English") << 1 << QStringLiteral("&Yes") << QStringLiteral("&No");
    QTest::newRow("Hungarian again") << 2 << QStringLiteral("&Igen") << QStringLiteral("&Nem");
}

void TestWindowAccess::questionsSpeakTheInterfaceLanguage()
{
    QFETCH(int, switches);
    QFETCH(QString, yes);
    QFETCH(QString, no);

    EditorWindow editor;
    for (int i = 0; i < switches; ++i)
        QTest::mouseClick(editor.control("nyelvGomb"), Qt::LeftButton);
    const QuestionSeen seen = askAndRead(editor.window.get());
    QCOMPARE(seen.yes, yes);
    QCOMPARE(seen.no, no);
    // The explanatory title stands whole in the box too, above the short question.
    QCOMPARE(seen.title, QStringLiteral("A long sentence that warns."));
    QCOMPARE(seen.text, seen.title);
    QCOMPARE(seen.informativeText, QStringLiteral("Continue?"));
}

void TestWindowAccess::tabFollowsTheScreen_data()
{
    // The width decides how many rows the top controls wrap into, and with that the order in which
    // Tab must visit them.
    QTest::addColumn<QSize>("clientSize");
    QTest::addColumn<bool>("english");

    QTest::newRow("one row") << QSize(1920, 1080) << false;
    QTest::newRow("two rows") << QSize(1280, 720) << false;
    QTest::newRow("two rows, English") << QSize(1280, 720) << true;
    QTest::newRow("many rows") << QSize(700, 720) << false;
}

void TestWindowAccess::tabFollowsTheScreen()
{
    QFETCH(QSize, clientSize);
    QFETCH(bool, english);

    EditorWindow editor;
    // A maximised or full-screen window would not take the size asked for below.
    editor.window->setWindowState(Qt::WindowNoState);
    editor.window->resize(clientSize);
    // The window system may apply the size later, so the test waits until the rows have their
    // final layout.
    QTRY_COMPARE(editor.window->size(), clientSize);
    if (english)
        QTest::mouseClick(editor.control("nyelvGomb"), Qt::LeftButton);
    // Without an active window QApplication::focusWidget() would be null, and the list below would
    // hold no controls.
    editor.activate();
    editor.control("gombKepAd")->setFocus();

    QList<QWidget *> reached{QApplication::focusWidget()};
    // The 11 top controls plus the sheet column and the canvas box make 13 stops. The first is
    // focused directly, so the loop presses Tab 12 times.
    const int stops = int(std::size(focusableTopRow)) + 2;
    for (int i = 1; i < stops; ++i) {
        editor.typeKey(Qt::Key_Tab);
        reached.append(QApplication::focusWidget());
    }
    // The top rows left to right, row by row.
    for (int i = 1; i < int(std::size(focusableTopRow)); ++i) {
        const QWidget *before = reached[i - 1];
        const QWidget *after = reached[i];
        // Pairs compare y first and x only when y is equal, so (40, 5) comes after (10, 400): a
        // lower row counts as later however far left it starts. This needs the controls of one row
        // to have the same y, and all of them to share a parent, since positions are relative to
        // it.
        QVERIFY2(std::pair(before->y(), before->x()) < std::pair(after->y(), after->x()),
                 qPrintable(after->objectName()));
    }
    // The order on the screen changes with the width, so the names are compared sorted. This shows
    // that no control was left out, while the loop above has already checked the order.
    QStringList topRow;
    for (int i = 0; i < int(std::size(focusableTopRow)); ++i)
        topRow.append(reached[i]->objectName());
    topRow.sort();
    QStringList expected;
    for (const char *name : focusableTopRow)
        expected.append(QLatin1StringView(name));
    expected.sort();
    QCOMPARE(topRow, expected);
    // Then the column, then the canvas box.
    QCOMPARE(reached[stops - 2], editor.control("forrascsempelista"));
    QCOMPARE(reached[stops - 1], editor.control("tvScrBox"));
    // One more Tab after the last stop must come round to the first, so no further control takes
    // the focus in between.
    editor.typeKey(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), editor.control("gombKepAd"));
}

void TestWindowAccess::menuKeysOpenTheSheetMenu_data()
{
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<bool>("pickInSecond");
    QTest::addColumn<QString>("info");

    // The two sheets have different sizes, so the message tells which of them the menu was opened
    // for.
    const QString first = QStringLiteral("Kép szélessége: 64 Magassága: 32 Áttetszőség: 0");
    const QString second = QStringLiteral("Kép szélessége: 96 Magassága: 80 Áttetszőség: 0");
    QTest::newRow("Menu key, nothing picked") << Qt::Key_Menu << Qt::KeyboardModifiers() << false << first;
    QTest::newRow("Menu key, a tile of the second sheet") << Qt::Key_Menu << Qt::KeyboardModifiers() << true << second;
    QTest::newRow("Shift+F10, nothing picked")
        << Qt::Key_F10 << Qt::KeyboardModifiers(Qt::ShiftModifier) << false << first;
    QTest::newRow("Shift+F10, a tile of the second sheet")
        << Qt::Key_F10 << Qt::KeyboardModifiers(Qt::ShiftModifier) << true << second;
}

void TestWindowAccess::menuKeysOpenTheSheetMenu()
{
    QFETCH(Qt::Key, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(bool, pickInSecond);
    QFETCH(QString, info);

    QTemporaryDir dir;
    EditorWindow editor;
    editor.addPicture(writePicture(dir, QStringLiteral("first.png"), QSize(64, 32)));
    editor.addPicture(writePicture(dir, QStringLiteral("second.png"), QSize(96, 80)));
    // Bound by reference and read after both pictures were added; the size check makes sure that
    // the indexes 0 and 1 used below exist.
    const auto &sheets = editor.state().sources.sourceImages();
    QCOMPARE(sheets.size(), std::size_t(2));
    // A right click on the first sheet made it the menu's before; the key goes by the picked tile.
    QVERIFY(answerMenu([&] { EditorWindow::releaseAt(sheets[0], Qt::RightButton, QPoint(2, 2)); }, dismissMenu()));
    if (pickInSecond)
        EditorWindow::releaseAt(sheets[1], Qt::LeftButton, QPoint(3, 3));
    editor.activate();
    editor.control("forrascsempelista")->setFocus();

    // The first menu item shows the image information, which is recorded as a message.
    QVERIFY(answerMenu([&] { editor.typeKey(key, modifiers); }, chooseWithKeys(1)));
    // Comparing the whole list also shows that the menu dismissed earlier produced no message.
    QCOMPARE(editor.dialogs.messages(), QStringList{info});
    // Outside the column the keys open no sheet menu.
    editor.control("kepszelErtek")->setFocus();
    // answerMenu() returns false when no menu appears, which is the expected result here.
    QVERIFY(!answerMenu([&] { editor.typeKey(Qt::Key_F10, Qt::ShiftModifier); }, dismissMenu()));
}

void TestWindowAccess::menuKeysOpenTheCellMenu_data()
{
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<bool>("pointerOverCanvas");

    QTest::newRow("Menu key, pointer over a cell") << Qt::Key_Menu << Qt::KeyboardModifiers() << true;
    QTest::newRow("Menu key, pointer elsewhere") << Qt::Key_Menu << Qt::KeyboardModifiers() << false;
    QTest::newRow("Shift+F10, pointer over a cell") << Qt::Key_F10 << Qt::KeyboardModifiers(Qt::ShiftModifier) << true;
    QTest::newRow("Shift+F10, pointer elsewhere") << Qt::Key_F10 << Qt::KeyboardModifiers(Qt::ShiftModifier) << false;
}

void TestWindowAccess::menuKeysOpenTheCellMenu()
{
    QFETCH(Qt::Key, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(bool, pointerOverCanvas);

    EditorWindow editor;
    QWidget *canvas = editor.control("terepVaszon");
    // The grid's 64-pixel cells: the one under the pointer, else the one at the middle of the canvas the box shows.
    const QWidget *viewport = editor.control<QScrollArea>("tvScrBox")->viewport();
    // The viewport is moved into the canvas's coordinates and cut to the canvas, so only the
    // visible part is left. If all of a 640 x 480 canvas is visible, its centre is (319, 239), and
    // dividing by 64 gives column 4, row 3.
    const QRect shown = QRect(canvas->mapFrom(viewport, QPoint(0, 0)), viewport->size()).intersected(canvas->rect());
    const QPoint cell = pointerOverCanvas ? QPoint(2, 1) : QPoint(shown.center().x() / 64, shown.center().y() / 64);
    editor.activate();
    editor.control("tvScrBox")->setFocus();
    // Without the grid there is no cell menu.
    QVERIFY(!answerMenu([&] { editor.typeKey(key, modifiers); }, dismissMenu()));

    EditorWindow::releaseAt(editor.control("racsmutatoGomb"), Qt::LeftButton, QPoint(5, 5));
    QVERIFY(editor.state().grid.gridVisible());
    // The first point is (138, 74) on the canvas, and 138 / 64 is 2 and 74 / 64 is 1, which
    // matches the cell (2, 1) above. The other point lies on the add button, outside the canvas.
    QCursor::setPos(pointerOverCanvas ? canvas->mapToGlobal(QPoint(2 * 64 + 10, 64 + 10))
                                      : editor.control("gombKepAd")->mapToGlobal(QPoint(5, 5)));
    editor.activate();
    editor.control("tvScrBox")->setFocus();
    QVERIFY(answerMenu([&] { editor.typeKey(key, modifiers); }, chooseWithKeys(1)));
    const CellGrid &cells = editor.map().cellValues();
    // The grid is indexed by column first, then row. The first menu item sets the value 1.
    QCOMPARE(cells[cell.x()][cell.y()], std::uint8_t(1));
    // Counting the cells that are not zero shows that the menu changed the expected one and no
    // other.
    int set = 0;
    for (int column = 0; column < cells.columns(); ++column) {
        for (int row = 0; row < cells.rows(); ++row)
            set += cells[column][row] != 0 ? 1 : 0;
    }
    QCOMPARE(set, 1);
}

void TestWindowAccess::focusComesBackAfterADialog_data()
{
    // The name of the control that has the focus and opens the dialog; the key is the one that
    // sets it off. Space presses a button, Return confirms a field and Menu opens the menu of the
    // sheet column.
    QTest::addColumn<QByteArray>("opener");
    QTest::addColumn<Qt::Key>("key");

    QTest::newRow("add button, open dialog cancelled") << QByteArray("gombKepAd") << Qt::Key_Space;
    QTest::newRow("background button, colour dialog cancelled") << QByteArray("htszinGomb") << Qt::Key_Space;
    QTest::newRow("save button, save dialog cancelled") << QByteArray("mentesGomb") << Qt::Key_Space;
    QTest::newRow("size field, question answered No") << QByteArray("kepszelErtek") << Qt::Key_Return;
    QTest::newRow("column, image information") << QByteArray("forrascsempelista") << Qt::Key_Menu;
}

void TestWindowAccess::focusComesBackAfterADialog()
{
    QFETCH(QByteArray, opener);
    QFETCH(Qt::Key, key);

    QTemporaryDir dir;
    EditorWindow editor(EditorWindow::DialogKind::Real);
    // Declared after the editor, so it is destroyed before the dialogs it was given.
    RealDialogDriver driver(editor.dialogs);
    editor.dialogs.openAnswers.emplace_back(writePicture(dir, QStringLiteral("sheet.png"), QSize(64, 32)));
    QTest::mouseClick(editor.control("gombKepAd"), Qt::LeftButton);
    // Waits for the sheet, because the last row needs one in the column to open its menu on.
    QTRY_COMPARE(editor.state().sources.imageCount(), std::size_t(1));
    // Refusals are queued for four kinds of dialog, so that one body serves all rows. A row uses
    // at most the one that belongs to its control.
    editor.dialogs.openAnswers.emplace_back(std::nullopt);
    editor.dialogs.colourAnswers.emplace_back(std::nullopt);
    editor.dialogs.saveAnswers.emplace_back(std::nullopt);
    editor.dialogs.questionAnswers.push_back(false);

    QWidget *control = editor.control(opener.constData());
    editor.activate();
    control->setFocus();
    // A new width gives the field something to ask about when Return is pressed, since the canvas
    // starts out 640 wide.
    if (auto *field = qobject_cast<QLineEdit *>(control))
        field->setText(QStringLiteral("320"));
    // Adding the sheet has already been recorded, so the test waits for the count to grow past
    // this value and not for a first entry.
    const int shown = int(editor.dialogs.shown.size());
    if (key == Qt::Key_Menu)
        QVERIFY(answerMenu([&] { editor.typeKey(key); }, chooseWithKeys(1)));
    else
        editor.typeKey(key);
    QTRY_VERIFY(int(editor.dialogs.shown.size()) > shown);
    // The focus can only come back once the dialog has closed, so this wait comes before the focus
    // is checked.
    QTRY_VERIFY(!QApplication::activeModalWidget());
    // The control the window gives the focus back to as it becomes active again.
    QTRY_COMPARE(editor.window->focusWidget(), control);
}

void TestWindowAccess::screenReadersKnowTheControls_data()
{
    QTest::addColumn<bool>("english");
    QTest::addColumn<QStringList>("names"); // the column, the canvas box, the canvas
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("zoomedDescription");
    // In the order of the fields array in the test: tile width, image width, grid width.
    QTest::addColumn<QStringList>("fieldNames");

    QTest::newRow("Hungarian") << false
                               << QStringList{QStringLiteral("Csempelapok"), QStringLiteral("Térkép"),
                                              QStringLiteral("Vászon")}
                               << QStringLiteral("640 x 480 képpont, nagyítás: 100 %")
                               << QStringLiteral("640 x 480 képpont, nagyítás: 200 %")
                               << QStringList{QStringLiteral("Csempeszélesség"), QStringLiteral("Kép szélessége"),
                                              QStringLiteral("Rácsszélesség")};
    QTest::newRow("English")
        << true << QStringList{QStringLiteral("Tile sheets"), QStringLiteral("Map"), QStringLiteral("Canvas")}
        << QStringLiteral("640 x 480 pixels, zoom: 100 %") << QStringLiteral("640 x 480 pixels, zoom: 200 %")
        << QStringList{QStringLiteral("Tile width"), QStringLiteral("Image width"), QStringLiteral("Grid width")};
}

void TestWindowAccess::screenReadersKnowTheControls()
{
    QFETCH(bool, english);
    QFETCH(QStringList, names);
    QFETCH(QString, description);
    QFETCH(QString, zoomedDescription);
    QFETCH(QStringList, fieldNames);

    QTemporaryDir dir;
    EditorWindow editor;
    // The sheet is added before the language is switched. Its accessible name is its file name,
    // which must read the same in both languages.
    editor.addPicture(writePicture(dir, QStringLiteral("grass.png"), QSize(64, 32)));
    if (english)
        QTest::mouseClick(editor.control("nyelvGomb"), Qt::LeftButton);

    // The window is a frame, as the main windows of other programs are.
    QCOMPARE(QAccessible::queryAccessibleInterface(editor.window.get())->role(), QAccessible::Window);
    QCOMPARE(nameOf(editor.control("forrascsempelista")), names[0]);
    QCOMPARE(nameOf(editor.control("tvScrBox")), names[1]);
    QWidget *canvas = editor.control("terepVaszon");
    QCOMPARE(nameOf(canvas), names[2]);
    QCOMPARE(QAccessible::queryAccessibleInterface(canvas)->text(QAccessible::Description), description);
    QCOMPARE(nameOf(editor.state().sources.sourceImages()[0]), QStringLiteral("grass.png"));
    // The buttons by their captions, the fields by their labels.
    for (const char *button : {"gombKepAd", "nyelvGomb", "mentesGomb", "racsmutatoGomb", "htszinGomb"})
        QCOMPARE(nameOf(editor.control(button)), editor.control<QPushButton>(button)->text());
    // The names are compared by position with the fieldNames column, so both lists must keep the
    // same order and length.
    const char *const fields[] = {"csszelErtek", "kepszelErtek", "racsszErtek"};
    for (int i = 0; i < int(std::size(fields)); ++i)
        QCOMPARE(nameOf(editor.control(fields[i])), fieldNames[i]);

    // One press takes the zoom from 100 % to 200 %. The size in the description stays 640 x 480,
    // because it is the map's size and not that of the enlarged widget.
    editor.typeKey(Qt::Key_Equal, Qt::ControlModifier);
    QTRY_COMPARE(QAccessible::queryAccessibleInterface(canvas)->text(QAccessible::Description), zoomedDescription);
}

PLATKO_TEST_MAIN(TestWindowAccess)
#include "tst_windowaccess.moc"
