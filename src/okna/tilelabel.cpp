#include "tilelabel.h"

#include "outlinemark.h"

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

void SetTextColor(QWidget *label, const QColor &color)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

TileLabel::TileLabel(QWidget *parent) : QLabel(parent) { setTextFormat(Qt::PlainText); }

// The outline lives on the board, which may be taking its children down already.
TileLabel::~TileLabel() { delete m_mark.data(); }

const OutlineMark *TileLabel::selectionMark() const { return m_mark.data(); }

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

namespace {

// The box and the centre of weight of what a widget draws, in its own pixels.
void MeasureInk(QWidget *widget, QRect &ink, QPoint &centre)
{
    ink = QRect();
    centre = QPoint();
    if (widget->size().isEmpty())
        return;
    QImage image(widget->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    int left = image.width(), right = -1, top = image.height(), bottom = -1;
    qint64 sumX = 0, sumY = 0, count = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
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
        ink = QRect(QPoint(left, top), QPoint(right, bottom));
        centre = QPoint(int(sumX / count), int(sumY / count));
    }
}

} // namespace

QRect InkRect(QLabel *label)
{
    QRect ink;
    QPoint centre;
    if (!label->text().isEmpty())
        MeasureInk(label, ink, centre);
    return ink;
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
    auto *self = const_cast<TileLabel *>(this);
    const bool shown = m_lettersShown;
    self->m_lettersShown = true;
    MeasureInk(self, m_ink, m_inkCentre);
    self->m_lettersShown = shown;
}

void TileLabel::setLettersShown(bool shown)
{
    if (shown == m_lettersShown)
        return;
    m_lettersShown = shown;
    update();
}

void TileLabel::setSelected(bool selected, int gap)
{
    // Placed again even when nothing changed here: the caption may have.
    m_selected = selected;
    m_markGap = gap;
    placeMark();
}

void TileLabel::setVisible(bool visible)
{
    QLabel::setVisible(visible);
    placeMark();
}

void TileLabel::placeMark()
{
    if (!m_selected || isHidden() || !parentWidget()) {
        if (m_mark)
            m_mark->hide();
        return;
    }
    if (!m_mark) {
        // On the board, not on the tile: the tile's box hugs its letters,
        // and an outline inside it would touch them.
        m_mark = new OutlineMark(parentWidget());
        m_mark->setObjectName(objectName() + QStringLiteral("Mark"));
    }
    // Thick enough to see from a child's distance, in the letters' own colour.
    m_mark->setPen(std::max(3, height() / 16), palette().color(QPalette::WindowText));
    // Clear of the ink itself: the tile's box may end right at a letter.
    QRect around = inkRect();
    if (around.isEmpty())
        around = rect();
    m_mark->surround(around.translated(pos()), m_markGap);
    m_mark->stackUnder(this);
    m_mark->show();
}

void TileLabel::paintEvent(QPaintEvent *event)
{
    if (m_lettersShown)
        QLabel::paintEvent(event);
}

void TileLabel::moveEvent(QMoveEvent *event)
{
    QLabel::moveEvent(event);
    if (m_selected)
        placeMark();
}

void TileLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    if (m_selected)
        placeMark();
}

void TileLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    // New letters or a new colour: the outline follows them.
    if (m_selected && (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange))
        placeMark();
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
