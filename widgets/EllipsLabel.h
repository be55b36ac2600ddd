#pragma once

#include "globals/Color.h"

#include <QLabel>

// A label whose background can be see-through, so that a gradient behind it
// shows around its text, and whose text ends in an ellipsis where it does not
// fit, rather than being cut off in the middle of a line.
class EllipsLabel : public QLabel
{
    Q_OBJECT

public:
    explicit EllipsLabel(QWidget *parent = nullptr);

    bool transparent() const { return !autoFillBackground(); }
    void setTransparent(bool transparent) { setAutoFillBackground(!transparent); }
    void setFontColor(TColor color);
    // Where the text gives way when it does not fit: at its end, as for a
    // sentence, or in its middle, so that a path keeps its start and its
    // file's name. A word longer than a line (a path) is broken anywhere.
    void setElideMode(Qt::TextElideMode mode)
    {
        m_elideMode = mode;
        update();
    }

signals:
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    // Where each line the text takes at the width given starts, each word
    // of it broken anywhere that is longer than a line.
    QList<qsizetype> lineStarts(const QString &text, int width) const;

    Qt::TextElideMode m_elideMode = Qt::ElideRight;
};
