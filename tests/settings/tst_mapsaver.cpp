/*
 * Drives the map saver through scripted dialogs and checks the dialogs shown, the files left in a
 * folder of its own and the untouched map. Each test or data row gets a fresh rig with a small
 * map, queues its answers in advance and then runs the click handler, whose errors end up among
 * the recorded dialogs. The normal flow covers cancelled, empty and refused names as well as saved
 * pictures and cell values. The failure rows disturb the disk around the click, lift the
 * disturbance and then compare the old file byte for byte. Answers must be queued before the
 * click, since the handler asks for them while it runs.
 */
#include "platform/bitmap.h"
#include "support/applicationreports.h"
#include "support/failingdisksync.h"
#include "support/saverrig.h"
#include "support/scripteddialogs.h"
#include "support/testfiles.h"
#include "support/testmain.h"
#include "widgets/handleredge.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QTemporaryDir>

#include <csignal>
#include <sys/resource.h>

namespace {

// The answer a test gives for a dialog that is cancelled.
const QString cancel = QStringLiteral("<cancel>");

// Lowers the size a file may grow to for the whole process while it lives.
// Unlike folder rights it stops root too, the way a full disk would.
class FileSizeLimit
{
public:
    // The signal is ignored before the limit drops, because the default action of SIGXFSZ ends the
    // process. Ignored, it lets an oversized write return an error that the saver can report.
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        m_savedHandler = std::signal(SIGXFSZ, SIG_IGN);
        // Lowers just the soft limit. The hard limit keeps its old value, so a process without
        // root rights can raise the soft one again in the destructor.
        const rlimit lowered{bytes, m_saved.rlim_max};
        setrlimit(RLIMIT_FSIZE, &lowered);
    }
    // The old limit returns before the old signal handler, so no write can meet the low limit
    // while the signal is deadly again.
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_savedHandler);
    }

private:
    rlimit m_saved{};
    void (*m_savedHandler)(int) = nullptr;
};

} // namespace

class TestMapSaver : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void flow_data();
    void flow();
    void questionFollowsTheLanguage();
    void cellValuesFollowTheGridAlone();
    void failedWriteKeepsTheExistingFile_data();
    void failedWriteKeepsTheExistingFile();

private:
    // Runs the handler with its errors reported at its edge, as the window connects it.
    void clickSave();
    QString pathOf(const QString &answer) const;
    QStringList filesInFolder() const;

    // Declared before m_reports, so that it is destroyed after it, in the same order that
    // cleanup() follows by hand.
    std::unique_ptr<SaverRig> m_rig;
    std::optional<ApplicationReports> m_reports;
};

// Builds a map of 192 by 128 pixels with a 64 pixel grid, which makes 3 columns and 2 rows. Cell
// (1,0) holds 1 and cell (2,1) holds 255, so the expected cell file is "2", "1", "(0,1,0)," and
// "(0,0,255)": the last column index, the last row index, then one line per row.
void TestMapSaver::init()
{
    m_rig = std::make_unique<SaverRig>();
    m_reports.emplace(m_rig->dialogs);

    TerrainMap &map = m_rig->map;
    map.setGridSize(QSize(64, 64));
    map.resizeCanvas(QSize(192, 128));
    QImage picture = newPicture(192, 128);
    // Two differently coloured squares in opposite corners make a flipped picture show. The second
    // colour has three different channels, so swapped channels show too.
    fillPixels(picture, QRect(0, 0, 64, 64), QColor(255, 0, 0));
    fillPixels(picture, QRect(128, 64, 64, 64), QColor(10, 20, 30));
    map.stampTiles(picture, {QPoint(0, 0)});
    map.setCellValues({QRect(1, 0, 1, 1)}, 1);
    map.setCellValues({QRect(2, 1, 1, 1)}, 255);
    m_rig->start();
}

// Gives the owner full rights on the folder again, because files in a folder without write right
// cannot be deleted. The reports were made from the rig's dialogs, so they go before the rig.
void TestMapSaver::cleanup()
{
    QFile::setPermissions(m_rig->folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    m_reports.reset();
    m_rig.reset();
}

void TestMapSaver::clickSave()
{
    reportErrorsOf([this] { m_rig->saver->mentesGombClick(); });
}

// An empty answer stays empty. Joined to the folder it would turn into a path, and the rows with
// an empty name would no longer test one.
QString TestMapSaver::pathOf(const QString &answer) const
{
    return answer.isEmpty() ? answer : m_rig->folder.filePath(answer);
}

// Hidden entries and folders are listed too, so a leftover temporary file or an unwanted folder
// makes the comparison fail.
QStringList TestMapSaver::filesInFolder() const
{
    return QDir(m_rig->folder.path())
        .entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

void TestMapSaver::flow_data()
{
    QTest::addColumn<QString>("pictureAnswer");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QString>("cellAnswer");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QByteArray>("pictureFormat"); // as Qt's reader names it; empty when none is written
    QTest::addColumn<bool>("cellsWritten");

    const QStringList pictureOnly{QStringLiteral("save")};
    const QStringList question{QStringLiteral("save"), QStringLiteral("question")};
    const QStringList both{QStringLiteral("save"), QStringLiteral("question"), QStringLiteral("save")};
    // A refused picture name ends the run at the error: neither the question nor the second save
    // dialog follows, so the remaining answers of such a row go unused.
    const QStringList refused{QStringLiteral("save"), QStringLiteral("error")};

    QTest::newRow("picture dialog cancelled") << cancel << false << QString() << pictureOnly << QByteArray() << false;
    QTest::newRow("empty picture name") << QString() << false << QString() << pictureOnly << QByteArray() << false;
    QTest::newRow("No") << QStringLiteral("map.bmp") << false << QString() << question << QByteArray("bmp") << false;
    QTest::newRow("cell dialog cancelled")
        << QStringLiteral("map.bmp") << true << cancel << both << QByteArray("bmp") << false;
    QTest::newRow("empty cell name") << QStringLiteral("map.bmp") << true << QString() << both << QByteArray("bmp")
                                     << false;
    QTest::newRow("both saved") << QStringLiteral("map.bmp") << true << QStringLiteral("map.txt") << both
                                << QByteArray("bmp") << true;
    QTest::newRow("BMP in capitals") << QStringLiteral("MAP.BMP") << true << QStringLiteral("map.txt") << both
                                     << QByteArray("bmp") << true;
    // A name without an extension is still written as BMP, and the file keeps the name exactly as
    // given: "map" stays "map" and "cells" stays "cells".
    QTest::newRow("no extensions") << QStringLiteral("map") << true << QStringLiteral("cells") << both
                                   << QByteArray("bmp") << true;
    QTest::newRow("png") << QStringLiteral("map.png") << true << QStringLiteral("map.txt") << both << QByteArray("png")
                         << true;
    QTest::newRow("unknown extension") << QStringLiteral("map.xyz") << true << QStringLiteral("map.txt") << refused
                                       << QByteArray() << false;
    QTest::newRow("text extension") << QStringLiteral("map.txt") << true << QStringLiteral("cells.txt") << refused
                                    << QByteArray() << false;
}

void TestMapSaver::flow()
{
    QFETCH(QString, pictureAnswer);
    QFETCH(bool, yes);
    QFETCH(QString, cellAnswer);
    QFETCH(QStringList, shown);
    QFETCH(QByteArray, pictureFormat);
    QFETCH(bool, cellsWritten);

    // Keeps two cases apart: a cancelled dialog gives no value, while an empty name gives a value
    // that is an empty string.
    auto answer = [this](const QString &given) {
        return given == cancel ? std::nullopt : std::optional<QString>(pathOf(given));
    };
    m_rig->dialogs.saveAnswers = {answer(pictureAnswer), answer(cellAnswer)};
    m_rig->dialogs.questionAnswers = {yes};
    // Copies taken before the click, to be compared by content at the end.
    const QImage pictureBefore = m_rig->map.picture();
    const CellGrid cellsBefore = m_rig->map.cellValues();

    clickSave();

    QCOMPARE(m_rig->dialogs.kinds(), shown);
    // The first save starts anywhere; the cell values are proposed beside the picture, under its name.
    QCOMPARE(m_rig->dialogs.shown[0].texts, (QStringList{QStringLiteral(".bmp (.bmp)"), QString(), QString()}));
    // The third dialog exists just in rows that reach the cell values. Its proposal swaps the last
    // extension for .txt, so "MAP.BMP" leads to "MAP.txt" and "map" to "map.txt".
    if (shown.size() > 2)
        QCOMPARE(m_rig->dialogs.shown[2].texts,
                 (QStringList{QStringLiteral(".txt (.txt)"), QString(),
                              QFileInfo(pathOf(pictureAnswer))
                                  .dir()
                                  .filePath(QFileInfo(pictureAnswer).completeBaseName() + QStringLiteral(".txt"))}));

    QStringList expectedFiles;
    if (!pictureFormat.isEmpty()) {
        expectedFiles.append(pictureAnswer);
        // The reader gets no format hint, so for names such as "map" the format has to come from
        // the file's content.
        QImageReader reader(pathOf(pictureAnswer));
        QCOMPARE(reader.format(), pictureFormat);
        const QImage saved = reader.read();
        QCOMPARE(saved.size(), m_rig->map.picture().size());
        // Probes both ends of the red square, the first pixel to its right, and both ends of the
        // second square, which covers x 128 to 191 and y 64 to 127.
        for (const QPoint point : {QPoint(0, 0), QPoint(63, 63), QPoint(64, 0), QPoint(191, 127), QPoint(128, 64)})
            QCOMPARE(saved.pixelColor(point), m_rig->map.picture().pixelColor(point));
    }
    if (cellsWritten) {
        expectedFiles.append(cellAnswer);
        QCOMPARE(contentsOf(pathOf(cellAnswer)), QByteArray("2\r\n1\r\n(0,1,0),\r\n(0,0,255)"));
    }
    // Sorted because the folder listing comes back by name, while the names were appended in the
    // order of saving.
    expectedFiles.sort();
    QCOMPARE(filesInFolder(), expectedFiles);

    if (shown.contains(QStringLiteral("error"))) {
        const QString error = m_rig->dialogs.errors().constFirst();
        QVERIFY2(error.contains(pictureAnswer) && error.contains(QStringLiteral("names no picture format")),
                 qPrintable(error));
    }

    // Saving changes nothing in the editor.
    QCOMPARE(m_rig->map.picture(), pictureBefore);
    QVERIFY(m_rig->map.cellValues() == cellsBefore);
}

void TestMapSaver::questionFollowsTheLanguage()
{
    // Indexed by languageIndex, so the Hungarian texts must stay at 0 and the English ones at 1.
    const QStringList expected[] = {
        {QStringLiteral("Akarod menteni azokat?"), QStringLiteral("Most az akadálytérkép cellaértékeit is mentheted.")},
        {QStringLiteral("Do you want to save them?"),
         QStringLiteral("Now you can save the cellvalues of the terrain map.")},
    };
    for (const std::uint8_t language : {std::uint8_t(0), std::uint8_t(1)}) {
        // Clears the dialogs recorded in the first round, so that shown[1] is again the question.
        // Assigning into the same object keeps the one that m_reports was given in init(). The
        // second round also overwrites the map.bmp of the first without a further dialog.
        m_rig->dialogs = ScriptedDialogs();
        m_rig->window.languageIndex = language;
        m_rig->dialogs.saveAnswers = {pathOf(QStringLiteral("map.bmp"))};
        m_rig->dialogs.questionAnswers = {false};
        clickSave();
        QCOMPARE(m_rig->dialogs.kinds(), (QStringList{QStringLiteral("save"), QStringLiteral("question")}));
        QCOMPARE(m_rig->dialogs.shown[1].texts, expected[language]);
    }
}

void TestMapSaver::cellValuesFollowTheGridAlone()
{
    // The saver knows no tiles, only the grid; an existing file is replaced
    // without a question.
    const QString cells = pathOf(QStringLiteral("map.txt"));
    QFile existing(cells);
    QVERIFY(existing.open(QIODevice::WriteOnly));
    // This text has 44 bytes and the new contents have 25, so writing over it without cutting it
    // off would leave 19 old bytes at the end.
    existing.write("an older, longer file that is replaced whole");
    existing.close();

    m_rig->dialogs.saveAnswers = {pathOf(QStringLiteral("map.bmp")), cells};
    m_rig->dialogs.questionAnswers = {true};
    clickSave();
    QCOMPARE(m_rig->dialogs.kinds(),
             (QStringList{QStringLiteral("save"), QStringLiteral("question"), QStringLiteral("save")}));
    QCOMPARE(contentsOf(cells), QByteArray("2\r\n1\r\n(0,1,0),\r\n(0,0,255)"));
}

// Crosses the two files with four ways to fail, which gives eight rows named like "cells, sync
// fails".
void TestMapSaver::failedWriteKeepsTheExistingFile_data()
{
    QTest::addColumn<QString>("failing"); // "picture" or "cells"
    QTest::addColumn<QString>("how");

    for (const char *failing : {"picture", "cells"}) {
        for (const char *how : {"folder missing", "stops half-way", "no write right", "sync fails"})
            QTest::addRow("%s, %s", failing, how) << QString::fromLatin1(failing) << QString::fromLatin1(how);
    }
}

// Puts an old file at the target, breaks one step of the save, and expects an error naming the
// target with the old contents intact. Where the cell file fails, the picture saved before it must
// remain.
void TestMapSaver::failedWriteKeepsTheExistingFile()
{
    QFETCH(QString, failing);
    QFETCH(QString, how);

    // With a one-pixel grid of 255s the cell file outgrows the picture
    // (98 304 bytes against 73 782), so a size limit between them stops the
    // cell file alone.
    m_rig->map.setGridSize(QSize(1, 1));
    for (int c = 0; c < m_rig->map.cellValues().columns(); ++c) {
        for (int r = 0; r < m_rig->map.cellValues().rows(); ++r)
            m_rig->map.setCellValues({QRect(c, r, 1, 1)}, 255);
    }

    const QByteArray oldContents("the file saved last time");
    QString target =
        pathOf(failing == QLatin1StringView("picture") ? QStringLiteral("map.bmp") : QStringLiteral("map.txt"));
    if (how == QLatin1StringView("folder missing")) {
        target = pathOf(QStringLiteral("missing/") + QFileInfo(target).fileName());
    } else {
        // The inner scope closes the file, which flushes the old contents to disk before the save
        // starts.
        QFile existing(target);
        QVERIFY(existing.open(QIODevice::WriteOnly));
        existing.write(oldContents);
    }
    const QString picture = failing == QLatin1StringView("picture") ? target : pathOf(QStringLiteral("map.bmp"));
    const QString cells = failing == QLatin1StringView("cells") ? target : pathOf(QStringLiteral("map.txt"));
    m_rig->dialogs.saveAnswers = {picture, cells};
    m_rig->dialogs.questionAnswers = {true};

    std::unique_ptr<FileSizeLimit> limit;
    std::optional<FailingDiskSync> failingSync;
    if (how == QLatin1StringView("stops half-way")) {
        // 1000 bytes cut the picture short. 80000 let its 73 782 bytes pass and stop the cell file
        // before its end.
        limit = std::make_unique<FileSizeLimit>(failing == QLatin1StringView("picture") ? 1000 : 80000);
    } else if (how == QLatin1StringView("no write right")) {
        // The picture goes to the folder first, so the cell row takes a folder of its own.
        if (failing == QLatin1StringView("cells")) {
            QVERIFY(QDir(m_rig->folder.path()).mkdir(QStringLiteral("locked")));
            target = pathOf(QStringLiteral("locked/map.txt"));
            QFile existing(target);
            QVERIFY(existing.open(QIODevice::WriteOnly));
            existing.write(oldContents);
            m_rig->dialogs.saveAnswers = {picture, target};
        }
        const QString lockedFolder = QFileInfo(target).path();
        // Without the write right no new entry can be made in the folder, although the existing
        // file in it stays readable.
        QVERIFY(QFile::setPermissions(lockedFolder, QFile::ReadOwner | QFile::ExeOwner));
        // Root passes these rights, so a trial file shows whether they hold. If it can be created,
        // it is removed and the rights are restored before the row is skipped.
        QFile probe(lockedFolder + QStringLiteral("/probe"));
        if (probe.open(QIODevice::WriteOnly)) {
            probe.remove();
            QFile::setPermissions(lockedFolder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            QSKIP("folder rights do not stop this user (root); the half-way rows cover a failed write");
        }
    } else if (how == QLatin1StringView("sync fails")) {
        // The picture is synced first, so the cell row lets that one through.
        failingSync.emplace(failing == QLatin1StringView("cells") ? 1 : 0);
    }

    clickSave();
    // The limit and the failing sync affect more than the saver, so they end before the checks
    // run. In the row with the missing folder, setting the rights has no effect and the result is
    // ignored.
    limit.reset();
    failingSync.reset();
    QFile::setPermissions(QFileInfo(target).path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    // A failed picture stops the run before the question. A failed cell file comes after all three
    // dialogs, so its error is the fourth entry.
    const QStringList expected = failing == QLatin1StringView("picture")
        ? QStringList{QStringLiteral("save"), QStringLiteral("error")}
        : QStringList{QStringLiteral("save"), QStringLiteral("question"), QStringLiteral("save"),
                      QStringLiteral("error")};
    QCOMPARE(m_rig->dialogs.kinds(), expected);
    QVERIFY2(m_rig->dialogs.errors().constFirst().contains(QFileInfo(target).fileName()),
             qPrintable(m_rig->dialogs.errors().constFirst()));
    if (how == QLatin1StringView("sync fails"))
        QVERIFY2(m_rig->dialogs.errors().constFirst().contains(QStringLiteral("Input/output error")),
                 qPrintable(m_rig->dialogs.errors().constFirst()));

    // The existing file is whole, and no half-written file is left beside it.
    const QDir targetFolder = QFileInfo(target).dir();
    if (how == QLatin1StringView("folder missing")) {
        QVERIFY(!targetFolder.exists());
    } else {
        QCOMPARE(contentsOf(target), oldContents);
        QStringList left = targetFolder.entryList(QDir::Files | QDir::Hidden);
        // Takes out the two regular names, where present; whatever remains, hidden files included,
        // was left behind by the save.
        left.removeOne(QStringLiteral("map.bmp"));
        left.removeOne(QStringLiteral("map.txt"));
        QCOMPARE(left, QStringList());
    }
    if (failing == QLatin1StringView("cells"))
        QCOMPARE(QImageReader(picture).read().size(), QSize(192, 128)); // the picture stays saved
}

PLATKO_TEST_MAIN(TestMapSaver)
#include "tst_mapsaver.moc"
