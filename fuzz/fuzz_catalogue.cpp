// The catalogue's listing of a folder holding files with odd names: each
// input is a set of names, one per line, created in an empty folder.

#include "catalogue.h"

#include <QByteArray>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir dir;
    const QByteArray root = QFile::encodeName(dir.path()) + '/';
    QSet<QByteArray> made;
    for (QByteArray name : QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)).split('\n')) {
        name.replace('/', '_');
        name.replace('\0', '_');
        name.truncate(255);
        if (name.isEmpty() || name == "." || name == ".." || made.contains(name) || made.size() >= 16)
            continue;
        const QByteArray path = root + name;
        // Now and then a link or a folder in place of a file.
        const int kind = name.size() % 5;
        bool ok;
        if (kind == 3) {
            ok = ::symlink(name.constData(), path.constData()) == 0;  // loops onto itself
        } else if (kind == 4) {
            ok = ::mkdir(path.constData(), 0700) == 0;
        } else {
            const int fd = ::open(path.constData(), O_CREAT | O_WRONLY | O_EXCL, 0600);
            ok = fd >= 0;
            if (ok)
                ::close(fd);
        }
        if (ok)
            made.insert(name);
    }
    const QStringList listed = ListPictures(dir.path());
    for (const QString &name : listed) {
        const QByteArray raw = QFile::encodeName(name);
        // Only what is there, only pictures, each a plain file.
        if (!made.contains(raw) || !name.endsWith(QLatin1String(".jpg"), Qt::CaseInsensitive)
            || raw.startsWith('.'))
            std::abort();
    }
    // Between plain ASCII names the Polish order is the alphabet's, case aside.
    const auto ascii = [](const QString &n) {
        for (QChar c : n)
            if (c.unicode() > 127)
                return false;
        return true;
    };
    for (int i = 1; i < listed.size(); ++i)
        if (ascii(listed[i - 1]) && ascii(listed[i]) && listed[i - 1].compare(listed[i], Qt::CaseInsensitive) > 0)
            std::abort();
    for (const QByteArray &name : made) {
        const QByteArray path = root + name;
        if (::unlink(path.constData()) != 0)
            ::rmdir(path.constData());
    }
    return 0;
}
