/*
 * Works out where the main window's controls go as plain rectangles, without touching a widget.
 * computeWindowLayout lines the controls up in one row, firstMisplacedControl looks for one that
 * overlaps or sticks out, and fitWindowLayout breaks the row from there on, taking widths and gaps
 * from the one-row result. layoutForNewCaptions tries the current positions with the new sizes
 * before it falls back on that. The loops go by the tables in layout.h, which share one index, so
 * a control added to one must be added to the others at the same place.
 */
#include "layout.h"

#include <cstddef>

namespace {

// With left at x 10 and 75 wide, a gap of 4 gives x 89.
QRect placedAfter(const QRect &left, int gap, int top, QSize size)
{
    return QRect(left.x() + left.width() + gap, top, size.width(), size.height());
}

// One past the last pixel, where QRect::right() would give the last pixel itself; a control may
// therefore end exactly at the window's width.
int rightEdge(const QRect &rect)
{
    return rect.left() + rect.width();
}

// Lets the two boxes start at top and reach the window's bottom, keeping their widths.
void placeBoxes(WindowLayout &layout, int top, int windowHeight)
{
    layout.tvScrBox = QRect(layout.tvScrBox.left(), top, layout.tvScrBox.width(), windowHeight - top);
    layout.forrascsempelista =
        QRect(layout.forrascsempelista.left(), top, layout.forrascsempelista.width(), windowHeight - top);
}

} // namespace

WindowLayout computeWindowLayout(const LayoutInput &in)
{
    const int W = in.windowWidth;
    const int H = in.windowHeight;
    const int half = W / 2;
    const QRect &add = in.gombKepAd;
    const int top = add.top();
    WindowLayout out;

    out.csszelFelirat = placedAfter(add, 4, top, in.csszelFelirat);
    out.csszelErtek = placedAfter(out.csszelFelirat, 4, top, in.csszelErtek);
    out.csmagFelirat = placedAfter(out.csszelErtek, 4, top, in.csmagFelirat);
    out.csmagErtek = placedAfter(out.csmagFelirat, 4, top, in.csmagErtek);
    // When both buttons have the same width, the pair ends at half + 8, just where the right-hand
    // group starts: with half 500 and widths of 100 they stand at 292 and 408, and the second ends
    // at 508.
    out.nyelvGomb = QRect(half - 2 * in.nyelvGomb.width() - 8, top, in.nyelvGomb.width(), in.nyelvGomb.height());
    out.mentesGomb = placedAfter(out.nyelvGomb, 16, top, in.mentesGomb);
    // The scroll boxes start below the button's height, not below its bottom edge.
    out.tvScrBox = QRect(half + 8, add.height() + 8, W - (half + 8), H - add.height() - 8);
    out.terepVaszon = QRect(0, 0, 640, 480);
    out.racsmutatoGomb = QRect(out.tvScrBox.left(), top, in.racsmutatoGomb.width(), in.racsmutatoGomb.height());
    out.kepszelFelirat = placedAfter(out.racsmutatoGomb, 2, top, in.kepszelFelirat);
    out.kepszelErtek = placedAfter(out.kepszelFelirat, 2, top, in.kepszelErtek);
    out.kepmagFelirat = placedAfter(out.kepszelErtek, 4, top, in.kepmagFelirat);
    out.kepmagErtek = placedAfter(out.kepmagFelirat, 2, top, in.kepmagErtek);
    out.htszinGomb = placedAfter(out.kepmagErtek, 4, top, in.htszinGomb);
    out.racsmFelirat = placedAfter(out.htszinGomb, 4, out.htszinGomb.top(), in.racsmFelirat);
    // The tops taken from the two buttons equal top, so the row stays level.
    out.racsmErtek = placedAfter(out.racsmFelirat, 4, out.mentesGomb.top(), in.racsmErtek);
    out.racsszFelirat = placedAfter(out.racsmErtek, 4, out.htszinGomb.top(), in.racsszFelirat);
    out.racsszErtek = placedAfter(out.racsszFelirat, 4, out.mentesGomb.top(), in.racsszErtek);
    // In a window 1000 wide this column ends at 504 and the canvas box starts at 508, which leaves
    // 4 pixels between them.
    out.forrascsempelista = QRect(0, add.height() + 8, half + 4, H - add.height() - 8);
    return out;
}

int firstMisplacedControl(const WindowLayout &layout, const LayoutInput &in)
{
    for (std::size_t i = 0; i < topRowControls.size(); ++i) {
        const QRect &control = layout.*topRowControls[i];
        if (control.left() < 0 || rightEdge(control) > in.windowWidth || control.intersects(in.gombKepAd))
            return int(i);
        // Comparing with earlier controls only means that the later one of an overlapping pair is
        // reported, which is the one that can move to a new row. Controls that merely touch do not
        // intersect.
        for (std::size_t before = 0; before < i; ++before) {
            if (control.intersects(layout.*topRowControls[before]))
                return int(i);
        }
    }
    return -1;
}

WindowLayout fitWindowLayout(const LayoutInput &in)
{
    const WindowLayout oneRow = computeWindowLayout(in);
    int first = firstMisplacedControl(oneRow, in);
    if (first < 0)
        return oneRow;
    // A field that does not fit takes its label along to the next row.
    if (followsItsLabel[std::size_t(first)])
        --first;

    // Rows after the first keep the one-row layout's gap between neighbours; a
    // negative gap there is an overlap, so that control starts a row of its own.
    const QRect &add = in.gombKepAd;
    // Needs an i of at least 1. It measures in oneRow, which stays unchanged while out is filled.
    const auto gapBefore = [&oneRow](std::size_t i) {
        return (oneRow.*topRowControls[i]).left() - rightEdge(oneRow.*topRowControls[i - 1]);
    };
    WindowLayout out = oneRow;
    int row = 1;
    QRect previous;
    // The first control opens row 1 at the left edge without a width check, so one wider than the
    // window still sticks out.
    for (auto i = std::size_t(first); i < topRowControls.size(); ++i) {
        const QRect &inOneRow = oneRow.*topRowControls[i];
        int left = add.left();
        if (i > std::size_t(first)) {
            const int gap = gapBefore(i);
            left = rightEdge(previous) + gap;
            // A label goes to the next row unless its field fits beside it.
            int right = left + inOneRow.width();
            // If the previous control ends at 300 and both gaps are 4, a label 50 wide ends at 354
            // and its field 60 wide at 418; in a window 400 wide both go to the next row.
            if (i + 1 < topRowControls.size() && followsItsLabel[i + 1])
                right += gapBefore(i + 1) + (oneRow.*topRowControls[i + 1]).width();
            // A negative gap can only stand before nyelvGomb or racsmutatoGomb, which are placed
            // from the window's middle and not after their neighbour.
            if (gap < 0 || right > in.windowWidth) {
                ++row;
                left = add.left();
            }
        }
        // With the add button at top 8 and 25 high, row 2 lies at 58.
        previous = QRect(left, add.top() + row * add.height(), inOneRow.width(), inOneRow.height());
        out.*topRowControls[i] = previous;
    }
    out.topRows = row + 1;
    // Agrees with the one-row layout: for a height of 25, one row puts the boxes at 33 and two
    // rows at 58.
    placeBoxes(out, out.topRows * add.height() + 8, in.windowHeight);
    return out;
}

WindowLayout layoutForNewCaptions(const WindowLayout &current, const LayoutInput &in)
{
    if (current.topRows == 1) {
        // A caption at x 100 with its neighbour at 144 may grow from 40 to 44 wide and nothing
        // moves; at 50 it would overlap, and the layout is worked out anew.
        WindowLayout kept = current;
        for (std::size_t i = 0; i < topRowControls.size(); ++i)
            (kept.*topRowControls[i]).setSize(in.*topRowSizes[i]);
        if (firstMisplacedControl(kept, in) < 0)
            return kept;
    }
    return fitWindowLayout(in);
}
