#include "support/editorwindow.h"
#include "support/testmain.h"

#include <QFile>
#include <QProcess>

#include <sys/mount.h>
#include <unistd.h>

/// Saving onto a disk that is full: the save fails through the error report,
/// and the files already at the chosen names keep every byte they had.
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

    QTemporaryDir healthy;
    QTemporaryDir mountPoint;
    bool mounted = false;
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
    if (mount("tmpfs", qPrintable(mountPoint.path()), "tmpfs", 0, "size=256k") != 0)
        QSKIP("no small disk can be mounted here");
    mounted = true;
}

void TestFullDisk::cleanupTestCase()
{
    if (mounted)
        umount(qPrintable(mountPoint.path()));
}

void TestFullDisk::fullDiskKeepsTheOldFiles_data()
{
    QTest::addColumn<bool>("pictureOnFullDisk");
    QTest::newRow("the picture") << true;
    QTest::newRow("the cell values") << false;
}

void TestFullDisk::fullDiskKeepsTheOldFiles()
{
    QFETCH(bool, pictureOnFullDisk);

    const QString full = mountPoint.path();
    const QString picturePath = (pictureOnFullDisk ? full : healthy.path()) + QStringLiteral("/map.bmp");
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

    EditorWindow editor;
    editor.dialogs.saveAnswers = {picturePath, cellPath};
    editor.dialogs.questionAnswers = {true};
    QTest::mouseClick(editor.control("mentesGomb"), Qt::LeftButton);

    QCOMPARE(editor.dialogs.errors().size(), 1);
    QCOMPARE(contentOf(cellPath), oldCells);
    if (pictureOnFullDisk) {
        QCOMPARE(contentOf(picturePath), oldPicture);
        QCOMPARE(editor.dialogs.kinds(), (QStringList{QStringLiteral("save"), QStringLiteral("error")}));
    } else {
        QCOMPARE(contentOf(picturePath).size(), 54 + 640 * 480 * 3); // the picture went to the healthy disk
    }
    // No half-written replacement is left behind.
    const QStringList left = QDir(full).entryList(QDir::Files | QDir::Hidden);
    for (const QString &name : left)
        QVERIFY2(QStringList({QStringLiteral("filler"), QStringLiteral("map.bmp"), QStringLiteral("map.txt")})
                     .contains(name),
                 qPrintable(name));
    QVERIFY(filler.remove());
}

PLATKO_TEST_MAIN(TestFullDisk)
#include "tst_fulldisk.moc"
