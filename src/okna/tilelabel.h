#pragma once

#include <QLabel>
#include <QPointer>

#include <functional>

class OutlineMark;
class QMouseEvent;

// Sets a label's caption and lets it take the size of the new text at once,
// so that widths read right after are right.
void SetCaption(QLabel *label, const QString &caption);
// Sets the colour a label's letters are drawn in.
void SetTextColor(QWidget *label, const QColor &color);
// Where a label's letters are drawn, in its own pixels; empty for no caption.
QRect InkRect(QLabel *label);

// A syllable tile: a self-sizing label with six event slots that the board
// fills and empties. For the left button the click comes before the release,
// also at the end of a drag while the pointer is still over the tile.
class TileLabel : public QLabel
{
    Q_OBJECT
public:
    using MouseHandler = std::function<void(TileLabel *, QMouseEvent *)>;
    using Handler = std::function<void(TileLabel *)>;

    explicit TileLabel(QWidget *parent = nullptr);
    ~TileLabel() override;

    void setCaption(const QString &caption) { SetCaption(this, caption); }

    MouseHandler OnMouseDown;
    Handler OnMouseEnter;
    Handler OnMouseLeave;
    MouseHandler OnMouseMove;
    MouseHandler OnMouseUp;
    Handler OnClick;

    void clearHandlers();

    // Where the letters themselves are drawn, in the tile's own pixels
    // (the caption's empty leading left out); empty for an empty caption.
    QRect inkRect() const;
    // The ink's own centre of weight, in the tile's pixels.
    QPoint inkCentre() const;

    // A blink's dark phase: the letters are not drawn, yet the tile stays on
    // the board, so a press on it still takes it (a hidden widget would let
    // the press fall through to the board, and lose a grab it holds).
    void setLettersShown(bool shown);
    bool lettersShown() const { return m_lettersShown; }

    // The keyboard's choice: a thick outline round the letters, gap pixels
    // clear of them, drawn on the board beside the tile.
    void setSelected(bool selected, int gap = 8);
    bool selected() const { return m_selected; }
    // The outline, while there is one (in the board's pixels).
    const OutlineMark *selectionMark() const;

    void setVisible(bool visible) override;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void placeMark();
    QPointer<OutlineMark> m_mark;
    int m_markGap = 8;
    bool m_leftPressed = false;
    bool m_lettersShown = true;
    bool m_selected = false;
    void measureInk() const;
    mutable QRect m_ink;
    mutable QPoint m_inkCentre;
    mutable QString m_inkText;
    mutable QFont m_inkFont;
    mutable QSize m_inkSize;
};
