#pragma once

#include <QString>

// The process's current directory, in the platform's own notation.
QString currentDirectory();
// a + the platform's separator + b.
QString joinPath(const QString &a, const QString &b);
// The folder holding the pictures and the shared sounds, under the current directory.
QString resourcesFolder();
