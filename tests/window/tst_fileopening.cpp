/*
 * Puts something other than a readable regular file at a path, hands that path to the editor, and
 * checks the message shown and that nothing was loaded. The data function crosses six ways of
 * reading with five kinds of entry and adds one Hungarian row per way, 36 rows in all. For a row,
 * the test sets the language, makes the entry, notes the map picture, reads, then compares. The
 * window and the temporary directory are shared through members and made anew for each row, so no
 * row sees another's files or dialogs.
 */
#include "core/maphistory.h"
#include "support/editorwindow.h"
#include "support/testfiles.h"
#include "support/testmain.h"

#include <QDir>
#include <QDropEvent>
#include <QMimeData>
#include <QScrollArea>
#include <QUrl>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// What the user hands over in place of a file.
enum class Entry { Fifo, DeviceThroughLink, Socket, Directory, Removed };

// Each way the editor comes to read a file.
enum class Reading { Sheet, DroppedSheet, Map, DroppedMap, CellValueFile, DroppedCellValueFile };

// Makes entry at path; the socket's descriptor is closed, its name stays.
void make(Entry entry, const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    switch (entry) {
    case Entry::Fifo:
        // Opening a FIFO for reading blocks until a writer comes, and none does here, so an editor
        // that simply opened the path would hang.
        QVERIFY(::mkfifo(name.constData(), 0600) == 0);
        break;
    case Entry::DeviceThroughLink:
        // /dev/zero never reaches an end of file. The expected message names a character device,
        // so the link has to be followed to its target.
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
        break;
    case Entry::Socket: {
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        // Strictly less, so the zeroed address keeps a terminating null after the copied name:
        // where sun_path has 108 bytes, a path of 107 passes and one of 108 fails.
        QVERIFY(std::size_t(name.size()) < sizeof address.sun_path);
        std::ranges::copy(name, address.sun_path);
        const int descriptor = ::socket(AF_UNIX, SOCK_STREAM, 0);
        QVERIFY(descriptor >= 0);
        const bool bound = ::bind(descriptor, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
        ::close(descriptor);
        // Checked only after the close, because a failing QVERIFY returns at once and would leave
        // the descriptor open.
        QVERIFY(bound);
        break;
    }
    case Entry::Directory:
        QVERIFY(QDir().mkdir(path));
        break;
    case Entry::Removed:
        // Chosen in the dialog, then gone before it is read.
        writeFile(path, QByteArray("gone"));
        QVERIFY(QFile::remove(path));
        break;
    }
}

} // namespace

// The macro specialises a Qt template, so it has to stand outside the unnamed namespace that holds
// the enums.
Q_DECLARE_METATYPE(Entry)
Q_DECLARE_METATYPE(Reading)

/// What stands where a file to read was chosen or dropped and is no regular
/// file is refused at once for every way the editor reads a file, in the
/// window's language, and nothing changes.
class TestFileOpening : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void whatIsNoRegularFileIsRefusedAtOnce_data();
    void whatIsNoRegularFileIsRefusedAtOnce();

private:
    QWidget *column() const { return m_editor->control<QScrollArea>("forrascsempelista")->viewport(); }
    QWidget *canvas() const { return m_editor->control<QScrollArea>("tvScrBox")->viewport(); }
    // A drop of the file at path on target, handled to the end.
    void drop(QWidget *target, const QString &path);
    void read(Reading reading, const QString &path);

    // Declared before the editor, so the directory outlives the window in implicit destruction
    // too, as it does in cleanup().
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<EditorWindow> m_editor;
};

void TestFileOpening::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_editor = std::make_unique<EditorWindow>();
}

void TestFileOpening::cleanup()
{
    // Needs the live editor, so it comes before the resets.
    m_editor->verifyDialogsAndErrors();
    m_editor.reset();
    m_dir.reset();
}

void TestFileOpening::drop(QWidget *target, const QString &path)
{
    // The drag events keep just a pointer to this object. It may live on the stack because
    // sendEvent returns after the event has been handled.
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    const QPoint at = target->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // Qt's drag sequence is enter, move, drop; the drop is sent only if the target accepted the
    // enter.
    QCoreApplication::sendEvent(target, &enter);
    QVERIFY(enter.isAccepted());
    QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &move);
    QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &dropped);
    QVERIFY(dropped.isAccepted());
    // Delivers what the drop handler may have posted for later, so the caller can check the
    // outcome straight away.
    QCoreApplication::sendPostedEvents();
}

void TestFileOpening::read(Reading reading, const QString &path)
{
    ScriptedDialogs &dialogs = m_editor->dialogs;
    switch (reading) {
    case Reading::Sheet:
        m_editor->addPicture(path);
        break;
    case Reading::DroppedSheet:
        drop(column(), path);
        break;
    case Reading::Map:
        // Queued before the key press, since the dialog needs its answer while the key is being
        // handled.
        dialogs.openAnswers.emplace_back(path);
        m_editor->typeKey(Qt::Key_O, Qt::ControlModifier);
        break;
    case Reading::DroppedMap:
        drop(canvas(), path);
        break;
    case Reading::CellValueFile:
        // Answers go in the order they are asked for: a valid 64 x 32 map, yes to the question,
        // then the path under test as the second file. The name map.bmp cannot collide with the
        // entry, which is called f.txt for this way of reading.
        dialogs.openAnswers.emplace_back(writePicture(*m_dir, QStringLiteral("map.bmp"), QSize(64, 32), "bmp"));
        dialogs.questionAnswers.push_back(true);
        dialogs.openAnswers.emplace_back(path);
        m_editor->typeKey(Qt::Key_O, Qt::ControlModifier);
        break;
    case Reading::DroppedCellValueFile:
        // The same drop as for a map; what sets the two apart is the file name in the data rows,
        // f.txt here and f.png there.
        drop(canvas(), path);
        break;
    }
}

void TestFileOpening::whatIsNoRegularFileIsRefusedAtOnce_data()
{
    QTest::addColumn<Reading>("reading");
    QTest::addColumn<Entry>("entry");
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("message"); // %1 the path; a plain message, or the error report's for Removed
    QTest::addColumn<QString>("fileName");

    const struct
    {
        Reading reading;
        const char *name;
        const char *fileName;
    } readings[] = {
        {Reading::Sheet, "sheet", "f.png"},
        {Reading::DroppedSheet, "sheet dropped", "f.xpm"},
        {Reading::Map, "map", "f.bmp"},
        {Reading::DroppedMap, "map dropped", "f.png"},
        {Reading::CellValueFile, "cell-value file", "f.txt"},
        {Reading::DroppedCellValueFile, "cell-value file dropped", "f.txt"},
    };
    const struct
    {
        Entry entry;
        const char *name;
        const char *english;
    } entries[] = {
        {Entry::Fifo, "FIFO", "\"%1\" is not a regular file (a FIFO)."},
        {Entry::DeviceThroughLink, "link to a device", "\"%1\" is not a regular file (a character device)."},
        {Entry::Socket, "socket", "\"%1\" is not a regular file (a socket)."},
        {Entry::Directory, "directory", "\"%1\" is not a regular file (a directory)."},
        {Entry::Removed, "removed file", "Cannot open \"%1\": No such file or directory"},
    };
    for (const auto &reading : readings) {
        for (const auto &entry : entries) {
            QTest::addRow("%s: %s", reading.name, entry.name)
                << reading.reading << entry.entry << 1 << QString::fromUtf8(entry.english) << reading.fileName;
        }
        // Language 0 leaves out the click on the language button, so the window keeps the
        // Hungarian it starts in.
        QTest::addRow("%s: FIFO, in Hungarian", reading.name)
            << reading.reading << Entry::Fifo << 0 << QStringLiteral("„%1” nem szabályos fájl (FIFO).")
            << reading.fileName;
    }
}

void TestFileOpening::whatIsNoRegularFileIsRefusedAtOnce()
{
    QFETCH(Reading, reading);
    QFETCH(Entry, entry);
    QFETCH(int, language);
    QFETCH(QString, message);
    QFETCH(QString, fileName);

    if (language == 1)
        QTest::mouseClick(m_editor->control("nyelvGomb"), Qt::LeftButton);
    const QString path = m_dir->filePath(fileName);
    make(entry, path);
    const QImage picture = m_editor->map().picture();
    // Forgets earlier dialogs, so the exact list comparisons below see just what the read brought
    // up.
    m_editor->dialogs.shown.clear();

    read(reading, path);

    const QString expected = message.arg(QDir::toNativeSeparators(path));
    // A missing file is reported as an error, the other entries as a plain message with no error
    // beside it.
    if (entry == Entry::Removed) {
        QCOMPARE(m_editor->dialogs.errors(), QStringList{expected});
    } else {
        QCOMPARE(m_editor->dialogs.errors(), QStringList());
        QCOMPARE(m_editor->dialogs.messages(), QStringList{expected});
    }
    // Holds for the cell-value file as well: the valid map chosen first must not replace the
    // picture when the second file is refused.
    QCOMPARE(m_editor->map().picture(), picture);
    QCOMPARE(m_editor->state().sources.imageCount(), 0);
    QVERIFY(!m_editor->history().canUndo());
}

PLATKO_TEST_MAIN(TestFileOpening)
#include "tst_fileopening.moc"
