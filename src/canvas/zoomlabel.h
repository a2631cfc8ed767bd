#pragma once

#include "core/zoomlevel.h"

#include <QVariantAnimation>
#include <QWidget>

class WindowDialogs;

/// The level as the canvas box shows it, in the language of dialogs: "12,5 %" or "12.5 %".
QString zoomLevelText(ZoomLevel level, const WindowDialogs &dialogs);

/// The zoom level shown for about a second over a corner of the canvas box
/// after each change, then faded out. It is no control: it takes neither the
/// pointer nor the focus, so everything beneath works through it.
class ZoomLabel : public QWidget
{
    Q_OBJECT

public:
    explicit ZoomLabel(QWidget *parent = nullptr);

    /// Shows text at full strength over the top-right corner of area, a
    /// rectangle of the parent, and starts fading it again.
    void flash(const QString &text, const QRect &area);
    QString text() const { return m_text; }
    /// How strongly it shows, from 1 down to 0.
    qreal opacity() const { return m_opacity; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    qreal m_opacity = 0;
    QVariantAnimation m_fading;
};
