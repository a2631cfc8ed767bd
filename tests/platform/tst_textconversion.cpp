/*
 * Runs the same texts through parseInt32 and textToInt, which must agree on what a 32-bit integer
 * looks like. For accepted text both give the same value; for refused text the first returns an
 * empty optional and the second throws a PlatformError that quotes the text.
 */
#include "platform/platformerror.h"
#include "platform/textconversion.h"

#include <QTest>

class TestTextConversion : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void conversions_data();
    void conversions();
};

void TestTextConversion::conversions_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("value");

    QTest::newRow("digits") << "640" << true << 640;
    QTest::newRow("leading zeros") << "0064" << true << 64;
    QTest::newRow("zero") << "0" << true << 0;
    QTest::newRow("plus sign") << "+7" << true << 7;
    QTest::newRow("minus sign") << "-1" << true << -1;
    QTest::newRow("largest") << "2147483647" << true << 2147483647;
    // Written as a subtraction because 2147483648 alone does not fit an int, and the value must
    // have the column's type.
    QTest::newRow("smallest") << "-2147483648" << true << int(-2147483647 - 1);
    // In rows that are not valid, the 0 only fills the column and is not compared.
    QTest::newRow("one past largest") << "2147483648" << false << 0;
    QTest::newRow("one past smallest") << "-2147483649" << false << 0;
    QTest::newRow("very long digits") << "99999999999999999999999" << false << 0;
    QTest::newRow("empty") << "" << false << 0;
    QTest::newRow("sign alone") << "-" << false << 0;
    QTest::newRow("leading blank") << " 12" << false << 0;
    QTest::newRow("trailing blank") << "12 " << false << 0;
    QTest::newRow("letters") << "abc" << false << 0;
    QTest::newRow("digits then letters") << "12ab" << false << 0;
    QTest::newRow("hex prefix") << "0x10" << false << 0;
    QTest::newRow("two signs") << "--1" << false << 0;
    QTest::newRow("arabic-indic digit") << QString::fromUtf8("١٢") << false << 0;
}

void TestTextConversion::conversions()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(int, value);

    const std::optional<std::int32_t> parsed = parseInt32(text);
    // Returns from the test on a mismatch, so the dereference below is reached only when there is
    // a value.
    QCOMPARE(parsed.has_value(), valid);
    if (valid) {
        QCOMPARE(*parsed, value);
        QCOMPARE(textToInt(text), value);
    } else {
        try {
            textToInt(text);
            QFAIL("the conversion should have failed");
        } catch (const PlatformError &error) {
            QVERIFY(QString::fromUtf8(error.what()).contains(text));
        }
    }
}

QTEST_APPLESS_MAIN(TestTextConversion)
#include "tst_textconversion.moc"
