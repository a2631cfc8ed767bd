#include "support/editorwindow.h"
#include "support/testmain.h"

#include <QFile>
#include <QLineEdit>
#include <QProcess>

#include <cerrno>

#include <sys/mount.h>
#include <unistd.h>

/// Saving onto a disk that is full: the save fails through the error report,
/// which says that the disk is full, and the files already at the chosen names
/// keep every byte they had.
class TestFullDisk : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void fullDiskKeepsTheOldFiles_data();
    void fullDiskKeepsTheOldFiles();

private:
    static QByteArray contentOf(const QString &path);

    QTemporaryDir m_healthy;
    QTemporaryDir m_mountPoint;
    bool m_mounted = false;
};

QByteArray TestFullDisk::contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void TestFullDisk::initTestCase()
{
    if (geteuid() != 0)
        QSKIP("mounting a small disk needs root");
    if (mount("tmpfs", qPrintable(m_mountPoint.path()), "tmpfs", 0, "size=256k") != 0)
        QSKIP("no small disk can be mounted here");
    m_mounted = true;
}

void TestFullDisk::cleanupTestCase()
{
    if (m_mounted)
        umount(qPrintable(m_mountPoint.path()));
}

void TestFullDisk::fullDiskKeepsTheOldFiles_data()
{
    QTest::addColumn<QString>("pictureName");
    QTest::addColumn<bool>("pictureOnFullDisk");
    QTest::addColumn<int>("roomLeftKiB");
    QTest::addColumn<int>("gridCell"); // 1 makes a cell-value file larger than the room left
    const QString bmp = QStringLiteral("map.bmp");
    QTest::newRow("the picture") << bmp << true << 0 << 64;
    // The file takes part of a write before the disk is full.
    QTest::newRow("the picture, some room left") << bmp << true << 64 << 64;
    QTest::newRow("the picture as PNG") << QStringLiteral("map.png") << true << 0 << 64;
    QTest::newRow("the cell values") << bmp << false << 0 << 64;
    QTest::newRow("the cell values, some room left") << bmp << false << 64 << 1;
    // The whole file, about 10 kB, waits in a buffer until the end.
    QTest::newRow("the cell values, a little room left") << bmp << false << 4 << 8;
}

void TestFullDisk::fullDiskKeepsTheOldFiles()
{
    QFETCH(QString, pictureName);
    QFETCH(bool, pictureOnFullDisk);
    QFETCH(int, roomLeftKiB);
    QFETCH(int, gridCell);

    const QString full = m_mountPoint.path();
    const QString picturePath = (pictureOnFullDisk ? full : m_healthy.path()) + u'/' + pictureName;
    const QString cellPath = full + QStringLiteral("/map.txt");
    const QByteArray oldPicture("an older picture");
    const QByteArray oldCells("an older cell-value file");
    for (const auto &[path, bytes] : {std::pair{picturePath, oldPicture}, std::pair{cellPath, oldCells}}) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(bytes), bytes.size());
    }

    // Fill what is left of the small disk.
    QFile filler(full + QStringLiteral("/filler"));
    QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Truncate));
    const QByteArray block(4096, 'x');
    while (filler.write(block) == block.size() && filler.flush()) {}
    filler.close();
    if (roomLeftKiB > 0)
        QVERIFY(filler.resize(filler.size() - qint64(roomLeftKiB) * 1024));

    EditorWindow editor;
    for (const char *name : {"racsszErtek", "racsmErtek"}) {
        auto *field = editor.control<QLineEdit>(name);
        if (field->text() != QString::number(gridCell)) {
            editor.dialogs.questionAnswers.push_back(true);
            field->setText(QString::number(gridCell));
            QTest::keyClick(field, Qt::Key_Return);
        }
    }
    editor.dialogs.saveAnswers = {picturePath, cellPath};
    // Yes to replacing the older picture, to saving the cell values and to replacing the older ones.
    editor.dialogs.questionAnswers = {true, true, true};
    QTest::mouseClick(editor.control("mentesGomb"), Qt::LeftButton);

    // The report names the file that could not be written and the system's reason.
    const QString failedPath = pictureOnFullDisk ? picturePath : cellPath;
    QCOMPARE(editor.dialogs.errors(),
             QStringList{QStringLiteral("Cannot write \"%1\": %2")
                             .arg(QDir::toNativeSeparators(failedPath), qt_error_string(ENOSPC))});
    QCOMPARE(contentOf(cellPath), oldCells);
    if (pictureOnFullDisk) {
        QCOMPARE(contentOf(picturePath), oldPicture);
        QCOMPARE(editor.dialogs.kinds(),
                 (QStringList{QStringLiteral("save"), QStringLiteral("question"), QStringLiteral("error")}));
    } else {
        QCOMPARE(contentOf(picturePath).size(), 54 + 640 * 480 * 3); // the picture went to the healthy disk
    }
    // No half-written replacement is left behind.
    const QStringList left = QDir(full).entryList(QDir::Files | QDir::Hidden);
    for (const QString &name : left)
        QVERIFY2(QStringList({QStringLiteral("filler"), pictureName, QStringLiteral("map.txt")}).contains(name),
                 qPrintable(name));
    QVERIFY(filler.remove());
    QFile::remove(picturePath);
}

PLATKO_TEST_MAIN(TestFullDisk)
#include "tst_fulldisk.moc"
