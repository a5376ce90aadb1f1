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

// What one file gave: its keys under "[ustawienia]", as text.
struct SettingsLayer
{
    QString file;
    QMap<QString, QString> values;
};

struct SettingsRead
{
    // The files that were read, the one that wins first; a key may stand
    // in several, and a bad value in one gives way to the next one's.
    QList<SettingsLayer> layers;
    // Files that are there but could not be read.
    QStringList unreadable;
    // Files far larger than any settings file.
    QStringList tooLarge;
    // Files with settings, none of them under "[ustawienia]".
    QStringList withoutGroup;
};

// Reads the files in order of precedence; a missing file is no fault.
SettingsRead ReadSettingsFiles(const QStringList &files);

// The file's text for values, in the order given, as the reader reads it
// back (commas, quotes, "@" and control characters escaped).
QByteArray SettingsText(const QList<QPair<QString, QString>> &values);

// Writes the group whole, in the order given, replacing the file, or leaves
// it as it was. The folder is made private to the user; a folder that others
// may write to is refused. A link at the file's name is replaced, never
// followed. False with the reason, in Polish, when nothing was written.
bool WriteSettingsFile(const QString &path, const QList<QPair<QString, QString>> &values, QString &error);
