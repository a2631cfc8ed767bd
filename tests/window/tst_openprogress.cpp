#include "core/maphistory.h"
#include "core/pictureopening.h"
#include "core/terrainmap.h"
#include "platform/backgroundwork.h"
#include "platform/pictureloader.h"
#include "platform/platformerror.h"
#include "settings/cellvaluereader.h"
#include "support/editorwindow.h"
#include "support/progresswatcher.h"
#include "support/testfiles.h"
#include "support/testmain.h"
#include "tiles/tcsempek.h"
#include "widgets/editorstate.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include <optional>

namespace {

// How a picture reaches the editor: into the column through the add button,
// or as the map through Ctrl+O.
enum class Road { AddToColumn, OpenAsMap };

// A picture large enough that its reading is still going on when the progress
// dialog, shown at once, is answered; its rows differ, so a row out of place
// shows.
QString writeLargePicture(const QTemporaryDir &dir)
{
    // Format_RGB32 keeps one 32-bit value per pixel, which is what allows the rows to be written
    // through QRgb pointers.
    QImage picture(4096, 4096, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(picture.scanLine(y));
        // The first pixel of row y is (0, y % 241, y % 256). That pair repeats only after 241 *
        // 256 = 61696 rows, so no two of the 4096 rows are alike.
        for (int x = 0; x < picture.width(); ++x)
            row[x] = qRgb(x % 251, y % 241, (x ^ y) % 256);
    }
    QString path = dir.filePath(QStringLiteral("large.png"));
    // For PNG, quality 100 means no compression, which gives a large file. A failure ends the
    // program, as this function returns a path and cannot use the QVERIFY macros.
    if (!picture.save(path, "png", 100))
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// A picture whose reading never ends: Qt's XPM reader looks for its first
// row's quote through 64 GiB of zeros, which the file system keeps as a hole.
QString writeEndlessPicture(const QTemporaryDir &dir)
{
    QString path = dir.filePath(QStringLiteral("endless.xpm"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write("/* XPM */\nstatic char *endless[] = {\n") <= 0
        || !file.resize(qint64(64) << 30))
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

} // namespace

Q_DECLARE_METATYPE(Road)
Q_DECLARE_METATYPE(std::optional<Answer>)

class TestOpenProgress : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void cancelLeavesEverythingAsItWas_data();
    void cancelLeavesEverythingAsItWas();
    void readingWithProgressGivesTheSamePicture_data();
    void readingWithProgressGivesTheSamePicture();
    void unreadableFileIsStillReported_data();
    void unreadableFileIsStillReported();
    void closingDuringAReadingEndsItAndClosesAsUsual_data();
    void closingDuringAReadingEndsItAndClosesAsUsual();
    void cellValuesAreReadWithProgress_data();
    void cellValuesAreReadWithProgress();

private:
    void take(Road road, const QString &path);
    // Searches the widget tree afresh at each call, so it shows the pictures now in the column and
    // not a remembered list.
    QList<Tcsempek *> columnPictures() const
    {
        return m_editor->control("forrascsempelistaContents")->findChildren<Tcsempek *>();
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_largePicture;
    QString m_endlessPicture;
    std::unique_ptr<EditorWindow> m_editor;
};

void TestOpenProgress::initTestCase()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_largePicture = writeLargePicture(*m_dir);
    m_endlessPicture = writeEndlessPicture(*m_dir);
}

void TestOpenProgress::init()
{
    m_editor = std::make_unique<EditorWindow>();
    // Shown at the first look, so that the dialog has its turn while the picture is read.
    m_editor->dialogs.progressMinimumDuration = 0;
}

void TestOpenProgress::cleanup()
{
    // Has to come before the reset, since it is called on the editor that the reset destroys.
    m_editor->verifyDialogsAndErrors();
    m_editor.reset();
}

void TestOpenProgress::take(Road road, const QString &path)
{
    if (road == Road::AddToColumn) {
        m_editor->addPicture(path);
        return;
    }
    // The path is queued before the keys are sent, because Ctrl+O asks for a file at once and
    // takes its answer from this list. The tests look at the result as soon as take() returns,
    // without waiting.
    m_editor->dialogs.openAnswers.emplace_back(path);
    m_editor->typeKey(Qt::Key_O, Qt::ControlModifier);
}

void TestOpenProgress::cancelLeavesEverythingAsItWas_data()
{
    QTest::addColumn<Road>("road");

    QTest::newRow("added to the column") << Road::AddToColumn;
    QTest::newRow("opened as the map") << Road::OpenAsMap;
}

void TestOpenProgress::cancelLeavesEverythingAsItWas()
{
    QFETCH(Road, road);

    const QSize canvasBefore = m_editor->map().canvasSize();
    // QImage shares its pixels until one side writes, so this copy keeps the old picture even if
    // the map is painted over later.
    const QImage pictureBefore = m_editor->map().picture();
    ProgressWatcher watcher(*m_editor->window, &ProgressWatcher::clickCancel);
    take(road, m_largePicture);

    QCOMPARE(watcher.seen.size(), std::size_t(1));
    // A busy dialog is expected on both routes, and exactly one of them.
    QVERIFY(watcher.seen[0].busy);
    // Neither the question about the cell values nor an error follows.
    QCOMPARE(m_editor->dialogs.kinds(), QStringList{QStringLiteral("open")});
    QCOMPARE(m_editor->state().sources.imageCount(), 0);
    QVERIFY(columnPictures().isEmpty());
    QCOMPARE(m_editor->map().canvasSize(), canvasBefore);
    QCOMPARE(m_editor->map().picture(), pictureBefore);
    QVERIFY(!m_editor->history().canUndo());
    // A closed dialog may still exist as a child of the window until it is deleted, so the test
    // asks whether it is visible and not whether it is gone.
    for (const QProgressDialog *dialog : m_editor->window->findChildren<QProgressDialog *>())
        QVERIFY(!dialog->isVisible());
}

void TestOpenProgress::readingWithProgressGivesTheSamePicture_data()
{
    QTest::addColumn<Road>("road");
    QTest::addColumn<int>("language");
    QTest::addColumn<QStringList>("texts"); // title, label, button

    const QStringList hungarian{QStringLiteral("Megnyitás"), QStringLiteral("A kép megnyitása…"),
                                QStringLiteral("Mégse")};
    const QStringList english{QStringLiteral("Opening"), QStringLiteral("Opening the picture…"),
                              QStringLiteral("Cancel")};
    QTest::newRow("added to the column, Hungarian") << Road::AddToColumn << 0 << hungarian;
    QTest::newRow("added to the column, English") << Road::AddToColumn << 1 << english;
    QTest::newRow("opened as the map, Hungarian") << Road::OpenAsMap << 0 << hungarian;
    QTest::newRow("opened as the map, English") << Road::OpenAsMap << 1 << english;
}

void TestOpenProgress::readingWithProgressGivesTheSamePicture()
{
    QFETCH(Road, road);
    QFETCH(int, language);
    QFETCH(QStringList, texts);

    if (language == 1)
        QTest::mouseClick(m_editor->control("nyelvGomb"), Qt::LeftButton);
    // Only opening as the map asks about the cell values. The answer no ends the opening there,
    // without a second file to choose.
    if (road == Road::OpenAsMap)
        m_editor->dialogs.questionAnswers = {false};
    ProgressWatcher watcher(*m_editor->window);
    take(road, m_largePicture);

    QCOMPARE(watcher.seen.size(), std::size_t(1));
    QVERIFY(watcher.seen[0].busy);
    QCOMPARE(watcher.seen[0].texts, texts);
    // The yardstick is the same file read directly, without a dialog. It is converted first
    // because comparing two QImages also compares their formats, and equal pixels in different
    // formats would count as different.
    const QImage expected = toPictureFormat(loadPictureFile(m_largePicture));
    if (road == Road::AddToColumn) {
        QCOMPARE(columnPictures().size(), 1);
        QCOMPARE(columnPictures().constFirst()->picture(), expected);
    } else {
        QCOMPARE(m_editor->map().canvasSize(), expected.size());
        QCOMPARE(m_editor->map().picture(), expected);
    }
    QCOMPARE(m_editor->dialogs.errors(), QStringList());
}

void TestOpenProgress::unreadableFileIsStillReported_data()
{
    QTest::addColumn<Road>("road");

    QTest::newRow("added to the column") << Road::AddToColumn;
    QTest::newRow("opened as the map") << Road::OpenAsMap;
}

void TestOpenProgress::unreadableFileIsStillReported()
{
    QFETCH(Road, road);

    const QString path = m_dir->filePath(QStringLiteral("damaged.png"));
    writeFile(path, QByteArray("not a picture at all"));
    QString expected;
    // The expected message is taken from the loader's own refusal, in the language the window is
    // showing, so the test does not depend on the exact wording.
    try {
        loadPictureFile(path);
    } catch (const PictureError &error) {
        expected = pictureRefusalMessage(error.refusal(), m_editor->state().window.languageIndex);
    }
    // If the loader accepted the file, expected would still be empty. Stopping here keeps the
    // comparison below from running against an empty message.
    QVERIFY(!expected.isEmpty());

    take(road, path);

    QCOMPARE(m_editor->dialogs.errors(), QStringList{expected});
    QCOMPARE(m_editor->state().sources.imageCount(), 0);
    QVERIFY(!m_editor->history().canUndo());
}

void TestOpenProgress::closingDuringAReadingEndsItAndClosesAsUsual_data()
{
    QTest::addColumn<Road>("road");
    QTest::addColumn<std::optional<Answer>>("closingAnswer"); // none: nothing unsaved, so no question
    QTest::addColumn<bool>("closes");

    QTest::newRow("added to the column") << Road::AddToColumn << std::optional<Answer>() << true;
    QTest::newRow("opened as the map") << Road::OpenAsMap << std::optional<Answer>() << true;
    QTest::newRow("changes not saved, closing without them")
        << Road::AddToColumn << std::optional<Answer>(Answer::No) << true;
    QTest::newRow("changes not saved, the closing cancelled")
        << Road::AddToColumn << std::optional<Answer>(Answer::Cancel) << false;
}

void TestOpenProgress::closingDuringAReadingEndsItAndClosesAsUsual()
{
    QFETCH(Road, road);
    QFETCH(std::optional<Answer>, closingAnswer);
    QFETCH(bool, closes);

    QStringList expectedDialogs;
    if (closingAnswer) {
        // The background fill is a change of the map not saved yet.
        m_editor->dialogs.colourAnswers = {QColor(Qt::green)};
        QTest::mouseClick(m_editor->control("htszinGomb"), Qt::LeftButton);
        QVERIFY(m_editor->history().pictureUnsaved());
        m_editor->dialogs.choiceAnswers = {*closingAnswer};
        expectedDialogs = {QStringLiteral("colour"), QStringLiteral("open"), QStringLiteral("choice")};
    } else {
        expectedDialogs = {QStringLiteral("open")};
    }
    // A window manager's close reaches a window only while no modal window blocks it.
    bool modalWhileShown = true;
    bool openWhenAsked = false;
    {
        const ProgressWatcher watcher(*m_editor->window, [&](QProgressDialog &) {
            modalWhileShown = QGuiApplication::modalWindow() != nullptr;
            m_editor->window->close();
            openWhenAsked = m_editor->window->isVisible();
        });
        take(road, m_endlessPicture);
        QCOMPARE(watcher.seen.size(), std::size_t(1));
    }
    // The reading has been abandoned, and its worker ends at its next read.
    QVERIFY(!modalWhileShown);
    waitForBackgroundWork();
    // The window closes once the handler that read has returned, as a close
    // at that point would, the question about the changes included.
    QVERIFY(openWhenAsked);
    if (closes)
        QTRY_VERIFY(!m_editor->window->isVisible());
    else
        QTRY_COMPARE(m_editor->dialogs.kinds(), expectedDialogs);
    QCOMPARE(m_editor->dialogs.kinds(), expectedDialogs);
    QCOMPARE(m_editor->state().sources.imageCount(), 0);
    if (closes)
        return;
    // Kept open, the editor reads the next picture as usual.
    QVERIFY(m_editor->window->isVisible());
    take(Road::AddToColumn, m_largePicture);
    QCOMPARE(m_editor->state().sources.imageCount(), 1);
}

void TestOpenProgress::cellValuesAreReadWithProgress_data()
{
    QTest::addColumn<bool>("cancel");

    QTest::newRow("read") << false;
    QTest::newRow("cancelled") << true;
}

// A large cell-value file is read on a worker while a progress dialog of its
// own shows it; a cancel there leaves the map as it was, picture and all.
void TestOpenProgress::cellValuesAreReadWithProgress()
{
    QFETCH(bool, cancel);

    // One cell a pixel of the large picture: some 33 MB of text.
    const QString cells = m_dir->filePath(QStringLiteral("large.txt"));
    {
        const QByteArray row = "(1" + QByteArray(",0").repeated(4095) + ")";
        QByteArray text = "4095\r\n4095\r\n";
        text.reserve(4096 * (row.size() + 3));
        for (int r = 0; r < 4096; ++r)
            text.append(row).append(r < 4095 ? ",\r\n" : "");
        writeFile(cells, text);
    }
    const QSize canvasBefore = m_editor->map().canvasSize();
    m_editor->dialogs.openAnswers = {m_largePicture, cells};
    m_editor->dialogs.questionAnswers = {true};
    const QString label = QStringLiteral("A cellaértékek megnyitása…");
    ProgressWatcher watcher(*m_editor->window, [&](QProgressDialog &dialog) {
        if (cancel && dialog.labelText() == label)
            ProgressWatcher::clickCancel(dialog);
    });
    m_editor->typeKey(Qt::Key_O, Qt::ControlModifier);

    const auto reading = std::ranges::find_if(
        watcher.seen, [&](const ProgressWatcher::Seen &seen) { return seen.texts.value(1) == label; });
    QVERIFY(reading != watcher.seen.end());
    QVERIFY(reading->busy);
    QCOMPARE(reading->texts, (QStringList{QStringLiteral("Megnyitás"), label, QStringLiteral("Mégse")}));
    QCOMPARE(m_editor->dialogs.kinds(),
             (QStringList{QStringLiteral("open"), QStringLiteral("question"), QStringLiteral("open")}));
    if (cancel) {
        QCOMPARE(m_editor->map().canvasSize(), canvasBefore);
        QVERIFY(!m_editor->history().canUndo());
        return;
    }
    QCOMPARE(m_editor->map().canvasSize(), QSize(4096, 4096));
    QCOMPARE(m_editor->map().gridSize(), QSize(1, 1));
    const CellValueReader::Result read = CellValueReader::load(cells, QSize(4096, 4096), QSize(64, 64));
    QVERIFY(std::holds_alternative<ReadCellValues>(read));
    QCOMPARE(m_editor->map().cellValues(), std::get<ReadCellValues>(read).cells);
    QCOMPARE(m_editor->map().cellValues()[0][4095], 1);
}

PLATKO_TEST_MAIN(TestOpenProgress)
#include "tst_openprogress.moc"
