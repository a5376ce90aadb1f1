/*
 * Checks and stores the list of children. Names are cleaned, each is checked against those taken
 * before it, and they are joined with ", " as the value of one settings key. Reading walks the
 * settings layers with the user's file put first, taking the first usable value from the user's
 * file and the first from the school's files. Writing rereads the user's file and changes only
 * that key.
 */
#include "childlist.h"

#include "settingsfile.h"

#include <QDir>

namespace {

// The settings key that holds the list.
const QString Key = QStringLiteral("dzieci");

} // namespace

QString CleanChildName(const QString &name) { return name.simplified(); }

QString ChildNameProblem(const QString &name, const QStringList &others)
{
    if (name.isEmpty())
        return QStringLiteral("imię jest puste");
    if (name.contains(u','))
        return QStringLiteral("imię nie może zawierać przecinka (przecinek rozdziela imiona na liście)");
    for (const QChar c : name)
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
            return QStringLiteral("w imieniu „%1” jest niewidoczny znak sterujący").arg(name.simplified());
    // A 30-letter name is reported by its first 24 letters followed by an ellipsis.
    if (name.size() > LongestChildName)
        return QStringLiteral("imię „%1…” jest za długie: najwyżej %2 znaki")
            .arg(name.left(LongestChildName))
            .arg(LongestChildName);
    if (name.compare(GuestName, Qt::CaseInsensitive) == 0)
        return QStringLiteral("„Gość” to przycisk dla dzieci spoza listy, nie imię");
    // The match ignores letter case, so "ola" beside "Ola" is refused, and the message quotes the
    // name as the list already holds it.
    if (const int at = FindChild(others, name); at >= 0)
        return QStringLiteral("imię „%1” jest już na liście").arg(others.at(at));
    return QString();
}

QStringList ChildrenFromText(const QString &text, QString *problem)
{
    QStringList names;
    // A comma at the end or two in a row leave no name between them.
    for (const QString &part : text.split(u',')) {
        const QString name = CleanChildName(part);
        if (name.isEmpty())
            continue;
        const QString why = ChildNameProblem(name, names);
        if (!why.isEmpty()) {
            if (problem)
                *problem = why;
            return {};
        }
        names << name;
    }
    // On success any earlier reason is cleared, so an empty problem always means the list was
    // taken.
    if (problem)
        problem->clear();
    return names;
}

QString ChildrenText(const QStringList &names) { return names.join(QStringLiteral(", ")); }

int FindChild(const QStringList &names, const QString &name)
{
    for (int i = 0; i < names.size(); ++i)
        if (names.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

ChildrenSetting ReadChildrenSetting()
{
    const QString user = UserSettingsFile();
    QStringList files = SystemSettingsFiles();
    if (!user.isEmpty())
        files.prepend(user);
    ChildrenSetting children;
    bool userDone = false;
    for (const SettingsLayer &layer : ReadSettingsFiles(files).layers) {
        const bool own = !user.isEmpty() && layer.file == user;
        // Layers from the user's file stop once one has given a usable list. The school's layers
        // stop once any school layer has given one.
        if (!layer.values.contains(Key) || (own ? userDone : children.bySchool))
            continue;
        QString problem;
        const QStringList names = ChildrenFromText(layer.values.value(Key), &problem);
        // A value that cannot be taken gives way to the layer below.
        if (!problem.isEmpty())
            continue;
        if (own) {
            userDone = true;
            children.own = true;
            children.names = names;
        } else {
            children.bySchool = true;
            children.schoolNames = names;
        }
    }
    // Without a list of the user's own, the school's list is in force. It is empty when no school
    // file names any children.
    if (!children.own)
        children.names = children.schoolNames;
    return children;
}

bool WriteChildrenSetting(const QStringList &names, QString &error)
{
    const QString path = UserSettingsFile();
    if (path.isEmpty()) {
        error = QStringLiteral("nie wiem, gdzie jest folder ustawień (brak zmiennej HOME)");
        return false;
    }
    // Read right before writing: the game or another workshop may have
    // changed the file since.
    const SettingsRead read = ReadSettingsFiles({path});
    // A file that cannot be read whole is left as it is, because the write replaces the file with
    // only the keys that were read.
    if (!read.unreadable.isEmpty() || !read.tooLarge.isEmpty()) {
        error = QStringLiteral("nie mogę odczytać pliku ustawień %1, więc go nie zmieniam")
                    .arg(QDir::toNativeSeparators(path));
        return false;
    }
    QMap<QString, QString> values;
    // A missing file gives no layer, so the write starts from no keys.
    if (!read.layers.isEmpty())
        values = read.layers.first().values;
    // For example, with the school listing "Ola, Jan" and names equal to that, the key is removed
    // so the school's list stays in force. With no school list, an empty list also removes the
    // key.
    const ChildrenSetting now = ReadChildrenSetting();
    // The school's list stays the school's until it is changed here.
    if (now.bySchool ? names == now.schoolNames : names.isEmpty())
        values.remove(Key);
    else
        values.insert(Key, ChildrenText(names));
    QList<QPair<QString, QString>> list;
    // QMap walks its keys in sorted order, so the file is written with its keys sorted.
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        list.append({it.key(), it.value()});
    return WriteSettingsFile(path, list, error);
}
