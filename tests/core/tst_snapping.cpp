/*
 * Checks snapToMultiple against a table: with step 64 a value moves toward zero to a multiple of
 * 64, and step 0 leaves it unchanged.
 */
#include "core/snapping.h"

#include <QTest>

class TestSnapping : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void snapping_data();
    void snapping();
};

void TestSnapping::snapping_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("snapped");

    QTest::newRow("down to a multiple") << 70 << 64 << 64;
    QTest::newRow("exact multiple") << 128 << 64 << 128;
    QTest::newRow("below one step") << 63 << 64 << 0;
    QTest::newRow("negative truncates toward zero") << -10 << 64 << 0;
    // -70 / 64 truncates to -1, which gives -64; rounding down would give -128.
    QTest::newRow("further negative") << -70 << 64 << -64;
    QTest::newRow("step 0 leaves the value") << 70 << 0 << 70;
}

void TestSnapping::snapping()
{
    QFETCH(int, value);
    QFETCH(int, step);
    QFETCH(int, snapped);
    QCOMPARE(snapToMultiple(value, step), snapped);
}

QTEST_APPLESS_MAIN(TestSnapping)
#include "tst_snapping.moc"
