#pragma once

#include <QImage>
#include <QPixmap>
#include <QRect>
#include <QWidget>

// A photo fitted into the widget with a square frame over it: the part that
// becomes the pack's picture. Dragging inside the frame moves it, dragging
// a corner resizes it with the opposite corner held; the arrow keys move it
// (with Shift in small steps) and + and - resize it about its centre. The
// frame always stays square, whole on the photo, and no smaller than
// minimumSide().
class SquareCropper : public QWidget
{
    Q_OBJECT
public:
    explicit SquareCropper(QWidget *parent = nullptr);

    // Shows photo with the frame on DefaultSquare; a null image clears it.
    void setPhoto(const QImage &photo);
    // The frame in the photo's pixels; empty without a photo.
    QRect square() const { return m_square; }
    // Puts the frame on square, made to fit: its side within minimumSide()
    // and the photo's shorter side (the longer of width and height counts),
    // then moved whole onto the photo. Ignored without a photo.
    void setSquare(const QRect &square);
    // The smallest side the frame takes: a tenth of the photo's shorter
    // side, but at least 100 pixels (or the whole side of a smaller photo).
    int minimumSide() const;
    // Where the frame is drawn, in the widget's coordinates.
    QRectF frameRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // What the empty widget says until a photo is set.
    void setPlaceholder(const QString &text)
    {
        m_placeholder = text;
        update();
    }

signals:
    void squareChanged(QRect square);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    enum Grip { None, Inside, TopLeft, TopRight, BottomLeft, BottomRight };

    QRectF photoArea() const;
    qreal scale() const;
    Grip gripAt(QPointF pos) const;
    void place(QRect square);
    void dragTo(QPointF pos);
    int step() const;
    void resizeBy(int delta);

    QSize m_photoSize;
    QImage m_preview;       // the photo at about screen size, so that drawing stays quick
    QPixmap m_shown;        // the preview at the size it is drawn
    QRect m_square;
    QString m_placeholder;
    Grip m_grip = None;     // what the pressed button holds
    QPointF m_pressPos;
    QRect m_pressSquare;
};
