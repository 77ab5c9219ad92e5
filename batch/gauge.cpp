/*
 * Draws a percentage bar. setValue clamps the value to the range and repaints only when the value
 * changes. paintEvent draws a framed white box, fills part of it with the bar colour, and writes
 * the percentage twice with clipping, so the text reads inverted over the bar and black beside it.
 */
#include "batch/gauge.h"

#include <QPainter>

#include <algorithm>

TGauge::TGauge(const QColor &bar, QWidget *parent) : QWidget(parent), bar_(bar)
{
    // paintEvent fills the whole rectangle, so Qt need not erase the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TGauge::setValue(int value)
{
    // With a range of 0 to 100, setValue(130) stores 100.
    const int clamped = std::clamp(value, minimum(), maximum());
    if (clamped == value_)
        return;
    value_ = clamped;
    // repaint draws at once instead of waiting for the event loop.
    repaint();
}

void TGauge::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect frame = rect().adjusted(0, 0, -1, -1);
    painter.fillRect(rect(), Qt::white);
    painter.setPen(Qt::black);
    painter.drawRect(frame);

    const QRect inside = rect().adjusted(1, 1, -1, -1);
    QRect filled = inside;
    // With an inner width of 379 at value 50 of 100, integer division gives 189 filled pixels.
    filled.setWidth(inside.width() * value_ / maximum());
    painter.fillRect(filled, bar_);

    // The text reads as its background's inverse, so it shows on the bar and off it alike.
    const QString text = QString::number(value_) + QLatin1Char('%');
    painter.setClipRect(filled);
    painter.setPen(QColor(255 - bar_.red(), 255 - bar_.green(), 255 - bar_.blue()));
    painter.drawText(inside, Qt::AlignCenter, text);
    // This clip is the unfilled part to the right of the bar.
    painter.setClipRect(
        QRect(filled.right() + 1, inside.top(), inside.right() - filled.right(), inside.height()));
    painter.setPen(Qt::black);
    painter.drawText(inside, Qt::AlignCenter, text);
}
