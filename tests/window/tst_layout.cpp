#include "window/layout.h"

#include <QTest>

class TestLayout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void workedExampleAt1920();
};

void TestLayout::workedExampleAt1920()
{
    LayoutInput in;
    in.windowWidth = 1920;
    in.windowHeight = 1040;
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

    const WindowLayout out = computeWindowLayout(in);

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
}

QTEST_APPLESS_MAIN(TestLayout)
#include "tst_layout.moc"
