#pragma once

#include <QFrame>

// A panel that can be picked up by its free surface and dropped elsewhere,
// with Qt's drag and drop: whoever accepts the drop moves it.
class DragPanel : public QFrame
{
    Q_OBJECT

public:
    explicit DragPanel(QWidget *parent = nullptr);

    static const char *const MimeType;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    QPoint m_pressedAt;
    bool m_pressed = false;
};
