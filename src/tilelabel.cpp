/*
 * Shows captions as plain text, and gives a tile label that can hide its letters, draw a selection
 * frame and report where its letters' ink lies. The ink is measured from an off-screen rendering,
 * which is kept until the caption, font or size changes. Mouse events go to handler slots that an
 * owner fills. A left press followed by a left release inside the tile counts as a click, and the
 * click is raised before the release handler.
 */
#include "tilelabel.h"

#include <QPainter>
#include <QPen>

#include <algorithm>

#include <QImage>
#include <QMouseEvent>

void SetCaption(QLabel *label, const QString &caption)
{
    // Captions come from file names: never read them as markup.
    label->setTextFormat(Qt::PlainText);
    label->setText(caption);
    label->adjustSize();
}

// QLabel draws its text in the WindowText role, so that is the only colour changed.
void SetTextColor(QWidget *label, const QColor &color)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

// Plain text from the start, as SetCaption makes it.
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

QRect TileLabel::inkRect() const
{
    measureInk();
    return m_ink;
}

QPoint TileLabel::inkCentre() const
{
    measureInk();
    return m_inkCentre;
}

void TileLabel::measureInk() const
{
    // Measured from the label as drawn, so alignment, margins and the
    // face's own bearings all count; kept until caption, face or size change.
    if (m_inkText == text() && m_inkFont == font() && m_inkSize == size())
        return;
    m_inkText = text();
    m_inkFont = font();
    m_inkSize = size();
    m_ink = QRect();
    m_inkCentre = QPoint();
    if (text().isEmpty() || size().isEmpty())
        return;
    // The image has the label's size, so the ink coordinates are the label's own.
    QImage image(size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    auto *self = const_cast<TileLabel *>(this);
    // Drawn with the letters shown even while they are hidden, and the flag is then put back, so a
    // hidden tile still has its ink measured.
    const bool shown = m_lettersShown;
    self->m_lettersShown = true;
    self->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    self->m_lettersShown = shown;
    int left = image.width(), right = -1, top = image.height(), bottom = -1;
    qint64 sumX = 0, sumY = 0, count = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // A pixel counts as ink when its alpha is above 0x40 out of 255, which leaves out
            // faint smoothing at the edges.
            if (qAlpha(row[x]) > 0x40) {
                left = qMin(left, x);
                right = qMax(right, x);
                top = qMin(top, y);
                bottom = qMax(bottom, y);
                sumX += x;
                sumY += y;
                ++count;
            }
        }
    }
    if (count > 0) {
        m_ink = QRect(QPoint(left, top), QPoint(right, bottom));
        // The centre is the mean of the ink pixels, not the middle of their box: ink at x 2, 3 and
        // 10 gives 5, while the box's middle is 6.
        m_inkCentre = QPoint(int(sumX / count), int(sumY / count));
    }
}

void TileLabel::setLettersShown(bool shown)
{
    if (shown == m_lettersShown)
        return;
    m_lettersShown = shown;
    update();
}

void TileLabel::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    update();
}

void TileLabel::paintEvent(QPaintEvent *event)
{
    if (m_lettersShown)
        QLabel::paintEvent(event);
    if (m_selected) {
        // Thick enough to see from a child's distance, in the letters' own colour.
        QPainter painter(this);
        // The pen is 3 for heights up to 63, then a sixteenth of the height: a 96-pixel tile gets
        // 6.
        const int pen = std::max(3, height() / 16);
        painter.setPen(QPen(palette().color(QPalette::WindowText), pen));
        // Inset by half the pen, rounded up on the right and bottom, so that an odd pen's line
        // stays inside the widget.
        painter.drawRect(rect().adjusted(pen / 2, pen / 2, -(pen + 1) / 2, -(pen + 1) / 2));
    }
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
        // A release outside the tile is no click, and neither is one without a left press on this
        // tile before it.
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
