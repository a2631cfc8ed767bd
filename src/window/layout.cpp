#include "layout.h"

namespace {

QRect placedAfter(const QRect &left, int gap, int top, QSize size)
{
    return QRect(left.x() + left.width() + gap, top, size.width(), size.height());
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
    out.racsmErtek = placedAfter(out.racsmFelirat, 4, out.mentesGomb.top(), in.racsmErtek);
    out.racsszFelirat = placedAfter(out.racsmErtek, 4, out.htszinGomb.top(), in.racsszFelirat);
    out.racsszErtek = placedAfter(out.racsszFelirat, 4, out.mentesGomb.top(), in.racsszErtek);
    out.forrascsempelista = QRect(0, add.height() + 8, half + 4, H - add.height() - 8);
    return out;
}
