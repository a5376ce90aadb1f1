#include "application.h"
#include "platform.h"
#include "u_operacje.h"
#include "userfolder.h"

#include <QApplication>
#include <QDir>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QuitOnTerminationSignals();
    SetUpProgram();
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
    if (CreateForms()) {
        FOperacje->show();
        app.exec();
    }
    DestroyForms();
    return 0;
}
