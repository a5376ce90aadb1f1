#include "application.h"

#include <QFont>

#include "u_operacje.h"
#include "u_oprogramie.h"
#include "u_parametry.h"

bool CreateForms()
{
    // The windows are laid out for "MS Sans Serif"; the metric twin of Arial
    // is the nearest face in width, so the captions fit their controls.
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
    FOperacje = new TFOperacje;
    if (!FOperacje->created())
        return false;
    FParametry = new TFParametry;
    FOprogramie = new TFOprogramie;
    return true;
}

void DestroyForms()
{
    delete FOprogramie;
    FOprogramie = nullptr;
    delete FParametry;
    FParametry = nullptr;
    delete FOperacje;
    FOperacje = nullptr;
}
