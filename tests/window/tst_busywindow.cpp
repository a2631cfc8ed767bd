#include "core/maphistory.h"
#include "core/terrainmap.h"
#include "support/editorwindow.h"
#include "support/progresswatcher.h"
#include "support/testmain.h"

#include <QLineEdit>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

namespace {

// A map large enough that each long operation on it runs over many looks at
// the workers, and of pixels that do not compress, so keeping them takes time.
constexpr int side = 4096;

QString writeNoisePicture(const QTemporaryDir &dir, const QString &name, quint32 seed)
{
    QImage picture(side, side, QImage::Format_RGB888);
    QRandomGenerator random(seed);
    for (int y = 0; y < side; ++y)
        random.fillRange(reinterpret_cast<quint32 *>(picture.scanLine(y)), picture.bytesPerLine() / 4);
    QString path = dir.filePath(name);
    if (!picture.save(path, "bmp"))
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// Counts the paint events of a window's widgets while it is switched on, and
// asks the window to repaint every few milliseconds meanwhile, as a moving
// pointer or another window over it would.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget &window)
        : m_window(window)
    {
        qApp->installEventFilter(this);
        m_repaint.setInterval(5);
        connect(&m_repaint, &QTimer::timeout, &m_window, qOverload<>(&QWidget::update));
    }
    ~PaintCounter() override { qApp->removeEventFilter(this); }

    template<typename Work>
    int paintsDuring(const Work &work)
    {
        m_paints = 0;
        m_counting = true;
        // Pending from the start, so that the first chance to paint is taken.
        m_window.update();
        m_repaint.start();
        work();
        m_repaint.stop();
        m_counting = false;
        return m_paints;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (m_counting && event->type() == QEvent::Paint && watched->isWidgetType()
            && static_cast<QWidget *>(watched)->window() == &m_window)
            ++m_paints;
        return false;
    }

private:
    QWidget &m_window;
    QTimer m_repaint;
    bool m_counting = false;
    int m_paints = 0;
};

enum class Operation { Open, Save, Resize, UndoResize, RedoResize, UndoOpen, RedoOpen };

} // namespace

Q_DECLARE_METATYPE(Operation)

class TestBusyWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void windowPaintsWhileLongWorkRuns_data();
    void windowPaintsWhileLongWorkRuns();
    void longWorkShowsItsBusyDialog_data() { windowPaintsWhileLongWorkRuns_data(); }
    void longWorkShowsItsBusyDialog();

private:
    void open(const QString &path);
    void prepare(Operation operation);
    void trigger(Operation operation);
    void checkOutcome(Operation operation, const QImage &pictureBefore);

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_first;
    QString m_second;
    std::unique_ptr<EditorWindow> m_editor;
};

void TestBusyWindow::initTestCase()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_first = writeNoisePicture(*m_dir, QStringLiteral("first.bmp"), 1);
    m_second = writeNoisePicture(*m_dir, QStringLiteral("second.bmp"), 2);
}

void TestBusyWindow::init()
{
    m_editor = std::make_unique<EditorWindow>();
    open(m_first);
    QCOMPARE(m_editor->map().canvasSize(), QSize(side, side));
}

void TestBusyWindow::cleanup()
{
    m_editor->verifyDialogsAndErrors();
    QCOMPARE(m_editor->dialogs.errors(), QStringList());
    m_editor.reset();
}

void TestBusyWindow::open(const QString &path)
{
    m_editor->dialogs.openAnswers.emplace_back(path);
    m_editor->dialogs.questionAnswers.push_back(false);
    m_editor->typeKey(Qt::Key_O, Qt::ControlModifier);
}

void TestBusyWindow::prepare(Operation operation)
{
    switch (operation) {
    case Operation::Open:
        m_editor->dialogs.openAnswers.emplace_back(m_second);
        m_editor->dialogs.questionAnswers.push_back(false);
        break;
    case Operation::Save:
        // A new file each time, so that no question about replacing one comes first.
        QFile::remove(m_dir->filePath(QStringLiteral("saved.bmp")));
        m_editor->dialogs.saveAnswers.emplace_back(m_dir->filePath(QStringLiteral("saved.bmp")));
        m_editor->dialogs.questionAnswers.push_back(false);
        break;
    case Operation::Resize: {
        auto *field = m_editor->control<QLineEdit>("kepszelErtek");
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, QString::number(side / 2));
        m_editor->dialogs.questionAnswers.push_back(true);
        break;
    }
    case Operation::UndoResize:
    case Operation::UndoOpen:
    case Operation::RedoResize:
    case Operation::RedoOpen:
        // A text field with the focus would take the keys for its own undo.
        m_editor->control("mentesGomb")->setFocus();
        break;
    }
    m_editor->activate();
}

void TestBusyWindow::trigger(Operation operation)
{
    // Each one a single event handled at once, so that nothing but the work
    // itself turns the event loop.
    QWindow *window = m_editor->window->windowHandle();
    switch (operation) {
    case Operation::Open:
        QTest::keyClick(window, Qt::Key_O, Qt::ControlModifier);
        break;
    case Operation::Save:
        QTest::mouseClick(m_editor->control("mentesGomb"), Qt::LeftButton);
        break;
    case Operation::Resize:
        QTest::keyClick(m_editor->control("kepszelErtek"), Qt::Key_Return);
        break;
    case Operation::UndoResize:
    case Operation::UndoOpen:
        QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier);
        break;
    case Operation::RedoResize:
    case Operation::RedoOpen:
        QTest::keyClick(window, Qt::Key_Y, Qt::ControlModifier);
        break;
    }
}

void TestBusyWindow::windowPaintsWhileLongWorkRuns_data()
{
    QTest::addColumn<Operation>("operation");
    QTest::addColumn<QList<Operation>>("before");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QSize>("canvasAfter");

    const QSize whole(side, side);
    const QSize half(side / 2, side);
    QTest::newRow("open") << Operation::Open << QList<Operation>{} << QStringLiteral("Megnyitás") << whole;
    QTest::newRow("save") << Operation::Save << QList<Operation>{} << QStringLiteral("Mentés") << whole;
    QTest::newRow("resize") << Operation::Resize << QList<Operation>{} << QStringLiteral("Átméretezés") << half;
    QTest::newRow("resize undone") << Operation::UndoResize << QList<Operation>{Operation::Resize}
                                   << QStringLiteral("Visszavonás") << whole;
    QTest::newRow("resize redone") << Operation::RedoResize
                                   << QList<Operation>{Operation::Resize, Operation::UndoResize}
                                   << QStringLiteral("Újra") << half;
    QTest::newRow("open undone") << Operation::UndoOpen << QList<Operation>{Operation::Open}
                                 << QStringLiteral("Visszavonás") << whole;
    QTest::newRow("open redone") << Operation::RedoOpen << QList<Operation>{Operation::Open, Operation::UndoOpen}
                                 << QStringLiteral("Újra") << whole;
}

void TestBusyWindow::windowPaintsWhileLongWorkRuns()
{
    QFETCH(Operation, operation);
    QFETCH(QList<Operation>, before);

    for (const Operation step : before) {
        prepare(step);
        trigger(step);
    }
    prepare(operation);
    const QImage pictureBefore = m_editor->map().picture();
    PaintCounter counter(*m_editor->window);

    // Before its dialog shows, as all of this work ends before half a second here.
    const int paints = counter.paintsDuring([&] { trigger(operation); });

    QVERIFY2(paints > 0, "the window did not paint while the work ran");
    checkOutcome(operation, pictureBefore);
}

void TestBusyWindow::longWorkShowsItsBusyDialog()
{
    QFETCH(Operation, operation);
    QFETCH(QList<Operation>, before);
    QFETCH(QString, title);

    for (const Operation step : before) {
        prepare(step);
        trigger(step);
    }
    prepare(operation);
    const QImage pictureBefore = m_editor->map().picture();
    // Shown at the first look at the work, as it is after half a second.
    m_editor->dialogs.progressMinimumDuration = 0;
    // Closing is all a user could try on a dialog without a button.
    ProgressWatcher watcher(*m_editor->window, [](QProgressDialog &dialog) {
        if (!ProgressWatcher::cancelButton(dialog))
            dialog.close();
    });

    trigger(operation);

    QVERIFY(!watcher.seen.empty());
    QCOMPARE(watcher.seen.back().texts.constFirst(), title);
    // A save's writing is measured and can be stopped, and so can reading a
    // picture; what follows either is busy work that nothing stops.
    const bool saving = operation == Operation::Save;
    QCOMPARE(watcher.seen.back().busy, !saving);
    QCOMPARE(watcher.seen.back().texts.constLast().isEmpty(), !saving);
    if (operation == Operation::Open)
        QVERIFY(!watcher.seen.front().texts.constLast().isEmpty());
    checkOutcome(operation, pictureBefore);
}

void TestBusyWindow::checkOutcome(Operation operation, const QImage &pictureBefore)
{
    QFETCH(QSize, canvasAfter);

    QCOMPARE(m_editor->map().canvasSize(), canvasAfter);
    if (operation == Operation::Save)
        QCOMPARE(m_editor->map().picture(), pictureBefore);
    else
        QVERIFY(m_editor->map().picture() != pictureBefore);
    for (const QProgressDialog *dialog : m_editor->window->findChildren<QProgressDialog *>())
        QVERIFY(!dialog->isVisible());
}

PLATKO_TEST_MAIN(TestBusyWindow)
#include "tst_busywindow.moc"
