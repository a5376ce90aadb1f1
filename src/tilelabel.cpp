#include "tilelabel.h"

#include <QMouseEvent>

void SetCaption(QLabel *label, const QString &caption)
{
    // Captions come from file names: never read them as markup.
    label->setTextFormat(Qt::PlainText);
    label->setText(caption);
    label->adjustSize();
}

void SetTextColor(QWidget *label, const QColor &color)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

TileLabel::TileLabel(QWidget *parent) : QLabel(parent) { setTextFormat(Qt::PlainText); }

void TileLabel::clearHandlers()
{
    OnMouseDown = nullptr;
    OnMouseEnter = nullptr;
    OnMouseLeave = nullptr;
    OnMouseMove = nullptr;
    OnMouseUp = nullptr;
    OnClick = nullptr;
}

// Each slot is copied before the call: a handler may empty the slots.
void TileLabel::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_leftPressed = true;
    if (auto h = OnMouseDown)
        h(this, event);
}

void TileLabel::mouseMoveEvent(QMouseEvent *event)
{
    if (auto h = OnMouseMove)
        h(this, event);
}

void TileLabel::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        const bool clicked = m_leftPressed && rect().contains(event->position().toPoint());
        m_leftPressed = false;
        if (clicked) {
            if (auto h = OnClick)
                h(this);
        }
    }
    if (auto h = OnMouseUp)
        h(this, event);
}

void TileLabel::enterEvent(QEnterEvent *)
{
    if (auto h = OnMouseEnter)
        h(this);
}

void TileLabel::leaveEvent(QEvent *)
{
    if (auto h = OnMouseLeave)
        h(this);
}
