/*
 * Makes a pack's missing recordings with espeak-ng and brings sound files to one loudness and
 * form. FillMissing takes the words CheckPack finds. For each word it speaks the whole word if
 * that recording is missing, then every syllable needed for its own file or for the syllabified
 * word, which is the spoken syllables joined. Every clip passes through writeFinished, which sets
 * the loudness, pads the clip and writes a new 16-bit mono WAV; EqualizeLoudness sends any decoded
 * file the same way.
 */
#include "packfill.h"

#include "loudness.h"
#include "packcheck.h"
#include "soundstream.h"
#include "wordname.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>

#include <cmath>
#include <vector>

namespace {

// dBFS while sounding (ActiveLevel); the pack's shared sounds are made as loud.
constexpr double TargetLevel = -20.0;

struct Clip
{
    std::vector<float> samples;
    int rate = 0;
};

// The whole sound, its channels mixed.
Clip readMono(SoundSource &source)
{
    Clip clip;
    clip.rate = source.rate();
    const int channels = source.channels();
    std::vector<float> block(4096 * size_t(channels));
    for (qint64 n; (n = source.readFrames(block.data(), 4096)) > 0;) {
        for (qint64 i = 0; i < n; ++i) {
            float sum = 0;
            for (int c = 0; c < channels; ++c)
                sum += block[size_t(i * channels + c)];
            clip.samples.push_back(sum / float(channels));
        }
    }
    return clip;
}

// What espeak-ng says for text (or its fix), with the silence at both ends cut.
bool speak(const QString &espeak, const QString &text, const QHash<QString, QString> &fixes, Clip &clip,
           QString &error)
{
    QTemporaryDir scratch;
    const QString raw = scratch.filePath(QStringLiteral("raw.wav"));
    QProcess process;
    // The text goes in on standard input, so no word can pass for an option.
    process.start(espeak, {QStringLiteral("-v"), QStringLiteral("pl"), QStringLiteral("-s"), QStringLiteral("120"),
                           QStringLiteral("-w"), raw, QStringLiteral("--stdin")});
    if (!process.waitForStarted()) {
        error = QStringLiteral("nie mogę uruchomić programu %1 (pakiet espeak-ng)").arg(espeak);
        return false;
    }
    // A fix replaces the text when the table has one for it; the error messages still name the
    // text.
    process.write(fixes.value(text, text).toUtf8());
    process.closeWriteChannel();
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        error = QStringLiteral("%1 nie wypowiedział „%2”").arg(espeak, text);
        return false;
    }
    std::unique_ptr<SoundSource> source = OpenSoundFile(raw);
    if (!source) {
        error = QStringLiteral("%1 nie dał nagrania dla „%2”").arg(espeak, text);
        return false;
    }
    clip = readMono(*source);
    // Cut where it stays below 0.1 % of full scale.
    const auto loud = [](float v) { return std::fabs(v) > 0.001f; };
    // For example, samples 0, 0.0005, 0.2, 0.3, 0.0002 give first 2 and last 4, which keeps 0.2
    // and 0.3.
    size_t first = 0, last = clip.samples.size();
    while (first < last && !loud(clip.samples[first]))
        ++first;
    while (last > first && !loud(clip.samples[last - 1]))
        --last;
    clip.samples = std::vector<float>(clip.samples.begin() + long(first), clip.samples.begin() + long(last));
    if (clip.samples.empty()) {
        error = QStringLiteral("%1 dał ciszę dla „%2”").arg(espeak, text);
        return false;
    }
    return true;
}

// Normalised, padded and written as a new file; false when one is there.
bool writeFinished(const QString &path, const Clip &clip, QString &error)
{
    float peak = 0;
    for (float v : clip.samples)
        peak = std::max(peak, std::fabs(v));
    // Every recording equally loud while it sounds, its peaks kept clear of clipping.
    float gain = float(std::pow(10.0, (TargetLevel - ActiveLevel(clip.samples, clip.rate)) / 20.0));
    const float ceiling = float(std::pow(10.0, -0.5 / 20.0));
    // The ceiling is -0.5 dBFS, about 0.944. A peak of 0.6 at gain 2.0 would reach 1.2, so the
    // gain drops to about 1.57.
    if (peak * gain > ceiling)
        gain = ceiling / peak;
    // At 22050 Hz this gives 1102 samples of silence before (0.05 s) and 4410 after (0.2 s).
    const int before = clip.rate / 20, after = clip.rate / 5;
    QByteArray pcm;
    pcm.reserve(int((before + clip.samples.size() + after) * 2));
    const auto put = [&](float v) {
        // Each sample is clamped to full scale and then rounded to 16-bit: 0.5 becomes 16384.
        const qint16 s = qint16(std::lround(std::clamp(v * gain, -1.f, 1.f) * 32767.f));
        char bytes[2];
        qToLittleEndian(s, bytes);
        pcm.append(bytes, 2);
    };
    for (int i = 0; i < before; ++i)
        put(0);
    for (float v : clip.samples)
        put(v);
    for (int i = 0; i < after; ++i)
        put(0);

    // A 44-byte PCM header: the RIFF size is 36 plus the data, then fmt with format 1, one
    // channel, the rate, rate times 2 bytes a second, 2-byte frames and 16 bits.
    QByteArray wav("RIFF");
    const auto u32 = [&](quint32 v) { char b[4]; qToLittleEndian(v, b); wav.append(b, 4); };
    const auto u16 = [&](quint16 v) { char b[2]; qToLittleEndian(v, b); wav.append(b, 2); };
    u32(quint32(36 + pcm.size()));
    wav.append("WAVEfmt ");
    u32(16);
    u16(1);
    u16(1);
    u32(quint32(clip.rate));
    u32(quint32(clip.rate * 2));
    u16(2);
    u16(16);
    wav.append("data");
    u32(quint32(pcm.size()));
    wav.append(pcm);

    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    // NewOnly: a file that appeared meanwhile is never replaced.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly) || file.write(wav) != wav.size()) {
        error = QStringLiteral("nie mogę zapisać %1").arg(QDir::toNativeSeparators(path));
        return false;
    }
    return true;
}

} // namespace

// Lines starting with # are skipped. Columns from the third on hold space-separated entries of the
// form text=fix, so ko=KO maps ko to KO. An entry needs a non-empty text before its first =, and a
// later entry for the same text replaces an earlier one.
QHash<QString, QString> ReadPronunciationFixes(const QString &table)
{
    QHash<QString, QString> fixes;
    for (const QString &line : table.split(u'\n')) {
        if (line.startsWith(u'#'))
            continue;
        const QStringList columns = line.split(u'\t');
        for (int c = 2; c < columns.size(); ++c) {
            for (const QString &fix : columns[c].split(u' ', Qt::SkipEmptyParts)) {
                const int at = fix.indexOf(u'=');
                if (at > 0)
                    fixes.insert(fix.left(at), fix.mid(at + 1));
            }
        }
    }
    return fixes;
}

FillResult FillMissing(const QString &workFolder, const QString &pictureFolder,
                       const QHash<QString, QString> &fixes, const QString &espeak)
{
    FillResult result;
    const PackReport report = CheckPack(workFolder, pictureFolder);
    // exists follows links, so isSymLink also skips a link whose target is missing; an existing
    // file is left alone without a note.
    const auto make = [&](const QString &path, const Clip &clip) {
        QString error;
        if (QFileInfo(path).exists() || QFileInfo(path).isSymLink())
            return;
        if (writeFinished(path, clip, error))
            result.made << path;
        else
            result.failed << error;
    };
    for (const PackReport::Word &word : report.words) {
        const QStringList syllables = SplitSyllables(word.picture);
        QString error;
        Clip whole;
        // Looked at afresh: a word made just now may stand in for its syllable.
        const PackReport::Recording wordRecording = RecordingsOf(word.picture, workFolder, pictureFolder).at(0);
        if (!wordRecording.present) {
            // Spoken from the syllables joined, the same text the word's file is named after.
            if (speak(espeak, syllables.join(QString()), fixes, whole, error))
                make(wordRecording.path, whole);
            else
                result.failed << error;
        }
        // For a one-syllable word, the word file and the syllable's standIn are the same path, so
        // the syllable now shows as present.
        const QList<PackReport::Recording> now = RecordingsOf(word.picture, workFolder, pictureFolder);
        Clip joined;
        bool joinable = true;
        for (int i = 0; i < syllables.size(); ++i) {
            Clip clip;
            const bool missing = !now.at(1 + i).present;
            // A syllable is spoken when its own file is missing or when the syllabified word, last
            // in the list, still needs joining.
            const bool needed = missing || !now.last().present;
            if (!needed)
                continue;
            if (!speak(espeak, syllables[i], fixes, clip, error)) {
                result.failed << error;
                // One unspoken syllable keeps the syllabified word from being made with a gap.
                joinable = false;
                continue;
            }
            if (missing)
                make(now.at(1 + i).path, clip);
            if (!joined.samples.empty())
                joined.samples.insert(joined.samples.end(), size_t(clip.rate * 3 / 10), 0.f);
            joined.rate = clip.rate;
            joined.samples.insert(joined.samples.end(), clip.samples.begin(), clip.samples.end());
        }
        // The syllabified word is made only when every needed syllable was spoken.
        if (!now.last().present && joinable && !joined.samples.empty())
            make(now.last().path, joined);
    }
    result.made.removeDuplicates();
    // One missing voice fails every word alike: say it once.
    result.failed.removeDuplicates();
    return result;
}

bool EqualizeLoudness(const QString &in, const QString &out, QString &error)
{
    // Any file OpenSoundFile can decode is mixed to mono and written like a spoken clip; out must
    // not exist yet.
    std::unique_ptr<SoundSource> source = OpenSoundFile(in);
    if (!source) {
        error = QStringLiteral("%1 nie jest nagraniem").arg(QDir::toNativeSeparators(in));
        return false;
    }
    const Clip clip = readMono(*source);
    return writeFinished(out, clip, error);
}
