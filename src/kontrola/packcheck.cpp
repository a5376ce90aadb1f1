/*
 * Checks a pack the way the game would read it and gathers every finding into a PackReport.
 * CheckPack first walks the picture folder. It refuses bad names, flags odd or broken pictures,
 * and builds each word's expected recordings with RecordingsOf. It collects their absolute paths,
 * plus those of hidden words and the shared wrong and applause sounds, into a set. It then walks
 * the sound folders and tests each WAV for playability, truncation against its RIFF header, use
 * and, optionally, loudness. The cancel flag is polled before each picture and each file, and
 * returns the report as far as it got.
 */
#include "packcheck.h"

#include "catalogue.h"
#include "clip.h"
#include "packlayout.h"
#include "pictureloader.h"
#include "regularfile.h"
#include "userfolder.h"
#include "soundstream.h"
#include "wordname.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QSet>
#include <QtEndian>

#include <cmath>

namespace {

// Only the last suffix counts, in any case: "a.WAV" passes, "a.wav.bak" does not.
bool isWav(const QFileInfo &file) { return file.suffix().compare(QStringLiteral("wav"), Qt::CaseInsensitive) == 0; }

// Why the game could not play a file, or empty when it can.
QString soundProblem(const QFileInfo &file)
{
    // The first check that fails is the one reported, so an empty file reads as empty rather than
    // as undecodable.
    if (!file.isFile())
        return QStringLiteral("to nie jest plik");
    if (file.size() == 0)
        return QStringLiteral("plik jest pusty");
    if (!file.isReadable())
        return QStringLiteral("nie można go odczytać");
    if (!OpenSoundFile(file.filePath()))
        return QStringLiteral("to nie jest nagranie, które gra umie odtworzyć");
    return QString();
}

// A hidden word's picture name, split, from the hidden list's entry: as
// written when it has its hyphens, or as the installed pack spells it.
QString hiddenPicture(const QString &entry, const QStringList &bundled)
{
    // A bundled picture found for the entry wins. Otherwise a name that is already a picture name
    // stays as written, and a bare word gets ".jpg", e.g. "choinka" gives "choinka.jpg".
    const QString picture = PictureNamed(bundled, entry);
    if (!picture.isEmpty())
        return picture;
    return IsPictureName(entry) ? entry : entry + QStringLiteral(".jpg");
}

} // namespace

bool LooksLikeAWord(const QString &picture)
{
    // The syllables are joined, composed and lowercased: "cho-in-ka.jpg" gives "choinka", all
    // letters with an "o", so true. "brr.jpg" has no vowel and gives false, and an empty word
    // gives false too.
    const QString word = Composed(SplitSyllables(picture).join(QString())).toLower();
    static const QString vowels = QStringLiteral("aąeęioóuy");
    bool vowel = false;
    for (const QChar c : word) {
        if (!c.isLetter())
            return false;
        vowel = vowel || vowels.contains(c);
    }
    return vowel;
}

// Walks a RIFF file: a 12-byte header, then chunks of a 4-byte id and a little-endian 4-byte
// length. A file that cannot be opened, is not RIFF/WAVE, or has no reachable data chunk gives 0.
qint64 MissingWavBytes(const QString &path)
{
    QFile file;
    if (!OpenRegularFile(file, path))
        return 0;
    const qint64 size = file.size();
    const QByteArray head = file.read(12);
    if (head.size() < 12 || !head.startsWith("RIFF") || head.mid(8, 4) != "WAVE")
        return 0;
    // Chunk by chunk to the data; its length is the header's promise.
    for (qint64 at = 12; at + 8 <= size;) {
        file.seek(at);
        const QByteArray chunk = file.read(8);
        if (chunk.size() < 8)
            return 0;
        const quint32 length = qFromLittleEndian<quint32>(chunk.constData() + 4);
        const qint64 end = at + 8 + qint64(length);
        // A recorder that streams writes "unknown" (all ones) and plays whole.
        if (chunk.startsWith("data"))
            return length == 0xFFFFFFFFu || length == 0x7FFFFFFFu ? 0 : std::max<qint64>(end - size, 0);
        // Chunks are padded to even length: a 7-byte chunk at 12 is followed by the next one at 12
        // + 8 + 7 + 1 = 28.
        at = end + (length & 1);
    }
    return 0;
}

int PackReport::missing() const
{
    int n = 0;
    for (const Word &w : words)
        for (const Recording &r : w.recordings)
            n += r.present ? 0 : 1;
    return n;
}

QList<PackReport::Recording> RecordingsOf(const QString &picture, const QString &workFolder,
                                          const QString &pictureFolder)
{
    const PackLayout layout(workFolder, pictureFolder);
    const QStringList syllables = SplitSyllables(Composed(picture));
    const bool one = syllables.size() == 1;
    const auto recording = [](Recording::Kind kind, const QString &text, const QString &path, const QString &standIn) {
        return PackReport::Recording{{kind, text, path}, standIn,
                                     QFileInfo(path).isFile() || (!standIn.isEmpty() && QFileInfo(standIn).isFile())};
    };
    QList<PackReport::Recording> out;
    // For "ma-ma.jpg" this gives three recordings: the word "mama", the syllable "ma" once, and
    // the syllabified "ma-ma".
    const QString word = syllables.join(QString());
    out.append(recording(Recording::Kind::Word, word, layout.word(word), QString()));
    QStringList seen;
    for (const QString &s : syllables) {
        // "ma-ma" needs one recording of "ma".
        if (seen.contains(s))
            continue;
        seen << s;
        out.append(recording(Recording::Kind::Syllable, s, layout.syllable(s),
                             one ? layout.syllableStandIn(s) : QString()));
    }
    const QString base = Composed(StripExtension(picture));
    out.append(recording(Recording::Kind::Syllabified, syllables.join(u'-'), layout.syllabified(base),
                         one ? layout.syllabifiedStandIn(base) : QString()));
    return out;
}

const PackReport::Recording &FirstOfKind(const QList<PackReport::Recording> &recordings, Recording::Kind kind)
{
    // A default Recording with present false, returned when no entry has the kind, so the returned
    // reference always stays valid.
    static const PackReport::Recording none;
    for (const PackReport::Recording &r : recordings)
        if (r.kind == kind)
            return r;
    return none;
}

PackReport CheckPack(const QString &workFolder, const QString &pictureFolder, bool measureLevels,
                     const std::atomic<bool> *cancel)
{
    const auto cancelled = [cancel] { return cancel && cancel->load(); };
    PackReport report;
    QSet<QString> used;
    const PackLayout layout(workFolder, pictureFolder);
    // Absolute paths are compared, so relative and absolute spellings of the working Zasoby both
    // count as the working pictures.
    const bool workingPictures =
        QFileInfo(layout.resources()).absoluteFilePath() == QFileInfo(pictureFolder).absoluteFilePath();
    const QStringList pictures = ListPictures(pictureFolder);
    report.unreadable = UnreadablePictureNames(pictureFolder);
    for (const QString &picture : pictures) {
        if (cancelled())
            return report;
        const QString message = PictureNameMessage(picture);
        if (!message.isEmpty()) {
            // CRLFs become spaces and runs of whitespace collapse, so each refusal stays one line
            // of the report.
            report.refused << picture + QStringLiteral(": ") + QString(message).replace(QStringLiteral("\r\n"), QStringLiteral(" ")).simplified();
            continue;
        }
        if (picture != Composed(picture))
            report.decomposed << QDir::toNativeSeparators(QDir(pictureFolder).filePath(picture));
        if (!LooksLikeAWord(picture))
            report.strange << picture;
        switch (CheckPictureDecodes(QDir(pictureFolder).filePath(picture))) {
        case PictureState::Unreadable:
            report.undecodable << picture;
            break;
        case PictureState::Cut:
            report.cutPictures << picture;
            break;
        case PictureState::Whole:
            break;
        }
        PackReport::Word word{picture, RecordingsOf(picture, workFolder, pictureFolder)};
        for (const PackReport::Recording &r : word.recordings)
            used.insert(QFileInfo(r.path).absoluteFilePath());
        report.words << word;
    }
    // Set from the listing, not from words: a folder whose pictures are all refused still counts
    // as having pictures.
    report.noPictures = pictures.isEmpty();
    static const QStringList others{QStringLiteral("*.jpeg"), QStringLiteral("*.png"), QStringLiteral("*.heic"),
                                    QStringLiteral("*.webp"), QStringLiteral("*.gif"), QStringLiteral("*.bmp")};
    for (const QString &name : QDir(pictureFolder).entryList(others, QDir::Files | QDir::NoDotAndDotDot, QDir::Name))
        report.otherPictures << name;

    // Hidden words keep their recordings, ready for when they come back.
    if (workingPictures) {
        const QString pack = InstalledPackFolder();
        const QStringList bundled = pack.isEmpty() ? QStringList() : ListPictures(PackLayout::resourcesOf(pack));
        for (const QString &entry : ReadHiddenList(workFolder)) {
            const QString picture = hiddenPicture(entry, bundled);
            report.hidden << picture;
            // A hidden entry whose name the game would refuse adds no recordings to used.
            if (PictureNameMessage(picture).isEmpty())
                for (const PackReport::Recording &r : RecordingsOf(picture, workFolder, pictureFolder))
                    used.insert(QFileInfo(r.path).absoluteFilePath());
        }
    }

    // Every recording the game may reach, in the folders it reads them from.
    for (const QString &s : {layout.wrong(), layout.applause()})
        used.insert(QFileInfo(s).absoluteFilePath());
    // The working Zasoby beside another picture folder holds other words:
    // only its shared sounds are looked at there, and the recordings of the
    // working folder's own words are only counted.
    struct Folder { QString path; bool all; bool named; };
    // all: every WAV is examined, otherwise only used ones. named: unused files are listed by
    // path, otherwise only counted in unusedElsewhere.
    QList<Folder> folders = {{pictureFolder, true, true},
                             {layout.syllableFolder(), true, workingPictures},
                             {layout.syllabifiedFolder(), true, workingPictures}};
    if (!workingPictures)
        folders.append({layout.resources(), false, false});
    for (const Folder &folder : folders) {
        const QFileInfoList files = QDir(folder.path).entryInfoList(
            QDir::Files | QDir::System | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        for (const QFileInfo &file : files) {
            if (cancelled())
                return report;
            const bool isUsed = used.contains(file.absoluteFilePath());
            // In the working Zasoby beside another picture folder, only files some word or shared
            // sound uses are examined.
            if (!isWav(file) || (!folder.all && !isUsed))
                continue;
            const QString shown = QDir::toNativeSeparators(file.filePath());
            if (file.fileName() != Composed(file.fileName()))
                report.decomposed << shown;
            const QString problem = soundProblem(file);
            if (!problem.isEmpty()) {
                report.broken << shown + QStringLiteral(": ") + problem;
                continue;
            }
            // A broken or cut file is reported once and goes no further: it is neither counted as
            // unused nor measured.
            if (const qint64 missing = MissingWavBytes(file.filePath())) {
                report.cut << shown + QStringLiteral(": brakuje %1 bajtów z tych, które zapowiada nagłówek")
                                          .arg(missing);
                continue;
            }
            // Reached only by files that play whole, so unused lists only recordings the game
            // could actually play.
            if (!isUsed) {
                if (folder.named)
                    report.unused << shown;
                else
                    ++report.unusedElsewhere;
            }
            Clip clip;
            QString tooLong;
            // A file ReadForPack refuses, for instance one over MaxPackSeconds, is left out here
            // without a note. A level of -24.5 is 4.5 LU from -20, beyond the 3 LU tolerance, so
            // it is listed as "path: -24.5 LUFS".
            if (measureLevels && ReadForPack(file.filePath(), clip, tooLong)) {
                const double level = Loudness(clip);
                if (std::abs(level - PackLevel) > LevelTolerance)
                    report.offLevel << shown + QStringLiteral(": ") + LevelText(level);
            }
        }
    }
    return report;
}
