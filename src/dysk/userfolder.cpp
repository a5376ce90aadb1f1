/*
 * Keeps the installed game's per-user working folder and the parent's list of hidden words.
 * PrepareUserFolder fills Zasoby, Sylaby and Sylabizacja with symlinks into the installed pack. It
 * leaves the user's own entries alone and drops links whose pack file is gone or whose picture is
 * hidden. The hidden list in ukryte.txt is read line by line and rewritten whole. HideWord changes
 * the list, then either refreshes the installed folder or removes one bundled link. Every
 * comparison between a list entry and a picture name goes through hiddenKey, and pack files are
 * recognised by where their link points or by the pack's own list.
 */
#include "userfolder.h"

#include "catalogue.h"
#include "packlayout.h"
#include "regularfile.h"
#include "wholefile.h"
#include "wordname.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>

namespace {

// These are the folders that PrepareUserFolder makes and links, in this order; a failure in one
// returns before the next is touched.
const char *const Folders[] = {"Zasoby", "Sylaby", "Sylabizacja"};

// What an entry or a picture name is matched by: the word, whatever its
// split, extension, letter case or Unicode form.
QString hiddenKey(QString name)
{
    // For example, " Au-to.JPG " becomes "auto": spaces trimmed, one trailing .jpg chopped in any
    // case, every hyphen removed, then lower-cased.
    name = Composed(name.trimmed());
    if (name.endsWith(QLatin1String(".jpg"), Qt::CaseInsensitive))
        name.chop(4);
    return name.remove(u'-').toLower();
}

} // namespace

QString HiddenListPath(const QString &work) { return work + QStringLiteral("/ukryte.txt"); }

QStringList ReadHiddenList(const QString &work)
{
    QFile file(HiddenListPath(work));
    QStringList entries;
    // A missing file or a non-regular file gives an empty list, so nothing is hidden.
    if (!OpenRegularFile(file, file.fileName()))
        return entries;
    // A list of words is short; anything longer is not one.
    const QString text = QString::fromUtf8(file.read(1 << 20));
    for (const QString &line : text.split(u'\n')) {
        // Text from the first "#" on is dropped: "au-to.jpg # test" gives "au-to.jpg", and a line
        // that is only a comment gives nothing.
        const QString entry = line.section(u'#', 0, 0).trimmed();
        if (!entry.isEmpty())
            entries << entry;
    }
    return entries;
}

bool IsHidden(const QStringList &hiddenList, const QString &picture)
{
    const QString key = hiddenKey(picture);
    // Each entry is normalised again on every call; the cost is linear in the list's length.
    for (const QString &entry : hiddenList)
        if (hiddenKey(entry) == key)
            return true;
    return false;
}

QString PictureNamed(const QStringList &pictures, const QString &entry)
{
    // The entry is wrapped in a one-item list so that the match is exactly IsHidden's; the first
    // picture in the given order wins.
    for (const QString &picture : pictures)
        if (IsHidden({entry}, picture))
            return picture;
    return QString();
}

bool SetHidden(const QString &work, const QString &picture, bool hidden, QString &error)
{
    const QString path = HiddenListPath(work);
    QFile old(path);
    QStringList lines;
    // A missing file starts a fresh list, while a name that exists but is not a regular file (a
    // pipe, a folder) is refused.
    if (OpenRegularFile(old, path)) {
        // The size is checked before any rewrite, so that a list longer than what is read is never
        // cut short when it is written back.
        if (old.size() > (1 << 20)) {
            error = QStringLiteral("%1 jest za duży na listę wyrazów").arg(QDir::toNativeSeparators(path));
            return false;
        }
        lines = QString::fromUtf8(old.read(1 << 20)).split(u'\n');
    }
    else if (QFileInfo(path).exists()) {
        error = QStringLiteral("%1 nie jest zwykłym plikiem").arg(QDir::toNativeSeparators(path));
        return false;
    }
    old.close();
    // Trailing blank lines are dropped so that repeated edits do not pile them up; an empty list
    // gets a header comment.
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
        lines.removeLast();
    if (lines.isEmpty())
        lines << QStringLiteral("# Wyrazy ukryte przed dzieckiem, jeden w wierszu (np. au-to.jpg).");
    const QString key = hiddenKey(picture);
    // The file is read again here, so a word already listed in any spelling is not added a second
    // time.
    const bool listed = IsHidden(ReadHiddenList(work), picture);
    if (hidden && !listed)
        lines << Composed(picture);
    // Every line whose entry matches is removed, including duplicates in other spellings and any
    // comment on the same line.
    if (!hidden)
        lines.erase(std::remove_if(lines.begin(), lines.end(),
                                   [&](const QString &l) {
                                       const QString entry = l.section(u'#', 0, 0).trimmed();
                                       return !entry.isEmpty() && hiddenKey(entry) == key;
                                   }),
                    lines.end());
    // Replaced whole: a link at the list's name is replaced, never written through.
    return WriteWholeFile(path, (lines.join(u'\n') + u'\n').toUtf8(), true, error);
}

bool HideWord(const QString &work, const QString &picture, bool hidden, QString &error)
{
    // The list is written first; if that fails, the folder is not touched.
    if (!SetHidden(work, picture, hidden, error))
        return false;
    const QString place = PackLayout::resourcesOf(work) + u'/' + picture;
    // For the installed folder, the refresh removes the newly hidden picture's link, or links an
    // unhidden one again.
    if (IsInstalledWorkingFolder(work))
        PrepareUserFolder(InstalledPackFolder(), work);
    else if (hidden && IsBundledPicture(QFileInfo(place)))
        QFile::remove(place);
    return true;
}

QStringList WithoutHiddenWords(const QString &pictureFolder, const QStringList &names)
{
    // The hidden list lies beside the Zasoby it speaks of: the working
    // folder's, or a copied pack's chosen as the picture folder.
    const QFileInfo folder(pictureFolder);
    // Only a folder named exactly Zasoby has a hidden list beside it; any other picture folder is
    // returned unfiltered.
    if (folder.fileName() != u"Zasoby")
        return names;
    const QString work = folder.absolutePath();
    const QStringList hidden = ReadHiddenList(work);
    if (hidden.isEmpty())
        return names;
    // The pack's own list covers a copied pack, whose pictures are plain files rather than links.
    const QSet<QString> listed = BundledPackFiles(work);
    QStringList shown;
    for (const QString &name : names) {
        // Only the pack's own words: a parent's word of the same name stays.
        const QString path = folder.absoluteFilePath() + u'/' + name;
        // For example, "au-to.jpg" is bundled when Zasoby/au-to.jpg is a link into the pack or
        // "Zasoby/au-to.jpg" is on the list; otherwise it is shown even when hidden.
        const bool bundled = IsBundledPicture(QFileInfo(path)) || listed.contains(QStringLiteral("Zasoby/") + Composed(name));
        if (!bundled || !IsHidden(hidden, name))
            shown << name;
    }
    return shown;
}

bool IsBundledPicture(const QFileInfo &picture)
{
    // A plain file is never counted as bundled.
    if (!picture.isSymLink())
        return false;
    const QString pack = InstalledPackFolder();
    const QString target = QFileInfo(picture.symLinkTarget()).canonicalFilePath();
    // With a pack, the link's canonical target must lie under the pack's canonical path. The added
    // slash stops a sibling such as ".../pack2" from matching. A broken link's empty target then
    // fails.
    return pack.isEmpty() ? true : target.startsWith(QFileInfo(pack).canonicalFilePath() + u'/');
}

QSet<QString> BundledPackFiles(const QString &folder)
{
    QSet<QString> files;
    QFile list;
    // A list is a few kilobytes; a pipe or a device at its name is no list of ours.
    if (!OpenRegularFile(list, folder + QStringLiteral("/pakiet-gry.txt")))
        return files;
    // The read stops at 1 MiB. Lines are trimmed, "#" lines are skipped, and entries are put
    // through Composed so that they compare with Composed names.
    for (const QByteArray &line : list.read(1 << 20).split('\n')) {
        const QString entry = Composed(QString::fromUtf8(line.trimmed()));
        if (!entry.isEmpty() && !entry.startsWith(u'#'))
            files.insert(entry);
    }
    return files;
}

bool IsListedPackFile(const QString &path)
{
    const QFileInfo file(path);
    // For "/x/pack/Zasoby/au-to.jpg" the key is "Zasoby/au-to.jpg" and the list read is
    // /x/pack/pakiet-gry.txt, two levels up.
    const QString sub = file.dir().dirName();
    return BundledPackFiles(QFileInfo(file.absolutePath()).absolutePath())
        .contains(sub + u'/' + Composed(file.fileName()));
}

bool IsInstalledWorkingFolder(const QString &work)
{
    // Canonical paths make a link or a ".." spelling of the same folder compare equal.
    return !InstalledPackFolder().isEmpty()
        && QFileInfo(work).canonicalFilePath() == QFileInfo(UserWorkingFolder()).canonicalFilePath();
}

QString InstalledPackFolder()
{
    const QDir bin(QCoreApplication::applicationDirPath());
    // The path is relative to the executable, so /usr/bin leads to /usr/share/wyrazogram/pack. A
    // pack without a Zasoby folder counts as no pack.
    const QString pack = bin.filePath(QStringLiteral("../share/wyrazogram/pack"));
    if (!QFileInfo(pack + QStringLiteral("/Zasoby")).isDir())
        return QString();
    return QFileInfo(pack).canonicalFilePath();
}

QString UserWorkingFolder()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    // The XDG rule, which Qt does not keep: a relative XDG_DATA_HOME is
    // ignored, and without a home of its own the user has no data folder
    // (never "/" or the folder the game was started from).
    QString data = qEnvironmentVariable("XDG_DATA_HOME");
    // An empty or relative XDG_DATA_HOME falls back to HOME/.local/share, but only when HOME is
    // absolute and is an existing folder.
    if (!QDir::isAbsolutePath(data)) {
        const QString home = qEnvironmentVariable("HOME");
        if (!QDir::isAbsolutePath(home) || !QFileInfo(home).isDir())
            return QString();
        data = home + QStringLiteral("/.local/share");
    }
    return QDir::cleanPath(data) + QStringLiteral("/wyrazogram");
#else
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/wyrazogram");
#endif
}

QString PrepareUserFolder(const QString &pack, const QString &work)
{
    // The trailing slash lets the prefix test below tell a link into the pack from one into a
    // folder whose name merely starts the same way.
    const QString packRoot = QFileInfo(pack).canonicalFilePath() + u'/';
    const QStringList hidden = ReadHiddenList(work);
    // Only pictures in Zasoby are ever held back; sounds in Sylaby and Sylabizacja are always
    // linked.
    const auto hiddenPicture = [&](const QString &sub, const QString &name) {
        return sub == u"Zasoby" && IsPictureName(name) && IsHidden(hidden, name);
    };
    for (const char *name : Folders) {
        const QString sub = QString::fromLatin1(name);
        const QString target = work + u'/' + sub;
        // A failure returns a Polish message at once; folders already done keep their links.
        if (!QDir().mkpath(target) || !QFileInfo(target).isDir())
            return QStringLiteral("Nie mogę utworzyć folderu roboczego gry:\n") + QDir::toNativeSeparators(target);

        // Links of ours whose file left the pack (an older version's).
        QDirIterator existing(target, QDir::Files | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
        while (existing.hasNext()) {
            const QFileInfo entry(existing.next());
            // A link counts as ours only when its target starts with the pack root, which holds
            // because links are made to canonical paths. exists() follows the link, so a dangling
            // one is removed.
            if (entry.isSymLink() && entry.symLinkTarget().startsWith(packRoot)
                && (!entry.exists() || hiddenPicture(sub, entry.fileName())))
                QFile::remove(entry.filePath());
        }

        // Only files directly in the pack's subfolder are linked; nested folders are not entered.
        QDirIterator files(pack + u'/' + sub, QDir::Files | QDir::NoDotAndDotDot);
        while (files.hasNext()) {
            const QFileInfo file(files.next());
            const QFileInfo place(target + u'/' + file.fileName());
            // Any entry already at the name, even a dangling link, is kept, so the user's own file
            // of that name wins.
            if (place.exists() || place.isSymLink() || hiddenPicture(sub, file.fileName()))
                continue;  // already there, the user's own, or taken out
            if (!QFile::link(file.canonicalFilePath(), place.filePath()))
                return QStringLiteral("Nie mogę przygotować folderu roboczego gry:\n")
                    + QDir::toNativeSeparators(place.filePath());
        }
    }
    return QString();
}
