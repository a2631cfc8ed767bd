#include "support/addressspacecap.h"
#include "support/editorwindow.h"
#include "support/testmain.h"
#include "tiles/tcsempek.h"

#include <QLineEdit>
#include <QScrollBar>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <random>

// Under AddressSanitizer a picture of 65535 x 65535 pixels (12.9 GB) costs about
// 3 s, against about 0.1 s in the normal build: the allocator writes the 1.6 GB
// of shadow memory of the mapping when it maps it and again when it frees it,
// and the kernel faults in and zeroes every page of that shadow. Each row below
// makes two such pictures (the canvas and the picked tile), so the 48 rows took
// 240 to 295 s on 2 cores, and on a loaded 15-core machine QtTest's watchdog
// of 300 s stopped the test. The sanitized build therefore takes three orders
// at the full size and caps the address space of the others, so the gigabyte
// pictures are refused at once: every order still runs under the sanitizers,
// through the path of a size that cannot be had. The normal build takes every
// row at the full size.

/// The largest value every size field accepts, entered in every order of the
/// fields that take memory, with the grid shown and hidden: the editor either
/// switches to the new sizes or reports an error and stays as it was, and it
/// keeps working at those sizes.
///
/// In the sanitized build all but three orders run with the address space
/// capped: there the canvas can take the largest width or height but not both,
/// and the largest tile is refused with an error and nothing half-picked.
class TestHugeSizes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void largestValuesInEveryOrder_data();
    void largestValuesInEveryOrder();
};

namespace {

constexpr std::int64_t gigabyte = std::int64_t(1) << 30;

} // namespace

void TestHugeSizes::largestValuesInEveryOrder_data()
{
    QTest::addColumn<QStringList>("order");
    QTest::addColumn<bool>("gridShown");
    QTest::addColumn<bool>("gigabytesRefused");

    // The canvas and grid fields in every order; the two tile fields, which take
    // no memory of their own, slipped in at places that change from row to row.
    std::array<QString, 4> sized = {QStringLiteral("kepszelErtek"), QStringLiteral("kepmagErtek"),
                                    QStringLiteral("racsszErtek"), QStringLiteral("racsmErtek")};
    std::ranges::sort(sized);
    std::mt19937 random(7); // NOLINT(bugprone-random-generator-seed): the same orders on every run
    int permutation = 0;
    do {
        for (bool gridShown : {false, true}) {
            // At the full size under the sanitizers: the first order (height
            // first), the last (both grid fields first), and the last of those
            // starting with the width, with the grid shown.
            const bool fullSize = !addressSanitizer || (permutation == 0 && !gridShown)
                || (permutation == 11 && gridShown) || (permutation == 23 && !gridShown);
            QStringList order(sized.cbegin(), sized.cend());
            for (const QString &tileField : {QStringLiteral("csszelErtek"), QStringLiteral("csmagErtek")})
                order.insert(std::uniform_int_distribution<int>(0, int(order.size()))(random), tileField);
            QTest::newRow(qPrintable(order.join(u' ') + (gridShown ? QStringLiteral(", grid shown") : QString())))
                << order << gridShown << !fullSize;
        }
        ++permutation;
    } while (std::ranges::next_permutation(sized).found);
}

void TestHugeSizes::largestValuesInEveryOrder()
{
    QFETCH(QStringList, order);
    QFETCH(bool, gridShown);
    QFETCH(bool, gigabytesRefused);

    QTemporaryDir dir;
    EditorWindow editor;
    editor.addPicture(writePicture(dir, QStringLiteral("sheet.png"), QSize(100, 100)));
    EditorWindow::releaseAt(editor.state().sources.sourceImages()[0], Qt::LeftButton, QPoint(10, 10));
    if (gridShown)
        EditorWindow::releaseAt(editor.control("racsmutatoGomb"), Qt::LeftButton, QPoint(5, 5));

    const QWidget *canvas = editor.control("terepVaszon");
    const TerrainMap &map = editor.map();
    // A canvas of 65535 x 480 or 640 x 65535 pixels takes 90 or 120 MB; one of
    // 65535 x 65535, like the largest tile, 12.9 GB.
    std::optional<AddressSpaceCap> cap;
    if (gigabytesRefused)
        cap.emplace(2 * gigabyte);
    for (const QString &name : order) {
        const QSize canvasBefore = canvas->size();
        auto *field = editor.window->findChild<QLineEdit *>(name);
        field->setText(QStringLiteral("65535"));
        const qsizetype errorsBefore = editor.dialogs.errors().size();
        editor.dialogs.questionAnswers = {true};
        QTest::keyClick(field, Qt::Key_Return);

        // Either the new size, or an error and the old one.
        const bool refused = editor.dialogs.errors().size() > errorsBefore;
        if (refused)
            QCOMPARE(canvas->size(), canvasBefore);
        else if (name == QStringLiteral("kepszelErtek"))
            QCOMPARE(canvas->width(), 65535);
        else if (name == QStringLiteral("kepmagErtek"))
            QCOMPARE(canvas->height(), 65535);
        QCOMPARE(map.picture().size(), canvas->size());
        QCOMPARE(map.cellValues().columns(), canvas->width() / map.gridWidth());
        QCOMPARE(map.cellValues().rows(), canvas->height() / map.gridHeight());
        QCOMPARE(editor.gridShown(), gridShown);
    }

    if (gigabytesRefused) {
        QVERIFY(canvas->size() != QSize(65535, 65535));
        QVERIFY(!editor.dialogs.errors().isEmpty());
    }

    // Still at work: the view scrolled to the far corner paints, and a tile of
    // the largest size is picked and shown by its marker (or, under the cap,
    // refused with an error, leaving no tile picked).
    auto *box = editor.control<QScrollArea>("tvScrBox");
    box->horizontalScrollBar()->setValue(box->horizontalScrollBar()->maximum());
    box->verticalScrollBar()->setValue(box->verticalScrollBar()->maximum());
    QVERIFY(!box->viewport()->grab().isNull());
    const qsizetype errorsBeforePick = editor.dialogs.errors().size();
    EditorWindow::releaseAt(editor.state().sources.sourceImages()[0], Qt::LeftButton, QPoint(10, 10));
    if (gigabytesRefused) {
        QCOMPARE(editor.dialogs.errors().size(), errorsBeforePick + 1);
        QVERIFY(!editor.state().picked.tileSelected());
        QVERIFY(!editor.state().picked.tileBitmap());
        QVERIFY(!editor.state().picked.selectionMarker());
    } else {
        QVERIFY(editor.state().picked.tileSelected());
        QCOMPARE(editor.state().picked.tileBitmap()->pixels.size(), QSize(65535, 65535));
    }
    QVERIFY(!editor.control("forrascsempelista")->grab().isNull());
}

PLATKO_TEST_MAIN(TestHugeSizes)
#include "tst_hugesizes.moc"
