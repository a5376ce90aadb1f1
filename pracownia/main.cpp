#include "application.h"
#include "platform.h"
#include "recorder.h"
#include "scratchfolder.h"
#include "soundengine.h"
#include "workshopwindow.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QIcon>

#include <cstdio>
#include <cstdlib>

int main(int argc, char *argv[])
{
    QString why;
    if (!DesktopReachable(argc, argv, why)) {
        std::fputs(NoDesktopMessage(QStringLiteral("Pracownia rodzica (wyrazogram-pracownia)"), why).toLocal8Bit().constData(), stderr);
        return 1;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("wyrazogram-pracownia"));
    QApplication::setDesktopFileName(QStringLiteral("local.wyrazogram.Pracownia"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("wyrazogram-pracownia")));
    QuitOnTerminationSignals();
    SetUpProgram();
    // What a workshop that was killed left in the temporary folder.
    RemoveStaleScratchFolders();
    ModuleSoundEngine sound;
    setSoundEngine(&sound);
    int result = 0;
    {
        WorkshopWindow window;
        window.show();
        // A folder named on the command line, or the game's own.
        const QStringList args = app.arguments().mid(1);
        QString error;
        const QString folder = args.isEmpty() ? DefaultWorkFolder(error) : args.first();
        if (!folder.isEmpty())
            window.openFolder(folder);
        else
            platform().messageBox(error, window.windowTitle(), Platform::MbWarning);
        result = app.exec();
    }
    setSoundEngine(nullptr);
    const bool soundEnded = sound.close();
    if (!soundEnded || !Recorder::threadsEnded(2000)) {
        // The sound server holds the audio or recorder thread: nothing left to save.
        std::fflush(nullptr);
        std::_Exit(result);
    }
    return result;
}
