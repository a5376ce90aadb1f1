// The sound decoder fed arbitrary bytes as a file, read through to the
// output's format as the player does (up to a bound, so a header that claims
// hours does not make one run take hours).

#include "soundstream.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::unique_ptr<SoundSource> source =
        OpenSoundData(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    if (!source)
        return 0;
    if (source->rate() <= 0 || source->channels() <= 0)
        std::abort();
    // The output's rate and format vary with the input, so every path is taken.
    static const int rates[] = {8000, 22050, 44100, 48000, 96000};
    const int rate = rates[size % 5];
    const PcmStream::Format format = size % 2 ? PcmStream::Float : PcmStream::Int16;
    const int channels = PcmStream::outputChannels(source->channels());
    PcmStream stream(std::move(source), rate, channels, format, 10);
    char buffer[4099];
    qint64 total = 0;
    while (total < (qint64(1) << 16)) {
        const qint64 n = stream.read(buffer, sizeof buffer);
        if (n <= 0)
            break;
        if (format == PcmStream::Float) {
            for (qint64 i = 0; i + 4 <= n; i += 4) {
                float v;
                std::memcpy(&v, buffer + i, 4);
                if (!(std::fabs(v) <= 1.f))
                    std::abort();
            }
        }
        total += n;
    }
    return 0;
}
