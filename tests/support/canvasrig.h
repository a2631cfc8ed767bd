#pragma once

#include "canvas/canvascontrollers.h"
#include "canvas/canvasview.h"
#include "canvas/gridoverlay.h"
#include "core/maphistory.h"
#include "core/terrainmap.h"
#include "platform/bitmap.h"
#include "platform/keystate.h"
#include "pointerinput.h"
#include "scripteddialogs.h"
#include "widgets/dialogcomponents.h"
#include "widgets/editorstate.h"
#include "widgets/scrollcontents.h"
#include "widgets/windowdialogs.h"

#include <QPaintEvent>
#include <QScrollArea>
#include <QTest>

/// The canvas in its scroll box with both canvas controllers, wired as the main
/// window wires them, on an editor state and a map of its own so that a test
/// can hand it a picked tile.
class CanvasRig
{
public:
    explicit CanvasRig(QSize canvasSize = QSize(640, 480), QSize cellSize = QSize(64, 64))
    {
        state.sizes.tileWidth = 64;
        state.sizes.tileHeight = 64;
        map.setGridSize(cellSize);
        map.resizeCanvas(canvasSize);
        box.resize(400, 300);
        contents = new ScrollContents;
        box.setWidget(contents);
        canvas = new CanvasView(contents);
        controllers =
            std::make_unique<CanvasControllers>(state, history, *canvas, *contents, keys, colourDialog, windowDialogs);
        box.show();
    }

    ~CanvasRig()
    {
        // The controllers go before the widgets they work on.
        controllers.reset();
    }

    CanvasPainting &painting() { return controllers->painting(); }
    GridController &grid() { return controllers->grid(); }

    /// What picking a tile leaves in the state.
    void pickTile(const QImage &pixels, bool transparent = false, std::uint32_t transparentColor = 0)
    {
        state.sizes.tileWidth = std::uint16_t(pixels.width());
        state.sizes.tileHeight = std::uint16_t(pixels.height());
        state.picked.pick(std::make_unique<TileBitmap>(TileBitmap{pixels, transparent, transparentColor}),
                          new QWidget(&box));
    }

    void showGrid()
    {
        grid().racsmutatoGombMouseUp();
        QVERIFY(state.grid.gridVisible());
    }

    /// A release at point of the canvas, delivered to the control that lies
    /// there, as a user's would be: the grid overlay when the grid is shown.
    void releaseOnCanvas(QPoint point, Qt::MouseButton button = Qt::LeftButton)
    {
        const QPoint inContents = canvas->mapTo(contents, point);
        QWidget *target = contents->childAt(inContents);
        QTest::mouseRelease(target, button, heldModifiers(), target->mapFrom(contents, inContents));
    }

    /// What the canvas box shows over rect of the canvas: the canvas with the grid on it.
    QImage view(const QRect &rect) const
    {
        QImage image(rect.size(), QImage::Format_RGB32);
        image.fill(Qt::gray);
        contents->render(&image, QPoint(), QRegion(rect));
        return image;
    }

    /// What the grid alone paints over rect of the canvas; transparent elsewhere.
    QImage overlayOnly(const QRect &rect) const
    {
        QImage image(rect.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        state.grid.gridOverlay()->render(&image, QPoint(), QRegion(rect), {});
        return image;
    }

    ScriptedDialogs dialogs;
    KeyState keys;
    ColourDialog colourDialog{dialogs, Qt::black, {}};
    EditorState state;
    WindowDialogs windowDialogs{dialogs, state.window};
    TerrainMap map;
    MapHistory history{map};
    QScrollArea box;
    ScrollContents *contents = nullptr;
    CanvasView *canvas = nullptr;
    std::unique_ptr<CanvasControllers> controllers;
};

/// Collects the rectangles a widget repaints.
class PaintSpy : public QObject
{
public:
    explicit PaintSpy(QWidget *widget) { widget->installEventFilter(this); }
    QRegion painted;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent *>(event)->region();
        return false;
    }
};

/// A tile whose every pixel has its own colour, with optional magenta pixels
/// in a checkerboard.
inline QImage numberedTile(QSize size, bool magentaChecks = false)
{
    QImage tile = newPicture(size.width(), size.height());
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            const bool magenta = magentaChecks && (x + y) % 2 == 0;
            tile.setPixelColor(x, y, magenta ? QColor(255, 0, 255) : QColor(x % 200, y % 200, 50));
        }
    }
    return tile;
}

inline constexpr std::uint32_t magentaValue = 0x00FF00FF;
