#pragma once

#include <QString>
#include <QStringList>

// What every program of ours does once its application object exists and
// before it makes a window: font substitutions and Qt's own texts in Polish.
// Safe to call again.
void SetUpProgram();

// Creates the three windows in their order: main window, settings window,
// about window. False when the main window's creation ended the program.
bool CreateForms();
// "--dziecko NAME" (or "--dziecko=NAME") among the program's arguments: the
// child who plays, chosen without "Kto gra?" when the name is on the list
// (letter case aside). Before the main window is first shown.
void ChildFromArguments(const QStringList &arguments);
void DestroyForms();

class QWidget;
class QPoint;
class QRect;
class QMargins;
// Puts a window's outer frame (title bar included) at pos on the screen,
// whether or not the desktop has framed the window yet.
void MoveWindowFrame(QWidget *window, const QPoint &pos);
// The desktop's frame around a window: its own once it has one, else the
// main window's (unless that fills the screen), else a title bar's worth.
QMargins WindowFrameMargins(const QWidget *window);
// As MoveWindowFrame, moved back inside area as far as the frame allows.
void MoveWindowFrameInto(QWidget *window, const QPoint &pos, const QRect &area, const QMargins &frame);

// Whether the windows can be shown at all: a desktop to show them on (or a
// platform that needs none, as the tests' offscreen one). Checked before the
// application object, which would otherwise end the program with Qt's own
// English words. False with the reason, in Polish.
bool DesktopReachable(int argc, char *argv[], QString &why);
// The message for a program started where there is no desktop.
QString NoDesktopMessage(const QString &program, const QString &why);
