/*
 * Checks, row by row, the list of corners that nudgeMoves() returns for a 64 x 64 region when
 * arrows are held for one tick. The expected list holds each position passed through, not just the
 * last, so the order of the directions is tested too. The function works on plain values, so no
 * application object is needed.
 */
#include "tiles/nudging.h"

#include <QTest>

class TestNudging : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void movesOfOneTick_data();
    void movesOfOneTick();
};

void TestNudging::movesOfOneTick_data()
{
    QTest::addColumn<QPoint>("corner");
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QString>("keys"); // held arrows: R, L, U, D
    QTest::addColumn<QList<QPoint>>("moves");

    // With a 64 x 64 region the furthest corner is 256 - 64 = 192 across and 128 - 64 = 64 down.
    const QSize sheet(256, 128);
    QTest::newRow("right") << QPoint(10, 10) << sheet << "R" << QList<QPoint>{{11, 10}};
    QTest::newRow("right stops at the edge") << QPoint(192, 10) << sheet << "R" << QList<QPoint>{};
    QTest::newRow("right one short of the edge") << QPoint(191, 10) << sheet << "R" << QList<QPoint>{{192, 10}};
    QTest::newRow("left stops at 0") << QPoint(0, 10) << sheet << "L" << QList<QPoint>{};
    QTest::newRow("up stops at 0") << QPoint(5, 0) << sheet << "U" << QList<QPoint>{};
    QTest::newRow("down stops at the edge") << QPoint(5, 64) << sheet << "D" << QList<QPoint>{};
    QTest::newRow("down") << QPoint(5, 63) << sheet << "D" << QList<QPoint>{{5, 64}};
    // The limit across is 40 - 64 = -24, so even a corner at 0 is already past it.
    QTest::newRow("narrower picture never goes right") << QPoint(0, 0) << QSize(40, 200) << "R" << QList<QPoint>{};
    // 230 is beyond 192, so the move right is dropped while the move left still counts.
    QTest::newRow("region past the edge moves back left")
        << QPoint(230, 10) << sheet << "RL" << QList<QPoint>{{229, 10}};
    QTest::newRow("right and left go out and back")
        << QPoint(10, 10) << sheet << "RL" << QList<QPoint>{{11, 10}, {10, 10}};
    QTest::newRow("all four, in order") << QPoint(10, 10) << sheet << "RLUD"
                                        << QList<QPoint>{{11, 10}, {10, 10}, {10, 9}, {10, 10}};
    // Right must be handled before left: the other way round, left would be blocked at 0 and the
    // region would end at 1.
    QTest::newRow("left at 0 then right") << QPoint(0, 0) << sheet << "RL" << QList<QPoint>{{1, 0}, {0, 0}};
}

void TestNudging::movesOfOneTick()
{
    QFETCH(QPoint, corner);
    QFETCH(QSize, picture);
    QFETCH(QString, keys);
    QFETCH(QList<QPoint>, moves);

    // HeldArrows is filled by position, in the order right, left, up, down.
    const HeldArrows held{keys.contains(u'R'), keys.contains(u'L'), keys.contains(u'U'), keys.contains(u'D')};
    QCOMPARE(nudgeMoves(corner, QSize(64, 64), picture, held), moves);
}

QTEST_APPLESS_MAIN(TestNudging)
#include "tst_nudging.moc"
