/*
 * Small helpers that give the current directory in native notation, join two paths, and name the
 * Zasoby folder beneath the current directory.
 */
#include "paths.h"

#include "packlayout.h"

#include <QDir>

QString currentDirectory() { return QDir::toNativeSeparators(QDir::currentPath()); }

QString joinPath(const QString &a, const QString &b) { return a + QDir::separator() + b; }

QString resourcesFolder() { return PackLayout::resourcesOf(currentDirectory()); }
