#pragma once

#include <QFile>
#include <QString>

// Opens path for reading when it names a regular file (a link to one will
// do). Anything else is refused without waiting: opening a named pipe waits
// for a writer, and a device may never end.
bool OpenRegularFile(QFile &file, const QString &path);
