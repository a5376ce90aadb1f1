#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>

class QObject;
class QWidget;

// The few services that cannot run inside a test (modal boxes, ending the
// process, opening a browser). The program uses the real ones; tests install
// a recorder through setPlatform(). Sound is the sound engine's
// (soundengine.h), the random numbers randomness.h's.
class Platform
{
public:
    // Flags of the application's message box: icon plus one OK button.
    enum MessageFlags { MbError = 16, MbWarning = 48, MbInformation = 64 };

    virtual ~Platform() = default;

    virtual void messageBox(const QString &text, const QString &caption, int flags) = 0;
    // A question with "Tak" and "Nie" ("Nie" the default); true for "Tak".
    virtual bool ask(const QString &text, const QString &caption) = 0;
    // The settings window's error dialog: standard error title and icon, one OK button.
    virtual void errorDialog(const QString &text) = 0;
    // Ends the program at once. A recorder returns, so callers must return right after.
    virtual void endProgram(int exitCode) = 0;
    virtual bool openUrl(const QString &url) = 0;
};

Platform &platform();
// Installs a replacement (not owned); nullptr restores the real services.
void setPlatform(Platform *replacement);

// SIGTERM and SIGINT end the program with exit code 0 whatever it is
// showing: as when its window is closed, or at once while a modal window is
// open or before the main loop runs. Call once the application object exists.
void QuitOnTerminationSignals();
// True once a quit signal came: long work on the window thread (writing a
// word's files) stops at its next safe point, so the program ends at once.
bool QuitRequested();

// Runs action (later, from the event loop) whenever a mouse button is pressed
// on one of the program's windows, as the window system reports it: also on
// a window that a modal one blocks, whose clicks Qt drops unseen. Only the
// X11 desktop needs it (elsewhere the system raises the modal window itself);
// it does nothing on other platforms. Ends with context.
void OnEveryMousePress(QObject *context, std::function<void()> action);
