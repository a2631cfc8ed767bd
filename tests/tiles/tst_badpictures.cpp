#include "support/editorwindow.h"
#include "support/testmain.h"
#include "tiles/tcsempek.h"

#include <QDir>

/// Damaged and hostile picture files, kept from fuzzing and made by hand: each
/// either loads or is refused through the error report, and a refused one
/// leaves the pictures already loaded as they were.
class TestBadPictures : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void loadsOrIsRefused_data();
    void loadsOrIsRefused();
};

void TestBadPictures::loadsOrIsRefused_data()
{
    QTest::addColumn<QString>("path");
    const QDir folder(QFINDTESTDATA("data/bad-pictures"));
    const QStringList names = folder.entryList(QDir::Files, QDir::Name);
    QVERIFY(!names.isEmpty());
    for (const QString &name : names)
        QTest::newRow(qPrintable(name)) << folder.filePath(name);
}

void TestBadPictures::loadsOrIsRefused()
{
    QFETCH(QString, path);

    QTemporaryDir dir;
    EditorWindow editor;
    editor.addPicture(writePicture(dir, QStringLiteral("good.png"), QSize(12, 34)));
    const Tcsempek *good = editor.state().sourceImages.at(0);
    const QImage goodPixels = good->picture();

    editor.addPicture(path);

    const EditorState &state = editor.state();
    QVERIFY(!state.loadingPicture);
    QCOMPARE(state.sourceImages.at(0), good);
    QCOMPARE(good->picture(), goodPixels);
    if (editor.dialogs.errors().isEmpty()) {
        QCOMPARE(state.imageCount, 2);
        const Tcsempek *loaded = state.sourceImages.at(1);
        QVERIFY(!loaded->picture().isNull());
        QCOMPARE(loaded->size(), loaded->picture().size());
    } else {
        QCOMPARE(editor.dialogs.errors().size(), 1);
        QCOMPARE(state.imageCount, 1);
        QCOMPARE(state.sourceImages.size(), std::size_t(1));
        QCOMPARE(state.transparencyFlags.size(), std::size_t(1));
        QCOMPARE(editor.control("forrascsempelistaContents")->findChildren<Tcsempek *>().size(), 1);
    }
}

PLATKO_TEST_MAIN(TestBadPictures)
#include "tst_badpictures.moc"
