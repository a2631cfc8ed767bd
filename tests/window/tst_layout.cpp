#include "support/editorwindow.h"
#include "support/testmain.h"
#include "window/layout.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

class TestLayout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void workedExampleAt1920();
    // Qt Test pairs a slot with the slot of the same name ending in _data and runs it once for
    // each row that one adds, so the two names must be changed together.
    void rowBreaksBeforeTheFirstControlThatDoesNotFit_data();
    void rowBreaksBeforeTheFirstControlThatDoesNotFit();
    void newCaptionsKeepOrRedoTheLayout_data();
    void newCaptionsKeepOrRedoTheLayout();

    void windowOnCommonScreens_data();
    void windowOnCommonScreens();
    void largeFontFitsEveryCaption_data();
    void largeFontFitsEveryCaption();
    void newSystemFontLaysTheWindowOutAgain();
};

namespace {

// The window's controls at their design sizes, the label widths those of the Hungarian captions.
LayoutInput designSizes(int windowWidth, int windowHeight)
{
    // Only the window size varies between callers. The add button comes with a position because
    // the rows are measured from it, while the other controls bring just a size and get their
    // position from the layout.
    LayoutInput in;
    in.windowWidth = windowWidth;
    in.windowHeight = windowHeight;
    in.gombKepAd = QRect(5, 2, 115, 38);
    in.csszelFelirat = {118, 20};
    in.csszelErtek = {60, 28};
    in.csmagFelirat = {123, 20};
    in.csmagErtek = {70, 28};
    in.nyelvGomb = {94, 31};
    in.mentesGomb = {94, 31};
    in.racsmutatoGomb = {94, 31};
    in.kepszelFelirat = {103, 20};
    in.kepszelErtek = {60, 28};
    in.kepmagFelirat = {108, 20};
    in.kepmagErtek = {59, 28};
    in.htszinGomb = {94, 31};
    in.racsmFelirat = {100, 20};
    in.racsmErtek = {71, 28};
    in.racsszFelirat = {95, 20};
    in.racsszErtek = {100, 28};
    return in;
}

// Entry i must name the member that topRowControls[i] points to. The static_assert below compares
// only the lengths, so two swapped names would still compile and make the checks look at the wrong
// control.
const char *const topRowNames[] = {
    "csszelFelirat",  "csszelErtek",    "csmagFelirat",  "csmagErtek",    "nyelvGomb",   "mentesGomb",
    "racsmutatoGomb", "kepszelFelirat", "kepszelErtek",  "kepmagFelirat", "kepmagErtek", "htszinGomb",
    "racsmFelirat",   "racsmErtek",     "racsszFelirat", "racsszErtek",
};
static_assert(std::size(topRowNames) == topRowControls.size());

// Gives the control's place in the top row, or -1 for a name that is not in the table.
// checkAgainstTheRules turns that -1 into a failure before using it as an index.
int indexOf(const QByteArray &name)
{
    for (std::size_t i = 0; i < topRowControls.size(); ++i) {
        if (name == topRowNames[i])
            return int(i);
    }
    return -1;
}

// The first x coordinate past the rectangle. QRect::right() is one less, so a control at 5 with
// width 115 gives 120 here and 119 there; the gaps are counted from 120.
int rightEdge(const QRect &rect)
{
    return rect.left() + rect.width();
}

/// Checks a layout against the rules for the sizes it was made from: nothing
/// overlaps or leaves the window; before the control named firstOfRow2 (none
/// when empty) every control is where the one-row layout puts it, and that
/// control is one the one-row layout puts over another or past the window's
/// edge, or the label of such a field; from there on each control follows its
/// neighbour at the one-row layout's gap or begins a new row at the add
/// button's left edge, and every field stands on its label's row; the boxes
/// keep their widths and begin below the rows.
void checkAgainstTheRules(const WindowLayout &layout, const LayoutInput &in, const QByteArray &firstOfRow2)
{
    const QRect &add = in.gombKepAd;
    const QRect window(0, 0, in.windowWidth, in.windowHeight);
    QList<QRect> placed{add, layout.forrascsempelista, layout.tvScrBox};
    for (QRect WindowLayout::*control : topRowControls)
        placed.append(layout.*control);
    for (int i = 0; i < placed.size(); ++i) {
        QVERIFY2(window.contains(placed[i]), qPrintable(QStringLiteral("control %1 leaves the window").arg(i)));
        for (int j = 0; j < i; ++j)
            QVERIFY2(!placed[i].intersects(placed[j]),
                     qPrintable(QStringLiteral("controls %1 and %2 overlap").arg(j).arg(i)));
    }

    const WindowLayout oneRow = computeWindowLayout(in);
    const int first = firstOfRow2.isEmpty() ? int(topRowControls.size()) : indexOf(firstOfRow2);
    QVERIFY(first >= 0);
    for (int i = 0; i < first; ++i)
        QVERIFY2(layout.*topRowControls[i] == oneRow.*topRowControls[i], topRowNames[i]);
    if (!firstOfRow2.isEmpty()) {
        const auto misplaced = [&](int index) {
            const QRect control = oneRow.*topRowControls[index];
            bool overlaps = control.left() < 0 || rightEdge(control) > in.windowWidth || control.intersects(add);
            for (int i = 0; i < index; ++i)
                overlaps = overlaps || control.intersects(oneRow.*topRowControls[i]);
            return overlaps;
        };
        const bool labelOfMisplacedField =
            first + 1 < int(topRowControls.size()) && followsItsLabel[std::size_t(first) + 1] && misplaced(first + 1);
        QVERIFY2(misplaced(first) || labelOfMisplacedField,
                 "the second row begins with a control that would fit in the first");
    }
    for (std::size_t i = 0; i < topRowControls.size(); ++i) {
        if (followsItsLabel[i])
            QVERIFY2((layout.*topRowControls[i]).top() == (layout.*topRowControls[i - 1]).top(), topRowNames[i]);
    }

    int row = 0;
    for (int i = first; i < int(topRowControls.size()); ++i) {
        const QRect control = layout.*topRowControls[i];
        QCOMPARE(control.size(), (oneRow.*topRowControls[i]).size());
        if (control.left() == add.left()) {
            ++row;
        } else {
            QVERIFY2(i > first, topRowNames[i]);
            const int gap = (oneRow.*topRowControls[i]).left() - rightEdge(oneRow.*topRowControls[i - 1]);
            QVERIFY2(control.left() == rightEdge(layout.*topRowControls[i - 1]) + gap, topRowNames[i]);
        }
        QVERIFY2(control.top() == add.top() + row * add.height(), topRowNames[i]);
    }
    QCOMPARE(layout.topRows, row + 1);

    const int boxesTop = layout.topRows * add.height() + 8;
    QCOMPARE(layout.forrascsempelista, QRect(0, boxesTop, in.windowWidth / 2 + 4, in.windowHeight - boxesTop));
    QCOMPARE(
        layout.tvScrBox,
        QRect(in.windowWidth / 2 + 8, boxesTop, in.windowWidth - (in.windowWidth / 2 + 8), in.windowHeight - boxesTop));
    QCOMPARE(layout.terepVaszon, QRect(0, 0, 640, 480));
}

// The application's font at pointSize for as long as it lives.
class ApplicationFont
{
public:
    explicit ApplicationFont(int pointSize)
        : m_before(QApplication::font())
    {
        QFont font = m_before;
        font.setPointSize(pointSize);
        QApplication::setFont(font);
    }
    ApplicationFont(const ApplicationFont &) = delete;
    ApplicationFont &operator=(const ApplicationFont &) = delete;
    ~ApplicationFont() { QApplication::setFont(m_before); }

private:
    QFont m_before;
};

const char *const buttonNames[] = {"gombKepAd", "nyelvGomb", "mentesGomb", "racsmutatoGomb", "htszinGomb"};
const std::pair<const char *, const char *> labelledFields[] = {
    {"csszelFelirat", "csszelErtek"}, {"csmagFelirat", "csmagErtek"}, {"kepszelFelirat", "kepszelErtek"},
    {"kepmagFelirat", "kepmagErtek"}, {"racsmFelirat", "racsmErtek"}, {"racsszFelirat", "racsszErtek"},
};

/// Checks the window as shown: every button as large as its caption needs,
/// every label as wide as its caption, every field tall enough for its font
/// and wide enough for 65535, beside its label on one row; no control over
/// another or outside the window; the controls where the layout's rules put
/// them for those sizes.
void checkCaptionsFit(const EditorWindow &editor)
{
    const QWidget &window = *editor.window;
    for (const char *name : buttonNames) {
        const QWidget *button = editor.control(name);
        QVERIFY2(button->width() >= button->sizeHint().width(), name);
        QVERIFY2(button->height() >= button->sizeHint().height(), name);
    }
    for (const auto &[labelName, fieldName] : labelledFields) {
        const auto *label = editor.control<QLabel>(labelName);
        const auto *field = editor.control<QLineEdit>(fieldName);
        QCOMPARE(label->width(), label->sizeHint().width());
        QVERIFY2(field->height() >= field->sizeHint().height(), fieldName);
        QVERIFY2(field->width() > field->fontMetrics().horizontalAdvance(QStringLiteral("65535")), fieldName);
        QVERIFY2(field->y() == label->y() && field->x() > label->x() + label->width(), fieldName);
    }

    LayoutInput in;
    in.windowWidth = window.width();
    in.windowHeight = window.height();
    in.gombKepAd = editor.control("gombKepAd")->geometry();
    for (std::size_t i = 0; i < topRowControls.size(); ++i)
        in.*topRowSizes[i] = editor.control(topRowNames[i])->size();
    const WindowLayout expected = fitWindowLayout(in);
    for (std::size_t i = 0; i < topRowControls.size(); ++i)
        QVERIFY2(editor.control(topRowNames[i])->geometry() == expected.*topRowControls[i], topRowNames[i]);
    QCOMPARE(editor.control("forrascsempelista")->geometry(), expected.forrascsempelista);
    QCOMPARE(editor.control("tvScrBox")->geometry(), expected.tvScrBox);
    // The add button is the rows' pitch: no control is higher.
    for (std::size_t i = 0; i < topRowControls.size(); ++i)
        QVERIFY2((expected.*topRowControls[i]).height() <= in.gombKepAd.height(), topRowNames[i]);
    QList<QRect> placed{in.gombKepAd, expected.forrascsempelista, expected.tvScrBox};
    for (QRect WindowLayout::*control : topRowControls)
        placed.append(expected.*control);
    for (int i = 0; i < placed.size(); ++i) {
        QVERIFY2(window.rect().contains(placed[i]), qPrintable(QStringLiteral("control %1 leaves the window").arg(i)));
        for (int j = 0; j < i; ++j)
            QVERIFY2(!placed[i].intersects(placed[j]),
                     qPrintable(QStringLiteral("controls %1 and %2 overlap").arg(j).arg(i)));
    }
}

} // namespace

void TestLayout::workedExampleAt1920()
{
    // The numbers below are written out by hand instead of computed, so a mistake shared by the
    // layout code and checkAgainstTheRules would still show here. The left part grows from the add
    // button (5 + 115 + 4 = 124), while nyelvGomb starts from the middle: 960 - 2 * 94 - 8 = 764.
    const WindowLayout out = computeWindowLayout(designSizes(1920, 1040));

    // Left edge and right edge (left + width) of every control of the top row.
    const std::pair<QRect, std::pair<int, int>> topRow[] = {
        {out.csszelFelirat, {124, 242}},   {out.csszelErtek, {246, 306}},      {out.csmagFelirat, {310, 433}},
        {out.csmagErtek, {437, 507}},      {out.nyelvGomb, {764, 858}},        {out.mentesGomb, {874, 968}},
        {out.racsmutatoGomb, {968, 1062}}, {out.kepszelFelirat, {1064, 1167}}, {out.kepszelErtek, {1169, 1229}},
        {out.kepmagFelirat, {1233, 1341}}, {out.kepmagErtek, {1343, 1402}},    {out.htszinGomb, {1406, 1500}},
        {out.racsmFelirat, {1504, 1604}},  {out.racsmErtek, {1608, 1679}},     {out.racsszFelirat, {1683, 1778}},
        {out.racsszErtek, {1782, 1882}},
    };
    for (const auto &[rect, edges] : topRow) {
        QCOMPARE(rect.left(), edges.first);
        QCOMPARE(rect.left() + rect.width(), edges.second);
        QCOMPARE(rect.top(), 2);
    }

    QCOMPARE(out.forrascsempelista, QRect(0, 46, 964, 994));
    QCOMPARE(out.tvScrBox, QRect(968, 46, 952, 994));
    QCOMPARE(out.terepVaszon, QRect(0, 0, 640, 480));
    // Where the row fits, fitting it changes nothing.
    QCOMPARE(fitWindowLayout(designSizes(1920, 1040)).racsszErtek, out.racsszErtek);
    // -1 means that no control is misplaced; otherwise the result is an index into topRowControls.
    QCOMPARE(firstMisplacedControl(out, designSizes(1920, 1040)), -1);
}

void TestLayout::rowBreaksBeforeTheFirstControlThatDoesNotFit_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<QByteArray>("firstOfRow2");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QRect>("racsszErtek");

    QTest::newRow("1920: one row") << 1920 << QByteArray() << 1 << QRect(1782, 2, 100, 28);
    QTest::newRow("1843: the last field just fits") << 1843 << QByteArray() << 1 << QRect(1743, 2, 100, 28);
    // The field takes its label along to the next row.
    QTest::newRow("1842: the last field just leaves")
        << 1842 << QByteArray("racsszFelirat") << 2 << QRect(104, 40, 100, 28);
    QTest::newRow("1600: the grid width leaves") << 1600 << QByteArray("racsszFelirat") << 2 << QRect(104, 40, 100, 28);
    // The language button lands on the tile-height field; the buttons and fields after it follow in row 2.
    QTest::newRow("1366: the language button overlaps")
        << 1366 << QByteArray("nyelvGomb") << 2 << QRect(1023, 40, 100, 28);
    QTest::newRow("1280") << 1280 << QByteArray("nyelvGomb") << 2 << QRect(1023, 40, 100, 28);
    // Too narrow for the second row as well: it breaks again where a control would leave.
    QTest::newRow("800: three rows") << 800 << QByteArray("nyelvGomb") << 3 << QRect(283, 78, 100, 28);
    // A negative gap in the one-row layout (the language button's) starts a row too.
    QTest::newRow("400: more rows") << 400 << QByteArray("csmagFelirat") << 6 << QRect(104, 192, 100, 28);
}

void TestLayout::rowBreaksBeforeTheFirstControlThatDoesNotFit()
{
    QFETCH(int, width);
    QFETCH(QByteArray, firstOfRow2);
    QFETCH(int, rows);
    QFETCH(QRect, racsszErtek);

    const LayoutInput in = designSizes(width, 700);
    const WindowLayout layout = fitWindowLayout(in);
    checkAgainstTheRules(layout, in, firstOfRow2);
    QCOMPARE(layout.topRows, rows);
    QCOMPARE(layout.racsszErtek, racsszErtek);
    // The second row begins with the first control that does not fit, or with the label of that field.
    const int misplaced = firstMisplacedControl(computeWindowLayout(in), in);
    if (firstOfRow2.isEmpty())
        QCOMPARE(misplaced, -1);
    else
        QCOMPARE(followsItsLabel[std::size_t(misplaced)] ? misplaced - 1 : misplaced, indexOf(firstOfRow2));
}

void TestLayout::newCaptionsKeepOrRedoTheLayout_data()
{
    // With labels 12 wider, csszelFelirat would end at 254, past its field at 246. With labels 30
    // narrower at width 1366, csmagErtek ends at 447, so nyelvGomb at 487 fits into the first row
    // again; keeping the old places would miss that.
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("labelWidthChange");
    QTest::addColumn<bool>("kept");

    // Shorter labels in one row: their neighbours stay where they were.
    QTest::newRow("one row, shorter") << 1920 << -30 << true;
    // Longer ones that then run into their neighbours: worked out again.
    QTest::newRow("one row, longer") << 1920 << 12 << false;
    // In more than one row, the rows are always worked out again.
    QTest::newRow("two rows, shorter") << 1366 << -30 << false;
}

void TestLayout::newCaptionsKeepOrRedoTheLayout()
{
    QFETCH(int, width);
    QFETCH(int, labelWidthChange);
    QFETCH(bool, kept);

    const WindowLayout before = fitWindowLayout(designSizes(width, 700));
    LayoutInput in = designSizes(width, 700);
    // Only the labels change, since the captions give them their width. The loop takes addresses
    // so that it alters the sizes inside in and not copies of them.
    for (QSize *label : {&in.csszelFelirat, &in.csmagFelirat, &in.kepszelFelirat, &in.kepmagFelirat, &in.racsmFelirat,
                         &in.racsszFelirat})
        label->rwidth() += labelWidthChange;

    const WindowLayout after = layoutForNewCaptions(before, in);
    // Holds in both cases: even when the places are kept, the label takes its new width.
    QCOMPARE(after.kepszelFelirat.width(), in.kepszelFelirat.width());
    if (kept) {
        for (QRect WindowLayout::*control : topRowControls)
            QCOMPARE((after.*control).topLeft(), (before.*control).topLeft());
        QCOMPARE(after.tvScrBox, before.tvScrBox);
    } else {
        const WindowLayout redone = fitWindowLayout(in);
        for (QRect WindowLayout::*control : topRowControls)
            QCOMPARE(after.*control, redone.*control);
        QCOMPARE(after.topRows, redone.topRows);
    }
}

void TestLayout::windowOnCommonScreens_data()
{
    QTest::addColumn<QSize>("clientSize");
    QTest::addColumn<bool>("english");
    QTest::addColumn<QByteArray>("firstOfRow2");

    QTest::newRow("1920x1080 Hungarian") << QSize(1920, 1080) << false << QByteArray();
    QTest::newRow("1920x1080 English") << QSize(1920, 1080) << true << QByteArray();
    QTest::newRow("1600x900 Hungarian") << QSize(1600, 900) << false << QByteArray("racsszFelirat");
    QTest::newRow("1600x900 English") << QSize(1600, 900) << true << QByteArray("racsszFelirat");
    QTest::newRow("1366x768 Hungarian") << QSize(1366, 768) << false << QByteArray("nyelvGomb");
    QTest::newRow("1366x768 English") << QSize(1366, 768) << true << QByteArray("racsszFelirat");
    QTest::newRow("1280x720 Hungarian") << QSize(1280, 720) << false << QByteArray("nyelvGomb");
    QTest::newRow("1280x720 English") << QSize(1280, 720) << true << QByteArray("racsmFelirat");
}

void TestLayout::windowOnCommonScreens()
{
    QFETCH(QSize, clientSize);
    QFETCH(bool, english);
    QFETCH(QByteArray, firstOfRow2);

    EditorWindow editor;
    QWidget &window = *editor.window;
    // The window starts maximised, and that state has to go before a size of the test's own can
    // hold. The new size may arrive only through the event loop, hence the waiting comparison.
    window.setWindowState(Qt::WindowNoState);
    window.resize(clientSize);
    QTRY_COMPARE(window.size(), clientSize);
    const auto geometryOf = [&editor](const char *name) { return editor.control(name)->geometry(); };
    const QRect hungarianField = geometryOf("kepszelErtek");
    // Must be read before the language click, which may move the controls. The last control of the
    // chain at the first row's top means that there was no break at all.
    const bool hungarianInOneRow = geometryOf("racsszErtek").top() == 2;
    if (english)
        QTest::mouseClick(editor.control("nyelvGomb"), Qt::LeftButton);
    QCOMPARE(editor.control<QPushButton>("nyelvGomb")->text(),
             english ? QStringLiteral("Magyarul") : QStringLiteral("In English"));

    LayoutInput in;
    in.windowWidth = clientSize.width();
    in.windowHeight = clientSize.height();
    in.gombKepAd = geometryOf("gombKepAd");
    QCOMPARE(in.gombKepAd, QRect(5, 2, 115, 38));
    WindowLayout shown;
    shown.tvScrBox = geometryOf("tvScrBox");
    shown.forrascsempelista = geometryOf("forrascsempelista");
    shown.terepVaszon = geometryOf("terepVaszon");
    // Rebuilds the row count from the tops by whole division with the row height 38: a top of 2
    // gives 1, 40 gives 2 and 78 gives 3. Starting from 0 lets the largest value win.
    shown.topRows = 0;
    for (std::size_t i = 0; i < topRowControls.size(); ++i) {
        shown.*topRowControls[i] = geometryOf(topRowNames[i]);
        shown.topRows = std::max(shown.topRows, (shown.*topRowControls[i]).top() / in.gombKepAd.height() + 1);
    }
    // The labels are as wide as their captions, the fields as high as their font.
    for (const char *label : {"csszelFelirat", "kepszelFelirat", "racsszFelirat"})
        QCOMPARE(editor.control(label)->width(), editor.control(label)->sizeHint().width());
    QCOMPARE(editor.control("racsszErtek")->height(), editor.control("racsszErtek")->sizeHint().height());

    if (english && hungarianInOneRow) {
        // In one row the language switch leaves every control where the Hungarian captions put it.
        QCOMPARE(geometryOf("kepszelErtek"), hungarianField);
        // The full check does not fit this case. It expects neighbours at the places worked out
        // for the present label widths, whereas here they stay where the Hungarian widths put
        // them.
        QVERIFY(firstMisplacedControl(shown, in) < 0);
        return;
    }
    LayoutInput sizes = in;
    // Feeds the sizes seen on screen back as input, so the check tests the placing alone and does
    // not depend on the font's widths. topRowSizes must run in the same order as topRowControls.
    for (std::size_t i = 0; i < topRowControls.size(); ++i)
        sizes.*topRowSizes[i] = (shown.*topRowControls[i]).size();
    checkAgainstTheRules(shown, sizes, firstOfRow2);
}

void TestLayout::largeFontFitsEveryCaption_data()
{
    QTest::addColumn<QSize>("clientSize");
    QTest::addColumn<bool>("english");

    for (const QSize size : {QSize(1280, 720), QSize(1366, 768), QSize(1920, 1080), QSize(2560, 1440)}) {
        const QByteArray name = QByteArray::number(size.width()) + 'x' + QByteArray::number(size.height());
        QTest::newRow(name + " Hungarian") << size << false;
        QTest::newRow(name + " English") << size << true;
    }
}

void TestLayout::largeFontFitsEveryCaption()
{
    QFETCH(QSize, clientSize);
    QFETCH(bool, english);

    const ApplicationFont font(16);
    EditorWindow editor;
    QWidget &window = *editor.window;
    window.setWindowState(Qt::WindowNoState);
    window.resize(clientSize);
    QTRY_COMPARE(window.size(), clientSize);
    if (english)
        QTest::mouseClick(editor.control("nyelvGomb"), Qt::LeftButton);
    QCoreApplication::processEvents();
    checkCaptionsFit(editor);
    // The font is larger than the form was made for: the add button grew with it.
    QVERIFY(editor.control("gombKepAd")->width() > 115);
}

void TestLayout::newSystemFontLaysTheWindowOutAgain()
{
    EditorWindow editor;
    QWidget &window = *editor.window;
    window.setWindowState(Qt::WindowNoState);
    window.resize(1366, 768);
    QTRY_COMPARE(window.size(), QSize(1366, 768));
    QCOMPARE(editor.control("gombKepAd")->geometry(), QRect(5, 2, 115, 38));
    {
        const ApplicationFont font(16);
        QTRY_VERIFY(editor.control("gombKepAd")->width() > 115);
        checkCaptionsFit(editor);
    }
    // And back at the default font, the form's sizes again.
    QTRY_COMPARE(editor.control("gombKepAd")->geometry(), QRect(5, 2, 115, 38));
    checkCaptionsFit(editor);
}

PLATKO_TEST_MAIN(TestLayout)
#include "tst_layout.moc"
