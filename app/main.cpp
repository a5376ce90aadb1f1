#include "application.h"
#include "platform.h"
#include "u_operacje.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QuitOnTerminationSignals();
    if (CreateForms()) {
        FOperacje->show();
        app.exec();
    }
    DestroyForms();
    return 0;
}
