#pragma once

#include "core/zoomlevel.h"
#include "zoomlabel.h"

#include <QObject>
#include <QPointer>
#include <QPointF>

class CanvasView;
class QAbstractScrollArea;
class WindowDialogs;

/// Zooms the canvas view in its scroll box: Ctrl+= and Ctrl++ zoom in and
/// Ctrl+- out about the middle of the box's view, Ctrl+0 goes back to level 1
/// and Ctrl+/ fits the whole canvas in the view; the keys act wherever the
/// focus is in keysScope's window. A turn of the wheel zooms one level a
/// notch about the pointer. After each change the level shows for a second.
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

    /// A turn of the wheel by eighths of a degree (positive away from the
    /// user) with the pointer at viewportPoint: a level in for each notch
    /// turned away, out for each turned back, what is left of a notch kept
    /// for the next turn the same way.
    void turnWheel(int eighths, QPointF viewportPoint);

    /// Shows text for a second where the level shows.
    void flash(const QString &text);

    const ZoomLabel &label() const { return *m_label; }

private:
    QPointF viewportMiddle() const;

    const WindowDialogs &m_dialogs;
    CanvasView &m_view;
    QAbstractScrollArea &m_box;
    QPointer<ZoomLabel> m_label;
    int m_wheelRest = 0; // eighths of a degree not yet turned into a level
};
