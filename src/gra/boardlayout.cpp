/*
 * Gives the board's designed layout and adapts it to a screen: the width always changes by half
 * the difference, and the height grows only on a much taller screen. The frame widens and the
 * buttons shift by the extra amount; tiles past the ninth tile's x, or below the first tile's y,
 * have that coordinate multiplied by a growth ratio.
 */
#include "boardlayout.h"

BoardGeometry BoardGeometry::designed()
{
    BoardGeometry g;
    g.window = QSize(1016, 681);
    g.lg = QRect(7, 418, 500, 1);
    g.ld = QRect(7, 525, 500, 1);
    g.ll = QRect(7, 418, 1, 107);
    g.lp = QRect(506, 418, 1, 107);
    g.buttons = {QPoint(577, 575), QPoint(753, 552), QPoint(630, 624), QPoint(744, 580),
                 QPoint(783, 580), QPoint(764, 600), QPoint(753, 623)};
    g.tiles = {QPoint(520, 6),   QPoint(735, 353), QPoint(472, 80),  QPoint(728, 123),
               QPoint(866, 278), QPoint(648, 216), QPoint(438, 181), QPoint(527, 335),
               QPoint(412, 276), QPoint(816, 36)};
    return g;
}

void ScaleForScreen(BoardGeometry &g, QSize screen)
{
    // Horizontal growth, always (negative on a narrow screen).
    const int extraWidth = int((screen.width() - g.window.width()) * 0.5);
    g.window.setWidth(g.window.width() + extraWidth);
    g.lg.setWidth(g.lg.width() + extraWidth);
    g.ld.setWidth(g.lg.width());
    g.lp.moveLeft(g.ll.left() + g.lg.width() - 1);
    for (QPoint &b : g.buttons)
        b.rx() += extraWidth;
    const double ratioW = double(extraWidth) / screen.width() + 0.08;
    const int label9Left = g.tiles[8].x();
    for (QPoint &t : g.tiles)
        if (t.x() > label9Left)
            t.setX(int(t.x() * (1 + ratioW)));

    // Vertical growth, only on tall screens.
    const int deltaH = screen.height() - g.window.height();
    // The threshold is int(681 * 0.33) = 224; a 1080-high screen is 399 taller, so everything
    // below moves down int(399 * 0.25) = 99.
    if (deltaH > int(g.window.height() * 0.33)) {
        const int extraHeight = int(deltaH * 0.25);
        g.window.setHeight(g.window.height() + extraHeight);
        g.lg.moveTop(g.lg.top() + extraHeight);
        g.ld.moveTop(g.ld.top() + extraHeight);
        g.ll.moveTop(g.lg.top());
        g.lp.moveTop(g.ll.top());
        for (QPoint &b : g.buttons)
            b.ry() += extraHeight;
        const double ratioH = double(extraHeight) / screen.height() + 0.1;
        const int label1Top = g.tiles[0].y();
        for (QPoint &t : g.tiles)
            if (t.y() > label1Top)
                t.setY(int(t.y() * (1 + ratioH)));
    }
}
