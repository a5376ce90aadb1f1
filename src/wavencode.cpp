/*
 * Turns float samples into a 16-bit mono WAV image in memory through libsndfile, and writes such
 * an image as a new file through WriteNewFile.
 */
#include "wavfile.h"

#include "soundmemory.h"

#include <QDir>

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>

QByteArray EncodeWav16(const std::vector<float> &samples, int rate)
{
    std::vector<short> pcm(samples.size());
    // The samples are clamped, then scaled by 32767 and rounded: 0.5 gives 16384 and -1 gives
    // -32767, so -32768 never occurs.
    std::transform(samples.begin(), samples.end(), pcm.begin(),
                   [](float v) { return short(std::lround(std::clamp(v, -1.f, 1.f) * 32767.f)); });
    // libsndfile writes into memory: the header is its own, not ours.
    SoundMemory memory;
    SF_VIRTUAL_IO io = SoundMemoryIo();
    SF_INFO info;
    std::memset(&info, 0, sizeof info);
    info.samplerate = rate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE *file = sf_open_virtual(&io, SFM_WRITE, &info, &memory);
    if (!file)
        return QByteArray();
    // A short write counts as failure, so a partial recording is never returned.
    const bool written = sf_writef_short(file, pcm.data(), sf_count_t(pcm.size())) == sf_count_t(pcm.size());
    sf_close(file);
    return written ? memory.bytes : QByteArray();
}

bool WriteNewWav(const QString &path, const std::vector<float> &samples, int rate, QString &error)
{
    const QByteArray wav = EncodeWav16(samples, rate);
    if (wav.isEmpty()) {
        error = QStringLiteral("nie mogę zapisać %1").arg(QDir::toNativeSeparators(path));
        return false;
    }
    return WriteNewFile(path, wav, error);
}
