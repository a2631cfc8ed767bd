#pragma once

#include "widgets/popupmenu.h"

#include <QList>
#include <QObject>
#include <QPoint>
#include <QRect>

#include <cstdint>
#include <optional>

class CanvasView;
class QAction;
class MapHistory;
class WindowDialogs;

/// Shows and hides the grid over the canvas, and sets cell values: through
/// the menu of the cell clicked, whose value becomes the current one (1 at
/// start), or to a value given, each one step of the map's history. The
/// history with its map and the view must outlive the controller.
class GridController : public QObject
{
    Q_OBJECT

public:
    GridController(WindowDialogs &dialogs, MapHistory &history, CanvasView &view, QObject *parent = nullptr);

    /// Any button's release toggles the grid; the cell values stay as they are.
    void racsmutatoGombMouseUp();

    std::uint8_t currentCellValue() const { return m_currentCellValue; }

    /// Opens the cell-value menu at the pointer for the full cell under point
    /// of the map; the item chosen goes to that cell wherever the pointer is
    /// then, and nowhere when point lies in no full cell.
    void openCellMenu(QPoint point);
    /// The cell menu as the keyboard opens it with the grid shown: for the
    /// cell under the pointer where it is over the shown canvas, else for the
    /// cell at the middle of what the box shows.
    void openCellMenuFromKeyboard();
    /// Sets every cell of areas (columns and rows) to value, as one step.
    void setCells(const QList<QRect> &areas, std::uint8_t value);

private:
    QList<MenuItem> cellMenuItems() const;
    // An item chosen in the menu opened over cell, or over no whole cell.
    void atmenukatt(const QAction &item, std::optional<QPoint> cell);

    WindowDialogs &m_dialogs;
    MapHistory &m_history;
    CanvasView &m_view;
    std::uint8_t m_currentCellValue = 1;
};
