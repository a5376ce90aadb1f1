/*
 * Shows a word as a row of letter tiles with a gap after every letter but the last, where a click
 * or Space puts a syllable break or takes it away. setSyllables flattens a syllable list into
 * m_letters plus one flag per gap in m_breaks, and syllables() rebuilds the list from those two.
 * Mouse and keyboard both go through toggle, which repaints and emits splitChanged. letterWidth,
 * gapWidth and left derive every tile's and gap's position from the font, and painting,
 * hit-testing and sizeHint all use them.
 */
#include "spliteditor.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

SplitEditor::SplitEditor(QWidget *parent) : QWidget(parent)
{
    // Strong focus lets both a click and Tab give the widget the keyboard, so Left, Right and
    // Space reach keyPressEvent.
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    QFont f = font();
    // The tile width comes from fontMetrics, so the larger bold font also makes the tiles and gaps
    // larger.
    f.setPointSizeF(f.pointSizeF() * 1.8);
    f.setBold(true);
    setFont(f);
    setToolTip(QStringLiteral("Kliknij między literami, aby podzielić wyraz na sylaby albo połączyć sylaby."));
}

void SplitEditor::setSyllables(const QStringList &syllables)
{
    m_letters = syllables.join(QString());
    m_breaks.clear();
    // Each letter adds a false flag, and the last letter of every syllable but the final one is
    // set true. Example: {"ko","ta"} gives "kota" with flags false,true,false,false. An empty
    // syllable adds no flag and only sets the previous letter's flag again, so it disappears from
    // syllables().
    for (int i = 0; i < syllables.size(); ++i) {
        for (int j = 0; j < syllables[i].size(); ++j)
            m_breaks.append(false);
        if (!m_breaks.isEmpty() && i + 1 < syllables.size())
            m_breaks.last() = true;
    }
    // The flag after the last letter has no gap to stand for, so it goes. For {"ko","ta"} this
    // leaves false,true,false: one break, after the second letter.
    if (!m_breaks.isEmpty())
        m_breaks.removeLast();
    // Keeps the cursor on an existing gap. With one letter or none there are no gaps; the cursor
    // becomes 0, and toggle ignores it.
    m_cursor = std::min(m_cursor, std::max(0, int(m_breaks.size()) - 1));
    // updateGeometry tells the layout that sizeHint changed.
    updateGeometry();
    // Its room in the dialog scrolls; the letters decide its size.
    resize(sizeHint());
    update();
}

QStringList SplitEditor::syllables() const
{
    QStringList out;
    QString piece;
    // A syllable closes after each letter whose flag is set. For "kota" with false,true,false,
    // "ko" is closed at letter 1 and "ta" is added after the loop.
    for (int i = 0; i < m_letters.size(); ++i) {
        piece += m_letters[i];
        if (i < m_breaks.size() && m_breaks[i]) {
            out << piece;
            piece.clear();
        }
    }
    // With no letters this still gives one empty syllable, so the list is never empty.
    if (!piece.isEmpty() || out.isEmpty())
        out << piece;
    return out;
}

// Measuring "W", a wide letter, gives every tile the same width whatever it holds; the 6 adds
// padding.
int SplitEditor::letterWidth() const { return fontMetrics().horizontalAdvance(QStringLiteral("W")) + 6; }
// The 14-pixel floor keeps a gap wide enough to hit with a small font.
int SplitEditor::gapWidth() const { return std::max(14, letterWidth() / 2); }
// With letterWidth 30 and gapWidth 15, tile i starts at 8 + 45·i. The 8 is the left margin that
// sizeHint repeats on the right.
int SplitEditor::left(int i) const { return 8 + i * (letterWidth() + gapWidth()); }

QPoint SplitEditor::gapPosition(int i) const
{
    return {left(i) + letterWidth() + gapWidth() / 2, height() / 2};
}

QSize SplitEditor::sizeHint() const
{
    // left(n) is where a tile after the last would start, so the width covers n tiles, n gaps and
    // both 8-pixel margins. The height adds 24 to the font height: 6 above and 6 below the tiles,
    // plus room inside them.
    return {left(int(m_letters.size())) + 8, fontMetrics().height() + 24};
}

// The minimum equals the hint, so a layout never squeezes the tiles together.
QSize SplitEditor::minimumSizeHint() const { return sizeHint(); }

void SplitEditor::toggle(int gap)
{
    // Out-of-range gaps are ignored, including the -1 that mousePressEvent passes when no gap was
    // near.
    if (gap < 0 || gap >= m_breaks.size())
        return;
    m_breaks[gap] = !m_breaks[gap];
    // The keyboard cursor follows the last click, so the arrows go on from there.
    m_cursor = gap;
    update();
    emit splitChanged();
}

void SplitEditor::mousePressEvent(QMouseEvent *event)
{
    // The nearest place between two letters: a wobbly click still finds it.
    const int x = int(event->position().x());
    int best = -1;
    // Only gaps closer than this count. With letterWidth 30 and gapWidth 15, a click up to 29
    // pixels from a gap's centre still takes it.
    int bestDistance = gapWidth() + letterWidth() / 2;
    for (int i = 0; i < m_breaks.size(); ++i) {
        const int d = std::abs(gapPosition(i).x() - x);
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    // Focus is taken before toggle repaints, so the focus mark appears with the change.
    setFocus(Qt::MouseFocusReason);
    toggle(best);
}

void SplitEditor::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Left:
        m_cursor = std::max(0, m_cursor - 1);
        update();
        break;
    case Qt::Key_Right:
        // With no gaps this gives -1, which toggle ignores.
        m_cursor = std::min(int(m_breaks.size()) - 1, m_cursor + 1);
        update();
        break;
    case Qt::Key_Space:
        toggle(m_cursor);
        break;
    default:
        // Other keys, such as Tab, go on to QWidget.
        QWidget::keyPressEvent(event);
    }
}

void SplitEditor::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The tiles leave 6 pixels above and below: h is the height less 12.
    const int top = 6;
    const int h = height() - 12;
    const QColor tile(255, 236, 160);
    for (int i = 0; i < m_letters.size(); ++i) {
        const QRect box(left(i), top, letterWidth(), h);
        p.setPen(Qt::NoPen);
        p.setBrush(tile);
        p.drawRoundedRect(box, 6, 6);
        // A space is painted in SpaceColour over its tile, with a white bracket shape.
        if (m_letters[i].isSpace()) {
            // No word has one: a space is marked where it is, not shown as an empty tile.
            p.setBrush(QColor(SpaceColour));
            p.drawRoundedRect(box, 6, 6);
            p.setPen(QPen(Qt::white, 3));
            // The bracket spans the middle half of the tile's width, from half to three quarters
            // of its height.
            const QRect mark = box.adjusted(box.width() / 4, box.height() / 2, -box.width() / 4, -box.height() / 4);
            p.drawPolyline(QPolygon({mark.topLeft(), mark.bottomLeft(), mark.bottomRight(), mark.topRight()}));
        }
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(box, Qt::AlignCenter, QString(m_letters[i]));
        // The last letter has no gap after it.
        if (i >= m_breaks.size())
            continue;
        const QRect gap(left(i) + letterWidth(), top, gapWidth(), h);
        // A break is a red vertical line down the middle of its gap.
        if (m_breaks[i]) {
            p.setPen(QPen(QColor(200, 40, 40), 4));
            p.drawLine(gap.center().x(), top + 2, gap.center().x(), top + h - 2);
        }
        else {
            p.setPen(Qt::NoPen);
            p.setBrush(tile);
            // An unbroken gap is filled with the tile colour, reaching one pixel over each
            // neighbour, so the letters of a syllable look like one tile.
            p.drawRect(gap.adjusted(-1, 0, 1, 0));
        }
        // The dotted mark on the cursor's gap appears only while the widget has focus, which
        // keyboard users need.
        if (hasFocus() && i == m_cursor) {
            p.setPen(QPen(palette().color(QPalette::Highlight), 2, Qt::DotLine));
            p.setBrush(Qt::NoBrush);
            p.drawRect(gap.adjusted(1, 1, -1, -1));
        }
    }
}
