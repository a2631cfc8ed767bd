/*
 * Checks that file names survive the trip from bytes to a QString and back, including names that
 * are not valid UTF-8. Valid sequences become ordinary characters, while each byte outside one
 * becomes a lone low surrogate. The table gives both forms of a name, and one test function checks
 * both directions and whether Qt can reach the path.
 */
#include "platform/nativepath.h"

#include <QTest>

/// File names' bytes kept whole in a QString and given back to the system.
class TestNativePath : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void namesRoundTrip_data();
    void namesRoundTrip();
};

void TestNativePath::namesRoundTrip_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("qtReaches");

    // Adds the byte to 0xDC00, so 0xE9 becomes U+DCE9.
    const auto escape = [](unsigned char byte) { return QChar(char16_t(0xDC00 + byte)); };
    QTest::newRow("ASCII") << QByteArray("/tmp/map.bmp") << QStringLiteral("/tmp/map.bmp") << true;
    QTest::newRow("UTF-8") << QByteArray("/tmp/t\xC3\xA9rk\xC3\xA9p.bmp") << QStringLiteral("/tmp/térkép.bmp") << true;
    QTest::newRow("four-byte UTF-8") << QByteArray("/\xF0\x9F\x97\xBA.bmp") << QStringLiteral("/🗺.bmp") << true;
    // U+10080: the low half of its surrogate pair is one that stands for a byte when alone.
    QTest::newRow("a pair whose low half looks like an escape")
        << QByteArray("\xF0\x90\x82\x80") << QString::fromUtf16(u"\U00010080") << true;
    QTest::newRow("a Latin-1 byte") << QByteArray("/tmp/caf\xE9.png")
                                    << QStringLiteral("/tmp/caf") + escape(0xE9) + QStringLiteral(".png") << false;
    QTest::newRow("a stray continuation byte") << QByteArray("a\x80z") << u'a' + QString(escape(0x80)) + u'z' << false;
    QTest::newRow("a sequence cut short at the end") << QByteArray("a\xC3") << u'a' + QString(escape(0xC3)) << false;
    // These two bytes would spell U+002F, a slash, in more bytes than needed, so each is escaped
    // separately.
    QTest::newRow("an overlong sequence") << QByteArray("\xC0\xAF") << QString(escape(0xC0)) + escape(0xAF) << false;
    QTest::newRow("an encoded surrogate")
        << QByteArray("\xED\xA0\x80") << QString(escape(0xED)) + escape(0xA0) + escape(0x80) << false;
    QTest::newRow("beyond U+10FFFF") << QByteArray("\xF4\x90\x80\x80")
                                     << QString(escape(0xF4)) + escape(0x90) + escape(0x80) + escape(0x80) << false;
    // Decoding resumes right after the escaped byte, so C3 A9 still becomes one character.
    QTest::newRow("UTF-8 after a stray byte") << QByteArray("\xFF\xC3\xA9") << QString(escape(0xFF)) + u'é' << false;
}

void TestNativePath::namesRoundTrip()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, path);
    QFETCH(bool, qtReaches);

    QCOMPARE(pathFromNative(bytes), path);
    // Starts from the table's path, not from the result above, so each direction is checked
    // independently.
    QCOMPARE(nativePath(path), bytes);
    QCOMPARE(qtReachesPath(path), qtReaches);
}

QTEST_APPLESS_MAIN(TestNativePath)
#include "tst_nativepath.moc"
