#include "canvas/gridoverlay.h"
#include "support/editorwindow.h"
#include "support/testmain.h"
#include "tiles/tcsempek.h"

#include <QLineEdit>
#include <QScrollBar>

#include <algorithm>
#include <array>
#include <random>

/// The largest value every size field accepts, entered in every order of the
/// fields that take memory, with the grid shown and hidden: the editor either
/// switches to the new sizes or reports an error and stays as it was, and it
/// keeps working at those sizes.
class TestHugeSizes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void largestValuesInEveryOrder_data();
    void largestValuesInEveryOrder();
};

void TestHugeSizes::largestValuesInEveryOrder_data()
{
    QTest::addColumn<QStringList>("order");
    QTest::addColumn<bool>("gridShown");

    // The canvas and grid fields in every order; the two tile fields, which take
    // no memory of their own, slipped in at places that change from row to row.
    std::array<QString, 4> sized = {QStringLiteral("kepszelErtek"), QStringLiteral("kepmagErtek"),
                                    QStringLiteral("racsszErtek"), QStringLiteral("racsmErtek")};
    std::sort(sized.begin(), sized.end());
    std::mt19937 random(7);
    do {
        for (bool gridShown : {false, true}) {
            QStringList order(sized.cbegin(), sized.cend());
            for (const QString &tileField : {QStringLiteral("csszelErtek"), QStringLiteral("csmagErtek")})
                order.insert(std::uniform_int_distribution<int>(0, int(order.size()))(random), tileField);
            QTest::newRow(qPrintable(order.join(u' ') + (gridShown ? QStringLiteral(", grid shown") : QString())))
                << order << gridShown;
        }
    } while (std::next_permutation(sized.begin(), sized.end()));
}

void TestHugeSizes::largestValuesInEveryOrder()
{
    QFETCH(QStringList, order);
    QFETCH(bool, gridShown);

    QTemporaryDir dir;
    EditorWindow editor;
    editor.addPicture(writePicture(dir, QStringLiteral("sheet.png"), QSize(100, 100)));
    EditorWindow::releaseAt(editor.state().sourceImages[0], Qt::LeftButton, QPoint(10, 10));
    if (gridShown)
        EditorWindow::releaseAt(editor.control("racsmutatoGomb"), Qt::LeftButton, QPoint(5, 5));

    const QWidget *canvas = editor.control("terepVaszon");
    const TerrainMap &map = editor.map();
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
        const EditorState &state = editor.state();
        QCOMPARE(map.picture().size(), canvas->size());
        QCOMPARE(map.cellValues().columns(), canvas->width() / map.gridWidth());
        QCOMPARE(map.cellValues().rows(), canvas->height() / map.gridHeight());
        QCOMPARE(state.gridVisible, gridShown);
        if (gridShown)
            QCOMPARE(state.gridOverlay->geometry(), canvas->geometry());
    }

    // Still at work: the view scrolled to the far corner paints, and a tile of
    // the largest size is picked and shown by its marker.
    auto *box = editor.control<QScrollArea>("tvScrBox");
    box->horizontalScrollBar()->setValue(box->horizontalScrollBar()->maximum());
    box->verticalScrollBar()->setValue(box->verticalScrollBar()->maximum());
    QVERIFY(!box->viewport()->grab().isNull());
    EditorWindow::releaseAt(editor.state().sourceImages[0], Qt::LeftButton, QPoint(10, 10));
    QVERIFY(editor.state().tileSelected);
    QCOMPARE(editor.state().tileBitmap->pixels.size(), QSize(65535, 65535));
    QVERIFY(!editor.control("forrascsempelista")->grab().isNull());
}

PLATKO_TEST_MAIN(TestHugeSizes)
#include "tst_hugesizes.moc"
