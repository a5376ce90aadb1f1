#include "packfill.h"

#include "clip.h"
#include "loudness.h"
#include "packcheck.h"
#include "packlayout.h"
#include "packrecording.h"
#include "speech.h"
#include "wavfile.h"
#include "wordname.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {

// What espeak-ng says for text (or its fix), with the silence at both ends cut.
bool speak(const QString &espeak, const QString &text, const QHash<QString, QString> &fixes, Clip &clip,
           QString &error)
{
    if (!Speak(espeak, text, fixes.value(text, text), clip, error))
        return false;
    TrimSilence(clip);
    if (clip.samples.empty()) {
        error = QStringLiteral("%1 dał ciszę dla „%2”").arg(espeak, text);
        return false;
    }
    return true;
}

// In the pack's loudness and form, as a new file; false when one is there.
bool writeFinished(const QString &path, Clip clip, QString &error)
{
    AddMargins(clip);
    EvenLoudness(clip);
    return WriteNewWav(path, clip.samples, clip.rate, error);
}

} // namespace

FillResult FillMissing(const QString &workFolder, const QString &pictureFolder,
                       const QHash<QString, QString> &fixes, const QString &espeak)
{
    FillResult result;
    // The recordings' folders belong in a game's folder, which has its Zasoby.
    const PackLayout layout(workFolder, pictureFolder);
    if (QFileInfo(layout.resources()).isDir()) {
        QDir().mkpath(layout.syllableFolder());
        QDir().mkpath(layout.syllabifiedFolder());
    }
    const PackReport report = CheckPack(workFolder, pictureFolder, false);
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
        const QStringList syllables = SplitSyllables(Composed(word.picture));
        QString error;
        Clip whole;
        // Looked at afresh: a word made just now may stand in for its syllable.
        const PackReport::Recording wordRecording =
            FirstOfKind(RecordingsOf(word.picture, workFolder, pictureFolder), Recording::Kind::Word);
        if (!wordRecording.present) {
            if (speak(espeak, syllables.join(QString()), fixes, whole, error))
                make(wordRecording.path, whole);
            else
                result.failed << error;
        }
        const QList<PackReport::Recording> now = RecordingsOf(word.picture, workFolder, pictureFolder);
        const PackReport::Recording &syllabified = FirstOfKind(now, Recording::Kind::Syllabified);
        Clip joined;
        bool joinable = true;
        for (int i = 0; i < syllables.size(); ++i) {
            Clip clip;
            // A syllable the word repeats has one recording.
            const auto own = std::find_if(now.begin(), now.end(), [&](const PackReport::Recording &r) {
                return r.kind == Recording::Kind::Syllable && r.text == syllables[i];
            });
            const PackReport::Recording &recording = own == now.end() ? FirstOfKind(now, Recording::Kind::Syllable) : *own;
            const bool missing = !recording.present && !QFileInfo::exists(recording.path);
            const bool needed = missing || !syllabified.present;
            if (!needed)
                continue;
            if (!speak(espeak, syllables[i], fixes, clip, error)) {
                result.failed << error;
                joinable = false;
                continue;
            }
            if (missing)
                make(recording.path, clip);
            Append(joined, clip, 300);
        }
        if (!syllabified.present && joinable && !joined.samples.empty())
            make(syllabified.path, joined);
    }
    result.made.removeDuplicates();
    // One missing voice fails every word alike: say it once.
    result.failed.removeDuplicates();
    return result;
}

bool EqualizeLoudness(const QString &in, const QString &out, QString &error, Levels *levels)
{
    Clip clip;
    if (!ReadForPack(in, clip, error))
        return false;
    Levels made{};
    // Trimmed at its silence, as wyrownaj always trimmed a file.
    if (!FinishTake(clip, error, &made, Quiet::Digital)) {
        error += QStringLiteral(": ") + QDir::toNativeSeparators(in);
        return false;
    }
    if (!WriteNewWav(out, clip.samples, clip.rate, error))
        return false;
    if (levels)
        *levels = made;
    return true;
}
