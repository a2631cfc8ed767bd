#pragma once

#include "numbersprites.h"

#include <QObject>
#include <QPoint>

#include <memory>

class CanvasPainting;
class Dialogs;
class GridGeometry;
class ImageControl;
class QAction;
class QPainter;
struct EditorState;

/// Shows and hides the grid over the canvas, paints its lines and cell values,
/// and sets a cell's value from the menu that a non-left release on it opens.
/// Left releases on the grid go on stamping. The canvas and its box must
/// outlive the controller.
class GridController : public QObject
{
    Q_OBJECT

public:
    GridController(EditorState &state, ImageControl &canvas, QWidget &canvasBoxContents, CanvasPainting &painting,
                   Dialogs &dialogs, QObject *parent = nullptr);
    ~GridController() override;

    /// Any button's release toggles the grid; the cell values stay as they are.
    void racsmutatoGombMouseUp();

    /// Lays a new grid of the canvas's current size over it, replacing the old
    /// one. For use after a size change while the grid is shown.
    void rebuildGridOverlay();

private:
    void destroyGridOverlay();
    GridGeometry gridGeometry() const;

    void tvracsrajzolas(QPainter &painter, const QRect &exposed);
    void tvracsegerkatt(Qt::MouseButton button, QPoint position);
    void atmenukatt(const QAction &item);

    EditorState &m_state;
    ImageControl &m_canvas;
    QWidget &m_canvasBoxContents;
    CanvasPainting &m_painting;
    Dialogs &m_dialogs;
    // Drawn when the grid is first painted, which keeps 256 texts off the start.
    std::unique_ptr<NumberSprites> m_sprites;
};
