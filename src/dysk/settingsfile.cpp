#include "settingsfile.h"

#include "regularfile.h"
#include "wholefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QStringDecoder>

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

enum class ReadProblem { None, Unreadable, TooLarge };

// A regular file of a sensible size holding UTF-8 text.
ReadProblem Readable(const QString &path)
{
    QFile file;
    if (!OpenRegularFile(file, path))
        return ReadProblem::Unreadable;
    if (file.size() > LargestFile)
        return ReadProblem::TooLarge;
    const QByteArray bytes = file.read(LargestFile + 1);
    if (bytes.size() > LargestFile)
        return ReadProblem::TooLarge;
    if (bytes.contains('\0'))
        return ReadProblem::Unreadable;
    QStringDecoder utf8(QStringDecoder::Utf8);
    [[maybe_unused]] const QString text = utf8(bytes);
    return utf8.hasError() ? ReadProblem::Unreadable : ReadProblem::None;
}

// A value as the INI reader takes it back whole: in quotes unless plain.
QByteArray Escaped(const QString &value)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_./:-]+$"));
    if (plain.match(value).hasMatch())
        return value.toUtf8();
    // A leading "@" marks a typed value for the reader; doubled, it is text.
    const QString text = value.startsWith(u'@') ? u'@' + value : value;
    QByteArray out = "\"";
    QString run;  // ordinary text, encoded whole so that pairs of surrogates stay one letter
    const auto flush = [&] {
        out += run.toUtf8();
        run.clear();
    };
    bool escapeHexDigit = false;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const bool hexDigit = (u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F');
        if (u == '\\' || u == '"') {
            flush();
            out += '\\';
            out += char(u);
            escapeHexDigit = false;
        } else if (u == '\n' || u == '\r' || u == '\t') {
            flush();
            out += u == '\n' ? "\\n" : u == '\r' ? "\\r" : "\\t";
            escapeHexDigit = false;
        } else if (u < 0x20 || u == 0x7f || (escapeHexDigit && hexDigit)) {
            // The reader takes every hex digit after "\x": one that follows
            // is escaped in its turn.
            flush();
            out += "\\x" + QByteArray::number(u, 16);
            escapeHexDigit = true;
        } else {
            run += c;
            escapeHexDigit = false;
        }
    }
    flush();
    out += '"';
    return out;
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
        switch (Readable(path)) {
        case ReadProblem::Unreadable:
            read.unreadable << path;
            continue;
        case ReadProblem::TooLarge:
            read.tooLarge << path;
            continue;
        case ReadProblem::None:
            break;
        }
        QSettings ini(path, QSettings::IniFormat);
        if (ini.status() != QSettings::NoError) {
            read.unreadable << path;
            continue;
        }
        if (!ini.childGroups().contains(Group) && !ini.allKeys().isEmpty())
            read.withoutGroup << path;
        SettingsLayer layer{path, {}};
        ini.beginGroup(Group);
        for (const QString &key : ini.childKeys()) {
            const QVariant value = ini.value(key);
            // An unquoted comma makes a list of the text; it is the text still.
            layer.values.insert(key, value.typeId() == QMetaType::QStringList
                                         ? value.toStringList().join(QStringLiteral(", "))
                                         : value.toString());
        }
        read.layers << layer;
    }
    return read;
}

QByteArray SettingsText(const QList<QPair<QString, QString>> &values)
{
    QByteArray text = "[" + Group.toUtf8() + "]\n";
    for (const auto &[key, value] : values)
        text += key.toUtf8() + '=' + Escaped(value) + '\n';
    return text;
}

bool WriteSettingsFile(const QString &path, const QList<QPair<QString, QString>> &values, QString &error)
{
    const QString folder = QFileInfo(path).path();
    int reason = 0;
    if (!MakeFolders(folder, reason)) {
        error = QStringLiteral("nie mogę założyć folderu %1: %2").arg(QDir::toNativeSeparators(folder),
                                                                       WriteErrorText(reason));
        return false;
    }
    if (!PrivateFolder(folder)) {
        error = QStringLiteral("folder %1 nie jest tylko twój (mogą w nim pisać inni albo to odnośnik)")
                    .arg(QDir::toNativeSeparators(folder));
        return false;
    }
    // Written beside the file and renamed over the name: a link standing
    // there is replaced, and the file it points to is never touched.
    return WriteWholeFile(path, SettingsText(values), true, error);
}
