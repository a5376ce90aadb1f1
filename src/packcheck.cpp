/*
 * Checks a pack as the game would read it. CheckPack first walks the pictures: it refuses bad
 * names, notes decomposed names and undecodable pictures, and turns each picture into a Word whose
 * recordings come from RecordingsOf. Every path those recordings name goes into a used set. Only
 * after that does it scan the sound folders for broken, unused and off-level WAV files, because
 * unused is judged against that set.
 */
#include "packcheck.h"

#include "catalogue.h"
#include "clip.h"
#include "packlayout.h"
#include "soundstream.h"
#include "wordname.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QSet>

#include <cmath>

namespace {

// Case is ignored, so KOT.WAV counts as a recording.
bool isWav(const QFileInfo &file) { return file.suffix().compare(QStringLiteral("wav"), Qt::CaseInsensitive) == 0; }

// Why the game could not play a file, or empty when it can.
QString soundProblem(const QFileInfo &file)
{
    // The cheapest checks run first and the first failure is the reason, so OpenSoundFile only
    // sees a non-empty, readable regular file.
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

// Decodes at no more than 64 by 64, so large pictures check cheaply. expandedTo keeps thin ones
// from vanishing: 1000 by 5 fits as 64 by 0 and is read at 64 by 1.
bool pictureDecodes(const QString &path)
{
    QImageReader reader(path);
    const QSize size = reader.size();
    if (size.isValid())
        reader.setScaledSize(size.scaled(64, 64, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    return !reader.read().isNull();
}

} // namespace

// Counted per word, so a syllable missing from two words counts twice.
int PackReport::missing() const
{
    int n = 0;
    for (const Word &w : words)
        for (const Recording &r : w.recordings)
            n += r.present ? 0 : 1;
    return n;
}

// FillMissing indexes this order: the word at 0, then one entry per syllable, then the syllabified
// word last. Only a one-syllable word gets standIn paths, all in the picture folder.
QList<PackReport::Recording> RecordingsOf(const QString &picture, const QString &workFolder,
                                          const QString &pictureFolder)
{
    const PackLayout layout(workFolder, pictureFolder);
    const QStringList syllables = SplitSyllables(Composed(picture));
    const bool one = syllables.size() == 1;
    const auto recording = [](const QString &what, const QString &path, const QString &standIn) {
        return PackReport::Recording{what, path, standIn,
                                     QFileInfo(path).isFile() || (!standIn.isEmpty() && QFileInfo(standIn).isFile())};
    };
    QList<PackReport::Recording> out;
    // The word's file is named after the syllables joined; the syllabified file is named after the
    // picture's name without its extension.
    out.append(recording(QStringLiteral("wyraz"), layout.word(syllables.join(QString())), QString()));
    for (const QString &s : syllables)
        out.append(recording(QStringLiteral("sylaba ") + s, layout.syllable(s),
                             one ? layout.syllableStandIn(s) : QString()));
    const QString base = Composed(StripExtension(picture));
    out.append(recording(QStringLiteral("sylabizacja"), layout.syllabified(base),
                         one ? layout.syllabifiedStandIn(base) : QString()));
    return out;
}

PackReport CheckPack(const QString &workFolder, const QString &pictureFolder, bool measureLevels)
{
    PackReport report;
    QSet<QString> used;
    const QStringList pictures = ListPictures(pictureFolder);
    for (const QString &picture : pictures) {
        const QString message = PictureNameMessage(picture);
        if (!message.isEmpty()) {
            // Line breaks become spaces and runs of blanks shrink, so each entry stays one line.
            report.refused << picture + QStringLiteral(": ") + QString(message).replace(QStringLiteral("\r\n"), QStringLiteral(" ")).simplified();
            // A refused picture adds nothing to used, so files named after it show as unused.
            continue;
        }
        if (picture != Composed(picture))
            report.decomposed << QDir::toNativeSeparators(QDir(pictureFolder).filePath(picture));
        if (!pictureDecodes(QDir(pictureFolder).filePath(picture)))
            report.undecodable << picture;
        PackReport::Word word{picture, RecordingsOf(picture, workFolder, pictureFolder)};
        for (const PackReport::Recording &r : word.recordings)
            used.insert(QFileInfo(r.path).absoluteFilePath());
        report.words << word;
    }

    // Every recording the game may reach, in the folders it reads them from.
    const PackLayout layout(workFolder, pictureFolder);
    for (const QString &s : {layout.wrong(), layout.applause()})
        used.insert(QFileInfo(s).absoluteFilePath());
    // The working Zasoby beside another picture folder holds other words:
    // only its shared sounds are looked at there.
    struct Folder { QString path; bool all; };
    QList<Folder> folders = {{pictureFolder, true}, {layout.syllableFolder(), true}, {layout.syllabifiedFolder(), true}};
    // When Zasoby is the picture folder, it is already scanned whole and is not added twice.
    if (QFileInfo(layout.resources()).absoluteFilePath() != QFileInfo(pictureFolder).absoluteFilePath())
        folders.append({layout.resources(), false});
    for (const Folder &folder : folders) {
        // Folders and special files are listed too, so one named like a recording is reported as
        // broken instead of being passed over.
        const QFileInfoList files = QDir(folder.path).entryInfoList(
            QDir::Files | QDir::System | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        for (const QFileInfo &file : files) {
            const bool isUsed = used.contains(file.absoluteFilePath());
            if (!isWav(file) || (!folder.all && !isUsed))
                continue;
            if (file.fileName() != Composed(file.fileName()))
                report.decomposed << QDir::toNativeSeparators(file.filePath());
            const QString problem = soundProblem(file);
            if (!problem.isEmpty()) {
                report.broken << QDir::toNativeSeparators(file.filePath()) + QStringLiteral(": ") + problem;
                continue;
            }
            if (!isUsed)
                report.unused << QDir::toNativeSeparators(file.filePath());
            Clip clip;
            if (measureLevels && ReadMono(file.filePath(), clip)) {
                const double level = Loudness(clip);
                // With LevelTolerance at 3, a file 3.5 LU off PackLevel is listed and one 2.9 LU
                // off is not.
                if (std::abs(level - PackLevel) > LevelTolerance)
                    report.offLevel << QDir::toNativeSeparators(file.filePath()) + QStringLiteral(": ") + LevelText(level);
            }
        }
    }
    return report;
}
