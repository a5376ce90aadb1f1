#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

// samples (clamped to [-1, 1]) as a 16-bit mono PCM WAV file at rate;
// empty when the encoder refuses the rate.
QByteArray EncodeWav16(const std::vector<float> &samples, int rate);

// samples as a new 16-bit mono WAV file at path (EncodeWav16, then
// WriteNewFile), with the same refusals.
bool WriteNewWav(const QString &path, const std::vector<float> &samples, int rate, QString &error);
