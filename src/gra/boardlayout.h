#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

#include <array>

// Geometry of the board that the start-up scaling adapts to the screen.
struct BoardGeometry
{
    QSize window;
    QRect lg, ld, ll, lp;  // the frame: top, bottom, left, right
    // BDalej, BTipForNextLabel, BPomin, BGraj, BSylabizuj, BPodpowiedz, BMieszaj
    std::array<QPoint, 7> buttons;
    std::array<QPoint, 10> tiles;  // Label1 .. Label10

    static BoardGeometry designed();
};

// Grows (or shrinks) the board for a screen of the given size.
void ScaleForScreen(BoardGeometry &g, QSize screen);
