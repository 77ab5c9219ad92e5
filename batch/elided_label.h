// A one-line label that shows a text too long for it with "…" in its middle, so both the start
// and the file name stay in sight; text() keeps the whole text.
#pragma once

#include <QLabel>

class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

    // The text as it is drawn in the label's room.
    QString shown_text() const;

protected:
    void paintEvent(QPaintEvent *event) override;
};
