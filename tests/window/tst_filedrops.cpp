/*
 * Sends drag and drop events straight to the two scroll areas of the editor window and checks what
 * becomes of the files. A drop goes through two stages: drag() delivers the events, during which
 * the window may accept but must not act, and QCoreApplication::sendPostedEvents() then runs the
 * work the window has put off. The drop() helper does both and checks the state in between, so
 * tests call it and look at the result. Files on the column become source pictures; a single file
 * on the canvas opens as a map or, if it is a cell-value file, sets the cells. Dialogs are
 * answered from queues filled beforehand.
 */
#include "core/maphistory.h"
#include "support/editorwindow.h"
#include "support/testfiles.h"
#include "support/testmain.h"
#include "widgets/imagecontrol.h"

#include <QDropEvent>
#include <QFile>
#include <QLineEdit>
#include <QMimeData>
#include <QScrollArea>
#include <QUrl>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

// What a drag carries: a list of addresses, or text.
struct Carried
{
    QList<QUrl> urls;
    QString text;
};

// The caller owns the result. An empty part is not set at all, so that the data does not claim a
// format it has nothing for; an empty Carried gives data without any format.
QMimeData *mimeDataOf(const Carried &carried)
{
    auto *data = new QMimeData;
    if (!carried.urls.isEmpty())
        data->setUrls(carried.urls);
    if (!carried.text.isEmpty())
        data->setText(carried.text);
    return data;
}

// Keeps the order of the paths, on which the order of the added pictures depends.
QList<QUrl> filesAt(const QStringList &paths)
{
    QList<QUrl> urls;
    for (const QString &path : paths)
        urls.append(QUrl::fromLocalFile(path));
    return urls;
}

// The address of the file at the system's path bytes, as a file manager's drag gives it.
QUrl fileAtBytes(const QByteArray &path)
{
    return QUrl::fromEncoded("file://" + path.toPercentEncoding("/"));
}

// The bytes of the file at the system's path bytes; none when it cannot be read.
QByteArray contentsAtBytes(const QByteArray &path)
{
    // Opened through the system call because QFile takes its name as a QString, which cannot carry
    // bytes that are not valid UTF-8.
    const int descriptor = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return {};
    QFile file;
    // From a successful open on, the QFile closes the descriptor. When it fails, the descriptor
    // still belongs to this function and is closed by hand.
    if (!file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(descriptor);
        return {};
    }
    return file.readAll();
}

// The cell-value file of a 640 x 480 canvas with cells of 320 x 240 pixels.
const QByteArray twoByTwoCells("1\r\n1\r\n(1,2),\r\n(3,4)");

} // namespace

// Lets a Carried be a column of a test's data table.
Q_DECLARE_METATYPE(Carried)

/// Files dragged onto the source column and the canvas, as the window system
/// delivers the drag: an enter, then the drop.
class TestFileDrops : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void onlyLocalFilesToCopyAreTaken_data();
    void onlyLocalFilesToCopyAreTaken();
    void picturesDroppedOnTheColumnAreAddedInOrder();
    void unreadablePictureIsReportedAndTheOthersAdded();
    void fullColumnRefusesTheRest_data();
    void fullColumnRefusesTheRest();
    void pictureDroppedOnTheCanvasOpensTheMap();
    void cellFileDroppedOnTheCanvasSetsTheCells();
    void refusedCellFileDroppedOnTheCanvasChangesNothing();
    void severalFilesOnTheCanvasAreRefused_data();
    void severalFilesOnTheCanvasAreRefused();
    void namesThatAreNotUtf8AreOpened();

private:
    // The viewport is the widget under the pointer inside a scroll area, so that is where the
    // events are sent.
    QWidget *column() const { return m_editor->control<QScrollArea>("forrascsempelista")->viewport(); }
    QWidget *canvas() const { return m_editor->control<QScrollArea>("tvScrBox")->viewport(); }
    QString path(const QString &name) const { return m_dir->filePath(name); }
    // An enter and, when it is taken, a drop at the middle of target; whether it was taken.
    bool drag(QWidget *target, const Carried &carried, Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction);
    // A drop of the files at paths, handled to the end.
    void drop(QWidget *target, const QStringList &paths) { drop(target, filesAt(paths)); }
    void drop(QWidget *target, const QList<QUrl> &files);
    // A picture as writePicture() makes it, at name's bytes in the test's folder; its path's bytes.
    QByteArray writePictureAtBytes(const QByteArray &name, QSize size, const char *format);

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<EditorWindow> m_editor;
};

void TestFileDrops::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_editor = std::make_unique<EditorWindow>();
}

void TestFileDrops::cleanup()
{
    m_editor->verifyDialogsAndErrors();
    m_editor.reset();
    m_dir.reset();
}

// Plays enter, move and drop in the order a window system sends them. False means the enter was
// refused; a refusal at a later step ends the program, as it would contradict what the enter
// promised.
bool TestFileDrops::drag(QWidget *target, const Carried &carried, Qt::DropActions actions)
{
    // Freed when this function returns, while the events hold plain pointers to it. Whatever the
    // window wants to do with the files later, it has to copy out of the data during the drop.
    const std::unique_ptr<QMimeData> data(mimeDataOf(carried));
    const QPointF at = QRectF(target->rect()).center();
    QDragEnterEvent enter(at.toPoint(), actions, data.get(), Qt::LeftButton, Qt::NoModifier);
    // Sent, not posted: the handler has run by the time the next line reads the event's answer.
    QCoreApplication::sendEvent(target, &enter);
    if (!enter.isAccepted())
        return false;
    QDragMoveEvent move(at.toPoint() + QPoint(1, 1), actions, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &move);
    if (!move.isAccepted())
        qFatal("a drag taken as it came in is refused as it moves");
    QDropEvent dropped(at + QPointF(1, 1), actions, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &dropped);
    // Copy is demanded even though a move is offered as well, since after a move the dragging
    // program may delete its files.
    if (!dropped.isAccepted() || dropped.dropAction() != Qt::CopyAction)
        qFatal("a drag taken as it moves is not dropped as a copy");
    return true;
}

// The state is recorded, the drop delivered, the state compared, and only then is the postponed
// work let run.
void TestFileDrops::drop(QWidget *target, const QList<QUrl> &files)
{
    const std::size_t shown = m_editor->dialogs.shown.size();
    const QImage picture = m_editor->map().picture();
    const int pictures = m_editor->state().sources.imageCount();
    QVERIFY(drag(target, {files, {}}));
    // Nothing is done while the drop event is handled: the dialogs it may open
    // would hold the dragging program.
    QCOMPARE(m_editor->dialogs.shown.size(), shown);
    QCOMPARE(m_editor->map().picture(), picture);
    QCOMPARE(m_editor->state().sources.imageCount(), pictures);
    // Delivers the work the drop has queued. Without this the tests would look at a window that
    // has not yet opened anything.
    QCoreApplication::sendPostedEvents();
}

// Goes by way of a plain name, because writePicture() takes a QString and cannot be given the raw
// bytes.
QByteArray TestFileDrops::writePictureAtBytes(const QByteArray &name, QSize size, const char *format)
{
    const QByteArray at = QFile::encodeName(m_dir->path()) + '/' + name;
    // The name has no extension, so the format must be passed explicitly. The rename stays within
    // one directory and does not alter the content.
    const QString written = writePicture(*m_dir, QStringLiteral("written"), size, format);
    if (std::rename(QFile::encodeName(written).constData(), at.constData()) != 0)
        qFatal("cannot rename %s", qPrintable(written));
    return at;
}

void TestFileDrops::onlyLocalFilesToCopyAreTaken_data()
{
    QTest::addColumn<Carried>("carried");
    QTest::addColumn<int>("actions");
    QTest::addColumn<bool>("taken");

    // These files do not exist and need not: whether a drag is taken is decided from the address,
    // not by looking at the disk.
    const QUrl local = QUrl::fromLocalFile(QStringLiteral("/nowhere/a.png"));
    const QUrl other = QUrl::fromLocalFile(QStringLiteral("/nowhere/b.png"));
    const QUrl remote(QStringLiteral("https://example.org/a.png"));
    // Kept as an int to match the column's type; the test turns it back into Qt::DropActions.
    const int both = int(Qt::CopyAction | Qt::MoveAction);
    QTest::newRow("a local file") << Carried{{local}, {}} << both << true;
    QTest::newRow("local files") << Carried{{local, other}, {}} << both << true;
    QTest::newRow("a local file to copy only") << Carried{{local}, {}} << int(Qt::CopyAction) << true;
    // Refused, as the window copies and a source that allows nothing but a move does not permit
    // that.
    QTest::newRow("a local file to move only") << Carried{{local}, {}} << int(Qt::MoveAction) << false;
    QTest::newRow("a local file with its name as text")
        << Carried{{local}, QStringLiteral("/nowhere/a.png")} << both << true;
    QTest::newRow("a remote address") << Carried{{remote}, {}} << both << false;
    // One address that is not a local file is enough to refuse the whole drag; the local one is
    // not picked out.
    QTest::newRow("a local file and a remote address") << Carried{{local, remote}, {}} << both << false;
    QTest::newRow("text naming a file") << Carried{{}, QStringLiteral("/nowhere/a.png")} << both << false;
    QTest::newRow("nothing") << Carried{} << both << false;
}

void TestFileDrops::onlyLocalFilesToCopyAreTaken()
{
    QFETCH(Carried, carried);
    QFETCH(int, actions);
    QFETCH(bool, taken);

    // Both areas follow the same rule for taking a drag, though they treat the files differently
    // afterwards.
    for (QWidget *target : {column(), canvas()}) {
        QCOMPARE(drag(target, carried, Qt::DropActions(actions)), taken);
        // A drop taken is refused in the end: the files are not there, or more than one came.
        QCoreApplication::sendPostedEvents();
        const QStringList kinds = m_editor->dialogs.kinds();
        // The comparison works both ways: a drag that was taken must lead to a message, and one
        // that was refused must stay silent.
        QCOMPARE(kinds.contains(QStringLiteral("error")) || kinds.contains(QStringLiteral("inform")), taken);
        // Otherwise a message from the column would count for the canvas in the next round.
        m_editor->dialogs.shown.clear();
    }
    QCOMPARE(m_editor->state().sources.imageCount(), 0);
    QCOMPARE(m_editor->map().canvasSize(), QSize(640, 480));
}

void TestFileDrops::picturesDroppedOnTheColumnAreAddedInOrder()
{
    m_editor->addPicture(writePicture(*m_dir, QStringLiteral("first.png"), QSize(30, 40)));
    // Selects a tile first, so that the checks below can show that the drop clears the selection.
    EditorWindow::releaseAt(m_editor->state().sources.sourceImages().at(0), Qt::LeftButton, QPoint(1, 1));
    QVERIFY(m_editor->state().picked.tileSelected());

    // The names are deliberately out of alphabetical order, so sorting them would be noticed, and
    // each has another format.
    drop(column(),
         {writePicture(*m_dir, QStringLiteral("b.bmp"), QSize(20, 10), "bmp"),
          writePicture(*m_dir, QStringLiteral("a.png"), QSize(50, 7)),
          writePicture(*m_dir, QStringLiteral("c.ppm"), QSize(3, 60), "ppm")});

    const EditorState &state = m_editor->state();
    QCOMPARE(m_editor->dialogs.kinds(), QStringList{QStringLiteral("open")}); // the add button's alone
    QVERIFY(!state.picked.tileSelected());
    QVERIFY(!state.picked.selectionMarker());
    QList<QRect> geometries;
    for (const ImageControl *image : state.sources.sourceImages())
        geometries.append(image->geometry());
    // Each top is the previous top plus that picture's height plus 2: 0 + 40 + 2 = 42, 42 + 10 + 2
    // = 54, 54 + 7 + 2 = 63.
    QCOMPARE(geometries,
             (QList<QRect>{QRect(0, 0, 30, 40), QRect(0, 42, 20, 10), QRect(0, 54, 50, 7), QRect(0, 63, 3, 60)}));
    const ImageControl *ppm = state.sources.sourceImages().at(3);
    QCOMPARE(ppm->picture().format(), QImage::Format_RGB888);
    // The test pictures hold their own coordinates as red and green with a blue of 99, so the last
    // pixel proves both the size and the order of the channels.
    QCOMPARE(ppm->picture().pixel(2, 59), qRgb(2, 59, 99));
    QCOMPARE(state.sources.transparencyFlags(), (std::vector<std::uint8_t>{0, 0, 0, 0}));
}

// Two files fail in different ways between two good ones, and neither failure may stop the rest.
void TestFileDrops::unreadablePictureIsReportedAndTheOthersAdded()
{
    // Begins like a PNG file and then breaks off into text, so it fails while being decoded.
    writeFile(path(QStringLiteral("broken.png")), QByteArray("\x89PNG\r\n\x1a\n garbage", 17));
    // One answer for each of the two reports.
    m_editor->dialogs.errorAnswers = {ErrorChoice::Continue, ErrorChoice::Continue};

    drop(column(),
         {writePicture(*m_dir, QStringLiteral("a.png"), QSize(10, 10)), path(QStringLiteral("broken.png")),
          path(QStringLiteral("missing.png")), writePicture(*m_dir, QStringLiteral("b.png"), QSize(20, 5))});

    QCOMPARE(m_editor->dialogs.kinds(), (QStringList{QStringLiteral("error"), QStringLiteral("error")}));
    QVERIFY2(m_editor->dialogs.errors().at(0).contains(QStringLiteral("broken.png")),
             qPrintable(m_editor->dialogs.errors().at(0)));
    QVERIFY2(m_editor->dialogs.errors().at(1).contains(QStringLiteral("missing.png")),
             qPrintable(m_editor->dialogs.errors().at(1)));
    const EditorState &state = m_editor->state();
    QCOMPARE(state.sources.imageCount(), 2);
    // Its top is 10 + 2 = 12: the pictures that failed leave no gap in the column.
    QCOMPARE(state.sources.sourceImages().at(1)->geometry(), QRect(0, 12, 20, 5));
    // The mark for a load in progress must be taken back after a failed load as well.
    QVERIFY(!state.sources.loadingPicture);
}

void TestFileDrops::fullColumnRefusesTheRest_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("error");

    QTest::newRow("Hungarian") << 0
                               << QStringLiteral("Az oszlopban legfeljebb 255 kép fér el, ezek kimaradtak: "
                                                 "c.png, d.png");
    QTest::newRow("English") << 1
                             << QStringLiteral("The column holds at most 255 pictures; these were left out: "
                                               "c.png, d.png");
}

// 253 pictures are there already, so of the four dropped a.png and b.png fill places 254 and 255,
// and c.png and d.png are named in a single message.
void TestFileDrops::fullColumnRefusesTheRest()
{
    QFETCH(int, language);
    QFETCH(QString, error);

    if (language == 1)
        QTest::mouseClick(m_editor->control("nyelvGomb"), Qt::LeftButton);
    const QString dot = writePicture(*m_dir, QStringLiteral("dot.png"), QSize(1, 1));
    // The same file each time; a picture may be in the column more than once.
    for (int i = 0; i < 253; ++i)
        m_editor->addPicture(dot);
    m_editor->dialogs.shown.clear();

    QStringList files;
    for (const char *name : {"a.png", "b.png", "c.png", "d.png"})
        files.append(writePicture(*m_dir, QLatin1StringView(name), QSize(2, 2)));
    drop(column(), files);

    QCOMPARE(m_editor->dialogs.errors(), QStringList{error});
    QCOMPARE(m_editor->state().sources.imageCount(), 255);
    // The last place went to one of the dropped 2 x 2 pictures, not to a 1 x 1 dot.
    QCOMPARE(m_editor->state().sources.sourceImages().back()->size(), QSize(2, 2));
}

// Opening by drop has to ask the same things in the same order as opening by key: save the
// changes, load cell values, and from which file.
void TestFileDrops::pictureDroppedOnTheCanvasOpensTheMap()
{
    // A changed map is offered to be saved first, as Ctrl+O does.
    m_editor->dialogs.colourAnswers = {QColor(Qt::green)};
    QTest::mouseClick(m_editor->control("htszinGomb"), Qt::LeftButton);
    const QString picture = writePicture(*m_dir, QStringLiteral("map.bmp"), QSize(300, 200), "bmp");
    // Last column 2 and last row 0 mean 3 x 1 cells, so on 300 x 200 pixels a cell is 300 / 3 =
    // 100 wide and 200 high.
    writeFile(path(QStringLiteral("map.txt")), QByteArray("2\r\n0\r\n(9,8,7)"));
    m_editor->dialogs.shown.clear();
    m_editor->dialogs.choiceAnswers = {Answer::No};
    m_editor->dialogs.questionAnswers = {true};
    m_editor->dialogs.openAnswers = {path(QStringLiteral("map.txt"))};

    drop(canvas(), {picture});

    QCOMPARE(m_editor->dialogs.kinds(),
             (QStringList{QStringLiteral("choice"), QStringLiteral("question"), QStringLiteral("open")}));
    // The file dialog is offered the .txt with the picture's base name.
    QCOMPARE(m_editor->dialogs.shown[2].texts.constFirst(), path(QStringLiteral("map.txt")));
    const TerrainMap &map = m_editor->map();
    QCOMPARE(map.canvasSize(), QSize(300, 200));
    // Red is the column modulo 256, which makes 43 at column 299.
    QCOMPARE(map.picture().pixel(299, 199), qRgb(299 % 256, 199, 99));
    QCOMPARE(map.gridSize(), QSize(100, 200));
    QCOMPARE(int(map.cellValues()[2][0]), 7);
    QCOMPARE(m_editor->control<QLineEdit>("kepszelErtek")->text(), QStringLiteral("300"));
    QVERIFY(!m_editor->window->history().pictureUnsaved());
}

// The name ends in capitals, so the extension has to be recognised regardless of case.
void TestFileDrops::cellFileDroppedOnTheCanvasSetsTheCells()
{
    writeFile(path(QStringLiteral("cells.TXT")), twoByTwoCells);
    const QImage pictureBefore = m_editor->map().picture();

    drop(canvas(), {path(QStringLiteral("cells.TXT"))});

    QCOMPARE(m_editor->dialogs.kinds(), QStringList());
    const TerrainMap &map = m_editor->map();
    // Compares addresses, not pixels. pictureBefore shares its data with the map's image, so a
    // write or a replacement would have given the map another buffer.
    QCOMPARE(map.picture().constBits(), pictureBefore.constBits());
    QCOMPARE(map.gridSize(), QSize(320, 240));
    const auto bytes = map.cellValues().bytes();
    // The values lie column by column: the rows (1,2) and (3,4) are stored as 1, 3, 2, 4.
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(bytes.data()), qsizetype(bytes.size())),
             QByteArray("\x01\x03\x02\x04"));
    QCOMPARE(m_editor->control<QLineEdit>("racsszErtek")->text(), QStringLiteral("320"));
    QCOMPARE(m_editor->control<QLineEdit>("racsmErtek")->text(), QStringLiteral("240"));
    const MapHistory &history = m_editor->window->history();
    QVERIFY(!history.cellsUnsaved());

    // One step, which Ctrl+Z takes back.
    m_editor->window->activateWindow();
    // The key goes through the window's shortcuts, which need an active window.
    QVERIFY(QTest::qWaitForWindowActive(m_editor->window.get()));
    QTest::keyClick(m_editor->window.get(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(map.gridSize(), QSize(64, 64));
    QVERIFY(!map.cellValues().hasValues());
    QCOMPARE(m_editor->control<QLineEdit>("racsszErtek")->text(), QStringLiteral("64"));
    QVERIFY(!history.canUndo());
    // After the undo the cells no longer match the file they came from, so they count as unsaved
    // again.
    QVERIFY(history.cellsUnsaved());
}

// The first row of this file is valid. It must not be applied before the error in the second is
// found, and no undo step may be left behind.
void TestFileDrops::refusedCellFileDroppedOnTheCanvasChangesNothing()
{
    writeFile(path(QStringLiteral("cells.txt")), QByteArray("1\r\n1\r\n(1,2),\r\n(3,x)"));
    m_editor->dialogs.errorAnswers = {ErrorChoice::Continue};

    drop(canvas(), {path(QStringLiteral("cells.txt"))});

    // A plain message, not the error report.
    QCOMPARE(m_editor->dialogs.messages(),
             QStringList{QStringLiteral("4. sor, 4. oszlop: 0 és 255 közötti számot vártam. Ezt találtam: „x”.")});
    QCOMPARE(m_editor->dialogs.errors(), QStringList());
    const TerrainMap &map = m_editor->map();
    QCOMPARE(map.gridSize(), QSize(64, 64));
    QVERIFY(!map.cellValues().hasValues());
    QVERIFY(!m_editor->window->history().canUndo());
}

void TestFileDrops::severalFilesOnTheCanvasAreRefused_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("error");

    QTest::newRow("Hungarian") << 0
                               << QStringLiteral("2 fájlt ejtettél a vászonra, de egyszerre csak egyet nyithatsz meg: "
                                                 "egy térkép képét vagy egy cellaértékfájlt (.txt).");
    QTest::newRow("English") << 1
                             << QStringLiteral("2 files were dropped onto the canvas, but it opens one at a time: a "
                                               "map's picture or a cell-value file (.txt).");
}

// Either file would be accepted alone. Together they are refused as a whole, instead of one being
// picked.
void TestFileDrops::severalFilesOnTheCanvasAreRefused()
{
    QFETCH(int, language);
    QFETCH(QString, error);

    if (language == 1)
        QTest::mouseClick(m_editor->control("nyelvGomb"), Qt::LeftButton);
    writeFile(path(QStringLiteral("map.txt")), twoByTwoCells);
    drop(canvas(),
         {writePicture(*m_dir, QStringLiteral("map.bmp"), QSize(10, 10), "bmp"), path(QStringLiteral("map.txt"))});

    QCOMPARE(m_editor->dialogs.messages(), QStringList{error});
    QCOMPARE(m_editor->dialogs.errors(), QStringList());
    QCOMPARE(m_editor->map().canvasSize(), QSize(640, 480));
    QVERIFY(!m_editor->map().cellValues().hasValues());
}

// Follows files whose names are not valid UTF-8 through the column, the canvas and an attempt to
// save back.
void TestFileDrops::namesThatAreNotUtf8AreOpened()
{
    // Names in Latin-1, which Qt would read with U+FFFD in place of the "é".
    const QByteArray sheet = writePictureAtBytes("caf\xE9.png", QSize(20, 10), "png");
    drop(column(), {fileAtBytes(sheet)});
    QCOMPARE(m_editor->dialogs.kinds(), QStringList());
    const EditorState &state = m_editor->state();
    QCOMPARE(state.sources.imageCount(), 1);
    QCOMPARE(state.sources.sourceImages().at(0)->picture().pixel(19, 9), qRgb(19, 9, 99));

    const QByteArray map = writePictureAtBytes("p\xE1lya.bmp", QSize(300, 200), "bmp");
    // Read before the save is tried, to show afterwards that the file was not touched.
    const QByteArray mapBytes = contentsAtBytes(map);
    m_editor->dialogs.questionAnswers = {false}; // no cell-value file
    drop(canvas(), {fileAtBytes(map)});
    QCOMPARE(m_editor->dialogs.kinds(), QStringList{QStringLiteral("question")});
    QCOMPARE(m_editor->map().canvasSize(), QSize(300, 200));
    QCOMPARE(m_editor->map().picture().pixel(299, 199), qRgb(299 % 256, 199, 99));

    // Qt cannot write such a name: saving back is refused rather than made
    // under the name with U+FFFD, and the file stays as it was.
    m_editor->dialogs.shown.clear();
    m_editor->dialogs.colourAnswers = {QColor(Qt::green)};
    // Changes the map, so that Ctrl+S has something to write.
    QTest::mouseClick(m_editor->control("htszinGomb"), Qt::LeftButton);
    m_editor->dialogs.errorAnswers = {ErrorChoice::Continue};
    m_editor->typeKey(Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(m_editor->dialogs.errors().size(), 1);
    QVERIFY2(m_editor->dialogs.errors().constFirst().startsWith(QStringLiteral("Cannot create")),
             qPrintable(m_editor->dialogs.errors().constFirst()));
    QCOMPARE(contentsAtBytes(map), mapBytes);
    QVERIFY(!QFile::exists(path(QStringLiteral("p\uFFFDlya.bmp"))));
    // A save that failed must leave the map marked as unsaved, or the change could be lost on
    // closing.
    QVERIFY(m_editor->window->history().pictureUnsaved());
}

PLATKO_TEST_MAIN(TestFileDrops)
#include "tst_filedrops.moc"
