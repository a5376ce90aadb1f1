#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

// samples (clamped to [-1, 1]) as a 16-bit mono PCM WAV file at rate;
// empty when the encoder refuses the rate.
QByteArray EncodeWav16(const std::vector<float> &samples, int rate);

// bytes as a new file at path, whole or not at all: written beside it under
// a passing name, then renamed only if nothing holds the name by then.
// False, with the reason, when a file (or a link) is there or the writing
// fails; nothing is left behind.
bool WriteNewFile(const QString &path, const QByteArray &bytes, QString &error);
