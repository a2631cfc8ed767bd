#pragma once

#include "zoomlabel.h"
#include "zoomlevel.h"

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>

class CanvasView;
class QAbstractScrollArea;
class QKeyEvent;
class QMouseEvent;
class QWheelEvent;
class WindowDialogs;

/// The zoom level as a percentage in the language the window speaks, "50 %".
QString percentText(ZoomLevel level, const WindowDialogs &dialogs);

/// Zooms and pans the canvas view in its scroll box. Ctrl with the wheel over
/// the box zooms one level a notch about the pointer; Ctrl+= and Ctrl++ zoom
/// in and Ctrl+- out about the middle of the box's view, Ctrl+0 goes back to
/// level 1 and Ctrl+/ fits the whole canvas in the view; the keys act wherever
/// the focus is in keysScope's window. After each change the level shows for
/// a second. Space held over the box turns the pointer into a hand, and a left
/// drag then pans the view; neither that press nor its release reaches the
/// canvas, and the Space key does not reach the focused control meanwhile.
class CanvasZoomer : public QObject
{
    Q_OBJECT

public:
    /// The level shows in the language of dialogs.
    CanvasZoomer(const WindowDialogs &dialogs, CanvasView &view, QAbstractScrollArea &box, QWidget &keysScope,
                 QObject *parent = nullptr);
    ~CanvasZoomer() override;

    void zoomIn();
    void zoomOut();
    void zoomToOne();
    /// The largest level at which the whole canvas fits in the box's view.
    void fit();
    /// Zooms to level, keeping the map point under viewportPoint of the box's
    /// view where it is, as far as the scroll bars reach.
    void zoomAbout(ZoomLevel level, QPointF viewportPoint);

    const ZoomLabel &label() const { return *m_label; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointF viewportMiddle() const;
    bool isOverCanvasBox(const QObject *receiver) const;
    bool wheelTurned(const QObject *receiver, const QWheelEvent &event);
    bool spaceKey(const QObject *receiver, const QKeyEvent &event);
    bool pointerEvent(const QObject *receiver, const QMouseEvent &event);
    void showHand(Qt::CursorShape shape);
    void endHand();

    const WindowDialogs &m_dialogs;
    CanvasView &m_view;
    QAbstractScrollArea &m_box;
    QPointer<ZoomLabel> m_label;
    int m_wheelRest = 0; // eighths of a degree not yet turned into a level
    bool m_spaceDown = false;
    bool m_panning = false;
    bool m_handShown = false;
    QPoint m_panStart; // global pointer position at the press
    QPoint m_scrollStart;
};
