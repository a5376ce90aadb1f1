// The picture-name grammar and the split into syllables, on any name.

#include "wordname.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString name = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const QStringList syllables = SplitSyllables(name);
    const int count = CountSyllables(name);
    const NameVerdict verdict = CheckPictureName(name);
    StripExtension(name);
    // A picture name the grammar accepts deals as many tiles as it counts
    // syllables, none of them empty and none with a hyphen.
    if (verdict == NameVerdict::Ok && name.size() > 4 && name.endsWith(QLatin1String(".jpg"))) {
        if (syllables.size() != count || count < 1 || count > MaxSyllables)
            std::abort();
        for (const QString &s : syllables)
            if (s.isEmpty() || s.contains(u'-'))
                std::abort();
    }
    if (verdict == NameVerdict::TooManySyllables && count <= MaxSyllables)
        std::abort();
    return 0;
}
