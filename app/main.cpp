#include "application.h"
#include "platform.h"
#include "soundengine.h"
#include "u_operacje.h"
#include "u_parametry.h"
#include "userfolder.h"

#include <QApplication>
#include <QDir>

#include <cstdio>
#include <cstdlib>

int main(int argc, char *argv[])
{
    QString why;
    if (!DesktopReachable(argc, argv, why)) {
        std::fputs(NoDesktopMessage(QStringLiteral("Wyrazogram"), why).toLocal8Bit().constData(), stderr);
        return 1;
    }
    QApplication app(argc, argv);
    QuitOnTerminationSignals();
    SetUpProgram();
    // Torn down after the windows that play through it, and before the
    // application object, which audio objects must not outlive.
    ModuleSoundEngine sound;
    setSoundEngine(&sound);
    // Installed, the game runs in a folder of the user's own, where the
    // bundled pack appears beside whatever the parent adds.
    const QString pack = InstalledPackFolder();
    if (!pack.isEmpty()) {
        const QString work = UserWorkingFolder();
        const QString error = work.isEmpty()
            ? QStringLiteral("Nie mogę znaleźć folderu domowego użytkownika (zmienna HOME), więc nie mam "
                             "gdzie utworzyć folderu roboczego gry. Program kończy pracę.")
            : PrepareUserFolder(pack, work);
        if (!error.isEmpty()) {
            platform().messageBox(error, QStringLiteral("Wyrazogram"), Platform::MbError);
            return 0;
        }
        QDir::setCurrent(work);
    }
    ChildFromArguments(app.arguments());
    if (CreateForms()) {
        FParametry->ApplyFullScreen();
        // For this run only: the settings keep their own choice.
        if (app.arguments().contains(QStringLiteral("--pelny-ekran")) && !FOperacje->isFullScreen())
            FOperacje->showFullScreen();
        app.exec();
    }
    DestroyForms();
    setSoundEngine(nullptr);
    if (!sound.close()) {
        // The sound server holds the audio thread: nothing can be torn down
        // safely, and nothing is left to save.
        std::fflush(nullptr);
        std::_Exit(0);
    }
    // A child's past still being read from a share that does not answer:
    // its thread holds the database layer, which the program's end would
    // tear down under it. The record itself was written.
    if (TFOperacje::PastReadsRunning() > 0) {
        std::fflush(nullptr);
        std::_Exit(0);
    }
    return 0;
}
