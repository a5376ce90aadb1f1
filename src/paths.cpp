/*
 * Path helpers rooted at the current directory; joinPath always inserts one separator, whatever a
 * ends with.
 */
#include "paths.h"

#include <QDir>

QString currentDirectory() { return QDir::toNativeSeparators(QDir::currentPath()); }

QString joinPath(const QString &a, const QString &b) { return a + QDir::separator() + b; }

QString resourcesFolder() { return joinPath(currentDirectory(), QStringLiteral("Zasoby")); }
