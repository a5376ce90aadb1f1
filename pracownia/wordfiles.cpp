#include "wordfiles.h"

#include "catalogue.h"
#include "packcheck.h"
#include "packlayout.h"
#include "userfolder.h"
#include "wavfile.h"
#include "wordname.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

QString native(const QString &path) { return QDir::toNativeSeparators(path); }

// A picture's name stays a name in Zasoby: no folder in it, nothing hidden.
bool plainName(const QString &picture, QString &error)
{
    if (!picture.isEmpty() && !picture.contains(u'/') && !picture.contains(u'\\') && !picture.startsWith(u'.')
        && !IsGameSound(picture))
        return true;
    error = QStringLiteral("Nieprawidłowa nazwa obrazka: %1").arg(picture);
    return false;
}

// A file of the parent's own: there, not a link into the pack, and not a
// file of the bundled pack's copied here.
bool ownFile(const QString &path)
{
    const QFileInfo info(path);
    return info.isFile() && !info.isSymLink() && !IsListedPackFile(path);
}

// The recordings that belong to this word alone: the whole word and the
// syllabified one (a syllable may serve many words).
QStringList ownRecordings(const QString &work, const QString &picture)
{
    const QString resources = PackLayout::resourcesOf(work);
    const QList<PackReport::Recording> recordings = RecordingsOf(picture, work, resources);
    return {recordings.first().path, recordings.last().path};
}

} // namespace

QList<WorkshopWord> ListWorkshopWords(const QString &work)
{
    const QString resources = PackLayout::resourcesOf(work);
    QList<WorkshopWord> words;
    const QSet<QString> listed = BundledPackFiles(work);
    const QStringList hidden = ReadHiddenList(work);
    for (const QString &picture : ListPictures(resources)) {
        const QString path = QDir(resources).filePath(picture);
        const bool bundled = IsBundledPicture(QFileInfo(path)) || listed.contains(QStringLiteral("Zasoby/") + Composed(picture));
        // A copied pack's hidden picture stays in its folder; the game passes it over.
        words.append({picture, path, bundled, bundled && IsHidden(hidden, picture)});
    }
    const QString pack = InstalledPackFolder();
    if (!pack.isEmpty() && IsInstalledWorkingFolder(work)) {
        const QString packPictures = PackLayout::resourcesOf(pack);
        for (const QString &picture : ListPictures(packPictures)) {
            const bool there = std::any_of(words.begin(), words.end(), [&](const WorkshopWord &w) {
                return Composed(w.picture) == Composed(picture);
            });
            if (!there && IsHidden(hidden, picture))
                words.append({picture, QDir(packPictures).filePath(picture), true, true});
        }
        // In the catalogue's own order, the hidden among the others.
        std::stable_sort(words.begin(), words.end(),
                         [](const WorkshopWord &a, const WorkshopWord &b) { return PolishLess(a.picture, b.picture); });
    }
    // The game skips a picture whose name it cannot read; the parent sees it, to rename it.
    for (const QString &name : UnreadablePictureNames(resources))
        words.append({name, QString(), false, false, true});
    return words;
}

QString WordOnDisk(const QString &work, const QString &picture)
{
    QStringList there = ListPictures(PackLayout::resourcesOf(work));
    const QString pack = InstalledPackFolder();
    if (!pack.isEmpty() && IsInstalledWorkingFolder(work))
        there << ListPictures(PackLayout::resourcesOf(pack));
    return PictureNamed(there, picture);
}

QString WordChangedOnDisk(const QString &work, const QString &picture, bool isNew)
{
    if (isNew) {
        const QString there = WordOnDisk(work, picture);
        return there.isEmpty() ? QString()
                               : QStringLiteral("Wyraz „%1” pojawił się w folderze, gdy go tu przygotowywałeś "
                                                "(dodany w innym oknie pracowni?).")
                                     .arg(StripExtension(there));
    }
    return QFileInfo(QDir(PackLayout::resourcesOf(work)).filePath(picture)).isFile()
        ? QString()
        : QStringLiteral("Obrazka „%1” już nie ma w folderze (usunięty w innym oknie pracowni albo w menedżerze plików).")
              .arg(StripExtension(picture));
}

bool SaveWord(const QString &work, const QString &picture, const QByteArray &jpg, const QList<RecordingFile> &recordings,
              QStringList &written, QString &error, const std::function<bool()> &stop, bool replaceWord)
{
    // Between two files, never inside one: every file is whole or not there.
    const auto stopped = [&] {
        if (!stop || !stop())
            return false;
        error = QStringLiteral("zapis przerwany, bo program kończy pracę");
        return true;
    };
    if (!plainName(picture, error))
        return false;
    const QString resources = PackLayout::resourcesOf(work);
    if (!QFileInfo(resources).isDir()) {
        error = QStringLiteral("Nie ma folderu gry: %1").arg(native(resources));
        return false;
    }
    // A folder with Zasoby is a game's; its recordings' folders may be new.
    const PackLayout layout(work, resources);
    for (const QString &folder : {layout.syllableFolder(), layout.syllabifiedFolder()})
        if (!QDir().mkpath(folder)) {
            error = QStringLiteral("Nie mogę utworzyć folderu %1").arg(native(folder));
            return false;
        }
    // Another workshop, or a file manager, may have changed the word since
    // the window showed it: a word is written whole or not at all.
    const QString changed = WordChangedOnDisk(work, picture, !jpg.isEmpty());
    const QString there = jpg.isEmpty() ? QString() : WordOnDisk(work, picture);
    if (!changed.isEmpty() && !(replaceWord && !there.isEmpty())) {
        error = changed + QStringLiteral(" Nic nie zapisano.");
        return false;
    }
    if (!there.isEmpty() && !ownFile(QDir(resources).filePath(there))) {
        error = QStringLiteral("Wyraz „%1” jest dołączony do gry i nie można go zastąpić.").arg(StripExtension(there));
        return false;
    }
    QStringList takes;
    for (const RecordingFile &r : recordings) {
        if (stopped() || !WriteWholeFile(r.path, r.wav, r.replace || !there.isEmpty(), error))
            return false;
        written << r.path;
        takes << QFileInfo(r.path).absoluteFilePath();
    }
    if (!there.isEmpty()) {
        // The other word's own recordings would speak with another voice for
        // another photo; its picture goes with them when its name differs.
        for (const QString &name : {there, picture})
            for (const QString &r : ownRecordings(work, name))
                if (!takes.contains(QFileInfo(r).absoluteFilePath()) && ownFile(r))
                    QFile::remove(r);
        if (there != picture && !QFile::remove(QDir(resources).filePath(there))) {
            error = QStringLiteral("Nie mogę usunąć %1").arg(native(QDir(resources).filePath(there)));
            return false;
        }
    }
    if (!jpg.isEmpty()) {
        if (stopped())
            return false;
        const QString path = QDir(resources).filePath(picture);
        if (!(there == picture ? WriteWholeFile(path, jpg, true, error) : WriteNewFile(path, jpg, error)))
            return false;
        written << path;
    }
    return true;
}

bool RenameWord(const QString &work, const QString &picture, const QString &newPicture, QString &error)
{
    if (!plainName(picture, error) || !plainName(newPicture, error))
        return false;
    const QString resources = PackLayout::resourcesOf(work);
    const QString from = QDir(resources).filePath(picture);
    if (!ownFile(from)) {
        error = QStringLiteral("%1 nie jest własnym obrazkiem w folderze %2").arg(picture, native(resources));
        return false;
    }
    const QStringList oldRecordings = ownRecordings(work, picture);
    const QStringList newRecordings = ownRecordings(work, newPicture);
    // The whole word still fits when only its split changes; the word said
    // syllable by syllable never does.
    const bool sameWord = oldRecordings.first() == newRecordings.first();
    const QString to = QDir(resources).filePath(newPicture);
    if (!RenameNew(from, to, error))
        return false;
    for (int i = sameWord ? 1 : 0; i < oldRecordings.size(); ++i)
        if (ownFile(oldRecordings[i]))
            QFile::remove(oldRecordings[i]);
    return true;
}

QStringList RecordingsLostByRename(const QString &work, const QString &picture, const QString &newPicture)
{
    const QStringList oldRecordings = ownRecordings(work, picture);
    const bool sameWord = oldRecordings.first() == ownRecordings(work, newPicture).first();
    QStringList lost;
    for (int i = sameWord ? 1 : 0; i < oldRecordings.size(); ++i)
        if (ownFile(oldRecordings[i]))
            lost << oldRecordings[i];
    return lost;
}

QString NameRefusal(const QString &work, const QString &picture, const QString &except)
{
    const QString message = PictureNameMessage(picture);
    if (!message.isEmpty())
        return QString(message).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (!LooksLikeAWord(picture))
        return QStringLiteral("Wyraz może mieć tylko litery i musi mieć samogłoskę.");
    if (IsGameSound(picture))
        return QStringLiteral("Tak nazywają się dźwięki gry (zle, oklaski); wybierz inny wyraz.");
    QStringList there = ListPictures(PackLayout::resourcesOf(work));
    const QString pack = InstalledPackFolder();
    if (!pack.isEmpty())
        there << ListPictures(PackLayout::resourcesOf(pack));
    there.removeAll(except);
    const QString same = PictureNamed(there, picture);
    if (same.isEmpty())
        return QString();
    return IsHidden(ReadHiddenList(work), same)
        ? QStringLiteral("Taki wyraz już jest w grze (%1), ukryty przed dzieckiem: przywrócisz go przyciskiem "
                         "„Pokaż dziecku”.").arg(StripExtension(same))
        : QStringLiteral("Taki wyraz już jest w grze (%1).").arg(StripExtension(same));
}

bool IsGameSound(const QString &picture)
{
    const QString word = Composed(SplitSyllables(picture).join(QString())).toLower();
    return word == u"zle" || word == u"oklaski";
}

bool RemoveWord(const QString &work, const QString &picture, QString &error)
{
    if (!plainName(picture, error))
        return false;
    const QString resources = PackLayout::resourcesOf(work);
    const QString path = QDir(resources).filePath(picture);
    if (!ownFile(path)) {
        error = QStringLiteral("%1 nie jest własnym obrazkiem w folderze %2").arg(picture, native(resources));
        return false;
    }
    // The picture first: without it the game no longer deals the word.
    if (!QFile::remove(path)) {
        error = QStringLiteral("Nie mogę usunąć %1").arg(native(path));
        return false;
    }
    for (const QString &r : ownRecordings(work, picture))
        if (ownFile(r))
            QFile::remove(r);
    QStringList others;
    for (const QString &p : ListPictures(resources))
        others << SplitSyllables(Composed(p));
    // A hidden word keeps its syllables for when it comes back.
    for (QString entry : ReadHiddenList(work)) {
        if (!entry.endsWith(QLatin1String(".jpg"), Qt::CaseInsensitive))
            entry += QStringLiteral(".jpg");
        others << SplitSyllables(Composed(entry));
    }
    for (const PackReport::Recording &r : RecordingsOf(picture, work, resources)) {
        if (!r.what.startsWith(QStringLiteral("sylaba ")))
            continue;
        const QString syllable = r.what.mid(7);
        if (!others.contains(syllable) && ownFile(r.path) && r.path != ownRecordings(work, picture).first())
            QFile::remove(r.path);
    }
    return true;
}

int RemoveUnusedRecordings(const QString &work, const QStringList &paths, QString &error)
{
    // Checked again: a word added since the list was shown may use one now.
    const QStringList unused = CheckPack(work, PackLayout::resourcesOf(work), false).unused;
    int removed = 0;
    for (const QString &path : paths) {
        if (!unused.contains(path) || !ownFile(path))
            continue;
        if (QFile::remove(path))
            ++removed;
        else if (error.isEmpty())
            error = QStringLiteral("Nie mogę usunąć %1").arg(native(path));
    }
    return removed;
}
