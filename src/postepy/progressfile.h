#pragma once

#include "puzzlerecord.h"

#include <QString>

class QSqlDatabase;
class QSqlError;

// Each child's record: one SQLite file per machine, "<machine>.sqlite", in
// the records folder, so that a folder on a school's share collects a class
// without two machines ever writing one file. Table "proby", one row per
// puzzle; "zmiany_imion" keeps a child's renames, which readers apply.

// The version of the tables this program writes (PRAGMA user_version).
constexpr int ProgressSchemaVersion = 1;

// The machine's name as the record keeps it and names its file by; never
// empty, never a path.
QString MachineName();
// The records folder when the settings name none:
// $XDG_DATA_HOME/wyrazogram/postepy.
QString DefaultProgressFolder();
// The records folder the settings name (key "postepy", the user's file over
// the school's, an absolute path), chosen true; else the default one.
QString ProgressFolderSetting(bool &chosen);
// The machine's file in folder.
QString MachineProgressFile(const QString &folder);
// Where the game leaves, for the workshop's progress view, what kept it from
// recording (one message per line); beside the user's working folder.
QString ProgressProblemsFile();

// A date and time as stored: ISO 8601, local time with its offset
// ("2026-12-16T12:03:05+01:00"); and back (invalid when it is none).
QString StoredTime(const QDateTime &time);
QDateTime TimeFromStored(const QString &text);

// Makes the tables of an empty database or brings an older one up to this
// version, in one transaction. False with the reason when the file is of a
// newer version or the change fails.
// Why a file of a newer version is not written.
QString NewerProgressText();
// cause, when given, gets the database's own error.
bool CreateOrMigrateProgress(QSqlDatabase &db, QString &error, QSqlError *cause = nullptr);

// A database connection to path on this thread, under a name of its own.
// readOnly opens it for reading only (a reader of the records folder).
QSqlDatabase OpenProgressDatabase(const QString &path, bool readOnly, const QString &connectionName);
