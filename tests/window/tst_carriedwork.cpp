/*
 * Runs the editor window through saving, reopening and closing a map whose sheets, sizes, colours
 * and language are kept in a .platko record next to the picture. Qt Test calls init() before each
 * test, which gives it an empty temporary directory and a new EditorWindow. Choices a user would
 * make are queued in m_editor->dialogs before the click or key that asks for them, and
 * dialogs.shown keeps what appeared for the checks that follow. The tests that reopen work first
 * lay down one common set of files with writeSavedWork(), and three of them spoil part of that set
 * before opening it. Results are read from the window's state, map and title and from the files on
 * disk.
 */
#include "platform/bitmap.h"
#include "settings/workrecord.h"
#include "support/editorwindow.h"
#include "support/testfiles.h"
#include "support/testmain.h"
#include "widgets/imagecontrol.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <sys/stat.h>

// The work around a map carried from one sitting to the next: the record saved
// beside the picture, opening it again, the title and ending from the error
// report.
class TestCarriedWork : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void savingWritesTheWorkBesideThePicture();
    void openingBringsTheWorkBack_data();
    void openingBringsTheWorkBack();
    void unreadableSheetsAreNamedOnce();
    void malformedRecordOpensThePictureAlone();
    void recordThatIsNoRegularFileIsRefused();
    void titleTellsTheFileAndUnsavedChanges();
    void endingFromTheErrorReportAsksFirst_data();
    void endingFromTheErrorReportAsksFirst();

private:
    // A map of 128 x 96 with a 32 x 32 grid, a cell file and two sheets, the
    // second transparent and placed 10 pixels lower than stacking would, and
    // its record as the editor writes it.
    void writeSavedWork();
    QString path(const QString &name) const { return m_dir->filePath(name); }
    // The six size fields as the window shows them, in the order of sizeFields.
    QStringList fieldTexts() const;

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<EditorWindow> m_editor;
    // The exact bytes writeSavedWork() put into level.platko, empty until it has run. A save after
    // reopening is compared with them, and the malformed record is made from a copy.
    QByteArray m_record;
};

namespace {

// Canvas width and height, tile width and height, then grid width and height. The expected list in
// openingBringsTheWorkBack() depends on this order.
const char *const sizeFields[] = {"kepszelErtek", "kepmagErtek", "csszelErtek",
                                  "csmagErtek",   "racsszErtek", "racsmErtek"};

} // namespace

// Lets an Answer be a column of a test's data table and be fetched from it.
Q_DECLARE_METATYPE(Answer)

void TestCarriedWork::init()
{
    // A new directory for each test, because the editor looks for a record beside the picture: a
    // level.platko left by another test would change what opening level.bmp does.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_editor = std::make_unique<EditorWindow>();
}

void TestCarriedWork::cleanup()
{
    // The window is missing when init() returned early at its check of the directory, and
    // cleanup() still runs then.
    if (m_editor)
        m_editor->verifyDialogsAndErrors();
    // The window goes before the directory, so that the files it was working with outlive it.
    m_editor.reset();
    m_dir.reset();
}

QStringList TestCarriedWork::fieldTexts() const
{
    QStringList texts;
    for (const char *name : sizeFields)
        texts.append(m_editor->control<QLineEdit>(name)->text());
    return texts;
}

// Leaves level.bmp, level.txt, level.platko and the two sheets in the temporary directory, without
// touching the window. Tests change single files afterwards, so names and values here are relied
// on throughout the class.
void TestCarriedWork::writeSavedWork()
{
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("sheets")));
    // With a height of 30 and the column's gap of 2, stacking would put the next sheet at 32. The
    // record says 42, so a restored position can be told from a computed one.
    writePicture(*m_dir, QStringLiteral("sheets/ground.png"), QSize(40, 30));
    writePicture(*m_dir, QStringLiteral("sheets/walls.png"), QSize(20, 50));
    writePicture(*m_dir, QStringLiteral("level.bmp"), QSize(128, 96), "bmp");
    // The first two numbers are the last column and the last row, counted from 0: 3 and 2 stand
    // for the 4 x 3 cells that 128 x 96 pixels make with a 32 x 32 grid. Each bracket is one row,
    // so the 7 is in column 2 of row 1.
    writeFile(path(QStringLiteral("level.txt")), "3\r\n2\r\n(0,1,0,0),\r\n(0,0,7,0),\r\n(255,0,0,1)");
    m_record = "# Platko work record: the files and settings around a map picture.\n"
               "format = 1\n"
               "picture = level.bmp\n"
               "cells = level.txt\n"
               "language = en\n"
               "tile-width = 16\n"
               "tile-height = 8\n"
               "grid-width = 32\n"
               "grid-height = 32\n"
               "background = #123456\n"
               "transparent-colour = #FF00FF\n"
               "\n[sheet]\nfile = sheets/ground.png\ntransparent = no\ntop = 0\n"
               "\n[sheet]\nfile = sheets/walls.png\ntransparent = yes\ntop = 42\nmargin = 3\nspacing = 1\n";
    writeFile(path(QStringLiteral("level.platko")), m_record);
}

// Sets up work through the controls as a user would, saves it, and reads the record back with
// WorkRecordText::load(), so that writer and reader are checked against each other.
void TestCarriedWork::savingWritesTheWorkBesideThePicture()
{
    // Two sheets, a tile size, a background and English, saved as a name without extension.
    writePicture(*m_dir, QStringLiteral("a.png"), QSize(30, 20));
    writePicture(*m_dir, QStringLiteral("b.png"), QSize(10, 10));
    m_editor->addPicture(path(QStringLiteral("a.png")));
    m_editor->addPicture(path(QStringLiteral("b.png")));
    auto *tileWidth = m_editor->control<QLineEdit>("csszelErtek");
    tileWidth->setText(QStringLiteral("32"));
    // The text alone is not yet a tile size; Return in the field hands it over. The height is left
    // at its starting 64, which gives the 32 x 64 expected below.
    QTest::keyClick(tileWidth, Qt::Key_Return);
    m_editor->dialogs.colourAnswers.emplace_back(QColor(0x10, 0x20, 0x30));
    QTest::mouseClick(m_editor->control("htszinGomb"), Qt::LeftButton);
    // One click goes from Hungarian, index 0, to English, index 1.
    QTest::mouseClick(m_editor->control("nyelvGomb"), Qt::LeftButton);
    // The picture's name is asked for first. The yes queued below then leads to the second dialog,
    // which takes the name of the cell file.
    m_editor->dialogs.saveAnswers = {path(QStringLiteral("level.bmp")), path(QStringLiteral("level.txt"))};
    m_editor->dialogs.questionAnswers = {true};
    QTest::mouseClick(m_editor->control("mentesGomb"), Qt::LeftButton);

    const WorkRecordText::Result read = WorkRecordText::load(path(QStringLiteral("level.platko")));
    // Checked before std::get, which would throw if the load had ended in an error instead of a
    // record.
    QVERIFY(std::holds_alternative<WorkRecord>(read));
    const auto &record = std::get<WorkRecord>(read);
    QCOMPARE(record.picture, path(QStringLiteral("level.bmp")));
    QCOMPARE(record.cellFile, path(QStringLiteral("level.txt")));
    QCOMPARE(record.languageIndex, 1);
    QCOMPARE(record.tileSize, QSize(32, 64));
    QCOMPARE(record.gridSize, QSize(64, 64));
    // The colour is held as 0xRRGGBB, so red 0x10, green 0x20 and blue 0x30 read in that order.
    QCOMPARE(record.background, 0x102030U);
    // The second sheet's top is the first one's height of 20 plus the gap of 2.
    QCOMPARE(record.sheets,
             (std::vector<RecordedSheet>{{path(QStringLiteral("a.png")), false, 0},
                                         {path(QStringLiteral("b.png")), false, 22}}));
    // The paths beside the map are written relative to it.
    QVERIFY(contentsOf(path(QStringLiteral("level.platko"))).contains("\nfile = a.png\n"));
}

// Three ways in that must end in the same window: choosing the picture, whose record is found
// beside it, choosing the record, and handing the record to openFile() without any dialog.
void TestCarriedWork::openingBringsTheWorkBack_data()
{
    QTest::addColumn<QString>("how"); // "picture" through Ctrl+O, "record" through Ctrl+O, "command line"
    QTest::newRow("the picture with Ctrl+O") << QStringLiteral("picture");
    QTest::newRow("the record with Ctrl+O") << QStringLiteral("record");
    QTest::newRow("the record as the command line gives it") << QStringLiteral("command line");
}

// Opens the saved set over other work, compares all that the record carries with the window, and
// then saves again to show that reading and writing lose nothing.
void TestCarriedWork::openingBringsTheWorkBack()
{
    QFETCH(QString, how);
    writeSavedWork();
    // Work of another sitting in the window: a sheet and a tile size, which the record replaces.
    writePicture(*m_dir, QStringLiteral("old.png"), QSize(8, 8));
    // This sheet must be gone afterwards: the count of two images below would be three if the
    // record's sheets were added to those present.
    m_editor->addPicture(path(QStringLiteral("old.png")));
    // Taken before the map is opened, as the save at the end writes over the same files.
    const QByteArray pictureBytes = contentsOf(path(QStringLiteral("level.bmp")));
    const QByteArray cellBytes = contentsOf(path(QStringLiteral("level.txt")));
    // Forgets the dialog that added old.png, so that the kinds compared below come from the
    // opening alone.
    m_editor->dialogs.shown.clear();

    if (how == QLatin1StringView("command line")) {
        m_editor->window->openFile(path(QStringLiteral("level.platko")));
    } else {
        m_editor->dialogs.openAnswers = {
            path(how == QLatin1StringView("picture") ? QStringLiteral("level.bmp") : QStringLiteral("level.platko"))};
        m_editor->typeKey(Qt::Key_O, Qt::ControlModifier);
    }
    // No question about the cell values, and no size question: nothing is reset.
    const QStringList expectedDialogs =
        how == QLatin1StringView("command line") ? QStringList() : QStringList{QStringLiteral("open")};
    QCOMPARE(m_editor->dialogs.kinds(), expectedDialogs);

    const EditorState &state = m_editor->state();
    QCOMPARE(state.sources.imageCount(), 2);
    QCOMPARE(
        state.sources.sourceFiles(),
        (std::vector<QString>{path(QStringLiteral("sheets/ground.png")), path(QStringLiteral("sheets/walls.png"))}));
    QCOMPARE(state.sources.transparencyFlags(), (std::vector<std::uint8_t>{0, 1}));
    // Margin, then spacing. The first sheet's record names neither and comes back as zeros.
    QCOMPARE(state.sources.sheetGrids(), (std::vector<SheetGrid>{{0, 0}, {3, 1}}));
    QCOMPARE(state.sources.sourceImages()[0]->y(), 0);
    // The recorded 42, not the 32 that stacking below the first sheet would give.
    QCOMPARE(state.sources.sourceImages()[1]->y(), 42);
    QCOMPARE(state.sources.sourceImages()[1]->size(), QSize(20, 50));
    QCOMPARE(state.sources.transparentColor, colourValue(QColor(0xFF, 0x00, 0xFF)));
    QCOMPARE(state.sizes.tileWidth, 16);
    QCOMPARE(state.sizes.tileHeight, 8);
    QCOMPARE(state.window.languageIndex, 1);
    // The button offers the other language, so an English interface shows the Hungarian word on
    // it.
    QCOMPARE(m_editor->control<QPushButton>("nyelvGomb")->text(), QStringLiteral("Magyarul"));
    QCOMPARE(fieldTexts(),
             (QStringList{QStringLiteral("128"), QStringLiteral("96"), QStringLiteral("16"), QStringLiteral("8"),
                          QStringLiteral("32"), QStringLiteral("32")}));
    QCOMPARE(m_editor->map().gridSize(), QSize(32, 32));
    // The column is the first index and the row the second: the 7 is third in the second bracket
    // of level.txt, the 255 first in the third.
    QCOMPARE(int(m_editor->map().cellValues()[2][1]), 7);
    QCOMPARE(int(m_editor->map().cellValues()[0][2]), 255);
    QCOMPARE(m_editor->window->windowHandle()->title(), QStringLiteral("level.bmp – PLATKO - Glendrum v.3.0"));
    // The background colour is the one the colour dialog opens on.
    m_editor->dialogs.colourAnswers.emplace_back(std::nullopt);
    // The empty answer picks no colour, so looking at the dialog leaves the background as it was
    // and the save below can still match the record.
    QTest::mouseClick(m_editor->control("htszinGomb"), Qt::LeftButton);
    QCOMPARE(m_editor->dialogs.shown.back().texts, QStringList{QStringLiteral("#123456")});

    // Saved again with Ctrl+S, every file stays byte for byte as it was.
    m_editor->typeKey(Qt::Key_S, Qt::ControlModifier);
    // Any key dropped, reordered or written in another form would show here, as would a sheet path
    // that had become absolute.
    QCOMPARE(contentsOf(path(QStringLiteral("level.platko"))), m_record);
    QCOMPARE(contentsOf(path(QStringLiteral("level.bmp"))), pictureBytes);
    QCOMPARE(contentsOf(path(QStringLiteral("level.txt"))), cellBytes);
    m_editor->dialogs.shown.clear();
}

// Sheets that cannot be loaded must not cost the rest of the record: one message covers both, and
// grid, tile size and cells are still restored.
void TestCarriedWork::unreadableSheetsAreNamedOnce()
{
    writeSavedWork();
    // One sheet moved away, one that is no picture: both named in one message, the rest restored.
    QVERIFY(QFile::rename(path(QStringLiteral("sheets/ground.png")), path(QStringLiteral("ground.png"))));
    // The file exists under its recorded name but does not decode, which is a different failure
    // from the missing one above.
    writeFile(path(QStringLiteral("sheets/walls.png")), "not a picture");
    m_editor->window->openFile(path(QStringLiteral("level.bmp")));

    QCOMPARE(m_editor->dialogs.kinds(), QStringList{QStringLiteral("inform")});
    const QString message = m_editor->dialogs.messages().constFirst();
    QVERIFY2(message.startsWith(QStringLiteral("These tile sheets could not be loaded and were left out:\n")),
             qPrintable(message));
    QVERIFY2(message.contains(QStringLiteral("ground.png")) && message.contains(QStringLiteral("walls.png")),
             qPrintable(message));
    // One line break ends the heading and one separates the two names. A third would mean a sheet
    // named twice or an empty line at the end.
    QCOMPARE(message.count(u'\n'), 2);
    // No placeholder is kept for a sheet that failed.
    QCOMPARE(m_editor->state().sources.imageCount(), 0);
    QCOMPARE(m_editor->map().gridSize(), QSize(32, 32));
    QCOMPARE(m_editor->state().sizes.tileWidth, 16);
    QCOMPARE(int(m_editor->map().cellValues()[2][1]), 7);
    m_editor->dialogs.shown.clear();
}

// One bad value makes the whole record void, not just its own line; the picture beside it still
// opens.
void TestCarriedWork::malformedRecordOpensThePictureAlone()
{
    writeSavedWork();
    // Works on a copy, since replace() changes the array it is called on and m_record is meant to
    // hold the record as first written.
    writeFile(path(QStringLiteral("level.platko")),
              QByteArray(m_record).replace("tile-height = 8", "tile-height = eight"));
    // Declines the cell file. The question appears because the record that would have named the
    // file was refused.
    m_editor->dialogs.questionAnswers = {false};
    m_editor->window->openFile(path(QStringLiteral("level.bmp")));

    // Refused with its line and reason, in the interface's language; then the picture opens as one without a
    // record does, with the cell question, and the rest of the window stays as it was.
    QCOMPARE(m_editor->dialogs.kinds(), (QStringList{QStringLiteral("inform"), QStringLiteral("question")}));
    // Lines are counted from 1 and include the comment at the top: comment, format, picture,
    // cells, language, tile-width, tile-height makes 7.
    QCOMPARE(m_editor->dialogs.messages().constFirst(),
             QStringLiteral("A(z) „level.platko” munkafájl hibás, ezért a térkép csak képként nyílik meg. "
                            "7. sor: a(z) „tile-height” értéke 1 és 65535 közötti egész szám kell legyen."));
    QCOMPARE(m_editor->map().canvasSize(), QSize(128, 96));
    QCOMPARE(m_editor->map().gridSize(), QSize(64, 64));
    QCOMPARE(m_editor->state().sizes.tileHeight, 64);
    QCOMPARE(m_editor->state().sources.imageCount(), 0);
    QCOMPARE(m_editor->state().window.languageIndex, 0);
    m_editor->dialogs.shown.clear();
}

// Puts a named pipe where the record should be. Opening one for reading normally blocks until
// something writes to it, so an editor that simply opened it would hang in this test rather than
// fail.
void TestCarriedWork::recordThatIsNoRegularFileIsRefused()
{
    writeSavedWork();
    // mkfifo() fails on a path that exists, so the ordinary record has to go first.
    QVERIFY(QFile::remove(path(QStringLiteral("level.platko"))));
    QVERIFY(::mkfifo(QFile::encodeName(path(QStringLiteral("level.platko"))).constData(), 0600) == 0);
    // Chosen itself, it is refused at once, without waiting for a writer, and nothing opens.
    m_editor->window->openFile(path(QStringLiteral("level.platko")));
    QCOMPARE(m_editor->dialogs.kinds(), QStringList{QStringLiteral("inform")});
    QVERIFY2(m_editor->dialogs.messages().constFirst().contains(QStringLiteral("FIFO")),
             qPrintable(m_editor->dialogs.messages().constFirst()));
    // Still the canvas a new window starts with, although level.bmp lies beside the pipe and could
    // have been opened.
    QCOMPARE(m_editor->map().canvasSize(), QSize(640, 480));
    // Beside the picture it is no record: the picture opens as one without a record does.
    m_editor->dialogs.shown.clear();
    // The no declines the cell file.
    m_editor->dialogs.questionAnswers = {false};
    m_editor->window->openFile(path(QStringLiteral("level.bmp")));
    QCOMPARE(m_editor->dialogs.kinds(), QStringList{QStringLiteral("question")});
    QCOMPARE(m_editor->map().canvasSize(), QSize(128, 96));
    m_editor->dialogs.shown.clear();
}

// Follows the title through an edit, a save, another edit, undo, redo and the opening of a second
// file.
void TestCarriedWork::titleTellsTheFileAndUnsavedChanges()
{
    QWindow *window = m_editor->window->windowHandle();
    const QString caption = QStringLiteral("PLATKO - Glendrum v.3.0");
    QCOMPARE(window->title(), caption);
    m_editor->dialogs.colourAnswers.emplace_back(QColor(Qt::red));
    QTest::mouseClick(m_editor->control("htszinGomb"), Qt::LeftButton);
    // Without a file name the star follows the caption; once there is one, it follows the name
    // instead.
    QCOMPARE(window->title(), caption + u'*');

    m_editor->dialogs.saveAnswers = {path(QStringLiteral("level.bmp"))};
    // Declining the cell file is why one name in saveAnswers is enough.
    m_editor->dialogs.questionAnswers = {false};
    QTest::mouseClick(m_editor->control("mentesGomb"), Qt::LeftButton);
    QCOMPARE(window->title(), QStringLiteral("level.bmp – ") + caption);
    m_editor->dialogs.colourAnswers.emplace_back(QColor(Qt::blue));
    QTest::mouseClick(m_editor->control("htszinGomb"), Qt::LeftButton);
    QCOMPARE(window->title(), QStringLiteral("level.bmp* – ") + caption);
    // Taking the edit back returns to the map as saved.
    m_editor->typeKey(Qt::Key_Z, Qt::ControlModifier);
    // The star depends on whether the map equals what was saved, not on whether an edit was ever
    // made, so undo has to remove it.
    QCOMPARE(window->title(), QStringLiteral("level.bmp – ") + caption);
    // Redo brings the edit back to give Ctrl+S something to write. No name is queued, as the map
    // already has its file.
    m_editor->typeKey(Qt::Key_Y, Qt::ControlModifier);
    m_editor->typeKey(Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(window->title(), QStringLiteral("level.bmp – ") + caption);
    // A picture the editor does not write back is named all the same.
    writePicture(*m_dir, QStringLiteral("other.png"), QSize(20, 20));
    m_editor->dialogs.questionAnswers = {false};
    m_editor->window->openFile(path(QStringLiteral("other.png")));
    QCOMPARE(window->title(), QStringLiteral("other.png – ") + caption);
    m_editor->dialogs.shown.clear();
}

void TestCarriedWork::endingFromTheErrorReportAsksFirst_data()
{
    QTest::addColumn<bool>("unsaved");
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<bool>("ends");

    // No dialog may appear here, so the answer in this row goes unused.
    QTest::newRow("nothing unsaved") << false << Answer::Cancel << true;
    QTest::newRow("unsaved, Cancel") << true << Answer::Cancel << false;
    QTest::newRow("unsaved, No") << true << Answer::No << true;
}

// mayEnd() is called directly, as the error report would, and must ask about unsaved work before
// it agrees.
void TestCarriedWork::endingFromTheErrorReportAsksFirst()
{
    QFETCH(bool, unsaved);
    QFETCH(Answer, answer);
    QFETCH(bool, ends);
    if (unsaved) {
        m_editor->dialogs.colourAnswers.emplace_back(QColor(Qt::red));
        QTest::mouseClick(m_editor->control("htszinGomb"), Qt::LeftButton);
        m_editor->dialogs.shown.clear();
        // Queued just for the rows in which the question is expected.
        m_editor->dialogs.choiceAnswers = {answer};
    }
    QCOMPARE(m_editor->window->mayEnd(), ends);
    // Tells an ending that was agreed to without asking from one that was asked about: both rows
    // that end return true above.
    QCOMPARE(m_editor->dialogs.kinds(), unsaved ? QStringList{QStringLiteral("choice")} : QStringList());
    if (unsaved)
        QCOMPARE(m_editor->dialogs.shown.front().texts.constFirst(), QStringLiteral("Menti a térképet bezárás előtt?"));
    m_editor->dialogs.shown.clear();
}

PLATKO_TEST_MAIN(TestCarriedWork)
#include "tst_carriedwork.moc"
