#pragma once

#include <QPoint>
#include <QString>
#include <QWidget>

class CanvasView;
class QAbstractScrollArea;
class WindowDialogs;

/// The line over the bottom-left corner of the canvas box that says where the
/// pointer is over the map: the map point, its full cell with the cell's value,
/// and the zoom level, e.g. "123, 45 · (3, 1) = 1 · 100 %". It takes neither
/// the pointer nor the focus; it paints its text itself, opaque, and never
/// asks its box to lay anything out again, so that its changes repaint it alone
/// and not the canvas beneath. Assistive tools read the text as its
/// description. The view and the box must outlive it.
class PositionLabel : public QWidget
{
    Q_OBJECT

public:
    /// The texts speak the language of dialogs.
    PositionLabel(const WindowDialogs &dialogs, const CanvasView &view, QAbstractScrollArea &box);

    /// Shows where point of the map is, at the box's bottom-left corner.
    void showAt(QPoint point);
    QString text() const { return m_text; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const WindowDialogs &m_dialogs;
    const CanvasView &m_view;
    QAbstractScrollArea &m_box;
    QString m_text;
};
