// Measures what the terrain canvas costs on screen: one repaint of the view
// the canvas box has on a 1920 x 1080 screen, and one stamp, on canvases of
// several sizes with the grid shown.
#include "canvas/canvaspainting.h"
#include "canvas/gridcontroller.h"
#include "canvas/gridoverlay.h"
#include "core/editorstate.h"
#include "platform/bitmap.h"
#include "platform/dialogcomponents.h"
#include "platform/dialogs.h"
#include "platform/imagecontrol.h"
#include "platform/keystate.h"
#include "platform/scrollcontents.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QWindow>

namespace {

// No dialog is shown while measuring.
class NoDialogs final : public Dialogs
{
public:
    std::optional<QString> openPicture(QWidget *, const QStringList &) override { return {}; }
    std::optional<QString> saveFile(QWidget *, const QString &, const QString &) override { return {}; }
    std::optional<QColor> chooseColour(QWidget *, const QColor &, const QList<QColor> &) override { return {}; }
    bool askYesNo(QWidget *, const QString &, const QString &) override { return false; }
    void inform(QWidget *, const QString &) override {}
    QString inputText(QWidget *, const QString &, const QString &, const QString &defaultText) override
    {
        return defaultText;
    }
    ErrorChoice reportError(const QString &) override { return ErrorChoice::Continue; }
};

// The canvas box as the window lays it out at 1920 x 1080, scrolled to the
// middle of a square canvas with the grid shown.
class CanvasView
{
public:
    CanvasView(int side, int cell)
    {
        state.tileWidth = 64;
        state.tileHeight = 64;
        state.gridWidth = std::uint16_t(cell);
        state.gridHeight = std::uint16_t(cell);
        box.resize(952, 994);
        auto *contents = new ScrollContents;
        box.setWidget(contents);
        canvas = new ImageControl(contents);
        canvas->setGeometry(0, 0, side, side);
        canvas->setPicture(newPicture(side, side));
        state.resetCellValues(side, side);
        for (int c = 0; c < state.cellValues.columns(); c += 3) {
            for (int r = 0; r < state.cellValues.rows(); r += 2)
                state.cellValues[c][r] = std::uint8_t(c + r);
        }
        painting = std::make_unique<CanvasPainting>(state, *canvas, keys, colourDialog);
        grid = std::make_unique<GridController>(state, *canvas, *contents, *painting, dialogs);
        grid->racsmutatoGombMouseUp();

        QImage tile = newPicture(64, 64);
        fillPixels(tile, tile.rect(), Qt::darkGreen);
        state.tileBitmap = std::make_unique<TileBitmap>(TileBitmap{tile, false, 0});
        state.tileSelected = true;

        box.show();
        box.horizontalScrollBar()->setValue(side / 2);
        box.verticalScrollBar()->setValue(side / 2);
        // Painting happens only once the window is on the screen.
        while (!box.windowHandle() || !box.windowHandle()->isExposed())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
        QApplication::processEvents();
        screen = QImage(box.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    }

    ~CanvasView()
    {
        grid.reset();
        painting.reset();
    }

    QSize viewSize() const { return box.viewport()->size(); }
    /// Paints the whole view, canvas and grid, as the screen's backing store gets it.
    void repaintView() { box.viewport()->render(&screen, QPoint(), QRegion(), QWidget::DrawChildren); }
    QPoint middle() const { return canvas->mapFrom(box.viewport(), QPoint(400, 400)); }

    void stampAndShow(QPoint at)
    {
        painting->terepVaszonMouseUp(Qt::LeftButton, at);
        QApplication::processEvents(); // the repaint of the stamped rectangle
    }

private:
    NoDialogs dialogs;
    KeyState keys;
    ColourDialog colourDialog{dialogs, Qt::black, {}};
    EditorState state;
    QScrollArea box;
    ImageControl *canvas = nullptr;
    QImage screen;
    std::unique_ptr<CanvasPainting> painting;
    std::unique_ptr<GridController> grid;
};

void repaint(benchmark::State &run)
{
    CanvasView view(int(run.range(0)), int(run.range(1)));
    for (auto _ : run)
        view.repaintView();
    run.SetLabel(
        QStringLiteral("view %1 x %2").arg(view.viewSize().width()).arg(view.viewSize().height()).toStdString());
}

void stamp(benchmark::State &run)
{
    CanvasView view(int(run.range(0)), int(run.range(1)));
    const QPoint at = view.middle();
    int step = 0;
    for (auto _ : run)
        view.stampAndShow(at + QPoint((step++ % 5) * 64, 0));
}

} // namespace

BENCHMARK(repaint)
    ->ArgNames({"canvas", "grid"})
    ->ArgsProduct({{2048, 8192, 16384}, {4, 64}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(stamp)
    ->ArgNames({"canvas", "grid"})
    ->ArgsProduct({{2048, 8192, 16384}, {4, 64}})
    ->Unit(benchmark::kMicrosecond);

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
