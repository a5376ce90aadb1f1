/*
 * Lets the user place a square crop frame on a photo and reports it in the photo's own pixels.
 * setPhoto keeps the photo's full size and a preview of at most PreviewSide; photoArea and scale
 * map the photo into the widget, and every painted or hit-tested position is derived from m_square
 * through them. A mouse press records the grip, the press position and the frame at that moment;
 * each move rebuilds the frame from those in dragTo. Keys go through setSquare or resizeBy. Every
 * change ends in place, which repaints and emits squareChanged only when the rectangle really
 * differs.
 */
#include "squarecropper.h"

#include "photo.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

// Half a handle stands beyond the photo's edge, so the margin keeps it whole.
constexpr qreal HandleSide = 14;
// Half a handle plus 2 pixels: 9 pixels of room around the photo.
constexpr qreal Margin = HandleSide / 2 + 2;
// How far from a corner a press still takes it: a hand is not exact.
constexpr qreal CornerReach = 18;
// The preview's longer side: above any widget's size on a common screen.
constexpr int PreviewSide = 2560;

} // namespace

SquareCropper::SquareCropper(QWidget *parent)
    : QWidget(parent)
{
    // Mouse tracking delivers moves with no button held, so the cursor can change over the corners
    // and the frame.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(QStringLiteral("Wybór kadru zdjęcia"));
    setAccessibleDescription(QStringLiteral("Ramka wyznacza obrazek. Strzałki przesuwają ramkę "
                                            "(z klawiszem Shift drobniej), plus i minus zmieniają jej rozmiar."));
}

void SquareCropper::setPhoto(const QImage &photo)
{
    m_photoSize = photo.size();
    // Example: a 4000×3000 photo gives a 2560×1920 preview, while a 2000×1500 photo is kept as it
    // is. The frame still uses m_photoSize, so it stays in full-size pixels.
    m_preview = std::max(photo.width(), photo.height()) > PreviewSide
        ? photo.scaled(PreviewSide, PreviewSide, Qt::KeepAspectRatio, Qt::SmoothTransformation)
        : photo;
    // An empty pixmap makes paintEvent rescale from the new preview.
    m_shown = QPixmap();
    // A drag that was under way does not carry over to the new photo.
    m_grip = None;
    // place takes the default as it is, without the clamping that setSquare does.
    place(DefaultSquare(m_photoSize));
    update();
}

int SquareCropper::minimumSide() const
{
    const int shorter = std::min(m_photoSize.width(), m_photoSize.height());
    // Examples: a shorter side of 3000 gives 300, of 600 gives 100, and of 80 gives 80, so the
    // minimum never exceeds the photo.
    return std::min(shorter, std::max(100, shorter / 10));
}

QRectF SquareCropper::photoArea() const
{
    if (m_photoSize.isEmpty())
        return QRectF();
    // The margin on every side leaves room for the handles that stand out from a frame at the
    // photo's edge.
    const QRectF room = QRectF(rect()).adjusted(Margin, Margin, -Margin, -Margin);
    // Example: a 4000×3000 photo in a 622×462 room is drawn 616×462 and centred.
    QSizeF size = QSizeF(m_photoSize).scaled(room.size(), Qt::KeepAspectRatio);
    QRectF area(QPointF(), size);
    area.moveCenter(room.center());
    return area;
}

qreal SquareCropper::scale() const
{
    // One factor serves both axes because the area keeps the photo's aspect ratio. Without a photo
    // it is 1, which avoids dividing by zero.
    return m_photoSize.isEmpty() ? 1 : photoArea().width() / m_photoSize.width();
}

QRectF SquareCropper::frameRect() const
{
    if (m_square.isEmpty())
        return QRectF();
    const qreal s = scale();
    const QPointF origin = photoArea().topLeft();
    // Example: at scale 0.154, a 3000-pixel frame at x 500 is drawn about 462 pixels wide, 77
    // pixels right of the area's left edge.
    return QRectF(origin + QPointF(m_square.topLeft()) * s, QSizeF(m_square.size()) * s);
}

QSize SquareCropper::sizeHint() const
{
    return QSize(640, 480);
}

QSize SquareCropper::minimumSizeHint() const
{
    return QSize(160, 120);
}

SquareCropper::Grip SquareCropper::gripAt(QPointF pos) const
{
    const QRectF frame = frameRect();
    if (frame.isEmpty())
        return None;
    // On a small frame the corners leave room in the middle to move it by.
    const qreal reach = std::min(CornerReach, frame.width() / 3);
    const auto near = [&](QPointF corner) {
        return std::abs(pos.x() - corner.x()) <= reach && std::abs(pos.y() - corner.y()) <= reach;
    };
    // The corners are tested before the inside and in this order, so where reaches overlap the
    // first corner listed wins.
    if (near(frame.topLeft()))
        return TopLeft;
    if (near(frame.topRight()))
        return TopRight;
    if (near(frame.bottomLeft()))
        return BottomLeft;
    if (near(frame.bottomRight()))
        return BottomRight;
    return frame.contains(pos) ? Inside : None;
}

void SquareCropper::setSquare(const QRect &square)
{
    if (m_photoSize.isEmpty())
        return;
    const int shorter = std::min(m_photoSize.width(), m_photoSize.height());
    // Example: with a 4000×3000 photo, a 3500×100 request gets side clamp(3500, 300, 3000) = 3000;
    // x is then kept within 0..1000 and y at 0.
    const int side = std::clamp(std::max(square.width(), square.height()), minimumSide(), shorter);
    place(QRect(std::clamp(square.x(), 0, m_photoSize.width() - side),
                std::clamp(square.y(), 0, m_photoSize.height() - side), side, side));
}

void SquareCropper::place(QRect square)
{
    // Skipping an unchanged frame keeps squareChanged quiet while a drag pushes against an edge.
    if (square == m_square)
        return;
    m_square = square;
    update();
    emit squareChanged(m_square);
}

void SquareCropper::dragTo(QPointF pos)
{
    // Working from the frame and position at the press, rather than the last move, keeps rounding
    // from adding up over a long drag.
    const QRect was = m_pressSquare;
    // The hand's movement in photo pixels.
    const QPointF moved = (pos - m_pressPos) / scale();
    const int width = m_photoSize.width(), height = m_photoSize.height();
    if (m_grip == Inside) {
        // setSquare clamps the moved frame, so it slides along an edge instead of leaving the
        // photo.
        setSquare(QRect(int(std::lround(was.x() + moved.x())), int(std::lround(was.y() + moved.y())),
                        was.width(), was.height()));
        return;
    }
    // The opposite corner holds; the side follows the hand along whichever
    // way it went further, outwards growing.
    const bool left = m_grip == TopLeft || m_grip == BottomLeft;
    const bool top = m_grip == TopLeft || m_grip == TopRight;
    const int anchorX = left ? was.x() + was.width() : was.x();
    const int anchorY = top ? was.y() + was.height() : was.y();
    const qreal outX = left ? -moved.x() : moved.x();
    const qreal outY = top ? -moved.y() : moved.y();
    // Example for BottomRight: a move of (+40, −10) gives outX 40 and outY 10, so the side grows
    // by 40.
    const qreal grow = std::abs(outX) >= std::abs(outY) ? outX : outY;
    // How far the frame can reach from the held corner before it leaves the photo, in whichever
    // direction is tighter.
    const int room = std::min(left ? anchorX : width - anchorX, top ? anchorY : height - anchorY);
    // The lower bound is kept at or below room, as std::clamp requires. Example: a held corner 50
    // pixels from the edge with minimumSide 300 gives a side of 50.
    const int side = std::clamp(int(std::lround(was.width() + grow)), std::min(minimumSide(), room), room);
    // place keeps the held corner exactly; setSquare would enlarge a frame that is smaller than
    // minimumSide near an edge and move it.
    place(QRect(left ? anchorX - side : anchorX, top ? anchorY - side : anchorY, side, side));
}

int SquareCropper::step() const
{
    // Example: a shorter side of 3000 gives 60 pixels; below 50 it gives 1.
    return std::max(1, std::min(m_photoSize.width(), m_photoSize.height()) / 50);
}

void SquareCropper::resizeBy(int delta)
{
    const int shorter = std::min(m_photoSize.width(), m_photoSize.height());
    const int side = std::clamp(m_square.width() + delta, minimumSide(), shorter);
    const QPointF centre = QRectF(m_square).center();
    // The frame is resized about its centre, and setSquare moves it back onto the photo if it
    // crosses an edge. Example: side 300 with centre (700, 500) growing by 120 gives 420 at x 490.
    setSquare(QRect(int(std::lround(centre.x() - side / 2.0)), int(std::lround(centre.y() - side / 2.0)), side, side));
}

void SquareCropper::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(60, 60, 60));
    const QRectF exact = photoArea();
    // Without a photo only the placeholder text is drawn.
    if (exact.isEmpty()) {
        if (!m_placeholder.isEmpty()) {
            painter.setPen(QColor(230, 230, 230));
            painter.drawText(rect().adjusted(16, 16, -16, -16), Qt::AlignCenter | Qt::TextWordWrap, m_placeholder);
        }
        return;
    }
    // Photo, shade and frame on whole pixels: no seam of unshaded photo at an edge.
    const QRect area(QPoint(qRound(exact.left()), qRound(exact.top())),
                     QPoint(qRound(exact.right()) - 1, qRound(exact.bottom()) - 1));
    const qreal ratio = devicePixelRatioF();
    // The size in device pixels keeps a high-density screen sharp. The 1×1 floor keeps the scaled
    // image from being empty.
    const QSize wanted = (QSizeF(area.size()) * ratio).toSize().expandedTo(QSize(1, 1));
    // The preview is rescaled only when the drawn size changes: after a resize, or after setPhoto
    // clears m_shown.
    if (m_shown.size() != wanted) {
        m_shown = QPixmap::fromImage(m_preview.scaled(wanted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        m_shown.setDevicePixelRatio(ratio);
    }
    painter.drawPixmap(area, m_shown);

    // Rounding the frame the same way as the area keeps shade and frame on whole pixels.
    const QRectF frame = frameRect().toRect();
    QPainterPath outside;
    outside.addRect(area);
    outside.addRect(frame);
    // With the default odd-even fill, a path of both rectangles covers only the photo outside the
    // frame, so only that part is darkened.
    painter.fillPath(outside, QColor(0, 0, 0, 150));

    painter.setRenderHint(QPainter::Antialiasing);
    // White edged in black shows on a snowfield and on a night sky alike.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::black, 4));
    painter.drawRect(frame);
    painter.setPen(QPen(Qt::white, 2));
    painter.drawRect(frame);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::white);
    // Each handle is centred on its corner, so half of it lies outside the frame.
    for (const QPointF corner : {frame.topLeft(), frame.topRight(), frame.bottomLeft(), frame.bottomRight()})
        painter.drawRect(QRectF(corner - QPointF(HandleSide, HandleSide) / 2, QSizeF(HandleSide, HandleSide)));

    // The focus ring goes round the whole widget, since the keys move the frame.
    if (hasFocus()) {
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
        painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
}

void SquareCropper::mousePressEvent(QMouseEvent *event)
{
    // Only the left button grips; others go to QWidget.
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // A press outside the frame leaves None, so the moves that follow only update the cursor.
    m_grip = gripAt(event->position());
    m_pressPos = event->position();
    m_pressSquare = m_square;
    if (m_grip == Inside)
        setCursor(Qt::ClosedHandCursor);
}

void SquareCropper::mouseMoveEvent(QMouseEvent *event)
{
    // A held left button with a grip drags; anything else only sets the hover cursor.
    if (m_grip != None && (event->buttons() & Qt::LeftButton)) {
        dragTo(event->position());
        return;
    }
    switch (gripAt(event->position())) {
    case TopLeft:
    case BottomRight:
        setCursor(Qt::SizeFDiagCursor);
        break;
    case TopRight:
    case BottomLeft:
        setCursor(Qt::SizeBDiagCursor);
        break;
    case Inside:
        setCursor(Qt::OpenHandCursor);
        break;
    case None:
        unsetCursor();
        break;
    }
}

void SquareCropper::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || m_grip == None) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    // The release position is applied once more, in case no move event came after the last step.
    dragTo(event->position());
    m_grip = None;
    // The open hand comes back only when the frame itself was dragged; a corner drag keeps its
    // resize cursor.
    if (cursor().shape() == Qt::ClosedHandCursor)
        setCursor(Qt::OpenHandCursor);
}

void SquareCropper::keyPressEvent(QKeyEvent *event)
{
    // Without a frame, keys go to QWidget and the dialog's keyboard navigation keeps working.
    if (m_square.isEmpty()) {
        QWidget::keyPressEvent(event);
        return;
    }
    // Not for + and -: on many keyboards + itself needs Shift.
    const int by = event->modifiers() & Qt::ShiftModifier ? std::max(1, step() / 10) : step();
    QPoint move;
    switch (event->key()) {
    case Qt::Key_Left:
        move = QPoint(-by, 0);
        break;
    case Qt::Key_Right:
        move = QPoint(by, 0);
        break;
    case Qt::Key_Up:
        move = QPoint(0, -by);
        break;
    case Qt::Key_Down:
        move = QPoint(0, by);
        break;
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        // Two steps on the side are one step on each side about the centre. Key_Equal also counts
        // because it shares a key with plus on common layouts.
        resizeBy(2 * step());
        return;
    case Qt::Key_Minus:
        resizeBy(-2 * step());
        return;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    // setSquare stops the frame at the photo's edge.
    setSquare(m_square.translated(move));
}
