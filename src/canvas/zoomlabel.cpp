/*
 * Formats a zoom level as a percentage and shows text in a small box that fades away. A flash
 * sizes and places the box and restarts the animation; its values set the opacity that painting
 * reads, and its end hides the widget.
 */
#include "zoomlabel.h"

#include "core/texts.h"
#include "widgets/windowdialogs.h"

#include <QLocale>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int shownMilliseconds = 1000;
constexpr int fadingMilliseconds = 300;
constexpr int margin = 8;
constexpr int padding = 6;

} // namespace

QString zoomLevelText(ZoomLevel level, const WindowDialogs &dialogs)
{
    QLocale locale(dialogs.languageIndex() == 0 ? QLocale::Hungarian : QLocale::English);
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    // Eight significant digits without trailing zeros: a factor of 0.125 gives 12.5, and 2 gives
    // 200.
    return dialogs.text(TextId::ZoomLevelShown).arg(locale.toString(level.factor() * 100, 'g', 8));
}

ZoomLabel::ZoomLabel(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    hide();
    // Full strength for the second, then down to nothing.
    m_fading.setDuration(shownMilliseconds + fadingMilliseconds);
    m_fading.setKeyValueAt(0, 1.0);
    // Key times are fractions of the whole duration: 1000 / 1300, about 0.77, ends the stretch at
    // full strength.
    m_fading.setKeyValueAt(double(shownMilliseconds) / (shownMilliseconds + fadingMilliseconds), 1.0);
    m_fading.setKeyValueAt(1, 0.0);
    connect(&m_fading, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_opacity = value.toReal();
        update();
    });
    connect(&m_fading, &QVariantAnimation::finished, this, &QWidget::hide);
}

void ZoomLabel::flash(const QString &text, const QRect &area)
{
    m_text = text;
    const QSize size = fontMetrics().size(Qt::TextSingleLine, text) + QSize(2 * padding, 2 * padding);
    // QRect::right() is the last column inside, hence the + 1: with right 799 and width 50, x is
    // 742 and 8 columns stay free.
    setGeometry(QRect(QPoint(area.right() - margin - size.width() + 1, area.top() + margin), size));
    // Starting a running animation does nothing, so without the stop a second flash would carry on
    // the old fade.
    m_fading.stop();
    m_opacity = 1;
    m_fading.start();
    raise();
    show();
    update();
}

void ZoomLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(m_opacity);
    QPainterPath box;
    box.addRoundedRect(QRectF(rect()), padding, padding);
    painter.fillPath(box, QColor(0, 0, 0, 170));
    painter.setPen(Qt::white);
    painter.drawText(rect(), Qt::AlignCenter, m_text);
}
