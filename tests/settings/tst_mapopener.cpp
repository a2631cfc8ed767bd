/*
 * Opens maps from a picture file and an optional cell-value file, and checks what the editor
 * shows, asks, changes and keeps. Most tests drive a whole editor window: they queue the answers
 * its dialogs will get, press Ctrl+O, then compare the log of dialogs shown and the state of the
 * map with what is expected. The order matters, because the dialogs run while the key is being
 * handled, so an answer queued later would come too late. Each test row gets its own temporary
 * folder and window. Tests of refusal take a snapshot of the map beforehand and demand the same
 * one afterwards; the memory test builds the opener by hand, without a window.
 */
#include "core/maphistory.h"
#include "settings/mapopener.h"
#include "settings/mapsaver.h"
#include "settings/sizefields.h"
#include "support/applicationreports.h"
#include "support/editorwindow.h"
#include "support/popupmenus.h"
#include "support/realdialogdriver.h"
#include "support/testfiles.h"
#include "support/testmain.h"
#include "widgets/digitsonlyedit.h"
#include "widgets/handleredge.h"
#include "widgets/imagecontrol.h"
#include "widgets/windowdialogs.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QtEndian>

#include <random>

namespace {

// Runs ImageMagick's convert and gives what it writes to its output.
QByteArray convert(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral("convert"), arguments);
    // A program that cannot be started, runs past 60 seconds, crashes or returns an error ends the
    // whole test run here. QVERIFY is no choice in a function that returns a value, and an empty
    // result would only show later as a puzzling pixel difference.
    if (!process.waitForFinished(60'000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        qFatal("convert %s failed: %s", qPrintable(arguments.join(u' ')), process.readAllStandardError().constData());
    return process.readAllStandardOutput();
}

// The pixels of a 24-bit picture as red, green and blue bytes, row after row
// with no padding, as ImageMagick writes "rgb:".
QByteArray rgbBytes(const QImage &picture)
{
    QByteArray bytes;
    // QImage pads each row to a multiple of four bytes, so the rows are copied one at a time
    // without their tail: of a row 41 pixels wide, 123 of its 124 bytes are taken. The picture
    // must hold three bytes per pixel in the order red, green, blue (Format_RGB888); another
    // format would be cut wrongly.
    for (int y = 0; y < picture.height(); ++y)
        bytes.append(reinterpret_cast<const char *>(picture.constScanLine(y)), qsizetype(picture.width()) * 3);
    return bytes;
}

// The filters the open dialog for a map's picture offers, and the one for
// its cell values, in Hungarian and in English.
QStringList mapPictureFilters(int language)
{
    // Language 0 is Hungarian, the one a new window starts in; 1 is English, which tests reach by
    // clicking nyelvGomb. The lists are compared entry by entry, so the order of the filters
    // counts as much as their wording.
    const bool hungarian = language == 0;
    return {
        hungarian ? QStringLiteral("Bitképek (*.bmp)") : QStringLiteral("Bitmaps (*.bmp)"),
        (hungarian ? QStringLiteral("Képek") : QStringLiteral("Graphic"))
            + QStringLiteral(" (*.png *.xpm *.bmp *.cur *.ico *.icns *.jpeg *.jpg *.jpe *.jfif *.tif *.tiff *.gif "
                             "*.pbm *.pgm *.ppm *.webp *.tga)"),
        QStringLiteral("Portable Network Graphic (*.png)"),
        QStringLiteral("Pixmap (*.xpm)"),
        hungarian ? QStringLiteral("Kurzor (*.cur)") : QStringLiteral("Cursor (*.cur)"),
        hungarian ? QStringLiteral("Ikon (*.ico)") : QStringLiteral("Icon (*.ico)"),
        hungarian ? QStringLiteral("Mac OS X ikon (*.icns)") : QStringLiteral("Mac OS X Icon (*.icns)"),
        QStringLiteral("Joint Picture Expert Group (*.jpeg *.jpg *.jpe *.jfif)"),
        QStringLiteral("Tagged Image File Format (*.tif *.tiff)"),
        QStringLiteral("Graphics Interchange Format (*.gif)"),
        QStringLiteral("Portable PixMap (*.pbm *.pgm *.ppm)"),
        QStringLiteral("WebP (*.webp)"),
        QStringLiteral("Truevision Targa (*.tga)"),
        hungarian ? QStringLiteral("Minden fájl (*)") : QStringLiteral("All files (*)"),
    };
}
QStringList cellValueFilters(int language)
{
    return {QStringLiteral(".txt (*.txt)"),
            language == 0 ? QStringLiteral("Minden fájl (*)") : QStringLiteral("All files (*)")};
}

// Indexed by the language number, 0 for Hungarian and 1 for English. Each entry holds the question
// and then its explanation, in the order in which the scripted dialog logs them.
const QStringList cellQuestion[2] = {
    {QStringLiteral("Betöltöd a cellaértékeket is?"),
     QStringLiteral("A térképhez tartozó cellaértékeket egy szövegfájlból töltheted be.")},
    {QStringLiteral("Do you want to load the cell values too?"),
     QStringLiteral("You can load the map's cell values from a text file.")},
};

// The cell-value file of a 192 x 128 canvas with 64-pixel cells.
const QByteArray smallCellFile("2\r\n1\r\n(0,1,0),\r\n(5,1,255)");

// All of the map a user can tell apart, and the size fields that show it.
struct MapSnapshot
{
    QSize canvas;
    QSize grid;
    QByteArray pixels;
    // One byte per cell, column after column from top to bottom, so two maps with the same bytes
    // but another grid are told apart by the grid member.
    QByteArray cells;
    // The texts of the canvas width, canvas height, grid width and grid height fields, in that
    // order. They are kept beside the map's own sizes so that a field left showing a size the map
    // does not have is noticed.
    QStringList fields;

    // Pixels and cell values are copied into byte arrays of the snapshot's own, so it stays as it
    // was while the map goes on changing.
    static MapSnapshot of(const EditorWindow &editor)
    {
        const TerrainMap &map = editor.map();
        const auto cells = map.cellValues().bytes();
        QStringList fields;
        for (const char *name : {"kepszelErtek", "kepmagErtek", "racsszErtek", "racsmErtek"})
            fields.append(editor.control<QLineEdit>(name)->text());
        return {map.canvasSize(), map.gridSize(), rgbBytes(map.picture()),
                QByteArray(reinterpret_cast<const char *>(cells.data()), qsizetype(cells.size())), fields};
    }
};

// A failed check returns from this helper only: the failure is recorded, but the calling test runs
// on. Sizes come first, so a wrong canvas is reported as such and not as differing pixels, and the
// two large arrays are compared with a short message in place of their contents.
void compareSnapshots(const MapSnapshot &actual, const MapSnapshot &expected)
{
    QCOMPARE(actual.canvas, expected.canvas);
    QCOMPARE(actual.grid, expected.grid);
    QVERIFY2(actual.pixels == expected.pixels, "the pixels differ");
    QVERIFY2(actual.cells == expected.cells, "the cell values differ");
    QCOMPARE(actual.fields, expected.fields);
}

// A map to make through the window before it is saved.
struct MapPlan
{
    QSize canvas;
    QSize grid;
    QSize tile;
    // How many times a tile is picked and put on the canvas, each time from and to a random place.
    int stamps = 0;
    // How many times a random cell is given a value. The same cell may be hit twice, so this is an
    // upper limit on the cells that end up set. With 0 the grid is never switched on.
    int cells = 0;
};

} // namespace

// Lets the type travel through the columns of a data table, which QtTest stores as QVariant. The
// macro specialises a Qt template and so has to stand outside any namespace, after the full
// definition of the type.
Q_DECLARE_METATYPE(MapPlan)
Q_DECLARE_METATYPE(Answer)

class TestMapOpener : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QtTest calls init() before and cleanup() after each row of a data table, not just once per
    // function, so no row sees the files or the map of another.
    void init();
    void cleanup();

    void textFileIsRefusedAsAPicture_data();
    void textFileIsRefusedAsAPicture();
    void savedMapOpensAndSavesAlike_data();
    void savedMapOpensAndSavesAlike();
    void picturesOfOtherProgramsOpenWithTheirPixels_data();
    void picturesOfOtherProgramsOpenWithTheirPixels();
    void cellValueDialogStartsBesideThePicture_data();
    void cellValueDialogStartsBesideThePicture();
    void openingDropsTheTileAndLaysTheGridAnew();
    void refusedCellValueFileChangesNothing_data();
    void refusedCellValueFileChangesNothing();
    void unreadablePictureChangesNothing_data();
    void unreadablePictureChangesNothing();
    void mapTooLargeForTheMemoryChangesNothing_data();
    void mapTooLargeForTheMemoryChangesNothing();
    void changedMapIsOfferedToBeSavedFirst_data();
    void changedMapIsOfferedToBeSavedFirst();
    void undoTakesTheOpeningBackWhole();
    void wholeRoadWithRealDialogs();

private:
    // Only puts the name together with the folder; no file is made. The tests rely on this for
    // files that are meant to be missing.
    QString path(const QString &name) const { return m_dir->filePath(name); }
    // The keys go to the main window, which a dialog closed just before may have left inactive.
    void pressKeys(Qt::Key key, Qt::KeyboardModifiers modifiers);
    void pressOpen() { pressKeys(Qt::Key_O, Qt::ControlModifier); }
    // Opens picture through Ctrl+O, with the cell values of cells after a Yes,
    // none after No.
    void openMap(const QString &picture, const std::optional<QString> &cells);
    // A picture of the given size with pixels of their own, saved as a BMP of the editor's.
    QString writeMapPicture(const QString &name, QSize size);
    void enterSize(const char *field, int value);
    void fillCanvas(const QColor &colour);
    void setCell(QPoint at, int value);
    void buildMap(const MapPlan &plan, unsigned seed);
    void saveMap(const QString &picture, const QString &cells);

    // Declared before the window, so that the folder would also outlive it if the two were
    // destroyed as members.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<EditorWindow> m_editor;
};

void TestMapOpener::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_editor = std::make_unique<EditorWindow>();
}

void TestMapOpener::cleanup()
{
    // A test may have given up the window of init() to work without one, as the memory test does;
    // then there is nothing to check here.
    if (m_editor)
        m_editor->verifyDialogsAndErrors();
    // The window goes first, while the folder with the files it opened still exists.
    m_editor.reset();
    m_dir.reset();
}

void TestMapOpener::pressKeys(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QWidget *window = m_editor->window.get();
    // Activation is asynchronous, and Qt runs a window's shortcuts only while that window is
    // active, so the key must wait. If the window does not become active, the failed check returns
    // from this helper and the key is never sent; the caller's own checks then run on an unchanged
    // map.
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    QTest::keyClick(window, key, modifiers);
}

void TestMapOpener::openMap(const QString &picture, const std::optional<QString> &cells)
{
    // The answers are appended to whatever is queued already, in the order they will be used. With
    // a cell file the open answers are the picture and then that file, and the question gets Yes;
    // without one there is a single open answer and a No.
    m_editor->dialogs.openAnswers.emplace_back(picture);
    m_editor->dialogs.questionAnswers.push_back(cells.has_value());
    if (cells)
        m_editor->dialogs.openAnswers.push_back(cells);
    pressOpen();
}

QString TestMapOpener::writeMapPicture(const QString &name, QSize size)
{
    return writePicture(*m_dir, name, size, "bmp");
}

void TestMapOpener::enterSize(const char *field, int value)
{
    // The text is set directly, so the new size counts only once Return is pressed. For fields
    // other than the two tile ones a Yes is queued first, since changing the canvas or the grid
    // may bring up a question that would otherwise find no answer.
    auto *edit = m_editor->control<QLineEdit>(field);
    edit->setText(QString::number(value));
    const QByteArray name(field);
    if (name != "csszelErtek" && name != "csmagErtek")
        m_editor->dialogs.questionAnswers.push_back(true);
    QTest::keyClick(edit, Qt::Key_Return);
}

void TestMapOpener::fillCanvas(const QColor &colour)
{
    // The click opens the colour dialog and returns after it has closed, so the colour has to be
    // queued before. Tests also use this as the shortest way to a map with unsaved changes.
    m_editor->dialogs.colourAnswers.emplace_back(colour);
    QTest::mouseClick(m_editor->control("htszinGomb"), Qt::LeftButton);
}

void TestMapOpener::setCell(QPoint at, int value)
{
    // The overlay is there only while the grid is shown, so callers must click racsmutatoGomb
    // first. Without it the helper stops here and sets nothing.
    QWidget *overlay = m_editor->state().grid.gridOverlay();
    QVERIFY(overlay);
    // The menu has an entry of its own for the value 1; any other value goes through the entry
    // that asks for a number. For 9 the reply "9" is queued and entry 2 chosen; for 1 no reply is
    // queued, as none would be taken.
    const int item = value == 1 ? 1 : 2;
    if (item == 2)
        m_editor->dialogs.inputReplies.emplace_back(QString::number(value));
    // The menu keeps control until it closes, so the choice is made in the second function, which
    // runs while the menu is open and not after the click returns.
    QVERIFY(answerMenu([&] { EditorWindow::releaseAt(overlay, Qt::RightButton, at); },
                       [&](QMenu &menu) {
                           // The value goes to the cell under the pointer when it is chosen.
                           QCursor::setPos(overlay->mapToGlobal(at));
                           chooseWithKeys(item)(menu);
                       }));
}

void TestMapOpener::buildMap(const MapPlan &plan, unsigned seed)
{
    // One seed gives the same map on each run of one build. The numbers a distribution draws, and
    // the order in which arguments are evaluated, may differ with another compiler or library, so
    // a map made here may be compared with its own saved files but not with stored ones.
    std::mt19937 random(seed);
    const auto number = [&random](int lowest, int highest) {
        return std::uniform_int_distribution<int>(lowest, highest)(random);
    };
    enterSize("racsszErtek", plan.grid.width());
    enterSize("racsmErtek", plan.grid.height());
    enterSize("kepszelErtek", plan.canvas.width());
    enterSize("kepmagErtek", plan.canvas.height());
    // The tile size is entered before the loop below, because a tile is cut at the size in force
    // when it is picked.
    enterSize("csszelErtek", plan.tile.width());
    enterSize("csmagErtek", plan.tile.height());
    fillCanvas(QColor(number(0, 255), number(0, 255), number(0, 255)));

    m_editor->addPicture(writePicture(*m_dir, QStringLiteral("sheet.png"), QSize(90, 70)));
    ImageControl *sheet = m_editor->state().sources.sourceImages().at(0);
    QWidget *canvas = m_editor->control("terepVaszon");
    for (int i = 0; i < plan.stamps; ++i) {
        // The limits 89 and 69 are the last column and row of the 90 x 70 sheet, so any pixel of
        // it can be hit, its edges included. A tile picked near an edge reaches past the sheet.
        EditorWindow::releaseAt(sheet, Qt::LeftButton, QPoint(number(0, 89), number(0, 69)));
        // About half of the stamps are made with Ctrl held. The key goes down after the pick and
        // up right after the stamp, so it touches neither this pick nor the next one.
        const bool free = number(0, 1) == 1;
        if (free)
            m_editor->pressKey(Qt::Key_Control);
        EditorWindow::releaseAt(canvas, Qt::LeftButton,
                                QPoint(number(0, plan.canvas.width() - 1), number(0, plan.canvas.height() - 1)));
        if (free)
            m_editor->releaseKey(Qt::Key_Control);
    }

    const CellGrid &cells = m_editor->map().cellValues();
    // A canvas smaller than one cell has no columns or no rows. The loop below would then draw
    // from the range 0 to -1, which the distribution does not allow.
    if (plan.cells == 0 || cells.isEmpty())
        return;
    // Shows the grid, which starts hidden; setCell() needs its overlay.
    EditorWindow::releaseAt(m_editor->control("racsmutatoGomb"), Qt::LeftButton, QPoint(5, 5));
    for (int i = 0; i < plan.cells; ++i) {
        const QPoint cell(number(0, cells.columns() - 1), number(0, cells.rows() - 1));
        // The middle of the cell, so that rounding cannot move the click to a neighbour. With
        // cells of 45 x 7 pixels, cell (2, 3) gives x = 2 * 45 + 22 = 112 and y = 3 * 7 + 3 = 24;
        // with one-pixel cells the half is 0 and the point is the cell itself.
        const QPoint centre(cell.x() * plan.grid.width() + plan.grid.width() / 2,
                            cell.y() * plan.grid.height() + plan.grid.height() / 2);
        const int value = number(1, 255);
        setCell(centre, value);
        // Checked at once, since a later round may give the same cell another value. It also
        // catches a setCell() that stopped early, whose failed check does not end this loop.
        QCOMPARE(int(cells[cell.x()][cell.y()]), value);
    }
}

void TestMapOpener::saveMap(const QString &picture, const QString &cells)
{
    // Both lists are replaced, not extended, so an answer left over from building the map cannot
    // be taken for one of the save. The Yes agrees to saving the cell values as well, which brings
    // up the second save dialog.
    m_editor->dialogs.saveAnswers = {picture, cells};
    m_editor->dialogs.questionAnswers = {true};
    QTest::mouseClick(m_editor->control<QPushButton>("mentesGomb"), Qt::LeftButton);
}

void TestMapOpener::savedMapOpensAndSavesAlike_data()
{
    QTest::addColumn<MapPlan>("plan");
    QTest::addColumn<unsigned>("seed");

    // 640 x 480 pixels with 64-pixel cells make 10 columns and 7 rows, with a strip of 32 pixels
    // left at the bottom that belongs to no cell.
    QTest::newRow("the starting canvas") << MapPlan{QSize(640, 480), QSize(64, 64), QSize(64, 64), 12, 6} << 1u;
    // Strips on both sides: 203 = 3 * 64 + 11 and 150 = 3 * 40 + 30, so there are 3 x 3 cells
    // beside 11 spare columns of pixels and above 30 spare rows.
    QTest::newRow("strips with no cells") << MapPlan{QSize(203, 150), QSize(64, 40), QSize(30, 20), 10, 5} << 2u;
    // 50 / 64 is 0, so the grid has no columns at all and there is no cell to set. The cell file
    // is written and read all the same.
    QTest::newRow("canvas narrower than a cell") << MapPlan{QSize(50, 300), QSize(64, 32), QSize(16, 16), 6, 0} << 3u;
    QTest::newRow("one-pixel cells") << MapPlan{QSize(37, 23), QSize(1, 1), QSize(7, 5), 8, 10} << 4u;
    QTest::newRow("cells wider than high, padded rows")
        << MapPlan{QSize(333, 201), QSize(45, 7), QSize(50, 9), 9, 8} << 5u;
    QTest::newRow("one row of cells") << MapPlan{QSize(121, 60), QSize(11, 60), QSize(13, 13), 5, 4} << 6u;
}

void TestMapOpener::savedMapOpensAndSavesAlike()
{
    QFETCH(MapPlan, plan);
    QFETCH(unsigned, seed);

    buildMap(plan, seed);
    const QString picture = path(QStringLiteral("map.bmp"));
    const QString cells = path(QStringLiteral("map.txt"));
    saveMap(picture, cells);
    // Holds for the map without cells too: its file still has contents, so opening it is not the
    // case of an empty file, which is refused.
    QVERIFY(!contentsOf(cells).isEmpty());

    // A fresh window, as after starting the editor again.
    m_editor.reset();
    // The old window is gone before this one is made. Assigning the new one directly would build
    // it while the old one still existed.
    m_editor = std::make_unique<EditorWindow>();
    openMap(picture, cells);
    QCOMPARE(m_editor->dialogs.kinds(),
             (QStringList{QStringLiteral("open"), QStringLiteral("question"), QStringLiteral("open")}));
    QCOMPARE(m_editor->dialogs.shown[0].texts, QStringList{QString()} + mapPictureFilters(0));
    QCOMPARE(m_editor->dialogs.shown[1].texts, cellQuestion[0]);
    // The second open dialog starts at the .txt file with the name of the picture, which saveMap()
    // has just written beside it.
    QCOMPARE(m_editor->dialogs.shown[2].texts, QStringList{cells} + cellValueFilters(0));
    QCOMPARE(m_editor->map().canvasSize(), plan.canvas);
    QCOMPARE(m_editor->control<QLineEdit>("kepszelErtek")->text(), QString::number(plan.canvas.width()));
    QCOMPARE(m_editor->control<QLineEdit>("kepmagErtek")->text(), QString::number(plan.canvas.height()));
    // A map just read from its files has nothing to save; otherwise the next opening would begin
    // with a needless question.
    QVERIFY(!m_editor->window->history().pictureUnsaved());
    QVERIFY(!m_editor->window->history().cellsUnsaved());

    saveMap(path(QStringLiteral("again.bmp")), path(QStringLiteral("again.txt")));
    // Comparing files byte by byte covers the stamped pixels, the cell values and the header at
    // once, without the test having to know how any of them is stored.
    QVERIFY(contentsOf(path(QStringLiteral("again.bmp"))) == contentsOf(picture));
    QCOMPARE(contentsOf(path(QStringLiteral("again.txt"))), contentsOf(cells));
}

void TestMapOpener::picturesOfOtherProgramsOpenWithTheirPixels_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QStringList>("convertTo"); // the arguments after the source, %1 for the file written
    QTest::addColumn<int>("bitsPerPixel"); // as the BMP header says; 0 for another format
    QTest::addColumn<bool>("topDown");

    // Splits at each single space, so no argument can contain one, and the brackets of an
    // ImageMagick group must stand as words of their own.
    const auto arguments = [](const char *words) { return QString::fromLatin1(words).split(u' '); };
    QTest::newRow("BMP of 24 bits") << QStringLiteral("a.bmp") << arguments("-type TrueColor BMP3:%1") << 24 << false;
    QTest::newRow("BMP of 32 bits with alpha")
        << QStringLiteral("a.bmp")
        << arguments("-alpha set -channel A -evaluate set 60% +channel -define bmp:format=bmp4 %1") << 32 << false;
    QTest::newRow("BMP of 8 bits with a palette")
        << QStringLiteral("a.bmp") << arguments("-colors 100 -type Palette BMP3:%1") << 8 << false;
    // ImageMagick writes its rows bottom-up only; the test turns them around.
    QTest::newRow("BMP stored top-down") << QStringLiteral("a.bmp") << arguments("-type TrueColor BMP3:%1") << 24
                                         << true;
    // Opaque at the top, transparent at the bottom.
    QTest::newRow("PNG with alpha")
        << QStringLiteral("a.png")
        << arguments("( -size 41x29 gradient:white-black ) -alpha off -compose CopyOpacity -composite PNG32:%1") << 0
        << false;
}

void TestMapOpener::picturesOfOtherProgramsOpenWithTheirPixels()
{
    QFETCH(QString, fileName);
    QFETCH(QStringList, convertTo);
    QFETCH(int, bitsPerPixel);
    QFETCH(bool, topDown);

    // 41 x 29 pixels of some hundred colours; rows of 41 pixels need padding.
    const QString source = path(QStringLiteral("source.png"));
    // A plain gradient runs from top to bottom, with each row of one colour. The swirl makes the
    // colours vary along the rows as well, so pixels mirrored or shifted sideways do not pass
    // unnoticed.
    convert({QStringLiteral("-size"), QStringLiteral("41x29"), QStringLiteral("gradient:#204060-#e0a010"),
             QStringLiteral("-swirl"), QStringLiteral("120"), source});
    const QString picture = path(fileName);
    // The marker is in the last argument alone, as in "BMP3:%1"; the others, such as "60%", are
    // passed on as they are.
    convertTo.last() = convertTo.last().arg(picture);
    convert(QStringList{source} + convertTo);

    if (bitsPerPixel) {
        QByteArray bytes = contentsOf(picture);
        const auto *header = reinterpret_cast<const uchar *>(bytes.constData());
        // Makes sure that ImageMagick wrote the depth the row is about. If it chose another one,
        // the test would pass without having tried that kind of file.
        QCOMPARE(int(qFromLittleEndian<quint16>(header + 28)), bitsPerPixel);
        if (topDown) {
            // Height and offset are read into variables now, because the buffer is changed below
            // and may move when it is.
            const auto height = qFromLittleEndian<qint32>(header + 22);
            const auto pixels = qFromLittleEndian<qint32>(header + 10);
            // The length of a stored row, rounded up to a multiple of four: (123 + 3) / 4 * 4 =
            // 124. It holds for 24 bits per pixel only, so a top-down row of the table must have
            // that depth.
            const qsizetype rowBytes = (41 * 3 + 3) / 4 * 4;
            // A copy of the rows as they were. Turning them around within one buffer would
            // overwrite the upper half before it had been read.
            const QByteArray rows = bytes.mid(pixels);
            // A negative height is how a BMP says that its first stored row is the top one. The
            // rows are reversed to match, so the picture itself stays the same: stored row 0
            // receives old row 28, which lies 28 * 124 = 3472 bytes into the copy.
            qToLittleEndian<qint32>(-height, reinterpret_cast<uchar *>(bytes.data()) + 22);
            for (qint32 row = 0; row < height; ++row)
                bytes.replace(pixels + row * rowBytes, rowBytes, rows.mid((height - 1 - row) * rowBytes, rowBytes));
            writeFile(picture, bytes);
        }
    }
    // How ImageMagick itself reads the file: its colour channels, alpha left out.
    const QByteArray expected =
        convert({picture, QStringLiteral("-depth"), QStringLiteral("8"), QStringLiteral("rgb:-")});
    // 3567 bytes, three for each pixel. Output with an alpha channel or of another depth would
    // have another length and is caught here, before it is blamed on the editor.
    QCOMPARE(expected.size(), 41 * 29 * 3);

    openMap(picture, std::nullopt);
    QCOMPARE(m_editor->dialogs.errors(), QStringList());
    QCOMPARE(m_editor->map().canvasSize(), QSize(41, 29));
    QCOMPARE(m_editor->control<QLineEdit>("kepszelErtek")->text(), QStringLiteral("41"));
    QCOMPARE(m_editor->control<QLineEdit>("kepmagErtek")->text(), QStringLiteral("29"));
    QCOMPARE(m_editor->control("terepVaszon")->size(), QSize(41, 29));
    // Whatever the depth of the file, the map holds its picture in this format. The check comes
    // before rgbBytes(), which reads the rows on that assumption.
    QCOMPARE(m_editor->map().picture().format(), QImage::Format_RGB888);
    QVERIFY2(rgbBytes(m_editor->map().picture()) == expected, "the pixels differ from ImageMagick's");
}

void TestMapOpener::cellValueDialogStartsBesideThePicture_data()
{
    QTest::addColumn<QString>("pictureName");
    QTest::addColumn<QString>("cellFileName"); // written beside the picture; empty for none
    QTest::addColumn<QString>("startFile"); // empty for none
    QTest::addColumn<int>("language");

    QTest::newRow("its .txt") << QStringLiteral("map.bmp") << QStringLiteral("map.txt") << QStringLiteral("map.txt")
                              << 0;
    QTest::newRow("in English") << QStringLiteral("map.bmp") << QStringLiteral("map.txt") << QStringLiteral("map.txt")
                                << 1;
    QTest::newRow("no .txt beside it") << QStringLiteral("map.bmp") << QStringLiteral("other.txt") << QString() << 0;
    // Only the extension is exchanged: the name keeps its capitals and the new extension is in
    // small letters, which matters where file names are case-sensitive.
    QTest::newRow("the extension in capitals")
        << QStringLiteral("MAP.BMP") << QStringLiteral("MAP.txt") << QStringLiteral("MAP.txt") << 0;
    // Just the part after the last dot is replaced; "level.1.bmp" must not lead to "level.txt".
    QTest::newRow("a name with dots") << QStringLiteral("level.1.bmp") << QStringLiteral("level.1.txt")
                                      << QStringLiteral("level.1.txt") << 0;
    QTest::newRow("a name without extension")
        << QStringLiteral("map") << QStringLiteral("map.txt") << QStringLiteral("map.txt") << 0;
    // The slash at the end tells the test to make a folder in place of a file. Something named
    // map.txt is there, but it is no file to start from, so the dialog starts with none.
    QTest::newRow("a folder of that name") << QStringLiteral("map.bmp") << QStringLiteral("map.txt/") << QString() << 0;
}

void TestMapOpener::cellValueDialogStartsBesideThePicture()
{
    QFETCH(QString, pictureName);
    QFETCH(QString, cellFileName);
    QFETCH(QString, startFile);
    QFETCH(int, language);

    if (language == 1)
        QTest::mouseClick(m_editor->control("nyelvGomb"), Qt::LeftButton);
    const QString picture = writeMapPicture(pictureName, QSize(192, 128));
    if (cellFileName.endsWith(u'/'))
        QVERIFY(QDir(m_dir->path()).mkdir(cellFileName.chopped(1)));
    else
        writeFile(path(cellFileName), smallCellFile);

    // The dialog cancelled: the cells are all 0 at the grid size there was.
    m_editor->dialogs.openAnswers = {picture, std::nullopt};
    // The Yes leads to the cell dialog, and the missing second answer above cancels it. That does
    // not cancel the opening: the picture is taken and just the values are left out.
    m_editor->dialogs.questionAnswers = {true};
    pressOpen();
    QCOMPARE(m_editor->dialogs.kinds(),
             (QStringList{QStringLiteral("open"), QStringLiteral("question"), QStringLiteral("open")}));
    QCOMPARE(m_editor->dialogs.shown[1].texts, cellQuestion[language]);
    QCOMPARE(m_editor->dialogs.shown[2].texts,
             QStringList{startFile.isEmpty() ? QString() : path(startFile)} + cellValueFilters(language));
    QCOMPARE(m_editor->map().canvasSize(), QSize(192, 128));
    QCOMPARE(m_editor->map().gridSize(), QSize(64, 64));
    QVERIFY(!m_editor->map().cellValues().hasValues());
    // 192 / 64 = 3 columns and 128 / 64 = 2 rows: the grid size stays, while the number of cells
    // follows the new canvas.
    QCOMPARE(QSize(m_editor->map().cellValues().columns(), m_editor->map().cellValues().rows()), QSize(3, 2));
}

void TestMapOpener::openingDropsTheTileAndLaysTheGridAnew()
{
    m_editor->addPicture(writePicture(*m_dir, QStringLiteral("sheet.png"), QSize(128, 128)));
    EditorWindow::releaseAt(m_editor->state().sources.sourceImages().at(0), Qt::LeftButton, QPoint(3, 3));
    QVERIFY(m_editor->state().picked.tileSelected());
    EditorWindow::releaseAt(m_editor->control("racsmutatoGomb"), Qt::LeftButton, QPoint(5, 5));
    QVERIFY(m_editor->state().grid.gridVisible());

    // Cells of 10 x 20 pixels on a canvas of 300 x 100 (the grid size taken from the file).
    const QString picture = writeMapPicture(QStringLiteral("wide.bmp"), QSize(300, 100));
    // The first two numbers are the highest column and row index, not counts: 29 and 4 mean 30
    // columns and 5 rows, hence cells of 300 / 30 = 10 by 100 / 5 = 20 pixels.
    QByteArray cells("29\r\n4\r\n");
    for (int row = 0; row < 5; ++row)
        cells += "(7" + QByteArray(",0").repeated(29) + (row < 4 ? "),\r\n" : ")");
    writeFile(path(QStringLiteral("wide.txt")), cells);
    openMap(picture, path(QStringLiteral("wide.txt")));

    QCOMPARE(m_editor->dialogs.errors(), QStringList());
    const EditorState &state = m_editor->state();
    QVERIFY(!state.picked.tileSelected());
    QVERIFY(!state.picked.selectionMarker());
    QVERIFY(state.grid.gridVisible());
    QCOMPARE(state.grid.gridOverlay()->geometry(), QRect(0, 0, 300, 100));
    QCOMPARE(m_editor->control("terepVaszon")->geometry(), QRect(0, 0, 300, 100));
    QCOMPARE(m_editor->map().gridSize(), QSize(10, 20));
    QCOMPARE(m_editor->control<QLineEdit>("racsszErtek")->text(), QStringLiteral("10"));
    QCOMPARE(m_editor->control<QLineEdit>("racsmErtek")->text(), QStringLiteral("20"));
    // Cells are addressed by column and then row. Each row of the file starts with 7, so column 0
    // holds 7 down to its last row; with the two indices exchanged, this cell would be 0.
    QCOMPARE(int(m_editor->map().cellValues()[0][4]), 7);
    QCOMPARE(int(m_editor->map().cellValues()[1][4]), 0);
    // The column keeps its pictures.
    QCOMPARE(state.sources.imageCount(), 1);
}

void TestMapOpener::refusedCellValueFileChangesNothing_data()
{
    QTest::addColumn<QByteArray>("contents"); // read against a 192 x 128 canvas, 64-pixel cells at first
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("error");

    // The position in the message is that of the offending number: in "(5,256,255)" the bracket,
    // the 5 and the comma take columns 1 to 3, so 256 starts at column 4.
    QTest::newRow("a value past 255") << QByteArray("2\r\n1\r\n(0,1,0),\r\n(5,256,255)") << 1
                                      << QStringLiteral(
                                             "Line 4, column 4: expected a number from 0 to 255. Found \"256\".");
    QTest::newRow("a value past 255, in Hungarian")
        << QByteArray("2\r\n1\r\n(0,1,0),\r\n(5,256,255)") << 0
        << QStringLiteral("4. sor, 4. oszlop: 0 és 255 közötti számot vártam. Ezt találtam: „256”.");
    // 192 as the highest index asks for 193 columns, one more than the canvas has pixels. The
    // refusal comes from the first line already, so the file needs no cell rows.
    QTest::newRow("more columns than the canvas can have")
        << QByteArray("192\r\n1\r\n") << 1
        << QStringLiteral("Line 1, column 1: the grid cannot have 193 columns on a canvas 192 px wide.");
    // The highest row index 1 promises two rows. "(0,1,0)" is seven characters long, so the comma
    // that should lead to the second row is missed at column 8.
    QTest::newRow("a row missing") << QByteArray("2\r\n1\r\n(0,1,0)\r\n") << 1
                                   << QStringLiteral("Line 3, column 8: expected 2 rows of cells. Found a line end.");
    QTest::newRow("an empty file")
        << QByteArray() << 1
        << QStringLiteral("Line 1, column 1: expected a whole number of -1 or more. Found the end of the file.");
}

void TestMapOpener::refusedCellValueFileChangesNothing()
{
    QFETCH(QByteArray, contents);
    QFETCH(int, language);
    QFETCH(QString, error);

    if (language == 1)
        QTest::mouseClick(m_editor->control("nyelvGomb"), Qt::LeftButton);
    // The colour, the grid width and the picked tile below each differ from a new window's state,
    // so an opening that went half-way would show in at least one of them. The colour change is
    // also what makes the editor offer to save first.
    fillCanvas(QColor(10, 200, 30));
    enterSize("racsszErtek", 32);
    m_editor->addPicture(writePicture(*m_dir, QStringLiteral("sheet.png"), QSize(64, 64)));
    EditorWindow::releaseAt(m_editor->state().sources.sourceImages().at(0), Qt::LeftButton, QPoint(0, 0));
    const MapSnapshot before = MapSnapshot::of(*m_editor);
    const MapHistory &history = m_editor->window->history();
    const bool couldUndo = history.canUndo();
    const QString picture = writeMapPicture(QStringLiteral("map.bmp"), QSize(192, 128));
    writeFile(path(QStringLiteral("map.txt")), contents);
    m_editor->dialogs.choiceAnswers = {Answer::No};
    // Forgets the dialogs of the preparation, so that the list compared below holds those of the
    // opening alone.
    m_editor->dialogs.shown.clear();

    openMap(picture, path(QStringLiteral("map.txt")));

    // The picture itself is good and has been chosen and accepted by then; the fault in the cell
    // file must still turn the whole opening down. It is told as a plain message and not as an
    // error report.
    QCOMPARE(m_editor->dialogs.kinds(),
             (QStringList{QStringLiteral("choice"), QStringLiteral("open"), QStringLiteral("question"),
                          QStringLiteral("open"), QStringLiteral("inform")}));
    QCOMPARE(m_editor->dialogs.messages(), QStringList{error});
    compareSnapshots(MapSnapshot::of(*m_editor), before);
    QCOMPARE(history.canUndo(), couldUndo);
    QVERIFY(history.pictureUnsaved());
    QVERIFY(m_editor->state().picked.tileSelected());
}

void TestMapOpener::unreadablePictureChangesNothing_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("contents"); // of the file written under fileName; none for a missing one
    QTest::addColumn<QString>("errorMentions");

    // The contents begin with the signature of a PNG, so a look at the first bytes is not enough
    // to refuse it; what follows is no valid picture.
    QTest::newRow("damaged PNG") << QStringLiteral("broken.png") << QByteArray("\x89PNG\r\n\x1a\n garbage", 17)
                                 << QStringLiteral("broken.png");
    QTest::newRow("text named as a BMP") << QStringLiteral("notes.bmp") << QByteArray("just text")
                                         << QStringLiteral("notes.bmp");
    QTest::newRow("unknown extension") << QStringLiteral("map.xyz") << QByteArray("hello")
                                       << QStringLiteral("\".xyz\" names no supported format");
    // Empty contents mean that the test writes no file, so the path it answers with leads nowhere.
    QTest::newRow("missing file") << QStringLiteral("missing.bmp") << QByteArray() << QStringLiteral("missing.bmp");
    QTest::newRow("wider than 65535 pixels")
        << QStringLiteral("claims-70000x10.png") << contentsOf(QFINDTESTDATA("data/bad-pictures/claims-70000x10.png"))
        << QStringLiteral("at most 65535 pixels wide");
}

void TestMapOpener::unreadablePictureChangesNothing()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, contents);
    QFETCH(QString, errorMentions);

    // Switches to English, since the table expects fragments of the English error texts.
    QTest::mouseClick(m_editor->control("nyelvGomb"), Qt::LeftButton);
    fillCanvas(QColor(1, 2, 3));
    m_editor->dialogs.choiceAnswers = {Answer::No};
    const MapSnapshot before = MapSnapshot::of(*m_editor);
    if (!contents.isEmpty())
        writeFile(path(fileName), contents);
    m_editor->dialogs.shown.clear();

    // One open answer and none for the question about cell values: an unreadable picture has to be
    // refused before that question comes up.
    m_editor->dialogs.openAnswers.emplace_back(path(fileName));
    pressOpen();

    QCOMPARE(m_editor->dialogs.kinds(),
             (QStringList{QStringLiteral("choice"), QStringLiteral("open"), QStringLiteral("error")}));
    QVERIFY2(m_editor->dialogs.errors().constFirst().contains(errorMentions),
             qPrintable(m_editor->dialogs.errors().constFirst()));
    compareSnapshots(MapSnapshot::of(*m_editor), before);
    QVERIFY(m_editor->window->history().pictureUnsaved());
}

void TestMapOpener::mapTooLargeForTheMemoryChangesNothing_data()
{
    QTest::addColumn<int>("limitKilobytes");
    QTest::addColumn<bool>("oneCellAPixel"); // the cell file gives the grid 1-pixel cells
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QString>("error"); // empty when the map opens

    // The picture alone can be too large, and is then refused before the user is asked about
    // cells. Until a cell file is read, the cells are counted with the grid there is: 1000 / 64 =
    // 15 each way, so 225.
    const QStringList refusedAtOnce{QStringLiteral("open"), QStringLiteral("error")};
    const QStringList refusedWithCells{QStringLiteral("open"), QStringLiteral("question"), QStringLiteral("open"),
                                       QStringLiteral("error")};
    const QStringList opened{QStringLiteral("open"), QStringLiteral("question"), QStringLiteral("open")};
    // 3 000 000 bytes of picture and 225 cells, beside the 921 600 and 70 of the map there is.
    QTest::newRow("the picture") << 3 * 1024 << false << refusedAtOnce
                                 << QStringLiteral("Not enough memory for a canvas of 1000 x 1000 pixels with 225 grid "
                                                   "cells: it needs 4 MB, and at most 3 MB can be had. Nothing was "
                                                   "changed.");
    // A million cells more.
    QTest::newRow("the cells the file asks for")
        << 4608 << true << refusedWithCells
        << QStringLiteral("Not enough memory for a canvas of 1000 x 1000 pixels with 1000000 grid cells: it needs 5 "
                          "MB, and at most 4 MB can be had. Nothing was changed.");
    // The same limit as in the row before, with a file that asks for 225 cells: 3 921 895 bytes
    // fit. This shows that it was the cells, and not the picture, that were refused there.
    QTest::newRow("room enough") << 4608 << false << opened << QString();
}

void TestMapOpener::mapTooLargeForTheMemoryChangesNothing()
{
    QFETCH(int, limitKilobytes);
    QFETCH(bool, oneCellAPixel);
    QFETCH(QStringList, shown);
    QFETCH(QString, error);

    // The opener on a map of its own, for a memory limit of the test's.
    m_editor.reset();
    // The objects below take references to those above them, so their order is fixed: what is used
    // is made first and destroyed last.
    ScriptedDialogs dialogs;
    const ApplicationReports reports(dialogs);
    EditorState state;
    TerrainMap map;
    map.setGridSize(QSize(64, 64));
    map.resizeCanvas(QSize(640, 480));
    map.setCellValues({QRect(2, 3, 1, 1)}, 4);
    // Made once the map is set up, so these first sizes and the cell value count as no unsaved
    // change. None of the expected lists of dialogs has an offer to save.
    MapHistory history(map);
    SaveDialog pictureDialog(dialogs, QStringLiteral(".bmp (.bmp)"));
    SaveDialog cellDialog(dialogs, QStringLiteral(".txt (.txt)"));
    WindowDialogs windowDialogs(dialogs, state.window);
    MapSaver saver(windowDialogs, history, pictureDialog, cellDialog);
    QWidget fieldParent;
    SizeFields::Fields fields;
    // Goes through the members of the struct by pointer, so that each of the six gets an edit. The
    // edits belong to fieldParent, which deletes them.
    for (DigitsOnlyEdit *SizeFields::Fields::*field :
         {&SizeFields::Fields::kepszelErtek, &SizeFields::Fields::kepmagErtek, &SizeFields::Fields::csszelErtek,
          &SizeFields::Fields::csmagErtek, &SizeFields::Fields::racsszErtek, &SizeFields::Fields::racsmErtek})
        fields.*field = new DigitsOnlyEdit(&fieldParent);
    SizeFields sizeFields(windowDialogs, state.sizes, state.picked, history, fields);
    MapOpener opener(windowDialogs, state.picked, history, saver);
    // Kilobytes to bytes; the number is widened first, so the shift is done in 64 bits.
    opener.setMemoryLimit(std::int64_t(limitKilobytes) << 10);

    const QString picture = writeMapPicture(QStringLiteral("big.bmp"), QSize(1000, 1000));
    QByteArray cells = oneCellAPixel ? QByteArray("999\r\n999\r\n") : QByteArray("14\r\n14\r\n");
    // Serves as the number of rows too, since the canvas is square. It must stay one more than the
    // index written in the file's first two lines.
    const int columns = oneCellAPixel ? 1000 : 15;
    for (int row = 0; row < columns; ++row)
        cells += "(1" + QByteArray(",0").repeated(columns - 1) + (row < columns - 1 ? "),\r\n" : ")");
    writeFile(path(QStringLiteral("big.txt")), cells);
    dialogs.openAnswers = {picture, path(QStringLiteral("big.txt"))};
    dialogs.questionAnswers = {true};
    // A QImage copy shares its pixels with the original until one of the two is written to. While
    // this copy is held, a write to the map's picture would have to move it to another buffer.
    const QImage pictureBefore = map.picture();
    const CellGrid cellsBefore = map.cellValues();

    // With its errors reported at its edge, as the window connects it.
    reportErrorsOf([&opener] { opener.openMap(); });
    QCOMPARE(reports.errorsAtLastResort(), 0);

    QCOMPARE(dialogs.kinds(), shown);
    if (error.isEmpty()) {
        QCOMPARE(dialogs.errors(), QStringList());
        QCOMPARE(map.canvasSize(), QSize(1000, 1000));
        QCOMPARE(int(map.cellValues()[0][14]), 1);
        QCOMPARE(fields.kepszelErtek->text(), QStringLiteral("1000"));
        return;
    }
    // Exactly one text in both lists together, so a refusal that was reported twice, or once in
    // each way, fails as well.
    QCOMPARE(dialogs.errors() + dialogs.messages(), QStringList{error});
    QCOMPARE(map.canvasSize(), QSize(640, 480));
    // Compares addresses, not pixels: the same buffer means that the picture was neither replaced
    // nor written to, not even with equal pixels.
    QCOMPARE(map.picture().constBits(), pictureBefore.constBits());
    QVERIFY(map.cellValues() == cellsBefore);
    QCOMPARE(map.gridSize(), QSize(64, 64));
    // The fields were made empty and nothing has filled them, so they must still be empty. Text in
    // this one would mean that the refused opening had got as far as the size fields.
    QCOMPARE(fields.kepszelErtek->text(), QString());
}

void TestMapOpener::changedMapIsOfferedToBeSavedFirst_data()
{
    QTest::addColumn<bool>("changed");
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<bool>("saveCancelled");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<bool>("opened");
    QTest::addColumn<bool>("saved");

    const QString choice = QStringLiteral("choice");
    const QString open = QStringLiteral("open");
    const QString save = QStringLiteral("save");
    const QString question = QStringLiteral("question");
    // The prepared Cancel would stop the opening if the editor asked after all, so a needless
    // question shows in the canvas size too.
    QTest::newRow("unchanged: no question")
        << false << Answer::Cancel << false << QStringList{open, question} << true << false;
    QTest::newRow("Yes saves, then opens")
        << true << Answer::Yes << false << QStringList{choice, save, question, open, question} << true << true;
    QTest::newRow("Yes with the save cancelled stops")
        << true << Answer::Yes << true << QStringList{choice, save} << false << false;
    QTest::newRow("No opens without saving")
        << true << Answer::No << false << QStringList{choice, open, question} << true << false;
    QTest::newRow("Cancel stops") << true << Answer::Cancel << false << QStringList{choice} << false << false;
}

void TestMapOpener::changedMapIsOfferedToBeSavedFirst()
{
    QFETCH(bool, changed);
    QFETCH(Answer, answer);
    QFETCH(bool, saveCancelled);
    QFETCH(QStringList, shown);
    QFETCH(bool, opened);
    QFETCH(bool, saved);

    if (changed)
        fillCanvas(Qt::red);
    const QString picture = writeMapPicture(QStringLiteral("other.bmp"), QSize(100, 50));
    m_editor->dialogs.shown.clear();
    m_editor->dialogs.choiceAnswers = {answer};
    if (changed && answer == Answer::Yes) {
        // The save dialog is cancelled or given a path; the No that follows declines to save the
        // cell values.
        m_editor->dialogs.saveAnswers = {saveCancelled ? std::nullopt
                                                       : std::optional<QString>(path(QStringLiteral("saved.bmp")))};
        m_editor->dialogs.questionAnswers = {false};
    }
    if (opened) {
        m_editor->dialogs.openAnswers = {picture};
        // Appended, because the question of the save comes first. In the row that saves and then
        // opens, the queue is No for saving the cells and No for loading them.
        m_editor->dialogs.questionAnswers.push_back(false);
    }

    pressOpen();

    QCOMPARE(m_editor->dialogs.kinds(), shown);
    if (changed)
        QCOMPARE(m_editor->dialogs.shown[0].texts,
                 (QStringList{QStringLiteral("Menti a térképet megnyitás előtt?"),
                              QStringLiteral("Mentés nélkül a változtatások elvesznek.")}));
    QCOMPARE(m_editor->map().canvasSize(), opened ? QSize(100, 50) : QSize(640, 480));
    // A null image if the file does not exist, so one check covers both the rows that save and
    // those that must not leave a file.
    const QImage savedPicture(path(QStringLiteral("saved.bmp")));
    QCOMPARE(!savedPicture.isNull(), saved);
    if (saved)
        QCOMPARE(savedPicture.pixel(0, 0), qRgb(255, 0, 0));
    // The answer must have been taken when the map had changed and still be there when it had not.
    // It is then removed, so that nothing is left for cleanup().
    QCOMPARE(m_editor->dialogs.choiceAnswers.size(), std::size_t(changed ? 0 : 1));
    m_editor->dialogs.choiceAnswers.clear();
}

void TestMapOpener::textFileIsRefusedAsAPicture_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("message");
    QTest::newRow("Hungarian") << 0 << QStringLiteral("„%1” szövegfájl, nem kép.");
    QTest::newRow("English") << 1 << QStringLiteral("\"%1\" is a text file, not a picture.");
}

void TestMapOpener::textFileIsRefusedAsAPicture()
{
    QFETCH(int, language);
    QFETCH(QString, message);
    if (language == 1)
        QTest::mouseClick(m_editor->control("nyelvGomb"), Qt::LeftButton);
    const QString cells = path(QStringLiteral("map.txt"));
    // A proper cell-value file of one cell, as a user might choose by mistake in the dialog for
    // the picture.
    writeFile(cells, QByteArray("0\r\n0\r\n(1)"));
    m_editor->dialogs.openAnswers = {cells};

    pressOpen();

    // A plain message in the window's language, not the error report.
    QCOMPARE(m_editor->dialogs.kinds(), (QStringList{QStringLiteral("open"), QStringLiteral("inform")}));
    QCOMPARE(m_editor->dialogs.messages(), QStringList{message.arg(QDir::toNativeSeparators(cells))});
    QCOMPARE(m_editor->map().canvasSize(), QSize(640, 480));
}

void TestMapOpener::undoTakesTheOpeningBackWhole()
{
    // A map of its own first: a colour, a grid of 32 x 16 and a cell value.
    fillCanvas(QColor(200, 100, 0));
    enterSize("racsszErtek", 32);
    enterSize("racsmErtek", 16);
    EditorWindow::releaseAt(m_editor->control("racsmutatoGomb"), Qt::LeftButton, QPoint(5, 5));
    // With cells of 32 x 16 pixels the point (40, 20) lies in column 1, row 1, the cell looked at
    // again at the end.
    setCell(QPoint(40, 20), 9);
    const MapSnapshot before = MapSnapshot::of(*m_editor);

    const QString picture = writeMapPicture(QStringLiteral("map.bmp"), QSize(192, 128));
    writeFile(path(QStringLiteral("map.txt")), smallCellFile);
    m_editor->dialogs.choiceAnswers = {Answer::No};
    openMap(picture, path(QStringLiteral("map.txt")));
    QCOMPARE(m_editor->dialogs.errors(), QStringList());
    const MapSnapshot opened = MapSnapshot::of(*m_editor);
    QCOMPARE(opened.canvas, QSize(192, 128));
    QCOMPARE(opened.grid, QSize(64, 64));
    // The file lists rows, (0, 1, 0) and (5, 1, 255), while the map keeps columns: 0 and 5, then 1
    // and 1, then 0 and 255. The length is given because the first byte is a zero, which would
    // otherwise end the text.
    QCOMPARE(opened.cells, QByteArray("\x00\x05\x01\x01\x00\xff", 6));
    QCOMPARE(opened.fields,
             (QStringList{QStringLiteral("192"), QStringLiteral("128"), QStringLiteral("64"), QStringLiteral("64")}));

    const MapHistory &history = m_editor->window->history();
    // The second round shows that undoing and redoing the opening leaves both states fit to be
    // reached again.
    for (int round = 0; round < 2; ++round) {
        pressKeys(Qt::Key_Z, Qt::ControlModifier);
        compareSnapshots(MapSnapshot::of(*m_editor), before);
        // Undo brings back the earlier map together with its unsaved changes, and redo the opened
        // one with none; otherwise the editor would offer to save the wrong map, or fail to offer
        // it.
        QVERIFY(history.pictureUnsaved());
        QVERIFY(history.cellsUnsaved());
        QCOMPARE(m_editor->state().grid.gridOverlay()->size(), before.canvas);

        pressKeys(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        compareSnapshots(MapSnapshot::of(*m_editor), opened);
        QVERIFY(!history.pictureUnsaved());
        QVERIFY(!history.cellsUnsaved());
        QCOMPARE(m_editor->state().grid.gridOverlay()->size(), opened.canvas);
    }
    // The steps before the opening are there still.
    pressKeys(Qt::Key_Z, Qt::ControlModifier);
    // The first of these two undoes the opening and the second the cell value set before it, so
    // the cell goes from 9 back to 0.
    pressKeys(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(int(m_editor->map().cellValues()[1][1]), 0);
}

void TestMapOpener::wholeRoadWithRealDialogs()
{
    m_editor.reset();
    // Replaces the window of init(), so that the real dialogs are shown and worked by the driver,
    // which has to exist until the opening is over.
    m_editor = std::make_unique<EditorWindow>(EditorWindow::DialogKind::Real);
    RealDialogDriver driver(m_editor->dialogs);
    fillCanvas(QColor(0, 0, 255));
    const QString picture = writeMapPicture(QStringLiteral("map.bmp"), QSize(192, 128));
    writeFile(path(QStringLiteral("map.txt")), smallCellFile);
    m_editor->dialogs.shown.clear();

    // The changed map is saved first, its cell values not; then the map opens with its cells.
    m_editor->dialogs.choiceAnswers = {Answer::Yes};
    m_editor->dialogs.saveAnswers = {path(QStringLiteral("blue.bmp"))};
    // No to saving the cell values of the changed map, then Yes to loading those of the new one.
    // Both questions draw on the one list, in this order.
    m_editor->dialogs.questionAnswers = {false, true};
    m_editor->dialogs.openAnswers = {picture, path(QStringLiteral("map.txt"))};
    pressOpen();

    QCOMPARE(m_editor->dialogs.kinds(),
             (QStringList{QStringLiteral("choice"), QStringLiteral("save"), QStringLiteral("question"),
                          QStringLiteral("open"), QStringLiteral("question"), QStringLiteral("open")}));
    QCOMPARE(m_editor->dialogs.shown[3].texts, QStringList{QString()} + mapPictureFilters(0));
    QCOMPARE(m_editor->dialogs.shown[4].texts, cellQuestion[0]);
    QCOMPARE(m_editor->dialogs.shown[5].texts, QStringList{path(QStringLiteral("map.txt"))} + cellValueFilters(0));
    // Blue, the colour of the map before the opening: the save has to be finished before the new
    // picture takes its place.
    QCOMPARE(QImage(path(QStringLiteral("blue.bmp"))).pixel(3, 3), qRgb(0, 0, 255));
    QCOMPARE(m_editor->map().canvasSize(), QSize(192, 128));
    // Qt may load the BMP with four bytes per pixel, so it is converted to the three-byte format
    // that rgbBytes() expects.
    QCOMPARE(rgbBytes(m_editor->map().picture()), rgbBytes(QImage(picture).convertToFormat(QImage::Format_RGB888)));
    // The last of the six cells, column 2 and row 1, where the file has 255.
    QCOMPARE(m_editor->map().cellValues().bytes()[5], std::uint8_t(255));
    QCOMPARE(m_editor->control<QLineEdit>("kepmagErtek")->text(), QStringLiteral("128"));
}

PLATKO_TEST_MAIN(TestMapOpener)
#include "tst_mapopener.moc"
