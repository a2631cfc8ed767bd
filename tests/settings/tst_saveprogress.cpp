/*
 * Checks what a save shows while it runs: progress dialogs over a visible window, their texts,
 * their Cancel button and the files left after a cancel. The rig's saver gets scripted answers and
 * a map large enough to be written in several batches, while a watcher on the window records the
 * progress dialogs and can click Cancel. Results are compared with the bytes the same writers give
 * when no progress is passed, so these two helpers serve as the reference. The watcher has to
 * exist before the save starts, because saveMap() returns after the dialogs have come and gone.
 */
#include "platform/bitmap.h"
#include "settings/bmpwriter.h"
#include "settings/cellvaluefile.h"
#include "support/progresswatcher.h"
#include "support/saverrig.h"
#include "support/testfiles.h"
#include "support/testmain.h"
#include "widgets/progressdialog.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>

namespace {

// A picture whose every pixel differs from its neighbours, so a byte out of
// place shows.
QImage patternedPicture(QSize size)
{
    QImage picture = newPicture(size.width(), size.height());
    // Fills the three bytes of each pixel and leaves any padding at the end of a row alone. Values
    // wrap at 256: byte 40 of row 0 is 280, stored as 24.
    for (int y = 0; y < size.height(); ++y) {
        uchar *row = picture.scanLine(y);
        for (int i = 0; i < size.width() * 3; ++i)
            row[i] = uchar(i * 7 + y * 13);
    }
    return picture;
}

// Indexed by column first, then row. The factors differ, so swapped axes show: cell (1,0) holds 31
// and cell (0,1) holds 17.
CellGrid patternedCells(int columns, int rows)
{
    CellGrid cells = CellGrid::zeroed(columns, rows, 1, 1);
    for (int c = 0; c < columns; ++c) {
        for (int r = 0; r < rows; ++r)
            cells[c][r] = std::uint8_t((c * 31 + r * 17) % 256);
    }
    return cells;
}

// The reference for pictures: the same writer called without a progress argument, into memory, so
// that neither dialogs nor the disk play a part.
QByteArray bmpWithoutProgress(const QImage &picture)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    BmpWriter::write(picture, buffer);
    return buffer.data();
}

QByteArray cellFileWithoutProgress(const CellGrid &cells)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    CellValueFile::write(cells, buffer);
    return buffer.data();
}

// The two old texts differ, so contents that ended up in the wrong file would be noticed.
const QByteArray oldPicture("the picture saved last time");
const QByteArray oldCells("the cell values saved last time");

} // namespace

class TestSaveProgress : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void cancelKeepsTheOldFile_data();
    void cancelKeepsTheOldFile();
    void fullSaveShowsProgressInTheLanguage_data();
    void fullSaveShowsProgressInTheLanguage();
    void writersGiveTheSameBytesWithProgress_data();
    void writersGiveTheSameBytesWithProgress();
    void qtFormatShowsBusyWithoutCancel();
    void quickSaveShowsNoDialog();

private:
    QString pathOf(const QString &name) const { return m_rig->pathOf(name); }
    QStringList filesInFolder() const
    {
        return QDir(m_rig->folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

    // Declared before m_rig and so destroyed after it, because the rig's window keeps a plain
    // pointer to this widget.
    std::unique_ptr<QWidget> m_window;
    std::unique_ptr<SaverRig> m_rig;
};

// Prepares a map of 1024 by 1024 pixels with one cell per pixel, that is 3 145 728 bytes of colour
// and 1 048 576 cells. The window must be exposed first, since the progress dialogs are looked for
// on it. The edits go through the history, which is what later tells whether the picture or the
// cells are unsaved.
void TestSaveProgress::init()
{
    m_window = std::make_unique<QWidget>();
    m_window->resize(200, 100);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    m_rig = std::make_unique<SaverRig>();
    m_rig->window.Form1 = m_window.get();
    // Shown at the first batch, so that a few megabytes give the dialog its turn.
    m_rig->dialogs.progressMinimumDuration = 0;

    // Three batches of the BMP writer, and about three of the cell file.
    m_rig->start();
    m_rig->history->resizeCanvas(QSize(1024, 1024));
    m_rig->history->setGridSize(QSize(1, 1));
    m_rig->history->stampTiles(patternedPicture(QSize(1024, 1024)), {QPoint(0, 0)});
    // Sets 342 cells along a slanted line, for example cell (3,1) to 103. The remainder keeps the
    // values between 100 and 247, so they fit in a byte.
    for (int c = 0; c < 1024; c += 3)
        m_rig->history->setCellValues({QRect(c, c / 2, 1, 1)}, std::uint8_t(100 + c % 150));
}

// The rig goes first, as its window still points to the widget in m_window.
void TestSaveProgress::cleanup()
{
    QCOMPARE(m_rig->dialogs.unexpected, QStringList());
    m_rig.reset();
    m_window.reset();
}

void TestSaveProgress::cancelKeepsTheOldFile_data()
{
    QTest::addColumn<QString>("pictureName");
    QTest::addColumn<int>("cancelled"); // which dialog's Cancel is clicked: 0 the picture's, 1 the cell values'
    QTest::addColumn<QStringList>("shown");

    // Each file is there already, and replaced after a question.
    const QStringList pictureOnly{QStringLiteral("save"), QStringLiteral("question")};
    // In order: the picture's name, replacing the old picture, whether to save the cell values,
    // their name, and replacing the old cell file. That makes three questions, hence three yes
    // answers in the test.
    const QStringList both{QStringLiteral("save"), QStringLiteral("question"), QStringLiteral("question"),
                           QStringLiteral("save"), QStringLiteral("question")};
    QTest::newRow("BMP picture") << QStringLiteral("map.bmp") << 0 << pictureOnly;
    QTest::newRow("picture without extension") << QStringLiteral("map") << 0 << pictureOnly;
    QTest::newRow("cell values") << QStringLiteral("map.bmp") << 1 << both;
}

// Cancels either the first or the second progress dialog. In both cases saveMap() returns false,
// yet a picture finished before the second cancel stays written and counts as saved.
void TestSaveProgress::cancelKeepsTheOldFile()
{
    QFETCH(QString, pictureName);
    QFETCH(int, cancelled);
    QFETCH(QStringList, shown);

    const QString picture = pathOf(pictureName);
    const QString cells = pathOf(QStringLiteral("map.txt"));
    writeFile(picture, oldPicture);
    writeFile(cells, oldCells);
    m_rig->dialogs.saveAnswers = {picture, cells};
    m_rig->dialogs.questionAnswers = {true, true, true};
    if (cancelled == 0)
        m_rig->dialogs.questionAnswers = {true};

    int dialogsShown = 0;
    ProgressWatcher watcher(*m_window, [&](QProgressDialog &dialog) {
        // The count is compared before it is raised. With cancelled at 1, the first dialog
        // compares 0 and runs on, and the second compares 1 and is clicked, which leaves the count
        // at 2.
        if (dialogsShown++ == cancelled)
            ProgressWatcher::clickCancel(dialog);
    });
    QVERIFY(!m_rig->saver->saveMap());

    QCOMPARE(m_rig->dialogs.kinds(), shown);
    QCOMPARE(dialogsShown, cancelled + 1);
    // The old file is whole, and no temporary file is left beside it.
    QCOMPARE(contentsOf(cells), oldCells);
    if (cancelled == 0) {
        QCOMPARE(contentsOf(picture), oldPicture);
        QVERIFY(m_rig->history->pictureUnsaved());
    } else {
        QCOMPARE(contentsOf(picture), bmpWithoutProgress(m_rig->map.picture()));
        QVERIFY(!m_rig->history->pictureUnsaved());
    }
    // Holds in both cases: the cells were either not reached or cancelled half-way, so they still
    // count as changed.
    QVERIFY(m_rig->history->cellsUnsaved());
    QStringList expected{pictureName, QStringLiteral("map.txt")};
    // The picture written has its work record beside it.
    if (cancelled == 1)
        expected.append(QStringLiteral("map.platko"));
    expected.sort();
    QCOMPARE(filesInFolder(), expected);
    // The cancelled dialog is gone, not waiting to come back.
    for (const QProgressDialog *dialog : m_window->findChildren<QProgressDialog *>())
        QVERIFY(!dialog->isVisible());
}

void TestSaveProgress::fullSaveShowsProgressInTheLanguage_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QStringList>("pictureTexts"); // title, label, button
    QTest::addColumn<QStringList>("cellTexts");

    QTest::newRow("Hungarian") << 0
                               << QStringList{QStringLiteral("Mentés"), QStringLiteral("A kép mentése…"),
                                              QStringLiteral("Mégse")}
                               << QStringList{QStringLiteral("Mentés"), QStringLiteral("A cellaértékek mentése…"),
                                              QStringLiteral("Mégse")};
    QTest::newRow("English") << 1
                             << QStringList{QStringLiteral("Saving"), QStringLiteral("Saving the picture…"),
                                            QStringLiteral("Cancel")}
                             << QStringList{QStringLiteral("Saving"), QStringLiteral("Saving the cell values…"),
                                            QStringLiteral("Cancel")};
}

void TestSaveProgress::fullSaveShowsProgressInTheLanguage()
{
    QFETCH(int, language);
    QFETCH(QStringList, pictureTexts);
    QFETCH(QStringList, cellTexts);

    m_rig->window.languageIndex = std::uint8_t(language);
    const QString picture = pathOf(QStringLiteral("map.bmp"));
    const QString cells = pathOf(QStringLiteral("map.txt"));
    // Just the picture exists beforehand. The cell file is new and needs no replace question, so
    // two yes answers are enough.
    writeFile(picture, oldPicture);
    m_rig->dialogs.saveAnswers = {picture, cells};
    // Yes to replacing the old picture and to saving the cell values.
    m_rig->dialogs.questionAnswers = {true, true};

    ProgressWatcher watcher(*m_window);
    QVERIFY(m_rig->saver->saveMap());

    QCOMPARE(watcher.seen.size(), std::size_t(2));
    QCOMPARE(watcher.seen[0].texts, pictureTexts);
    QCOMPARE(watcher.seen[1].texts, cellTexts);
    // Both writers report real progress here, unlike the Qt formats, whose dialog is busy.
    QVERIFY(!watcher.seen[0].busy && !watcher.seen[1].busy);
    // What the dialogs watched is what the writers give without them.
    QCOMPARE(contentsOf(picture), bmpWithoutProgress(m_rig->map.picture()));
    QCOMPARE(contentsOf(cells), cellFileWithoutProgress(m_rig->map.cellValues()));
    QVERIFY(!m_rig->history->pictureUnsaved() && !m_rig->history->cellsUnsaved());
    QCOMPARE(filesInFolder(),
             (QStringList{QStringLiteral("map.bmp"), QStringLiteral("map.platko"), QStringLiteral("map.txt")}));
}

void TestSaveProgress::writersGiveTheSameBytesWithProgress_data()
{
    QTest::addColumn<bool>("picture"); // else the cell values
    QTest::addColumn<QSize>("size"); // pixels, or columns and rows

    // 1023 pixels take 3069 bytes, which BMP pads to 3072, so each row ends in three padding
    // bytes.
    QTest::newRow("picture of several batches, padded rows") << true << QSize(1023, 1100);
    QTest::newRow("picture of one pixel") << true << QSize(1, 1);
    QTest::newRow("empty picture") << true << QSize(0, 0);
    QTest::newRow("cells of several batches") << false << QSize(1500, 900);
    QTest::newRow("cells of one row") << false << QSize(3, 1);
    QTest::newRow("no cells") << false << QSize(0, 0);
}

// Calls the writers directly, without the saver, and requires success and equal bytes with and
// without a progress dialog. Empty input has to succeed as well.
void TestSaveProgress::writersGiveTheSameBytesWithProgress()
{
    QFETCH(bool, picture);
    QFETCH(QSize, size);

    ProgressDialog progress(m_window.get(), QStringLiteral("title"), QStringLiteral("label"), QStringLiteral("stop"),
                            0);
    ProgressWatcher watcher(*m_window);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    if (picture) {
        // A size of 0 by 0 is tested with a null image, not with a picture made by the pattern
        // helper.
        const QImage image = size.isEmpty() ? QImage() : patternedPicture(size);
        QVERIFY(BmpWriter::write(image, buffer, &progress));
        QCOMPARE(buffer.data(), bmpWithoutProgress(image));
    } else {
        const CellGrid cells = patternedCells(size.width(), size.height());
        QVERIFY(CellValueFile::write(cells, buffer, &progress));
        QCOMPARE(buffer.data(), cellFileWithoutProgress(cells));
    }
}

// A PNG is written by Qt, so the dialog is busy and its button text is empty, which means no
// Cancel. Declining the cell values still makes saveMap() return true.
void TestSaveProgress::qtFormatShowsBusyWithoutCancel()
{
    const QString picture = pathOf(QStringLiteral("map.png"));
    m_rig->dialogs.saveAnswers = {picture};
    m_rig->dialogs.questionAnswers = {false};

    ProgressWatcher watcher(*m_window);
    QVERIFY(m_rig->saver->saveMap());

    QVERIFY(!watcher.seen.empty());
    QVERIFY(watcher.seen[0].busy);
    QCOMPARE(watcher.seen[0].texts,
             (QStringList{QStringLiteral("Mentés"), QStringLiteral("A kép mentése…"), QString()}));
    // QImage treats different pixel formats as unequal, so the picture read back is converted to
    // the map's format first. PNG loses no colour, which allows an exact comparison.
    QCOMPARE(QImageReader(picture).read().convertToFormat(m_rig->map.picture().format()), m_rig->map.picture());
    QVERIFY(!m_rig->history->pictureUnsaved());
}

void TestSaveProgress::quickSaveShowsNoDialog()
{
    // As long as the program waits, a map of a few kilobytes is saved first.
    m_rig->dialogs.progressMinimumDuration = 500;
    // Shrinks the large map from init() to 64 by 48 pixels. At three bytes each plus 54 header
    // bytes, the BMP has 9270 bytes.
    m_rig->history->resizeCanvas(QSize(64, 48));
    const QString picture = pathOf(QStringLiteral("map.bmp"));
    const QString cells = pathOf(QStringLiteral("map.txt"));
    m_rig->dialogs.saveAnswers = {picture, cells};
    m_rig->dialogs.questionAnswers = {true};

    ProgressWatcher watcher(*m_window);
    QVERIFY(m_rig->saver->saveMap());
    // Lets pending events run before counting, so that a dialog still due to appear would be seen.
    QCoreApplication::processEvents();

    QCOMPARE(watcher.seen.size(), std::size_t(0));
    QCOMPARE(QImageReader(picture).read().size(), QSize(64, 48));
    QCOMPARE(contentsOf(cells), cellFileWithoutProgress(m_rig->map.cellValues()));
}

PLATKO_TEST_MAIN(TestSaveProgress)
#include "tst_saveprogress.moc"
