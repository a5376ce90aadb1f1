#include "wordfiles.h"

#include "catalogue.h"
#include "packcheck.h"
#include "packlayout.h"
#include "regularfile.h"
#include "userfolder.h"
#include "wholefile.h"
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
    return {FirstOfKind(recordings, Recording::Kind::Word).path,
            FirstOfKind(recordings, Recording::Kind::Syllabified).path};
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

bool IsOwnWord(const QString &work, const QString &picture)
{
    return !picture.isEmpty() && ownFile(QDir(PackLayout::resourcesOf(work)).filePath(picture));
}

QString WordChangedOnDisk(const QString &work, const QString &picture, bool isNew)
{
    if (isNew) {
        const QString there = WordOnDisk(work, picture);
        return there.isEmpty() ? QString()
                               : QStringLiteral("Wyraz „%1” pojawił się w folderze, gdy to okno było otwarte "
                                                "(dodany w innym oknie pracowni?).")
                                     .arg(StripExtension(there));
    }
    if (QFileInfo(QDir(PackLayout::resourcesOf(work)).filePath(picture)).isFile())
        return QString();
    if (IsHidden(ReadHiddenList(work), picture))
        return QStringLiteral("Wyraz „%1” został ukryty przed dzieckiem (w innym oknie pracowni albo narzędziem "
                              "wyrazogram-pakiet); pokaż go dziecku, aby zmienić jego nagrania.")
            .arg(StripExtension(picture));
    return QStringLiteral("Obrazka „%1” już nie ma w folderze (usunięty w innym oknie pracowni albo w menedżerze plików).")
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
    if (!jpg.isEmpty()) {
        if (stopped())
            return false;
        const QString path = QDir(resources).filePath(picture);
        if (!(there == picture ? WriteWholeFile(path, jpg, true, error) : WriteNewFile(path, jpg, error)))
            return false;
        written << path;
    }
    if (!there.isEmpty()) {
        // Only once this word is whole: the other word's own recordings
        // would speak with another voice for another photo, and its picture
        // of another split would deal the word twice.
        for (const QString &name : {there, picture})
            for (const QString &r : ownRecordings(work, name))
                if (!takes.contains(QFileInfo(r).absoluteFilePath()) && ownFile(r))
                    QFile::remove(r);
        if (there != picture && !QFile::remove(QDir(resources).filePath(there))) {
            error = QStringLiteral("Twój wyraz jest zapisany, ale nie mogę usunąć %1").arg(native(QDir(resources).filePath(there)));
            return false;
        }
    }
    return true;
}

namespace {

// One recording carried over to a word's new name.
struct Carry
{
    QString from;
    QString to;
    bool keep = false;  // another word still hears the old one: a copy
};

struct RenamePlan
{
    QList<Carry> carried;
    QStringList lost;
};

// The words (picture stems) of work whose syllables include syllable, but picture's.
QStringList wordsWith(const QString &work, const QString &syllable, const QString &picture)
{
    QStringList words;
    const QString resources = PackLayout::resourcesOf(work);
    QStringList pictures = ListPictures(resources);
    // A hidden word keeps its syllables for when it comes back.
    for (QString entry : ReadHiddenList(work)) {
        if (!entry.endsWith(QLatin1String(".jpg"), Qt::CaseInsensitive))
            entry += QStringLiteral(".jpg");
        if (PictureNamed(pictures, entry).isEmpty())
            pictures << entry;
    }
    for (const QString &p : pictures)
        if (p != picture && SplitSyllables(Composed(p)).contains(syllable))
            words << StripExtension(Composed(p));
    return words;
}

// What renaming picture to newPicture does to its recordings: those whose
// letters still fit, in another letter case ("Przed" and "przed"), go with
// it; the whole word's stays when only the split changes; what no longer
// fits the word is lost, but a syllable's, which may serve other words.
RenamePlan renamePlan(const QString &work, const QString &picture, const QString &newPicture)
{
    const QString resources = PackLayout::resourcesOf(work);
    const QList<PackReport::Recording> from = RecordingsOf(picture, work, resources);
    const QList<PackReport::Recording> to = RecordingsOf(newPicture, work, resources);
    const QStringList oldSyllables = SplitSyllables(Composed(picture));
    const QStringList newSyllables = SplitSyllables(Composed(newPicture));
    const bool sameLetters = oldSyllables.join(QString()).toLower() == newSyllables.join(QString()).toLower();
    const bool sameSplit = sameLetters && oldSyllables.join(u'-').toLower() == newSyllables.join(u'-').toLower();
    RenamePlan plan;
    const auto carry = [&](const QString &a, const QString &b, bool fits, bool keep) {
        const QFileInfo there(a);
        if (a == b || (!there.exists() && !there.isSymLink()))
            return;
        const QFileInfo target(b);
        if (fits && !target.exists() && !target.isSymLink())
            plan.carried.append({a, b, keep || !ownFile(a)});
        else if (!keep && ownFile(a))
            plan.lost << a;
    };
    const auto of = [](const QList<PackReport::Recording> &recordings, Recording::Kind kind) {
        return FirstOfKind(recordings, kind).path;
    };
    carry(of(from, Recording::Kind::Word), of(to, Recording::Kind::Word), sameLetters, false);
    carry(of(from, Recording::Kind::Syllabified), of(to, Recording::Kind::Syllabified), sameSplit, false);
    for (const QString &syllable : newSyllables)
        for (const QString &old : oldSyllables)
            if (old != syllable && old.toLower() == syllable.toLower()) {
                const PackLayout layout(work, resources);
                carry(layout.syllable(old), layout.syllable(syllable), true,
                      !wordsWith(work, old, picture).isEmpty() || newSyllables.contains(old));
                break;
            }
    return plan;
}

} // namespace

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
    const RenamePlan plan = renamePlan(work, picture, newPicture);
    const QString to = QDir(resources).filePath(newPicture);
    if (!RenameNew(from, to, error))
        return false;
    // The picture has its new name: what cannot follow it is said, the rest goes on.
    QStringList failed;
    for (const Carry &c : plan.carried) {
        QString why;
        const QFileInfo old(c.from);
        bool ok = false;
        if (old.isSymLink())
            ok = QFile::link(old.symLinkTarget(), c.to);
        else if (c.keep) {
            QFile file;
            ok = OpenRegularFile(file, c.from) && WriteNewFile(c.to, file.readAll(), why);
        }
        else
            ok = RenameNew(c.from, c.to, why);
        if (!ok)
            failed << QFileInfo(c.from).fileName();
    }
    for (const QString &path : plan.lost)
        QFile::remove(path);
    if (!failed.isEmpty()) {
        error = QStringLiteral("nazwa jest zmieniona, ale tych nagrań nie udało się przenieść: %1")
                    .arg(failed.join(QStringLiteral(", ")));
        return false;
    }
    return true;
}

QStringList RecordingsLostByRename(const QString &work, const QString &picture, const QString &newPicture)
{
    return renamePlan(work, picture, newPicture).lost;
}

QStringList WordsWithSyllable(const QString &work, const QString &syllable, const QString &except)
{
    return wordsWith(work, syllable, except);
}

QString NameRefusal(const QString &work, const QString &picture, const QString &except)
{
    // The game's own message is for a folder it starts with; a parent making
    // a word is told what to change.
    const QString stem = StripExtension(picture);
    if (std::any_of(stem.begin(), stem.end(), [](QChar ch) { return ch.isSpace(); }))
        return QStringLiteral("W wyrazie nie może być spacji: wpisz jeden wyraz.");
    switch (CheckPictureName(picture)) {
    case NameVerdict::BadName:
        return QStringLiteral("Każda sylaba musi mieć litery: bez łącznika na początku, na końcu ani dwóch obok siebie.");
    case NameVerdict::TooManySyllables:
        return QStringLiteral("Najwyżej %1 sylab (tu jest %2): połącz niektóre sylaby.")
            .arg(MaxSyllables)
            .arg(CountSyllables(picture));
    case NameVerdict::Ok:
        break;
    }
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
    const QList<PackReport::Recording> recordings = RecordingsOf(picture, work, resources);
    const QString wordRecording = FirstOfKind(recordings, Recording::Kind::Word).path;
    for (const PackReport::Recording &r : recordings) {
        if (r.kind != Recording::Kind::Syllable)
            continue;
        if (ownFile(r.path) && wordsWith(work, r.text, picture).isEmpty() && r.path != wordRecording)
            QFile::remove(r.path);
    }
    return true;
}

int RemoveUnusedRecordings(const QString &work, const QStringList &paths, QString &error)
{
    // Checked again, by name only (nothing opened: the window waits for
    // this): a word added since the list was shown may use one now. A
    // picture the game refuses keeps its recordings, for when it is renamed.
    const QString resources = PackLayout::resourcesOf(work);
    QStringList pictures = ListPictures(resources);
    for (const QString &entry : ReadHiddenList(work))
        pictures << entry << entry + QStringLiteral(".jpg");
    QSet<QString> used;
    for (const QString &picture : std::as_const(pictures))
        for (const PackReport::Recording &r : RecordingsOf(picture, work, resources))
            used << QFileInfo(r.path).absoluteFilePath() << QFileInfo(r.standIn).absoluteFilePath();
    const PackLayout layout(work, resources);
    used << QFileInfo(layout.wrong()).absoluteFilePath() << QFileInfo(layout.applause()).absoluteFilePath();
    int removed = 0;
    for (const QString &path : paths) {
        if (used.contains(QFileInfo(path).absoluteFilePath()) || !ownFile(path))
            continue;
        if (QFile::remove(path))
            ++removed;
        else if (error.isEmpty())
            error = QStringLiteral("Nie mogę usunąć %1").arg(native(path));
    }
    return removed;
}

namespace {

// The pack whose files work shows through links: the installed game's, or
// where the links of a folder made the same way lead.
QString packOf(const QString &work)
{
    if (IsInstalledWorkingFolder(work))
        return InstalledPackFolder();
    for (const char *sub : {"Sylaby", "Sylabizacja", "Zasoby"})
        for (const QFileInfo &entry : QDir(work + u'/' + QLatin1String(sub)).entryInfoList(QDir::Files | QDir::System)) {
            if (!entry.isSymLink())
                continue;
            const QFileInfo target(entry.symLinkTarget());
            if (target.dir().dirName() == QLatin1String(sub) && target.isFile()) {
                QDir pack = target.dir();
                if (pack.cdUp() && QFileInfo(PackLayout::resourcesOf(pack.path())).isDir())
                    return pack.canonicalPath();
            }
        }
    return QString();
}

} // namespace

QString BundledRecording(const QString &work, const QString &path)
{
    const QFileInfo file(path);
    const QString sub = file.dir().dirName();
    if (!ownFile(path) || (sub != u"Sylaby" && sub != u"Sylabizacja" && sub != u"Zasoby")
        || file.dir().canonicalPath() != QDir(work + u'/' + sub).canonicalPath())
        return QString();
    const QString pack = packOf(work);
    if (pack.isEmpty())
        return QString();
    const QFileInfo bundled(pack + u'/' + sub + u'/' + file.fileName());
    return bundled.isFile() && !bundled.isSymLink() ? bundled.canonicalFilePath() : QString();
}

bool RestoreBundledRecording(const QString &work, const QString &path, QString &error)
{
    const QString bundled = BundledRecording(work, path);
    if (bundled.isEmpty()) {
        error = QStringLiteral("Gra nie ma własnego nagrania %1.").arg(QFileInfo(path).fileName());
        return false;
    }
    return ReplaceWithLink(path, bundled, error);
}
