#include "support/editorwindow.h"
#include "support/failingdisksync.h"
#include "support/progresswatcher.h"
#include "support/testmain.h"
#include "widgets/imagecontrol.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

namespace {

// The fills differ from each other and from the sheet's (1, 2, 3), so one corner pixel tells which
// fill or stamp came last.
const QColor first(10, 120, 230);
const QColor second(200, 30, 60);

// The map's state that an undo, a redo or a fill would change.
struct MapState
{
    QColor corner;
    bool canUndo = false;
    bool canRedo = false;

    bool operator==(const MapState &) const = default;
};

} // namespace

namespace QTest {
template<>
char *toString(const MapState &state)
{
    return QTest::toString(
        QStringLiteral("corner %1, undo %2, redo %3").arg(state.corner.name()).arg(state.canUndo).arg(state.canRedo));
}
} // namespace QTest

class TestSavingWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void mapStaysAsItIsWhileSaving();
    void closingKeepsTheWindowWhenTheSaveIsCancelled();
    void closingDuringASaveLeavesNoHalfFile();
    void failedSyncIsAFailedSave();

private:
    void enterInField(const char *name, const QString &typed);
    void fill(const QColor &colour);
    void pickTile();
    // A key as the system gives it: to the window that has the focus.
    void pressOnWindow(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier);
    MapState mapState() const;
    // Hidden files are listed too, so a leftover under a dotted name would not go unseen.
    QStringList filesInFolder() const { return QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden); }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<EditorWindow> m_editor;
};

void TestSavingWindow::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_editor = std::make_unique<EditorWindow>();
    m_editor->window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_editor->window.get()));
    // Shown at the first of the picture's three batches.
    m_editor->dialogs.progressMinimumDuration = 0;
    enterInField("kepszelErtek", QStringLiteral("1024"));
    enterInField("kepmagErtek", QStringLiteral("1024"));
    pickTile();
    fill(first);
    fill(second);
    // In a focused text field Ctrl+Z would undo typing instead of the second fill.
    m_editor->control("mentesGomb")->setFocus();
    // The picture's progress dialog may have taken the activation with it when
    // it closed; a person clicks the window before typing into it.
    m_editor->typeKey(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(mapState(), (MapState{first, true, true}));
}

void TestSavingWindow::cleanup()
{
    // The checks read the editor, so they come before it is released.
    m_editor->verifyDialogsAndErrors();
    m_editor.reset();
    m_dir.reset();
}

void TestSavingWindow::enterInField(const char *name, const QString &typed)
{
    auto *field = m_editor->control<QLineEdit>(name);
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, typed);
    // The answer has to be queued before Return sets off the question.
    m_editor->dialogs.questionAnswers.push_back(true);
    QTest::keyClick(field, Qt::Key_Return);
}

void TestSavingWindow::fill(const QColor &colour)
{
    m_editor->dialogs.colourAnswers.emplace_back(colour);
    QTest::mouseClick(m_editor->control("htszinGomb"), Qt::LeftButton);
}

void TestSavingWindow::pickTile()
{
    QImage sheet(128, 128, QImage::Format_RGB32);
    sheet.fill(qRgb(1, 2, 3));
    const QString path = m_dir->filePath(QStringLiteral("sheet.png"));
    QVERIFY(sheet.save(path));
    m_editor->addPicture(path);
    // Only files written by a save may be left for filesInFolder() to find.
    QVERIFY(QFile::remove(path));
    auto *picture = const_cast<ImageControl *>(m_editor->state().sources.sourceImages().at(0));
    EditorWindow::releaseAt(picture, Qt::LeftButton, QPoint(0, 0));
    QVERIFY(m_editor->state().picked.tileSelected());
}

// The key goes to the QWindow, not straight to a widget, so it takes the path on which a modal
// dialog can hold input back.
void TestSavingWindow::pressOnWindow(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QTest::keyClick(m_editor->window->windowHandle(), key, modifiers);
}

MapState TestSavingWindow::mapState() const
{
    const MapHistory &history = m_editor->window->history();
    return {m_editor->map().picture().pixelColor(0, 0), history.canUndo(), history.canRedo()};
}

void TestSavingWindow::mapStaysAsItIsWhileSaving()
{
    m_editor->dialogs.saveAnswers = {m_dir->filePath(QStringLiteral("map.bmp"))};
    std::vector<MapState> during;
    ProgressWatcher watcher(*m_editor->window, [&](QProgressDialog &dialog) {
        QTRY_COMPARE(QApplication::activeWindow(), &dialog);
        pressOnWindow(Qt::Key_Z);
        // Recorded after each key, as an undo followed by a redo would end where it began and hide
        // that both went through.
        during.push_back(mapState());
        pressOnWindow(Qt::Key_Y);
        during.push_back(mapState());
        pressOnWindow(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        during.push_back(mapState());
        // A click on the canvas, which would stamp the picked tile at its corner.
        QWidget *canvas = m_editor->control("terepVaszon");
        // A QWindow takes positions in window coordinates, hence the mapping from the canvas.
        QTest::mouseClick(m_editor->window->windowHandle(), Qt::LeftButton, {},
                          canvas->mapTo(m_editor->window.get(), QPoint(10, 10)));
        during.push_back(mapState());
        ProgressWatcher::clickCancel(dialog);
    });
    QTest::mouseClick(m_editor->control("mentesGomb"), Qt::LeftButton);

    QCOMPARE(watcher.seen.size(), std::size_t(1));
    const MapState before{first, true, true};
    QCOMPARE(during, (std::vector<MapState>{before, before, before, before}));
    QCOMPARE(filesInFolder(), QStringList());
    QVERIFY(m_editor->window->history().pictureUnsaved());
    // Once the dialog is gone, and the window has the focus back, the keys work again.
    m_editor->window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_editor->window.get()));
    pressOnWindow(Qt::Key_Y);
    // The redo brings the second fill back and leaves nothing more to redo.
    QCOMPARE(mapState(), (MapState{second, true, false}));
}

void TestSavingWindow::closingKeepsTheWindowWhenTheSaveIsCancelled()
{
    m_editor->dialogs.choiceAnswers = {Answer::Yes};
    m_editor->dialogs.saveAnswers = {m_dir->filePath(QStringLiteral("map.bmp"))};
    ProgressWatcher watcher(*m_editor->window, &ProgressWatcher::clickCancel);

    QVERIFY(!m_editor->window->close());

    QCOMPARE(watcher.seen.size(), std::size_t(1));
    QVERIFY(m_editor->window->isVisible());
    // Setting up has shown dialogs already, so only the last two count: the question on closing,
    // then the file dialog, with nothing asked after the cancelled save.
    QCOMPARE(m_editor->dialogs.kinds().mid(m_editor->dialogs.kinds().size() - 2),
             (QStringList{QStringLiteral("choice"), QStringLiteral("save")}));
    QCOMPARE(filesInFolder(), QStringList());
    QVERIFY(m_editor->window->history().pictureUnsaved());
}

// A close of the window while the picture is written stops the writing as
// Cancel does, leaving no file behind, not even a temporary one; the window
// then closes as usual, asking first about the changes still not saved.
void TestSavingWindow::closingDuringASaveLeavesNoHalfFile()
{
    m_editor->dialogs.saveAnswers = {m_dir->filePath(QStringLiteral("map.bmp"))};
    m_editor->dialogs.choiceAnswers = {Answer::No};
    bool openWhenAsked = false;
    {
        const ProgressWatcher watcher(*m_editor->window, [&](QProgressDialog &) {
            m_editor->window->close();
            openWhenAsked = m_editor->window->isVisible();
        });
        QTest::mouseClick(m_editor->control("mentesGomb"), Qt::LeftButton);
        QCOMPARE(watcher.seen.size(), std::size_t(1));
    }
    QVERIFY(openWhenAsked);
    QCOMPARE(filesInFolder(), QStringList());
    QTRY_VERIFY(!m_editor->window->isVisible());
    QCOMPARE(m_editor->dialogs.kinds().mid(m_editor->dialogs.kinds().size() - 2),
             (QStringList{QStringLiteral("save"), QStringLiteral("choice")}));
    QVERIFY(m_editor->window->history().pictureUnsaved());
}

// A disk that takes the bytes but fails to sync them fails the save: the
// error is shown, the files saved before keep their bytes and the map stays
// unsaved, so closing asks first.
void TestSavingWindow::failedSyncIsAFailedSave()
{
    const QString picture = m_dir->filePath(QStringLiteral("map.bmp"));
    const QString cells = m_dir->filePath(QStringLiteral("map.txt"));
    m_editor->dialogs.saveAnswers = {picture, cells};
    m_editor->dialogs.questionAnswers = {true};
    m_editor->typeKey(Qt::Key_S, Qt::ControlModifier);
    const QByteArray savedPicture = contentsOf(picture);
    const QByteArray savedCells = contentsOf(cells);
    QVERIFY(!savedPicture.isEmpty() && !savedCells.isEmpty());

    fill(second);
    enterInField("racsszErtek", QStringLiteral("32"));
    const MapHistory &history = m_editor->window->history();
    QVERIFY(history.pictureUnsaved() && history.cellsUnsaved());
    {
        const FailingDiskSync failing;
        m_editor->typeKey(Qt::Key_S, Qt::ControlModifier);
    }

    const QStringList errors = m_editor->dialogs.errors();
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors.constFirst().contains(QStringLiteral("map.bmp"))
                 && errors.constFirst().contains(QStringLiteral("Input/output error")),
             qPrintable(errors.constFirst()));
    QCOMPARE(contentsOf(picture), savedPicture);
    QCOMPARE(contentsOf(cells), savedCells);
    QCOMPARE(filesInFolder(), (QStringList{QStringLiteral("map.bmp"), QStringLiteral("map.txt")}));
    QVERIFY(history.pictureUnsaved() && history.cellsUnsaved());

    m_editor->dialogs.choiceAnswers = {Answer::Cancel};
    QVERIFY(!m_editor->window->close());
    QCOMPARE(m_editor->dialogs.kinds().constLast(), QStringLiteral("choice"));
}

PLATKO_TEST_MAIN(TestSavingWindow)
#include "tst_savingwindow.moc"
