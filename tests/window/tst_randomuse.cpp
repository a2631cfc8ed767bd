#include "canvas/canvasview.h"
#include "canvas/gridoverlay.h"
#include "canvas/stamppoint.h"
#include "canvas/viewtomap.h"
#include "settings/cellvaluereader.h"
#include "support/editorwindow.h"
#include "support/popupmenus.h"
#include "support/realdialogdriver.h"
#include "support/testfiles.h"
#include "support/testmain.h"
#include "tiles/tcsempek.h"
#include "tiles/tmutatoteglalap.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <QWheelEvent>

#include <array>
#include <random>

namespace {

// Which seeds and how many events: a short fixed set by default; a longer run
// is, for example, PLATKO_RANDOM_SEEDS=1-500 PLATKO_RANDOM_EVENTS=5000, with
// PLATKO_REAL_DIALOG_SEEDS and PLATKO_REAL_DIALOG_EVENTS for the run with Qt's
// real dialogs, and PLATKO_UNDO_SEEDS and PLATKO_UNDO_EVENTS for the run that
// takes the whole history back and does it again after every action.
// PLATKO_RANDOM_TRACE=1 prints every action as it is done, with a mark of the
// map's bytes after it.
std::pair<int, int> seedRange(const char *variable, const QString &fallback)
{
    const QString range = qEnvironmentVariable(variable, fallback);
    const QStringList bounds = range.split(u'-');
    const int first = bounds.constFirst().toInt();
    return {first, bounds.size() > 1 ? bounds.constLast().toInt() : first};
}

int eventsPerSeed(const char *variable, int fallback)
{
    return qEnvironmentVariableIntValue(variable) > 0 ? qEnvironmentVariableIntValue(variable) : fallback;
}

// The six size fields: canvas, tile and grid width and height.
const char *const sizeFieldNames[] = {"kepszelErtek", "kepmagErtek", "csszelErtek",
                                      "csmagErtek",   "racsszErtek", "racsmErtek"};

/// A key that takes the last change of the map back or does it again.
struct HistoryKey
{
    Qt::KeyboardModifiers modifiers;
    Qt::Key key;
    bool undoes;
    const char *name;
};

constexpr HistoryKey undoKey{Qt::ControlModifier, Qt::Key_Z, true, "Ctrl+Z"};
constexpr HistoryKey redoKeys[] = {{Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Z, false, "Ctrl+Shift+Z"},
                                   {Qt::ControlModifier, Qt::Key_Y, false, "Ctrl+Y"}};

// Whether a focused text field takes key for its own undo or redo before the
// window's shortcuts see it, as the platform's key bindings say.
bool textFieldsTake(const HistoryKey &key)
{
    return QKeySequence::keyBindings(key.undoes ? QKeySequence::Undo : QKeySequence::Redo)
        .contains(QKeySequence(QKeyCombination(key.modifiers, key.key)));
}

/// What the history takes back and does again: the map's picture, cells and sizes.
struct MapContent
{
    QImage picture;
    CellGrid cells;
    QSize canvas;
    QSize grid;
};

MapContent contentOf(const TerrainMap &map)
{
    return {map.picture(), map.cellValues(), map.canvasSize(), map.gridSize()};
}

QString textOf(QSize size)
{
    return QStringLiteral("%1 x %2").arg(size.width()).arg(size.height());
}

// A short mark of the map's bytes, which two runs of one seed print alike.
QString fingerprintOf(const TerrainMap &map)
{
    // Not qHashBits: with a seed of its own it mixes in the process's random one.
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(QByteArrayView(map.picture().constBits(), map.picture().sizeInBytes()));
    const std::span<const std::uint8_t> cells = map.cellValues().bytes();
    hash.addData(QByteArrayView(cells.data(), qsizetype(cells.size())));
    return QStringLiteral("%1, %2").arg(textOf(map.canvasSize()), QString::fromLatin1(hash.result().toHex().left(16)));
}

/// Empty when the two are byte for byte the same, otherwise what differs.
QString differenceBetween(const MapContent &found, const MapContent &expected)
{
    QStringList differences;
    if (found.canvas != expected.canvas)
        differences.append(QStringLiteral("a canvas of %1, not %2").arg(textOf(found.canvas), textOf(expected.canvas)));
    if (found.grid != expected.grid)
        differences.append(QStringLiteral("grid cells of %1, not %2").arg(textOf(found.grid), textOf(expected.grid)));
    if (found.picture != expected.picture)
        differences.append(QStringLiteral("another picture"));
    if (found.cells != expected.cells)
        differences.append(QStringLiteral("other cell values"));
    return differences.join(QStringLiteral(", "));
}

/// What the history leaves alone: the tile size and the picked tile, the
/// source pictures and their transparency, the language and the grid's display.
struct OutsideHistory
{
    std::uint16_t tileWidth = 0;
    std::uint16_t tileHeight = 0;
    const TileBitmap *tile = nullptr;
    const QWidget *marker = nullptr;
    std::uint8_t selectedImage = 0;
    std::vector<ImageControl *> pictures;
    std::vector<std::uint8_t> transparency;
    std::uint32_t transparentColour = 0;
    std::uint8_t language = 0;
    bool gridVisible = false;

    bool operator==(const OutsideHistory &) const = default;
};

OutsideHistory outsideHistory(const EditorState &state)
{
    return {.tileWidth = state.sizes.tileWidth,
            .tileHeight = state.sizes.tileHeight,
            .tile = state.picked.tileBitmap(),
            .marker = state.picked.selectionMarker(),
            .selectedImage = state.picked.selectedImage,
            .pictures = state.sources.sourceImages(),
            .transparency = state.sources.transparencyFlags(),
            .transparentColour = state.sources.transparentColor,
            .language = state.window.languageIndex,
            .gridVisible = state.grid.gridVisible()};
}

/// How large the user makes the canvas: as large as the run's memory allows,
/// or small enough to take the whole history back after every action.
enum class Canvases { AnySize, Small };

/// Drives the real main window with a seeded series of random user actions.
class RandomUser
{
public:
    RandomUser(EditorWindow &editor, const QTemporaryDir &dir, unsigned seed, Canvases canvases)
        : m_editor(editor)
        , m_dir(dir)
        , m_random(seed)
        , m_canvases(canvases)
        , m_start(contentOf(editor.map()))
        , m_savedPicture(editor.map().picture())
        , m_savedCanvas(editor.map().canvasSize())
        , m_savedCells(editor.map().cellValues())
    {
    }

    /// One random action; returns what it did, for the log of a failing run.
    QString act();

    /// Empty when every invariant holds, otherwise what is wrong.
    QString brokenInvariant() const;

    /// Takes every step of the map's history back with the keys, does them all
    /// again, then does again those that were taken back before and takes them
    /// back once more; empty when every step and each end are as they must be.
    QString undoAndRedoEverything();

private:
    int number(int lowest, int highest) { return std::uniform_int_distribution<int>(lowest, highest)(m_random); }
    bool chance(double probability) { return std::bernoulli_distribution(probability)(m_random); }
    Qt::MouseButton button()
    {
        const int roll = number(0, 9);
        return roll < 6 ? Qt::LeftButton : roll < 9 ? Qt::RightButton : Qt::MiddleButton;
    }
    QPoint pointAround(QSize size, int margin)
    {
        return QPoint(number(-margin, size.width() + margin), number(-margin, size.height() + margin));
    }
    qint64 canvasArea() const
    {
        const QSize canvas = m_editor.map().canvasSize();
        return qint64(canvas.width()) * canvas.height();
    }
    void releaseWithCtrl(QWidget *widget, Qt::MouseButton pressed, QPoint at, bool ctrl);
    QString releaseAndAnswerMenu(QWidget *widget, Qt::MouseButton pressed, QPoint at, bool ctrl, const QString &what);
    QString sizeText(bool canvasField);

    QString addPicture();
    QString releaseOnPicture();
    QString pickColour();
    QString nudge();
    QString stamp();
    QString drag();
    QString toggleGrid();
    QString enterSize();
    QString fill();
    QString save();
    QString resizeAndQuickSave();
    QString tapShortcutThenStamp();
    QStringList savedFiles() const;
    void takeSavedFiles(const MapContent &written);
    QString pictureToOpen();
    std::optional<QString> cellFileToRead();
    QString openMap(bool dropped);
    void dropFiles(QWidget *target, const QStringList &paths);
    QString dropOnColumn();
    QString dropOnCanvas();
    QString undoOrRedo();
    QString zoom();
    QString pressInTextField(const HistoryKey &key);
    // Presses key in the main window with no text field focused; empty when the
    // history took a step, or had none to take, as it should, and every
    // invariant holds after it.
    QString pressHistoryKey(const HistoryKey &key);
    QStringList sizeFieldTexts() const;
    QString tryToClose();
    // Keeps the first fault an action finds, for brokenInvariant() to report.
    void fail(const QString &fault)
    {
        if (m_fault.isEmpty())
            m_fault = fault;
    }

    EditorWindow &m_editor;
    const QTemporaryDir &m_dir;
    std::mt19937 m_random;
    Canvases m_canvases;
    const MapContent m_start; // what taking every step back gives
    int m_files = 0;
    QString m_fault; // what an action found wrong itself
    // What was last written or opened, or the map as the editor started when
    // nothing was; the flags tell whether something was.
    QImage m_savedPicture;
    QSize m_savedCanvas;
    CellGrid m_savedCells;
    bool m_pictureWritten = false;
    bool m_cellsWritten = false;
};

void RandomUser::releaseWithCtrl(QWidget *widget, Qt::MouseButton pressed, QPoint at, bool ctrl)
{
    if (ctrl)
        m_editor.pressKey(Qt::Key_Control);
    EditorWindow::releaseAt(widget, pressed, at);
    if (ctrl)
        m_editor.releaseKey(Qt::Key_Control);
}

QString RandomUser::releaseAndAnswerMenu(QWidget *widget, Qt::MouseButton pressed, QPoint at, bool ctrl,
                                         const QString &what)
{
    const bool dismiss = chance(0.2);
    const bool byMouse = chance(0.3);
    const int item = number(0, 2);
    // The item acts where the pointer is when it is chosen, inside the window or not.
    const QWidget *canvas = m_editor.control("terepVaszon");
    const QPoint chooseAt = canvas->mapToGlobal(pointAround(canvas->size(), 100));
    static const QStringList typed = {QStringLiteral("7"),         QStringLiteral("300"), QStringLiteral("-1"),
                                      QStringLiteral("256"),       QStringLiteral("abc"), QString(),
                                      QStringLiteral("2147483648")};
    if (chance(0.15))
        m_editor.dialogs.inputReplies.emplace_back(std::nullopt);
    else
        m_editor.dialogs.inputReplies.emplace_back(typed[number(0, int(typed.size()) - 1)]);

    const bool answered = answerMenu([&] { releaseWithCtrl(widget, pressed, at, ctrl); },
                                     [&](QMenu &menu) {
                                         if (dismiss) {
                                             dismissMenu()(menu);
                                         } else if (byMouse) {
                                             clickItem(item)(menu);
                                         } else {
                                             QCursor::setPos(chooseAt);
                                             chooseWithKeys(item)(menu);
                                         }
                                     });
    if (!answered)
        return what;
    if (dismiss)
        return what + QStringLiteral(", menu closed");
    return what
        + QStringLiteral(", item %1 by %2").arg(item).arg(byMouse ? QStringLiteral("mouse") : QStringLiteral("keys"));
}

QString RandomUser::addPicture()
{
    const int roll = number(0, 19);
    if (roll == 0) {
        m_editor.addPicture(std::nullopt);
        return QStringLiteral("add cancelled");
    }
    const QString name = m_dir.filePath(QStringLiteral("p%1").arg(++m_files));
    if (roll == 1) {
        QFile broken(name + QStringLiteral(".png"));
        broken.open(QIODevice::WriteOnly);
        broken.write("\x89PNG not really");
        broken.close();
        m_editor.addPicture(broken.fileName());
        return QStringLiteral("add broken picture");
    }
    const QSize size(number(1, 160), chance(0.1) ? number(300, 900) : number(1, 160));
    m_editor.addPicture(writePicture(m_dir, QFileInfo(name).fileName() + QStringLiteral(".png"), size));
    return QStringLiteral("add picture %1 x %2").arg(size.width()).arg(size.height());
}

QString RandomUser::releaseOnPicture()
{
    const EditorState &state = m_editor.state();
    if (state.sources.imageCount() == 0)
        return addPicture();
    ImageControl *image = state.sources.sourceImages()[std::size_t(number(0, state.sources.imageCount() - 1))];
    m_editor.control<QScrollArea>("forrascsempelista")->ensureWidgetVisible(image, 0, 0);
    const QPoint at = pointAround(image->size(), 4);
    const Qt::MouseButton pressed = button();
    const bool ctrl = chance(0.3);
    return releaseAndAnswerMenu(image, pressed, at, ctrl,
                                QStringLiteral("release %1 at %2,%3 on a picture%4")
                                    .arg(int(pressed))
                                    .arg(at.x())
                                    .arg(at.y())
                                    .arg(ctrl ? QStringLiteral(" with Ctrl") : QString()));
}

QString RandomUser::pickColour()
{
    const QList<QWidget *> windows = m_editor.colourPickWindows();
    if (windows.isEmpty())
        return QStringLiteral("no colour window");
    QWidget *window = windows[number(0, int(windows.size()) - 1)];
    if (chance(0.2)) {
        window->close();
        return QStringLiteral("close a colour window");
    }
    auto *picker = window->findChild<ImageControl *>();
    const QPoint at = pointAround(picker->size(), 3) + QPoint(1, 1); // (0, 0) means the middle to QTest
    QTest::mousePress(picker, button(), {}, at);
    // The press is answered once its event is over, with a message for a colour.
    QCoreApplication::processEvents();
    return QStringLiteral("press in a colour window at %1,%2").arg(at.x()).arg(at.y());
}

QString RandomUser::nudge()
{
    const Qt::Key arrows[] = {Qt::Key_Right, Qt::Key_Left, Qt::Key_Up, Qt::Key_Down};
    QList<Qt::Key> held;
    for (Qt::Key arrow : arrows) {
        if (chance(0.4))
            held.append(arrow);
    }
    // Held for a number of the nudge timer's ticks rather than of
    // milliseconds, so that a seed nudges as far on a loaded machine as on an
    // idle one and replays exactly.
    const int ticks = number(1, 3);
    int ticked = 0;
    const QMetaObject::Connection counting =
        QObject::connect(m_editor.state().nudgeTimer.get(), &QTimer::timeout, [&ticked] { ++ticked; });
    for (Qt::Key arrow : held)
        m_editor.pressKey(arrow);
    // One pass of the event loop at a time, so that no tick past the last
    // counted one is handled while the keys are still down.
    while (ticked < ticks)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    for (Qt::Key arrow : held)
        m_editor.releaseKey(arrow);
    QObject::disconnect(counting);
    return QStringLiteral("hold %1 arrows for %2 ticks").arg(held.size()).arg(ticks);
}

QString RandomUser::stamp()
{
    const EditorState &state = m_editor.state();
    // A huge tile on a huge canvas would touch gigabytes; the point here is the rules.
    if (qint64(state.sizes.tileWidth) * state.sizes.tileHeight * canvasArea() > qint64(1) << 40)
        return QStringLiteral("no stamp on a huge canvas");
    QWidget *target =
        state.grid.gridVisible() ? static_cast<QWidget *>(state.grid.gridOverlay()) : m_editor.control("terepVaszon");
    const QPoint at = pointAround(target->size(), 80);
    const Qt::MouseButton pressed = button();
    const bool ctrl = chance(0.3);
    return releaseAndAnswerMenu(target, pressed, at, ctrl,
                                QStringLiteral("release %1 at %2,%3 on the %4%5")
                                    .arg(int(pressed))
                                    .arg(at.x())
                                    .arg(at.y())
                                    .arg(state.grid.gridVisible() ? QStringLiteral("grid") : QStringLiteral("canvas"))
                                    .arg(ctrl ? QStringLiteral(" with Ctrl") : QString()));
}

// A drag with Shift held: with the left button a stroke of the picked tile,
// with Ctrl too a rectangle of it; with the right button over the grid a
// stroke or a rectangle of the current cell value, or with no motion a click
// that sets one cell. Whatever it changes is one step, which one Ctrl+Z takes
// back whole and one redo key does again.
QString RandomUser::drag()
{
    const EditorState &state = m_editor.state();
    if (qint64(state.sizes.tileWidth) * state.sizes.tileHeight * canvasArea() > qint64(1) << 40)
        return QStringLiteral("no drag on a huge canvas");
    const bool grid = state.grid.gridVisible();
    QWidget *target = grid ? static_cast<QWidget *>(state.grid.gridOverlay()) : m_editor.control("terepVaszon");
    const bool cells = chance(0.4);
    const bool ctrl = chance(0.4);
    const Qt::MouseButton pressed = cells ? Qt::RightButton : Qt::LeftButton;
    // The drag keeps within 40 tiles or cells of its press each way, so that a
    // rectangle of 1-pixel tiles holds some thousands of them, not millions.
    const QSize unit = cells ? m_editor.map().gridSize() : QSize(state.sizes.tileWidth, state.sizes.tileHeight);
    const QSize reach = static_cast<const CanvasView *>(m_editor.control("terepVaszon"))
                            ->zoom()
                            .viewSize(QSize(40 * std::max(unit.width(), 1), 40 * std::max(unit.height(), 1)));
    const QPoint press = pointAround(target->size(), 40);
    QList<QPoint> points{press};
    for (int moves = number(0, 4); moves > 0; --moves)
        points.append(press + QPoint(number(-reach.width(), reach.width()), number(-reach.height(), reach.height())));

    const MapContent before = contentOf(m_editor.map());
    const bool menu = answerMenu(
        [&] {
            m_editor.pressKey(Qt::Key_Shift);
            if (ctrl)
                m_editor.pressKey(Qt::Key_Control);
            QCursor::setPos(target->mapToGlobal(press));
            const Qt::KeyboardModifiers held = heldModifiers();
            QTest::mousePress(target, pressed, held, press);
            for (const QPoint point : points.mid(1))
                QTest::mouseMove(target, point);
            QTest::mouseRelease(target, pressed, held, points.constLast());
            if (ctrl)
                m_editor.releaseKey(Qt::Key_Control);
            m_editor.releaseKey(Qt::Key_Shift);
        },
        dismissMenu());
    QStringList path;
    for (const QPoint point : points)
        path.append(QStringLiteral("%1,%2").arg(point.x()).arg(point.y()));
    QString done = QStringLiteral("Shift%1 and drag %2 through %3 on the %4")
                       .arg(ctrl ? QStringLiteral("+Ctrl") : QString(), cells ? u"right" : u"left", path.join(u' '),
                            grid ? u"grid" : u"canvas");
    if (menu && grid && cells) {
        fail(QStringLiteral("a right drag with Shift opened the cell menu"));
        return done;
    }
    const MapContent after = contentOf(m_editor.map());
    if (differenceBetween(after, before).isEmpty() || !m_editor.history().canUndo())
        return done;
    m_editor.activate();
    if (auto *field = qobject_cast<QLineEdit *>(QApplication::focusWidget()))
        field->clearFocus();
    fail(pressHistoryKey(undoKey));
    if (const QString differs = differenceBetween(contentOf(m_editor.map()), before); !differs.isEmpty())
        fail(QStringLiteral("one Ctrl+Z after the drag left %1").arg(differs));
    const HistoryKey &redo = redoKeys[number(0, 1)];
    fail(pressHistoryKey(redo));
    if (const QString differs = differenceBetween(contentOf(m_editor.map()), after); !differs.isEmpty())
        fail(QStringLiteral("%1 after taking the drag back left %2").arg(QLatin1StringView(redo.name), differs));
    return done;
}

QString RandomUser::toggleGrid()
{
    EditorWindow::releaseAt(m_editor.control("racsmutatoGomb"), button(), QPoint(5, 5));
    return QStringLiteral("toggle the grid");
}

QString RandomUser::sizeText(bool canvasField)
{
    static const QStringList special = {
        QStringLiteral("0"),
        QStringLiteral("1"),
        QStringLiteral("00064"),
        QStringLiteral("65536"),
        QStringLiteral("-5"),
        QStringLiteral("4a"),
        QString(),
        QStringLiteral("99999999999"),
        QStringLiteral("65535"),
        QStringLiteral("64"),
    };
    if (chance(0.3)) {
        const QString &text = special[number(0, int(special.size()) - 1)];
        // The largest canvas side only while the canvas is small, so the run stays within memory.
        if (!(canvasField && text == QStringLiteral("65535")
              && (m_canvases == Canvases::Small || canvasArea() > 4'000'000)))
            return text;
    }
    const int largestSide = m_canvases == Canvases::Small ? 320 : 2000;
    return QString::number(canvasField ? number(0, largestSide) : number(1, chance(0.2) ? 4 : 300));
}

QString RandomUser::enterSize()
{
    const int which = number(0, 5);
    auto *field = m_editor.control<QLineEdit>(sizeFieldNames[which]);
    const QString text = sizeText(which < 2);
    field->setText(text);
    // The arrows move the field's cursor and nothing else.
    QString arrows;
    if (chance(0.3)) {
        field->setFocus();
        for (int presses = number(1, 3); presses > 0; --presses) {
            const bool left = chance(0.5);
            m_editor.typeKey(left ? Qt::Key_Left : Qt::Key_Right);
            arrows += left ? QStringLiteral(" Left") : QStringLiteral(" Right");
        }
    }
    const bool yes = chance(0.75);
    m_editor.dialogs.questionAnswers.push_back(yes);
    QTest::keyClick(field, chance(0.9) ? Qt::Key_Return : Qt::Key_Tab);
    return QStringLiteral("enter \"%1\"%2 in %3, answer %4")
        .arg(text, arrows, QLatin1StringView(sizeFieldNames[which]),
             yes ? QStringLiteral("Yes") : QStringLiteral("No"));
}

QString RandomUser::fill()
{
    if (canvasArea() > 4'000'000)
        return QStringLiteral("no fill on a huge canvas");
    if (chance(0.2))
        m_editor.dialogs.colourAnswers.emplace_back(std::nullopt);
    else
        m_editor.dialogs.colourAnswers.emplace_back(QColor(number(0, 255), number(0, 255), number(0, 255)));
    QTest::mouseClick(m_editor.control("htszinGomb"), Qt::LeftButton);
    return QStringLiteral("fill");
}

QString RandomUser::save()
{
    const CellGrid &cells = m_editor.map().cellValues();
    if (canvasArea() > 4'000'000 || qint64(cells.columns()) * cells.rows() > 1'000'000)
        return QStringLiteral("no save of a huge map");
    static const QStringList endings = {QStringLiteral(".bmp"), QString(), QStringLiteral(".png"),
                                        QStringLiteral(".xyz")};
    const QString picture = m_dir.filePath(QStringLiteral("map") + endings[number(0, 3)]);
    m_editor.dialogs.saveAnswers.push_back(chance(0.1) ? std::nullopt : std::optional<QString>(picture));
    m_editor.dialogs.questionAnswers.push_back(chance(0.7));
    m_editor.dialogs.saveAnswers.emplace_back(m_dir.filePath(QStringLiteral("map.txt")));
    // The files of an earlier save go, so that those found afterwards are this one's.
    QDir dir(m_dir.path());
    for (const QString &file : savedFiles())
        dir.remove(file);
    QTest::mouseClick(m_editor.control("mentesGomb"), Qt::LeftButton);
    takeSavedFiles(contentOf(m_editor.map()));
    return QStringLiteral("save as %1").arg(QFileInfo(picture).fileName());
}

// Saves the map, gives the canvas or the grid a new size, which sets every
// cell to 0, and another one over those zeros, then saves again with Ctrl+S:
// the files then hold the map as it is, so that it opens again with its cells.
QString RandomUser::resizeAndQuickSave()
{
    QDir dir(m_dir.path());
    for (const QString &file : savedFiles())
        dir.remove(file);
    const QString picture = m_dir.filePath(QStringLiteral("map.bmp"));
    const QString cells = m_dir.filePath(QStringLiteral("map.txt"));
    const auto newSize = [this] {
        const int which = chance(0.5) ? number(0, 1) : number(4, 5);
        auto *field = m_editor.control<QLineEdit>(sizeFieldNames[which]);
        const QString text =
            QString::number(which < 2 ? number(1, m_canvases == Canvases::Small ? 320 : 1000) : number(1, 200));
        field->setText(text);
        m_editor.dialogs.questionAnswers.push_back(true);
        QTest::keyClick(field, Qt::Key_Return);
        return QStringLiteral("%1 in %2").arg(text, QLatin1StringView(sizeFieldNames[which]));
    };
    const CellGrid &grid = m_editor.map().cellValues();
    if (canvasArea() > 4'000'000 || qint64(grid.columns()) * grid.rows() > 1'000'000)
        return QStringLiteral("no resize and save of a huge map");
    const QString first = newSize();
    m_editor.dialogs.saveAnswers = {picture, cells};
    m_editor.dialogs.questionAnswers.push_back(true);
    QTest::mouseClick(m_editor.control("mentesGomb"), Qt::LeftButton);
    takeSavedFiles(contentOf(m_editor.map()));
    const QString second = newSize();
    m_editor.activate();
    if (auto *field = qobject_cast<QLineEdit *>(QApplication::focusWidget()))
        field->clearFocus();
    m_editor.typeKey(Qt::Key_S, Qt::ControlModifier);
    QString done = QStringLiteral("enter %1, save, enter %2 over zero cells, Ctrl+S").arg(first, second);
    if (!m_editor.dialogs.errors().isEmpty())
        return done + QStringLiteral(", refused");
    const TerrainMap &map = m_editor.map();
    const QImage written(picture);
    const CellValueReader::Result read = CellValueReader::load(cells, written.size(), map.gridSize());
    const auto *readCells = std::get_if<ReadCellValues>(&read);
    // A picture with no pixels cannot be read back, nor opened as a map.
    if (!map.canvasSize().isEmpty()) {
        if (written.size() != map.canvasSize())
            fail(QStringLiteral("%1 left a picture of %2").arg(done, textOf(written.size())));
        else if (!readCells)
            fail(QStringLiteral("%1 left a cell file that does not open with its picture: %2")
                     .arg(done, std::get<CellValueFileError>(read).message(1)));
        else if (readCells->cells != map.cellValues())
            fail(QStringLiteral("%1 left other cell values than the map's").arg(done));
    }
    if (m_editor.history().pictureUnsaved() || m_editor.history().cellsUnsaved())
        fail(QStringLiteral("%1 left the map unsaved").arg(done));
    m_savedPicture = map.picture();
    m_savedCanvas = map.canvasSize();
    m_savedCells = map.cellValues();
    m_pictureWritten = true;
    m_cellsWritten = true;
    return done;
}

// A quick tap of Ctrl+O or Ctrl+S whose dialog opens before Ctrl comes up:
// the window never hears of the release, and only the next pointer event
// tells what the keyboard holds. A stamp without Ctrl then snaps to the tile
// size, as always.
QString RandomUser::tapShortcutThenStamp()
{
    const MapHistory &history = m_editor.history();
    const bool unsaved = history.pictureUnsaved() || history.cellsUnsaved();
    // Ctrl+S only where it writes nothing: with nothing unsaved it only asks
    // for a file when it has none, which is cancelled.
    const bool open = unsaved || chance(0.5);
    if (open) {
        if (unsaved)
            m_editor.dialogs.choiceAnswers.push_back(Answer::Cancel);
        m_editor.dialogs.openAnswers.emplace_back(std::nullopt);
    }
    m_editor.dialogs.saveAnswers.emplace_back(std::nullopt);
    m_editor.activate();
    if (auto *field = qobject_cast<QLineEdit *>(QApplication::focusWidget()))
        field->clearFocus();
    QWindow *window = m_editor.window->windowHandle();
    const Qt::Key key = open ? Qt::Key_O : Qt::Key_S;
    QTest::simulateEvent(window, true, Qt::Key_Control, Qt::ControlModifier, QString(), false);
    QTest::simulateEvent(window, true, key, Qt::ControlModifier, QString(), false);
    QTest::simulateEvent(window, false, key, Qt::ControlModifier, QString(), false);
    QString done = QStringLiteral("tap %1 with the release of Ctrl lost").arg(open ? u"Ctrl+O" : u"Ctrl+S");
    const EditorState &state = m_editor.state();
    auto *canvas = static_cast<CanvasView *>(m_editor.control("terepVaszon"));
    const QPoint at = pointAround(canvas->size(), 0);
    QTest::mouseMove(window, canvas->mapTo(m_editor.window.get(), at));
    if (!state.picked.tileSelected() || state.grid.gridVisible()
        || qint64(state.sizes.tileWidth) * state.sizes.tileHeight > 1'000'000)
        return done;
    TerrainMap expected;
    expected.replaceMap(m_editor.map().canvasSize(), m_editor.map().picture().copy(), m_editor.map().gridSize(),
                        m_editor.map().cellValues());
    const TileBitmap &tile = *state.picked.tileBitmap();
    const std::optional<QPoint> corner =
        snapStampPoint(viewToMap(at, canvas->zoom()), QSize(state.sizes.tileWidth, state.sizes.tileHeight), false);
    if (corner)
        expected.stampTiles(tile.pixels, {*corner},
                            tile.transparent ? std::optional(tile.transparentColor) : std::nullopt);
    EditorWindow::releaseAt(canvas, Qt::LeftButton, at);
    done += QStringLiteral(", then a stamp at %1,%2").arg(at.x()).arg(at.y());
    if (m_editor.map().picture() != expected.picture())
        fail(QStringLiteral("%1 did not land snapped at %2,%3")
                 .arg(done)
                 .arg(corner ? corner->x() : -1)
                 .arg(corner ? corner->y() : -1));
    return done;
}

QStringList RandomUser::savedFiles() const
{
    return QDir(m_dir.path()).entryList({QStringLiteral("map"), QStringLiteral("map.*")}, QDir::Files);
}

// A picture or cell-value file written holds written, the map as it was
// saved, which counts as saved from then on while the map is still that.
void RandomUser::takeSavedFiles(const MapContent &written)
{
    const QDir dir(m_dir.path());
    const MapHistory &history = m_editor.history();
    const bool stillWritten = differenceBetween(contentOf(m_editor.map()), written).isEmpty();
    QStringList pictures = savedFiles();
    const bool cellsWritten = pictures.removeAll(QStringLiteral("map.txt")) > 0;
    if (pictures.size() > 1) {
        fail(QStringLiteral("one save left the pictures %1").arg(pictures.join(u',')));
        return;
    }
    if (!pictures.isEmpty()) {
        const QImage file(dir.filePath(pictures.constFirst()));
        if (file.convertToFormat(written.picture.format()) != written.picture)
            fail(QStringLiteral("the picture written is not the map's"));
        else if (stillWritten && history.pictureUnsaved())
            fail(QStringLiteral("the picture written counts as unsaved"));
        m_savedPicture = written.picture;
        m_savedCanvas = written.canvas;
        m_pictureWritten = true;
    }
    if (cellsWritten) {
        const CellValueReader::Result read =
            CellValueReader::load(dir.filePath(QStringLiteral("map.txt")), written.canvas, written.grid);
        const auto *cells = std::get_if<ReadCellValues>(&read);
        if (!cells || cells->cells != written.cells)
            fail(QStringLiteral("the cell values written are not the map's"));
        else if (stillWritten && history.cellsUnsaved())
            fail(QStringLiteral("the cell values written count as unsaved"));
        m_savedCells = written.cells;
        m_cellsWritten = true;
    }
}

// A picture to open as the map: a copy of one saved before, a small new one,
// or now and then one that cannot be read.
QString RandomUser::pictureToOpen()
{
    const QString name = QStringLiteral("open%1").arg(++m_files);
    // A copy keeps the extension, which tells the file's format.
    const QStringList pictures = QDir(m_dir.path()).entryList({QStringLiteral("map.bmp"), QStringLiteral("map.png")});
    if (!pictures.isEmpty() && chance(0.5)) {
        QString path = m_dir.filePath(name + u'.' + QFileInfo(pictures.constFirst()).suffix());
        writeFile(path, contentsOf(m_dir.filePath(pictures.constFirst())));
        return path;
    }
    if (chance(0.1)) {
        QString path = m_dir.filePath(name + QStringLiteral(".bmp"));
        writeFile(path, QByteArray("BM not really a picture"));
        return path;
    }
    const QSize size(number(1, 120), number(1, 120));
    return chance(0.5) ? writePicture(m_dir, name + QStringLiteral(".bmp"), size, "bmp")
                       : writePicture(m_dir, name + QStringLiteral(".png"), size);
}

// A cell-value file to read: a copy of the one saved last, one that no canvas
// takes, or none when the dialog is cancelled.
std::optional<QString> RandomUser::cellFileToRead()
{
    QString path = m_dir.filePath(QStringLiteral("cells%1.txt").arg(++m_files));
    const QString saved = m_dir.filePath(QStringLiteral("map.txt"));
    const int roll = number(0, 9);
    if (roll < 2)
        return std::nullopt;
    if (roll < 7 && QFile::exists(saved)) {
        writeFile(path, contentsOf(saved));
        return path;
    }
    static const QList<QByteArray> malformed = {QByteArray("1\r\n1\r\n(1,2),\r\n(3,x)"), QByteArray(),
                                                QByteArray("not cell values"), QByteArray("0\r\n0\r\n(256)")};
    writeFile(path, malformed[number(0, int(malformed.size()) - 1)]);
    return path;
}

// Opens a picture as the map with Ctrl+O or by dropping it onto the canvas,
// answering every question at random. A completed open gives exactly the
// file's pixels and the chosen cells, counted as saved; anything refused or
// cancelled leaves the map, its history and the fields as they were.
QString RandomUser::openMap(bool dropped)
{
    if (canvasArea() > 4'000'000)
        return QStringLiteral("no open over a huge canvas");
    const TerrainMap &map = m_editor.map();
    const MapHistory &history = m_editor.history();
    ScriptedDialogs &dialogs = m_editor.dialogs;
    QStringList answers;
    const QString picture = pictureToOpen();
    const QSize grid = map.gridSize();

    bool goesOn = true;
    bool saves = false;
    if (history.pictureUnsaved() || history.cellsUnsaved()) {
        const int roll = number(0, 3);
        const Answer answer = roll == 0 ? Answer::Yes : roll == 3 ? Answer::Cancel : Answer::No;
        dialogs.choiceAnswers.push_back(answer);
        answers.append(answer == Answer::Yes      ? QStringLiteral("save first")
                           : answer == Answer::No ? QStringLiteral("do not save")
                                                  : QStringLiteral("Cancel"));
        goesOn = answer != Answer::Cancel;
        if (answer == Answer::Yes) {
            saves = true;
            const bool cancelled = chance(0.2);
            dialogs.saveAnswers.push_back(
                cancelled ? std::nullopt : std::optional<QString>(m_dir.filePath(QStringLiteral("map.bmp"))));
            dialogs.questionAnswers.push_back(chance(0.5));
            dialogs.saveAnswers.emplace_back(m_dir.filePath(QStringLiteral("map.txt")));
            goesOn = !cancelled;
            if (cancelled)
                answers.append(QStringLiteral("cancel the save"));
        }
    }
    if (!dropped) {
        const bool cancelled = chance(0.15);
        dialogs.openAnswers.push_back(cancelled ? std::nullopt : std::optional<QString>(picture));
        if (cancelled) {
            answers.append(QStringLiteral("cancel the open dialog"));
            goesOn = false;
        }
    }
    const QImage file(picture, QFileInfo(picture).suffix().toLatin1().constData());
    const bool readable = !file.isNull();
    const bool withCells = chance(0.5);
    dialogs.questionAnswers.push_back(withCells);
    std::optional<QString> cellFile;
    ReadCellValues cells{CellGrid::zeroed(file.width(), file.height(), grid.width(), grid.height()), grid};
    bool cellsReadable = true;
    if (withCells) {
        cellFile = cellFileToRead();
        dialogs.openAnswers.push_back(cellFile);
        if (cellFile) {
            CellValueReader::Result read = CellValueReader::load(*cellFile, file.size(), grid);
            cellsReadable = readable && std::holds_alternative<ReadCellValues>(read);
            if (cellsReadable)
                cells = std::get<ReadCellValues>(std::move(read));
        }
        answers.append(cellFile ? QStringLiteral("cells from %1").arg(QFileInfo(*cellFile).fileName())
                                : QStringLiteral("cancel the cells' dialog"));
    }
    const bool opens = goesOn && readable && cellsReadable;
    const bool refused = goesOn && !opens;

    const MapContent before = contentOf(map);
    QStringList expectedFields = sizeFieldTexts();
    const bool couldUndo = history.canUndo();
    const bool couldRedo = history.canRedo();
    if (saves) {
        QDir dir(m_dir.path());
        for (const QString &saved : savedFiles())
            dir.remove(saved);
    }
    if (dropped)
        dropFiles(m_editor.control<QScrollArea>("tvScrBox")->viewport(), {picture});
    else
        m_editor.typeKey(Qt::Key_O, Qt::ControlModifier);
    if (saves)
        takeSavedFiles(before);

    answers.append(opens         ? QStringLiteral("opened")
                       : refused ? QStringLiteral("refused")
                                 : QStringLiteral("not opened"));
    QString done =
        QStringLiteral("%1 %2 (%3), %4")
            .arg(dropped ? QStringLiteral("drop onto the canvas") : QStringLiteral("Ctrl+O to open"),
                 QFileInfo(picture).fileName(), readable ? textOf(file.size()) : QStringLiteral("unreadable"),
                 answers.join(QStringLiteral(", ")));
    // Errors, and the refusals shown as plain messages.
    const QStringList reported = dialogs.errors() + dialogs.messages();
    if (reported.isEmpty() == refused) {
        fail(QStringLiteral("%1 %2").arg(
            done, refused ? QStringLiteral("reported nothing") : QStringLiteral("reported: ") + reported.join(u' ')));
        return done;
    }
    if (!opens) {
        if (const QString changed = differenceBetween(contentOf(map), before); !changed.isEmpty())
            fail(QStringLiteral("an open that did not happen changed the map: %1").arg(changed));
        else if (sizeFieldTexts() != expectedFields)
            fail(QStringLiteral("an open that did not happen changed the size fields"));
        else if (history.canUndo() != couldUndo || history.canRedo() != couldRedo)
            fail(QStringLiteral("an open that did not happen changed the history"));
        return done;
    }
    const MapContent expected{file.convertToFormat(QImage::Format_RGB888), cells.cells, file.size(), cells.cellSize};
    if (map.picture().format() != QImage::Format_RGB888)
        fail(QStringLiteral("the opened map's picture is not of 24 bits"));
    else if (const QString differs = differenceBetween(contentOf(map), expected); !differs.isEmpty())
        fail(QStringLiteral("the opened map has %1").arg(differs));
    if (before.canvas != expected.canvas) {
        expectedFields[0] = QString::number(expected.canvas.width());
        expectedFields[1] = QString::number(expected.canvas.height());
    }
    if (before.grid != expected.grid) {
        expectedFields[4] = QString::number(expected.grid.width());
        expectedFields[5] = QString::number(expected.grid.height());
    }
    if (sizeFieldTexts() != expectedFields)
        fail(QStringLiteral("after the open the size fields show %1, not %2")
                 .arg(sizeFieldTexts().join(u','), expectedFields.join(u',')));
    if (history.pictureUnsaved() || history.cellsUnsaved())
        fail(QStringLiteral("the opened map counts as unsaved"));
    // A map opened over the same one is no step.
    if (differenceBetween(before, expected).isEmpty() ? history.canUndo() != couldUndo || history.canRedo() != couldRedo
                                                      : !history.canUndo() || history.canRedo())
        fail(QStringLiteral("the open is not the last step of the history"));
    if (m_editor.state().picked.tileSelected())
        fail(QStringLiteral("a tile is still picked after the open"));
    m_savedPicture = map.picture();
    m_savedCanvas = map.canvasSize();
    m_savedCells = map.cellValues();
    m_pictureWritten = true;
    m_cellsWritten = true;
    return done;
}

// A drag of the local files at paths into target's middle, and the drop,
// handled to the end as the window system delivers them.
void RandomUser::dropFiles(QWidget *target, const QStringList &paths)
{
    QList<QUrl> urls;
    for (const QString &path : paths)
        urls.append(QUrl::fromLocalFile(path));
    QMimeData data;
    data.setUrls(urls);
    const QPoint at = pointAround(target->size(), 0);
    const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
    QDragEnterEvent enter(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    QDragMoveEvent move(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &move);
    QDropEvent dropped(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &dropped);
    if (!enter.isAccepted() || !move.isAccepted() || !dropped.isAccepted())
        fail(QStringLiteral("a drop of local files was refused"));
    // The files are taken once the drop event has returned.
    QCoreApplication::sendPostedEvents();
}

// Pictures dropped onto the column are added after the others, those that
// cannot be read left out; the map stays as it is.
QString RandomUser::dropOnColumn()
{
    const EditorState &state = m_editor.state();
    QStringList files;
    int readable = 0;
    for (int count = number(1, 3); count > 0; --count) {
        const QString name = QStringLiteral("drop%1").arg(++m_files);
        if (chance(0.15)) {
            files.append(m_dir.filePath(name + QStringLiteral(".png")));
            writeFile(files.constLast(), QByteArray("\x89PNG not really"));
        } else {
            files.append(writePicture(m_dir, name + QStringLiteral(".png"), QSize(number(1, 160), number(1, 160))));
            ++readable;
        }
    }
    const int expected = std::min(state.sources.imageCount() + readable, 255);
    const MapContent before = contentOf(m_editor.map());
    dropFiles(m_editor.control<QScrollArea>("forrascsempelista")->viewport(), files);
    if (state.sources.imageCount() != expected)
        fail(QStringLiteral("the column holds %1 pictures, not %2").arg(state.sources.imageCount()).arg(expected));
    else if (state.picked.tileSelected())
        fail(QStringLiteral("a tile is still picked after pictures were dropped"));
    else if (const QString changed = differenceBetween(contentOf(m_editor.map()), before); !changed.isEmpty())
        fail(QStringLiteral("pictures dropped onto the column changed the map: %1").arg(changed));
    return QStringLiteral("drop %1 pictures onto the column, %2 readable").arg(files.size()).arg(readable);
}

// A picture dropped onto the canvas opens as the map; a cell-value file gives
// the canvas its cells alone, counted as saved; two files are refused.
QString RandomUser::dropOnCanvas()
{
    const int roll = number(0, 9);
    if (roll < 5)
        return openMap(true);
    const TerrainMap &map = m_editor.map();
    const MapHistory &history = m_editor.history();
    QWidget *target = m_editor.control<QScrollArea>("tvScrBox")->viewport();
    const MapContent before = contentOf(map);
    const QStringList fieldsBefore = sizeFieldTexts();
    const bool couldUndo = history.canUndo();
    std::optional<QString> cellFile;
    while (!cellFile)
        cellFile = cellFileToRead();
    if (roll == 9) {
        dropFiles(target, {pictureToOpen(), *cellFile});
        if (m_editor.dialogs.messages().isEmpty())
            fail(QStringLiteral("two files dropped onto the canvas were not refused"));
        else if (!differenceBetween(contentOf(map), before).isEmpty() || sizeFieldTexts() != fieldsBefore)
            fail(QStringLiteral("two files dropped onto the canvas changed the map or the fields"));
        return QStringLiteral("drop two files onto the canvas");
    }
    CellValueReader::Result read = CellValueReader::load(*cellFile, before.canvas, before.grid);
    dropFiles(target, {*cellFile});
    QString done = QStringLiteral("drop %1 onto the canvas").arg(QFileInfo(*cellFile).fileName());
    const auto *cells = std::get_if<ReadCellValues>(&read);
    const QStringList reported = m_editor.dialogs.errors() + m_editor.dialogs.messages();
    if (reported.isEmpty() != (cells != nullptr)) {
        fail(QStringLiteral("%1 %2").arg(
            done, cells ? QStringLiteral("reported: ") + reported.join(u' ') : QStringLiteral("reported nothing")));
        return done;
    }
    if (!cells) {
        if (!differenceBetween(contentOf(map), before).isEmpty() || sizeFieldTexts() != fieldsBefore
            || history.canUndo() != couldUndo)
            fail(QStringLiteral("a refused cell-value file changed the map, the fields or the history"));
        return done;
    }
    QStringList expectedFields = fieldsBefore;
    if (cells->cellSize != before.grid) {
        expectedFields[4] = QString::number(cells->cellSize.width());
        expectedFields[5] = QString::number(cells->cellSize.height());
    }
    const MapContent expected{before.picture, cells->cells, before.canvas, cells->cellSize};
    if (const QString differs = differenceBetween(contentOf(map), expected); !differs.isEmpty())
        fail(QStringLiteral("the map with the dropped cell values has %1").arg(differs));
    else if (sizeFieldTexts() != expectedFields)
        fail(QStringLiteral("after the dropped cell values the size fields show %1, not %2")
                 .arg(sizeFieldTexts().join(u','), expectedFields.join(u',')));
    else if (history.cellsUnsaved())
        fail(QStringLiteral("the dropped cell values count as unsaved"));
    // The same cells again are no step.
    else if (expected.grid == before.grid && expected.cells == before.cells ? history.canUndo() != couldUndo
                                                                            : !history.canUndo() || history.canRedo())
        fail(QStringLiteral("the dropped cell values are not the last step of the history"));
    m_savedCells = map.cellValues();
    m_cellsWritten = true;
    return done;
}

QStringList RandomUser::sizeFieldTexts() const
{
    QStringList texts;
    for (const char *name : sizeFieldNames)
        texts.append(m_editor.control<QLineEdit>(name)->text());
    return texts;
}

QString RandomUser::pressHistoryKey(const HistoryKey &key)
{
    const MapHistory &history = m_editor.history();
    const bool hasStep = key.undoes ? history.canUndo() : history.canRedo();
    const MapContent before = contentOf(m_editor.map());
    const OutsideHistory outside = outsideHistory(m_editor.state());
    QStringList expectedFields = sizeFieldTexts();
    m_editor.typeKey(key.key, key.modifiers);

    const MapContent after = contentOf(m_editor.map());
    const QString name = QLatin1StringView(key.name);
    if (!hasStep && !differenceBetween(after, before).isEmpty())
        return QStringLiteral("%1 with no step to take changed the map").arg(name);
    if (hasStep && !(key.undoes ? history.canRedo() : history.canUndo()))
        return QStringLiteral("%1 took no step").arg(name);
    if (outsideHistory(m_editor.state()) != outside)
        return QStringLiteral("%1 changed the tile, the pictures, the language or the grid's display").arg(name);
    // The fields of a size the step changed show the map's size; the others keep their text.
    if (after.canvas != before.canvas) {
        expectedFields[0] = QString::number(after.canvas.width());
        expectedFields[1] = QString::number(after.canvas.height());
    }
    if (after.grid != before.grid) {
        expectedFields[4] = QString::number(after.grid.width());
        expectedFields[5] = QString::number(after.grid.height());
    }
    if (sizeFieldTexts() != expectedFields)
        return QStringLiteral("after %1 the size fields show %2, not %3")
            .arg(name, sizeFieldTexts().join(u','), expectedFields.join(u','));
    return brokenInvariant();
}

QString RandomUser::undoOrRedo()
{
    const HistoryKey &key = chance(0.6) ? undoKey : redoKeys[number(0, 1)];
    if (textFieldsTake(key) && textFieldsTake(undoKey) && chance(0.25))
        return pressInTextField(key);
    // The keys go to the window, not to a field typed in before, which gets
    // the focus back with the window.
    m_editor.activate();
    if (auto *field = qobject_cast<QLineEdit *>(QApplication::focusWidget()))
        field->clearFocus();
    const int presses = number(1, 4);
    for (int press = 0; press < presses && m_fault.isEmpty(); ++press)
        fail(pressHistoryKey(key));
    return QStringLiteral("press %1 %2 times").arg(QLatin1StringView(key.name)).arg(presses);
}

// In a focused size field the keys are the field's own: they take its typing
// back and do it again, and the map stays as it is.
QString RandomUser::pressInTextField(const HistoryKey &key)
{
    const char *fieldName = sizeFieldNames[number(0, 5)];
    const QLatin1StringView name(fieldName);
    const QLatin1StringView keyName(key.name);
    auto *field = m_editor.control<QLineEdit>(fieldName);
    // The click gives the field the focus and puts its cursor anywhere in the text.
    QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(number(1, field->width() - 2), field->height() / 2));
    const QString before = field->text();
    const QString typed = QString::number(number(0, 99));
    for (const QChar digit : typed)
        m_editor.typeKey(Qt::Key(Qt::Key_0 + digit.digitValue()));
    const QString typedText = field->text();
    const MapHistory &history = m_editor.history();
    const MapContent map = contentOf(m_editor.map());
    const bool couldUndo = history.canUndo();
    const bool couldRedo = history.canRedo();

    // How much a field takes back at once is Qt's to decide; it takes back
    // at least the typing, and does again what it took back.
    m_editor.typeKey(undoKey.key, undoKey.modifiers);
    const QString undone = field->text();
    if (typedText != before && undone == typedText)
        fail(QStringLiteral("Ctrl+Z in %1 left the typing there").arg(name));
    if (!key.undoes) {
        m_editor.typeKey(key.key, key.modifiers);
        if (undone != typedText && field->text() != typedText)
            fail(QStringLiteral("%1 in %2 did not do the typing again").arg(keyName, name));
    }
    const QString changed = differenceBetween(contentOf(m_editor.map()), map);
    if (!changed.isEmpty() || history.canUndo() != couldUndo || history.canRedo() != couldRedo)
        fail(QStringLiteral("the keys in %1 took a step of the map's history: %2").arg(name, changed));
    return QStringLiteral("type %1 in %2, then %3 there")
        .arg(typed, name, key.undoes ? QStringLiteral("Ctrl+Z") : QStringLiteral("Ctrl+Z and ") + keyName);
}

// Zooms with the keys, whatever has the focus, or with Ctrl and the wheel
// over the canvas box; the map and its history stay as they were.
QString RandomUser::zoom()
{
    const MapContent before = contentOf(m_editor.map());
    const bool couldUndo = m_editor.history().canUndo();
    QString done;
    const int roll = number(0, 5);
    if (roll < 5) {
        static const Qt::Key keys[] = {Qt::Key_Equal, Qt::Key_Minus, Qt::Key_Minus, Qt::Key_0, Qt::Key_Slash};
        static const char *const names[] = {"Ctrl+=", "Ctrl+-", "Ctrl+-", "Ctrl+0", "Ctrl+/"};
        m_editor.typeKey(keys[roll], Qt::ControlModifier);
        done = QString::fromLatin1(names[roll]);
    } else {
        QWidget *viewport = m_editor.control<QScrollArea>("tvScrBox")->viewport();
        const QPoint at = pointAround(viewport->size(), 0);
        const int notches = number(-2, 2);
        QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, notches * 120), Qt::NoButton,
                          Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &wheel);
        done = QStringLiteral("Ctrl and %1 wheel notches at %2,%3").arg(notches).arg(at.x()).arg(at.y());
    }
    if (const QString changed = differenceBetween(contentOf(m_editor.map()), before); !changed.isEmpty())
        fail(QStringLiteral("zooming changed the map: %1").arg(changed));
    if (m_editor.history().canUndo() != couldUndo)
        fail(QStringLiteral("zooming changed the history"));
    return done;
}

// Closing with changes not saved asks first; Cancel, or Yes and then no file
// name, keeps the window open and the map as it is.
QString RandomUser::tryToClose()
{
    const MapHistory &history = m_editor.history();
    if (!history.pictureUnsaved() && !history.cellsUnsaved())
        return QStringLiteral("no close of a saved map");
    ScriptedDialogs &dialogs = m_editor.dialogs;
    const bool yes = chance(0.5);
    dialogs.choiceAnswers.push_back(yes ? Answer::Yes : Answer::Cancel);
    QStringList expected = {QStringLiteral("choice")};
    if (yes) {
        dialogs.saveAnswers.emplace_back(std::nullopt);
        expected.append(QStringLiteral("save"));
    }
    const MapContent before = contentOf(m_editor.map());
    m_editor.window->close();
    if (!m_editor.window->isVisible())
        fail(QStringLiteral("the window closed"));
    else if (dialogs.kinds() != expected)
        fail(QStringLiteral("closing showed %1, not %2").arg(dialogs.kinds().join(u','), expected.join(u',')));
    else if (const QString changed = differenceBetween(contentOf(m_editor.map()), before); !changed.isEmpty())
        fail(QStringLiteral("closing changed the map: %1").arg(changed));
    return yes ? QStringLiteral("close, answer Yes and cancel the save") : QStringLiteral("close, answer Cancel");
}

QString RandomUser::act()
{
    QString done;
    // A picked tile moves only by the arrows of a nudge.
    const QPointer<QWidget> marker = m_editor.state().picked.selectionMarker();
    const QPoint corner(m_editor.state().picked.selectionX, m_editor.state().picked.selectionY);
    const int roll = number(0, 35);
    switch (roll) {
    case 0:
    case 1:
        done = addPicture();
        break;
    case 2:
    case 3:
    case 4:
    case 5:
        done = releaseOnPicture();
        break;
    case 6:
        done = pickColour();
        break;
    case 7:
        done = nudge();
        break;
    case 8:
    case 9:
    case 10:
    case 11:
        done = stamp();
        break;
    case 12:
        done = toggleGrid();
        break;
    case 13:
        QTest::mouseClick(m_editor.control("nyelvGomb"), Qt::LeftButton);
        done = QStringLiteral("switch the language");
        break;
    case 14:
    case 15:
    case 16:
        done = enterSize();
        break;
    case 17:
        done = fill();
        break;
    case 18:
    case 19:
        done = save();
        break;
    case 20:
    case 21:
    case 22:
        done = undoOrRedo();
        break;
    case 23:
        done = tryToClose();
        break;
    case 24:
    case 25:
        done = openMap(false);
        break;
    case 26:
        done = dropOnColumn();
        break;
    case 27:
    case 28:
        done = zoom();
        break;
    case 29:
        done = dropOnCanvas();
        break;
    case 34:
        done = resizeAndQuickSave();
        break;
    case 35:
        done = tapShortcutThenStamp();
        break;
    default:
        done = drag();
        break;
    }
    // Whatever a dialog did not ask for is not carried over to the next action.
    if (roll != 7 && marker && marker == m_editor.state().picked.selectionMarker()
        && corner != QPoint(m_editor.state().picked.selectionX, m_editor.state().picked.selectionY))
        fail(QStringLiteral("%1 moved the picked tile").arg(done));
    ScriptedDialogs &dialogs = m_editor.dialogs;
    dialogs.openAnswers.clear();
    dialogs.saveAnswers.clear();
    dialogs.colourAnswers.clear();
    dialogs.questionAnswers.clear();
    dialogs.choiceAnswers.clear();
    dialogs.inputReplies.clear();
    dialogs.shown.clear();
    dialogs.unexpected.clear();
    return done;
}

QString RandomUser::undoAndRedoEverything()
{
    const MapHistory &history = m_editor.history();
    const auto flags = [&history] {
        return std::array{history.canUndo(), history.canRedo(), history.pictureUnsaved(), history.cellsUnsaved()};
    };
    const MapContent before = contentOf(m_editor.map());
    const auto flagsBefore = flags();
    const auto differenceFromBefore = [&] {
        const QString differs = differenceBetween(contentOf(m_editor.map()), before);
        return differs.isEmpty() && flags() != flagsBefore ? QStringLiteral("other undo, redo or unsaved flags")
                                                           : differs;
    };
    // Presses the undo key, or the two redo keys in turn, count times; empty
    // when each press took its step as it should.
    const auto press = [this](bool undoes, int count, const QString &what) {
        for (int step = 0; step < count; ++step) {
            if (const QString fault = pressHistoryKey(undoes ? undoKey : redoKeys[step % 2]); !fault.isEmpty())
                return QStringLiteral("%1, step %2 of %3: %4").arg(what).arg(step + 1).arg(count).arg(fault);
        }
        return QString();
    };
    // The keys go to the window; a text field typed in before has the focus back afterwards.
    m_editor.activate();
    const QPointer<QWidget> focused = QApplication::focusWidget();
    if (auto *field = qobject_cast<QLineEdit *>(focused.data()))
        field->clearFocus();

    int undone = 0;
    for (; history.canUndo(); ++undone) {
        if (const QString fault = pressHistoryKey(undoKey); !fault.isEmpty())
            return QStringLiteral("taking step %1 back: %2").arg(undone + 1).arg(fault);
    }
    if (const QString differs = differenceBetween(contentOf(m_editor.map()), m_start); !differs.isEmpty())
        return QStringLiteral("with all %1 steps taken back the map has %2, not what it started with "
                              "(the history holds %3 of at most %4 bytes)")
            .arg(undone)
            .arg(differs)
            .arg(history.byteSize())
            .arg(history.byteCap());
    // The map the editor started with counts as saved until something is written or opened.
    if ((!m_pictureWritten && history.pictureUnsaved()) || (!m_cellsWritten && history.cellsUnsaved()))
        return QStringLiteral("with all %1 steps taken back, what was never saved counts as unsaved").arg(undone);

    if (QString fault = press(false, undone, QStringLiteral("doing them again")); !fault.isEmpty())
        return fault;
    if (const QString differs = differenceFromBefore(); !differs.isEmpty())
        return QStringLiteral("with all %1 steps done again the map has %2").arg(undone).arg(differs);

    int redone = 0;
    for (; history.canRedo(); ++redone) {
        if (const QString fault = pressHistoryKey(redoKeys[redone % 2]); !fault.isEmpty())
            return QStringLiteral("doing again step %1 of those taken back before: %2").arg(redone + 1).arg(fault);
    }
    if (QString fault = press(true, redone, QStringLiteral("taking those back again")); !fault.isEmpty())
        return fault;
    if (const QString differs = differenceFromBefore(); !differs.isEmpty())
        return QStringLiteral("with the %1 steps taken back before done and taken back again the map has %2")
            .arg(redone)
            .arg(differs);
    if (!m_editor.dialogs.shown.empty())
        return QStringLiteral("the keys showed %1").arg(m_editor.dialogs.kinds().join(u','));
    if (focused)
        focused->setFocus();
    return {};
}

QString RandomUser::brokenInvariant() const
{
    if (!m_fault.isEmpty())
        return m_fault;
    const EditorState &state = m_editor.state();
    const TerrainMap &map = m_editor.map();
    const MapHistory &history = m_editor.history();
    const QWidget *canvas = m_editor.control("terepVaszon");
    const QWidget *column = m_editor.control("forrascsempelistaContents");
    const QWidget *canvasBox = m_editor.control("tvScrBoxContents");

    if (state.picked.tileSelected() != (state.picked.tileBitmap() && state.picked.selectionMarker()))
        return QStringLiteral("tileSelected does not match the tile and the marker");
    if (state.grid.gridVisible() != (state.grid.gridOverlay() != nullptr))
        return QStringLiteral("gridVisible does not match the overlay");
    if (state.sources.sourceImages().size() != state.sources.imageCount()
        || state.sources.transparencyFlags().size() != state.sources.imageCount())
        return QStringLiteral("the picture lists are not imageCount long");
    if (state.window.languageIndex > 1)
        return QStringLiteral("languageIndex is neither 0 nor 1");
    if (state.picked.tileSelected() && state.picked.selectedImage >= state.sources.imageCount())
        return QStringLiteral("a tile is picked from a picture that is not there");
    if (state.picked.tileSelected()
        && state.picked.tileBitmap()->pixels.size() != QSize(state.sizes.tileWidth, state.sizes.tileHeight)
        && !state.picked.tileBitmap()->pixels.isNull())
        return QStringLiteral("the tile is not of the tile size");
    if (state.sources.loadingPicture)
        return QStringLiteral("a picture is still being loaded");
    if (map.gridWidth() == 0 || map.gridHeight() == 0)
        return QStringLiteral("a grid dimension is 0");
    const QSize canvasSize = map.canvasSize();
    if (map.cellValues().columns() != canvasSize.width() / map.gridWidth()
        || map.cellValues().rows() != canvasSize.height() / map.gridHeight())
        return QStringLiteral("the cells do not have the dimensions of the canvas and grid");
    const QImage &picture = map.picture();
    if (picture.isNull() ? canvasSize.width() > 0 && canvasSize.height() > 0 : picture.size() != canvasSize)
        return QStringLiteral("the canvas and its picture differ in size");
    if (canvas->size() != static_cast<const CanvasView *>(canvas)->zoom().viewSize(canvasSize))
        return QStringLiteral("the canvas control is not the canvas's size at its zoom");

    // Every control the state names is one of the live children, and back.
    const QList<Tcsempek *> images = column->findChildren<Tcsempek *>(Qt::FindDirectChildrenOnly);
    if (QSet<ImageControl *>(images.cbegin(), images.cend())
        != QSet<ImageControl *>(state.sources.sourceImages().cbegin(), state.sources.sourceImages().cend()))
        return QStringLiteral("the column's pictures are not the listed ones");
    const QList<Tmutatoteglalap *> markers = column->findChildren<Tmutatoteglalap *>(Qt::FindDirectChildrenOnly);
    if (markers.size() != (state.picked.tileSelected() ? 1 : 0)
        || (state.picked.tileSelected() && markers[0] != state.picked.selectionMarker()))
        return QStringLiteral("the marker in the column is not the state's");
    const QList<GridOverlay *> overlays = canvasBox->findChildren<GridOverlay *>(Qt::FindDirectChildrenOnly);
    if (overlays.size() != (state.grid.gridVisible() ? 1 : 0)
        || (state.grid.gridVisible() && overlays[0] != state.grid.gridOverlay()))
        return QStringLiteral("the overlay in the canvas box is not the state's");
    if (state.grid.gridVisible() && state.grid.gridOverlay()->geometry() != canvas->geometry())
        return QStringLiteral("the overlay does not cover the canvas exactly");

    // What counts as saved is what was last written.
    if (!history.pictureUnsaved() && (picture != m_savedPicture || map.canvasSize() != m_savedCanvas))
        return QStringLiteral("the picture counts as saved but is not the one last saved");
    // Cells that are all 0 hold no values to lose, however many there are.
    // The grid's columns and rows are in the file too, so zeros of other dimensions differ.
    if (!history.cellsUnsaved() && map.cellValues() != m_savedCells)
        return QStringLiteral("the cell values count as saved but are not the ones last saved");
    return {};
}

} // namespace

class TestRandomUse : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyInvariantHoldsAfterEveryAction_data();
    void everyInvariantHoldsAfterEveryAction();
    void everyInvariantHoldsWithRealDialogs_data();
    void everyInvariantHoldsWithRealDialogs();
    void everyChangeIsTakenBackAndDoneAgainExactly_data();
    void everyChangeIsTakenBackAndDoneAgainExactly();

private:
    struct Run
    {
        EditorWindow::DialogKind dialogs = EditorWindow::DialogKind::Scripted;
        const char *seedVariable = nullptr;
        const char *eventVariable = nullptr;
        int defaultEvents = 0;
        // After every action, all steps of the history are also taken back and
        // done again, on canvases kept small for it.
        bool wholeHistory = false;
    };
    // One row a seed, so that each seed has QtTest's watchdog to itself and a
    // long run of many seeds never adds up to its limit.
    static void addSeedRows(const char *seedVariable, const char *defaultSeeds);
    static void useRandomly(const Run &run);

    static constexpr const char *randomSeeds = "PLATKO_RANDOM_SEEDS";
    static constexpr const char *realDialogSeeds = "PLATKO_REAL_DIALOG_SEEDS";
    static constexpr const char *undoSeeds = "PLATKO_UNDO_SEEDS";
};

void TestRandomUse::addSeedRows(const char *seedVariable, const char *defaultSeeds)
{
    QTest::addColumn<int>("seed");
    const auto [firstSeed, lastSeed] = seedRange(seedVariable, QString::fromLatin1(defaultSeeds));
    for (int seed = firstSeed; seed <= lastSeed; ++seed)
        QTest::addRow("seed %d", seed) << seed;
}

void TestRandomUse::everyInvariantHoldsAfterEveryAction_data()
{
    addSeedRows(randomSeeds, "1-8");
}

void TestRandomUse::everyInvariantHoldsAfterEveryAction()
{
    useRandomly({.seedVariable = randomSeeds, .eventVariable = "PLATKO_RANDOM_EVENTS", .defaultEvents = 400});
}

void TestRandomUse::everyInvariantHoldsWithRealDialogs_data()
{
    addSeedRows(realDialogSeeds, "101-103");
}

// Qt's own dialogs, answered from a timer inside their event loops, so that
// every action may run nested event loops as it does for a person.
void TestRandomUse::everyInvariantHoldsWithRealDialogs()
{
    useRandomly({.dialogs = EditorWindow::DialogKind::Real,
                 .seedVariable = realDialogSeeds,
                 .eventVariable = "PLATKO_REAL_DIALOG_EVENTS",
                 .defaultEvents = 150});
}

void TestRandomUse::everyChangeIsTakenBackAndDoneAgainExactly_data()
{
    addSeedRows(undoSeeds, "201-203");
}

// Undoing everything gives the map the editor started with, and redoing it
// all the map before, byte for byte, after every action.
void TestRandomUse::everyChangeIsTakenBackAndDoneAgainExactly()
{
    useRandomly(
        {.seedVariable = undoSeeds, .eventVariable = "PLATKO_UNDO_EVENTS", .defaultEvents = 200, .wholeHistory = true});
}

void TestRandomUse::useRandomly(const Run &run)
{
    QFETCH(int, seed);
    const int events = eventsPerSeed(run.eventVariable, run.defaultEvents);
    const bool tracing = qEnvironmentVariableIntValue("PLATKO_RANDOM_TRACE") > 0;
    // Printed first, so that a run that crashes still names its seed.
    qInfo("seed %d (replay: %s=%d)", seed, run.seedVariable, seed);
    QTemporaryDir dir;
    EditorWindow editor(run.dialogs);
    std::unique_ptr<RealDialogDriver> driver;
    if (run.dialogs == EditorWindow::DialogKind::Real)
        driver = std::make_unique<RealDialogDriver>(editor.dialogs);
    RandomUser user(editor, dir, unsigned(seed), run.wholeHistory ? Canvases::Small : Canvases::AnySize);
    QStringList recent;
    for (int event = 0; event < events; ++event) {
        recent.append(user.act());
        if (tracing)
            qInfo("%d: %s; map %s", event, qPrintable(recent.constLast()), qPrintable(fingerprintOf(editor.map())));
        if (recent.size() > 12)
            recent.removeFirst();
        QString broken = user.brokenInvariant();
        if (broken.isEmpty() && run.wholeHistory)
            broken = user.undoAndRedoEverything();
        if (!broken.isEmpty()) {
            QFAIL(
                qPrintable(QStringLiteral("seed %1, event %2: %3\nlast actions:\n  %4\nreplay with %5=%1")
                               .arg(seed)
                               .arg(event)
                               .arg(broken, recent.join(QStringLiteral("\n  ")), QLatin1StringView(run.seedVariable))));
        }
    }
}

PLATKO_TEST_MAIN(TestRandomUse)
#include "tst_randomuse.moc"
