#pragma once

#include <QByteArray>
#include <QString>

// Every file the programs write whole goes through here: written beside its
// name under a passing hidden one, then renamed, so that a reader never
// sees half a file and a link planted at the name is replaced, never followed.

// Why a write failed, in a parent's words: the file exists, no such folder,
// no permission, the disk is full.
QString WriteErrorText(int error);

// bytes as a new file at path, whole or not at all: written beside it under
// a passing name, then renamed only if nothing holds the name by then.
// False, with the path and the reason, when a file (or a link) is there or
// the writing fails; nothing is left behind.
bool WriteNewFile(const QString &path, const QByteArray &bytes, QString &error);

// The same, but a file (or a link) already at path is replaced when replace
// is true: the old one stays whole until the new one is.
bool WriteWholeFile(const QString &path, const QByteArray &bytes, bool replace, QString &error);

// A copy of the regular file source (or a link to one) at target, replacing
// what stands there, read in blocks. Not flushed to the disk: a copy made to
// be played is of no use after a crash.
bool CopyWholeFile(const QString &source, const QString &target, QString &error);

// path made a link to target (a bundled file given back), in the same way:
// the link is made beside it under a passing name and renamed over path, so
// that path is the old file or the link, never nothing.
bool ReplaceWithLink(const QString &path, const QString &target, QString &error);

// from renamed to, only if nothing holds that name; false, with the target's
// path and the reason, otherwise.
bool RenameNew(const QString &from, const QString &to, QString &error);

// Makes folder and the folders above it that are missing; the new ones are
// the user's alone (0700). False with errno's reason when one cannot be made
// or a file stands at the name.
bool MakeFolders(const QString &folder, int &error);

// A folder only its owner, the user, may change: not a link, and neither
// its group nor others may write to it, so nobody else can put a link or a
// file of their own in it. One the user opened for reading (0755) is his.
bool PrivateFolder(const QString &folder);
