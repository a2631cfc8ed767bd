#pragma once

#include "core/sheetzoom.h"

#include <QObject>
#include <QPointF>

class PickedTile;
class QScrollArea;
class QWheelEvent;
class SourcePictures;

/// Zooms the sheets of the source column: Ctrl with the wheel over the
/// column goes one level a notch, keeping the sheet point under the pointer
/// where it is, and Ctrl+0 with the pointer over the column goes back to
/// level 1 (elsewhere Ctrl+0 is left to the window). The marker of the picked
/// tile follows.
class ColumnZoomer : public QObject
{
    Q_OBJECT

public:
    ColumnZoomer(SourcePictures &sources, const PickedTile &picked, QScrollArea &column, QObject *parent = nullptr);
    ~ColumnZoomer() override;

    /// Shows the sheets at zoom, keeping the sheet point under viewportPoint
    /// of the column's view where it is, as far as the scroll bars reach.
    void zoomAbout(SheetZoom zoom, QPointF viewportPoint);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool pointerOverColumn() const;
    bool wheelTurned(const QWheelEvent &event);

    SourcePictures &m_sources;
    const PickedTile &m_picked;
    QScrollArea &m_column;
    int m_wheelRest = 0; // eighths of a degree not yet turned into a level
    bool m_ownsControlZero = false; // the Ctrl+0 now pressed is the column's
};
