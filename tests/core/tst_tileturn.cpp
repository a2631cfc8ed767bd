/*
 * Checks that mirrors and quarter turns, chained into one turn value, move a picture's pixels
 * where they belong. A small picture whose colours encode each pixel's coordinates is turned, then
 * read back as rows of text to compare. One test holds chains of steps against layouts written out
 * by hand, with and without alpha; the other compares the chained turn with turning the picture
 * again at each step.
 */
#include "core/tileturn.h"
#include "platform/bitmap.h"

#include <QTest>

namespace {

// A 3 x 2 picture whose every pixel has its own colour: red x, green y.
QImage numbered(bool alpha)
{
    // The sides differ, so a quarter turn shows in the size too: 3 x 2 becomes 2 x 3.
    QImage picture = alpha ? newAlphaPicture(3, 2) : newPicture(3, 2);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x)
            picture.setPixelColor(x, y, QColor(x, y, 9, alpha ? 40 + x : 255));
    }
    return picture;
}

// The pixels of picture row by row, as "x,y" of the numbered picture's colours.
QStringList layout(const QImage &picture)
{
    QStringList rows;
    for (int y = 0; y < picture.height(); ++y) {
        QStringList row;
        for (int x = 0; x < picture.width(); ++x) {
            const QColor colour = picture.pixelColor(x, y);
            // The pixel from x = 2, y = 0 reads "20". One digit for each coordinate is enough for
            // a picture this small.
            row.append(QStringLiteral("%1%2").arg(colour.red()).arg(colour.green()));
        }
        rows.append(row.join(u' '));
    }
    return rows;
}

QStringList rowsOf(std::initializer_list<const char *> texts)
{
    QStringList rows;
    for (const char *text : texts)
        rows.append(QString::fromLatin1(text));
    return rows;
}

using Step = TileTurn (TileTurn::*)() const;

} // namespace

class TestTileTurn : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void keysTurnThePicture_data();
    void keysTurnThePicture();
    void stepsComposeIntoOneTurn();
};

void TestTileTurn::keysTurnThePicture_data()
{
    QTest::addColumn<QList<int>>("steps"); // 0 mirror left-right, 1 top-bottom, 2 clockwise, 3 counter-clockwise
    QTest::addColumn<QStringList>("rows");

    // The picture:   00 10 20
    //                01 11 21
    QTest::newRow("none") << QList<int>{} << rowsOf({"00 10 20", "01 11 21"});
    QTest::newRow("left-right") << QList<int>{0} << rowsOf({"20 10 00", "21 11 01"});
    QTest::newRow("top-bottom") << QList<int>{1} << rowsOf({"01 11 21", "00 10 20"});
    // The left column, read from the bottom up, becomes the top row: 01 00.
    QTest::newRow("clockwise") << QList<int>{2} << rowsOf({"01 00", "11 10", "21 20"});
    QTest::newRow("counter-clockwise") << QList<int>{3} << rowsOf({"20 21", "10 11", "00 01"});
    QTest::newRow("half turn") << QList<int>{2, 2} << rowsOf({"21 11 01", "20 10 00"});
    // The order of steps matters: the same two steps the other way round, in the next row, give
    // the opposite layout.
    QTest::newRow("clockwise then left-right") << QList<int>{2, 0} << rowsOf({"00 01", "10 11", "20 21"});
    QTest::newRow("left-right then clockwise") << QList<int>{0, 2} << rowsOf({"21 20", "11 10", "01 00"});
    QTest::newRow("both mirrors are a half turn") << QList<int>{0, 1} << rowsOf({"21 11 01", "20 10 00"});
    QTest::newRow("clockwise then top-bottom") << QList<int>{2, 1} << rowsOf({"21 20", "11 10", "01 00"});
    QTest::newRow("four turns are none") << QList<int>{2, 2, 2, 2} << rowsOf({"00 10 20", "01 11 21"});
    // A counter-clockwise turn and then a mirror amount to a flip about a diagonal, which undoes
    // itself when done twice.
    QTest::newRow("there and back") << QList<int>{3, 0, 3, 0} << rowsOf({"00 10 20", "01 11 21"});
}

void TestTileTurn::keysTurnThePicture()
{
    QFETCH(QList<int>, steps);
    QFETCH(QStringList, rows);
    // The order has to match the step numbers in the data table, since they index this array.
    const Step kinds[] = {&TileTurn::mirroredLeftRight, &TileTurn::mirroredTopBottom, &TileTurn::turnedClockwise,
                          &TileTurn::turnedCounterClockwise};
    // Both kinds of picture go through the same steps, and the result must keep the kind it was
    // given.
    for (const bool alpha : {false, true}) {
        TileTurn turn;
        for (const int step : steps)
            turn = (turn.*kinds[step])();
        const QImage turned = turnedPicture(numbered(alpha), turn);
        QCOMPARE(layout(turned), rows);
        QCOMPARE(hasAlpha(turned), alpha);
        if (alpha) {
            // The alpha goes with its pixel.
            for (int y = 0; y < turned.height(); ++y) {
                // numbered() sets alpha to 40 + x and red to x, so a pixel's red tells which alpha
                // it must have brought along: red 2 goes with 42.
                for (int x = 0; x < turned.width(); ++x)
                    QCOMPARE(qAlpha(turned.pixel(x, y)), 40 + turned.pixelColor(x, y).red());
            }
        }
    }
}

void TestTileTurn::stepsComposeIntoOneTurn()
{
    // Each step applied to the picture as it is gives what the composed turn gives the unturned one.
    const Step kinds[] = {&TileTurn::mirroredLeftRight, &TileTurn::mirroredTopBottom, &TileTurn::turnedClockwise,
                          &TileTurn::turnedCounterClockwise};
    const QImage picture = numbered(false);
    TileTurn turn;
    QImage stepped = picture;
    // Every step after every other.
    for (int round = 0; round < 16; ++round) {
        const Step step = kinds[(round * 7 + round / 4) % 4];
        // Here a fresh turn holds just this step and is applied to the picture already turned,
        // while the line below adds the step to the running turn. Comparing in each round stops at
        // the first step where the two part.
        stepped = turnedPicture(stepped, (TileTurn().*step)());
        turn = (turn.*step)();
        QCOMPARE(layout(turnedPicture(picture, turn)), layout(stepped));
    }
    // A turn of nothing must hand back the same pixel memory, not an equal copy. constBits() is
    // needed for this, since bits() could detach the image and give a new address.
    QVERIFY(turnedPicture(picture, TileTurn()).constBits() == picture.constBits());
}

QTEST_APPLESS_MAIN(TestTileTurn)
#include "tst_tileturn.moc"
