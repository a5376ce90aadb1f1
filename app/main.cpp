#include "application.h"
#include "u_operacje.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (CreateForms()) {
        FOperacje->show();
        app.exec();
    }
    DestroyForms();
    return 0;
}
