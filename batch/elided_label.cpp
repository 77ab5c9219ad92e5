/*
 * Paints the label's text shortened to its contents width, with an ellipsis in the middle, while
 * text() keeps the whole string.
 */
#include "batch/elided_label.h"

#include <QPainter>
#include <QStyle>

QString ElidedLabel::shown_text() const
{
    return fontMetrics().elidedText(text(), Qt::ElideMiddle, contentsRect().width());
}

void ElidedLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    style()->drawItemText(&painter, contentsRect(), alignment(), palette(), isEnabled(),
                          shown_text(), foregroundRole());
}
