#pragma once

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>

// The file that keeps the settings between runs: an INI file with one group,
// "[ustawienia]", named "wyrazogram/wyrazogram.conf" under the user's
// configuration folder, and the same name under each system-wide one, where a
// school puts the defaults of every user of a machine.

// The user's own file; empty when the user has no configuration folder.
QString UserSettingsFile();
// The system-wide files, the one that wins first.
QStringList SystemSettingsFiles();

struct SettingsRead
{
    // Every key found, with its text and the file it came from: the first
    // file that holds a key gives it.
    struct Value
    {
        QString text;
        QString file;
    };
    QMap<QString, Value> values;
    // Files that are there but could not be read.
    QStringList unreadable;
    // Files with settings, none of them under "[ustawienia]".
    QStringList withoutGroup;
};

// Reads the files in order of precedence; a missing file is no fault.
SettingsRead ReadSettingsFiles(const QStringList &files);

// Writes the group whole, in the order given, replacing the file, or leaves
// it as it was. The folder is made private to the user; a folder that others
// may write to is refused. False with the reason when nothing was written.
bool WriteSettingsFile(const QString &path, const QList<QPair<QString, QString>> &values, QString &error);
