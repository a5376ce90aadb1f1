#include "application.h"

#include "u_operacje.h"
#include "u_oprogramie.h"
#include "u_parametry.h"

bool CreateForms()
{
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
