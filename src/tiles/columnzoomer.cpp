#include "columnzoomer.h"

#include "tcsempek.h"
#include "tmutatoteglalap.h"
#include "widgets/editorstate.h"

#include <QCoreApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

#include <cmath>

namespace {

// One notch of a wheel, in eighths of a degree.
constexpr int notch = 120;

bool isControlZero(const QKeyEvent &event)
{
    return event.key() == Qt::Key_0 && (event.modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier;
}

} // namespace

ColumnZoomer::ColumnZoomer(SourcePictures &sources, const PickedTile &picked, QScrollArea &column, QObject *parent)
    : QObject(parent)
    , m_sources(sources)
    , m_picked(picked)
    , m_column(column)
{
    column.viewport()->installEventFilter(this);
    // Ctrl+0 is a shortcut of the window too: the column takes it before the
    // shortcut does, while the pointer is over it.
    QCoreApplication::instance()->installEventFilter(this);
}

ColumnZoomer::~ColumnZoomer()
{
    if (auto *application = QCoreApplication::instance())
        application->removeEventFilter(this);
}

void ColumnZoomer::zoomAbout(SheetZoom zoom, QPointF viewportPoint)
{
    QScrollBar &horizontal = *m_column.horizontalScrollBar();
    QScrollBar &vertical = *m_column.verticalScrollBar();
    const SheetZoom before = m_sources.columnZoom;
    const QPointF content = QPointF(horizontal.value(), vertical.value()) + viewportPoint;
    // The sheet under the point, or the last one above it, keeps its point there.
    const Tcsempek *anchor = nullptr;
    for (ImageControl *control : m_sources.sourceImages()) {
        if (control->y() <= content.y())
            anchor = static_cast<const Tcsempek *>(control);
    }
    const QPointF sheetPoint =
        anchor ? (content - QPointF(anchor->pos())) / before.factor() : content / before.factor();

    m_sources.columnZoom = zoom;
    layOutColumn(m_sources);
    if (m_picked.tileSelected() && !m_picked.takenFromMap()) {
        auto *marker = static_cast<Tmutatoteglalap *>(m_picked.selectionMarker());
        marker->placeOver(*static_cast<const Tcsempek *>(m_sources.sourceImages()[m_picked.selectedImage]),
                          QPoint(m_picked.selectionX, m_picked.selectionY));
    }
    // The scroll range follows the contents, which take their new size from
    // the sheets' own.
    const QPointF moved = (anchor ? QPointF(anchor->pos()) : QPointF()) + sheetPoint * zoom.factor() - viewportPoint;
    horizontal.setValue(int(std::lround(moved.x())));
    vertical.setValue(int(std::lround(moved.y())));
}

bool ColumnZoomer::pointerOverColumn() const
{
    const QWidget *viewport = m_column.viewport();
    return viewport->isVisible() && viewport->rect().contains(viewport->mapFromGlobal(QCursor::pos()));
}

bool ColumnZoomer::wheelTurned(const QWheelEvent &event)
{
    if (!(event.modifiers() & Qt::ControlModifier))
        return false;
    m_wheelRest += event.angleDelta().y();
    const int notches = m_wheelRest / notch;
    m_wheelRest -= notches * notch;
    if (notches != 0) {
        const SheetZoom zoom = SheetZoom::atIndex(m_sources.columnZoom.index() + notches);
        if (!(zoom == m_sources.columnZoom))
            zoomAbout(zoom, event.position());
    }
    return true;
}

bool ColumnZoomer::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Wheel:
        return watched == m_column.viewport() && wheelTurned(*static_cast<QWheelEvent *>(event));
    case QEvent::ShortcutOverride: {
        auto &key = *static_cast<QKeyEvent *>(event);
        if (!isControlZero(key) || !pointerOverColumn())
            return false;
        // Taken as a key press, which the window's shortcut then does not see.
        key.accept();
        m_ownsControlZero = true;
        return true;
    }
    case QEvent::KeyPress:
        if (m_ownsControlZero && isControlZero(*static_cast<QKeyEvent *>(event))) {
            m_ownsControlZero = false;
            zoomAbout(SheetZoom(), QPointF(m_column.viewport()->mapFromGlobal(QCursor::pos())));
            return true;
        }
        return false;
    default:
        return false;
    }
}
