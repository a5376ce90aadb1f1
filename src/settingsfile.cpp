#include "settingsfile.h"

#include "regularfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QStringDecoder>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

const QString Group = QStringLiteral("ustawienia");
const QString FileName = QStringLiteral("wyrazogram/wyrazogram.conf");
// A settings file is a few hundred bytes; anything far larger is not one.
constexpr qint64 LargestFile = 64 * 1024;

#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
// The XDG rule: relative paths in these variables are ignored.
QString XdgConfigHome()
{
    const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (QDir::isAbsolutePath(config))
        return QDir::cleanPath(config);
    const QString home = qEnvironmentVariable("HOME");
    if (!QDir::isAbsolutePath(home))
        return QString();
    return QDir::cleanPath(home) + QStringLiteral("/.config");
}
#endif

// A regular file of a sensible size holding UTF-8 text.
bool Readable(const QString &path)
{
    QFile file;
    if (!OpenRegularFile(file, path) || file.size() > LargestFile)
        return false;
    const QByteArray bytes = file.read(LargestFile + 1);
    if (bytes.size() > LargestFile || bytes.contains('\0'))
        return false;
    QStringDecoder utf8(QStringDecoder::Utf8);
    [[maybe_unused]] const QString text = utf8(bytes);
    return !utf8.hasError();
}

// A folder only its owner, the user, may change: nobody else can put a
// link or a file of their own at the settings' name.
bool PrivateFolder(const QString &folder)
{
#ifdef Q_OS_UNIX
    struct stat st;
    if (lstat(QFile::encodeName(folder).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    return st.st_uid == geteuid() && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
#else
    return QFileInfo(folder).isDir();
#endif
}

} // namespace

QString UserSettingsFile()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    const QString config = XdgConfigHome();
#else
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
#endif
    return config.isEmpty() ? QString() : config + u'/' + FileName;
}

QStringList SystemSettingsFiles()
{
    QStringList files;
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    QString dirs = qEnvironmentVariable("XDG_CONFIG_DIRS");
    if (dirs.isEmpty())
        dirs = QStringLiteral("/etc/xdg");
    for (const QString &dir : dirs.split(u':', Qt::SkipEmptyParts))
        if (QDir::isAbsolutePath(dir))
            files << QDir::cleanPath(dir) + u'/' + FileName;
#else
    QStringList dirs = QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation);
    if (!dirs.isEmpty())
        dirs.removeFirst();  // the user's own
    for (const QString &dir : dirs)
        files << dir + u'/' + FileName;
#endif
    return files;
}

SettingsRead ReadSettingsFiles(const QStringList &files)
{
    SettingsRead read;
    for (const QString &path : files) {
        const QFileInfo info(path);
        if (!info.exists() && !info.isSymLink())
            continue;
        // Checked before the parser opens it: a pipe or a device at this
        // name would hold the game at its start.
        if (!Readable(path)) {
            read.unreadable << path;
            continue;
        }
        QSettings ini(path, QSettings::IniFormat);
        if (ini.status() != QSettings::NoError) {
            read.unreadable << path;
            continue;
        }
        if (!ini.childGroups().contains(Group) && !ini.allKeys().isEmpty())
            read.withoutGroup << path;
        ini.beginGroup(Group);
        for (const QString &key : ini.childKeys()) {
            if (read.values.contains(key))
                continue;
            const QVariant value = ini.value(key);
            // An unquoted comma makes a list of the text; it is the text still.
            const QString text = value.typeId() == QMetaType::QStringList ? value.toStringList().join(QStringLiteral(", "))
                                                                           : value.toString();
            read.values.insert(key, {text, path});
        }
    }
    return read;
}

bool WriteSettingsFile(const QString &path, const QList<QPair<QString, QString>> &values, QString &error)
{
    const QString folder = QFileInfo(path).path();
    if (!QFileInfo(folder).isDir()) {
        if (!QDir().mkpath(folder)) {
            error = QStringLiteral("cannot make the folder");
            return false;
        }
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    if (!PrivateFolder(folder)) {
        error = QStringLiteral("the folder is not the user's own");
        return false;
    }
    // The parser reads what is there before it writes: a pipe would hold the
    // game, and what the game could not read is not worth keeping.
    const QFileInfo existing(path);
    if ((existing.exists() || existing.isSymLink()) && !Readable(path)) {
        if (existing.isDir() || !QFile::remove(path)) {
            error = QStringLiteral("something else holds the name");
            return false;
        }
    }
    QSettings ini(path, QSettings::IniFormat);
    // Whole: keys the file had and the game no longer writes go with it.
    ini.clear();
    ini.beginGroup(Group);
    for (const auto &[key, value] : values)
        ini.setValue(key, value);
    ini.endGroup();
    // Written beside the file and renamed over it, or not at all.
    ini.sync();
    // A file the parser did not like is replaced all the same.
    if (ini.status() == QSettings::AccessError) {
        error = QStringLiteral("cannot write the file");
        return false;
    }
    return true;
}
