#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>

// A thick rectangle round something on the same parent, drawn beside it
// rather than on it, so it never covers what it marks. The mouse goes
// through it to whatever lies under it.
class OutlineMark : public QWidget
{
    Q_OBJECT
public:
    explicit OutlineMark(QWidget *parent);

    void setPen(int width, const QColor &colour);
    int penWidth() const { return m_width; }
    QColor colour() const { return m_colour; }
    // Round target (in the parent's pixels), gap pixels clear of it.
    void surround(const QRect &target, int gap);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_width = 3;
    QColor m_colour = Qt::black;
};

// The keyboard's mark on the focused button of an area: a thick band round
// the button, outside it, so even a button the size of a fingertip shows it.
class FocusMark : public QObject
{
    Q_OBJECT
public:
    // Seen on the light grey of the window and on the buttons' own grey.
    static QColor Colour() { return QColor(0, 70, 210); }

    explicit FocusMark(QWidget *area);
    OutlineMark *mark() const { return m_mark.data(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void follow(QWidget *focused);
    void place();

    QWidget *m_area;
    QPointer<OutlineMark> m_mark;  // the area may be taking it down
    QPointer<QWidget> m_button;
};
