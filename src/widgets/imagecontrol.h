#pragma once

#include <QImage>
#include <QWidget>

#include <functional>

class QPainter;

/// A control that owns a picture and shows it unscaled from its top-left
/// corner. It reports mouse presses and releases in its own coordinates and
/// lets its user paint over the picture on screen without touching it. It is
/// opaque unless told otherwise; a see-through one shows its siblings below
/// wherever it has no picture.
class ImageControl : public QWidget
{
    Q_OBJECT

public:
    using PaintHook = std::function<void(QPainter &painter, const QRect &exposed)>;

    explicit ImageControl(QWidget *parent = nullptr);

    const QImage &picture() const { return m_picture; }
    /// For drawing on the picture in place; call update() for what changed.
    QImage &picture() { return m_picture; }
    void setPicture(QImage picture);

    /// When on, the control takes the size of its picture whenever it is set.
    void setAutoSize(bool autoSize);

    void setOpaque(bool opaque);

    /// Runs at every paint, after the exposed part of the picture is drawn.
    void setPaintHook(PaintHook hook);

Q_SIGNALS:
    void mousePressed(Qt::MouseButton button, QPoint position);
    void mouseReleased(Qt::MouseButton button, QPoint position);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QImage m_picture;
    PaintHook m_paintHook;
    bool m_autoSize = false;
    bool m_opaque = true;
};
