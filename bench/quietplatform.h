#pragma once
// The platform the benchmarks run the game on: no boxes (a message goes to
// standard error), no questions, no exit; the game's own work is what is measured.

#include "platform.h"

#include <cstdio>

class QuietPlatform : public Platform
{
public:
    void messageBox(const QString &text, const QString &, int) override
    {
        std::fprintf(stderr, "message: %s\n", qPrintable(text));
    }
    bool ask(const QString &, const QString &) override { return false; }
    void errorDialog(const QString &) override {}
    void endProgram(int) override {}
    bool openUrl(const QString &) override { return false; }
};
