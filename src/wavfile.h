#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

// samples (clamped to [-1, 1]) as a 16-bit mono PCM WAV file at rate;
// empty when the encoder refuses the rate.
QByteArray EncodeWav16(const std::vector<float> &samples, int rate);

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

// path made a link to target (a bundled file given back), in the same way:
// the link is made beside it under a passing name and renamed over path, so
// that path is the old file or the link, never nothing.
bool ReplaceWithLink(const QString &path, const QString &target, QString &error);

// from renamed to, only if nothing holds that name; false, with the target's
// path and the reason, otherwise.
bool RenameNew(const QString &from, const QString &to, QString &error);
// samples as a new 16-bit mono WAV file at path (EncodeWav16, then
// WriteNewFile), with the same refusals.
bool WriteNewWav(const QString &path, const std::vector<float> &samples, int rate, QString &error);
