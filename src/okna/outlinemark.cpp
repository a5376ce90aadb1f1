/*
 * Draws a hollow band as a widget of its own and keeps a focus band round the focused button of
 * one area. FocusMark listens to the application's focus changes and keeps an event filter on the
 * focused button while that button sits directly on the area. On each move, resize, show or hide
 * of that button it calls place, which sizes the OutlineMark round the button through surround and
 * raises it above its siblings.
 */
#include "outlinemark.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QPen>

#include <algorithm>

OutlineMark::OutlineMark(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    // Stays hidden until a caller places it and shows it.
    hide();
}

void OutlineMark::setPen(int width, const QColor &colour)
{
    // An unchanged pen asks for no repaint.
    if (width == m_width && colour == m_colour)
        return;
    m_width = width;
    m_colour = colour;
    update();
}

void OutlineMark::surround(const QRect &target, int gap)
{
    // With gap 1 and pen 3, a 100 x 40 target at (10, 10) gives a 108 x 48 box at (6, 6).
    const int out = gap + m_width;
    QRect outer = target.adjusted(-out, -out, out, out);
    // Never partly off the parent: near its edge the band comes in, whole.
    if (parentWidget()) {
        const QRect room = parentWidget()->rect();
        outer.setLeft(std::max(outer.left(), room.left()));
        outer.setTop(std::max(outer.top(), room.top()));
        // The box stays at least two pen widths wide and tall, so the side bands never get a
        // negative length.
        outer.setRight(std::max(outer.left() + 2 * m_width, std::min(outer.right(), room.right())));
        outer.setBottom(std::max(outer.top() + 2 * m_width, std::min(outer.bottom(), room.bottom())));
    }
    if (geometry() != outer)
        setGeometry(outer);
}

void OutlineMark::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const int w = m_width;
    // Four filled bands: whole pixels, the same thickness on every side.
    painter.fillRect(0, 0, width(), w, m_colour);
    painter.fillRect(0, height() - w, width(), w, m_colour);
    painter.fillRect(0, w, w, height() - 2 * w, m_colour);
    painter.fillRect(width() - w, w, w, height() - 2 * w, m_colour);
}

FocusMark::FocusMark(QWidget *area) : QObject(area), m_area(area), m_mark(new OutlineMark(area))
{
    m_mark->setObjectName(QStringLiteral("focusMark"));
    m_mark->setPen(3, Colour());
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) { follow(now); });
}

void FocusMark::follow(QWidget *focused)
{
    // The filter leaves the old button first, so only one button is watched at a time.
    if (m_button)
        m_button->removeEventFilter(this);
    m_button = qobject_cast<QAbstractButton *>(focused);
    // A button elsewhere counts as no button, and place then hides the mark.
    if (m_button && m_button->parentWidget() != m_area)
        m_button = nullptr;
    if (m_button)
        m_button->installEventFilter(this);
    place();
}

void FocusMark::place()
{
    if (!m_mark)
        return;
    if (!m_button || !m_button->isVisible()) {
        m_mark->hide();
        return;
    }
    // A band as wide as the pen, a pixel clear of the button's own edge.
    m_mark->surround(m_button->geometry(), 1);
    m_mark->raise();
    m_mark->show();
}

bool FocusMark::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_button) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
            place();
            break;
        default:
            break;
        }
    }
    // Every event still goes on to the button: the filter only watches.
    return QObject::eventFilter(watched, event);
}
