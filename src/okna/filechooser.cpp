#include "filechooser.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QSortFilterProxyModel>
#include <QStyle>
#include <QUrl>

namespace {

bool InSystemFolder(const QString &path)
{
    const QString clean = QDir::cleanPath(path);
    for (const QString &system : {QStringLiteral("/proc"), QStringLiteral("/sys")})
        if (clean == system || clean.startsWith(system + u'/'))
            return true;
    return false;
}

class SafeEntries : public QSortFilterProxyModel
{
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

protected:
    bool filterAcceptsRow(int row, const QModelIndex &parent) const override
    {
        const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel());
        if (!files)
            return true;
        const QModelIndex index = files->index(row, 0, parent);
        const QString path = files->filePath(index);
        // The computer itself and the drives have no path to judge.
        return path.isEmpty() || ChooserShows(files->fileInfo(index));
    }
};

class IconHolder : public QObject
{
public:
    using QObject::QObject;
    PlainIconProvider icons;
};

} // namespace

PlainIconProvider::PlainIconProvider()
{
    const QStyle *style = QApplication::style();
    m_folder = style->standardIcon(QStyle::SP_DirIcon);
    m_file = style->standardIcon(QStyle::SP_FileIcon);
    m_drive = style->standardIcon(QStyle::SP_DriveHDIcon);
    m_computer = style->standardIcon(QStyle::SP_ComputerIcon);
}

QIcon PlainIconProvider::icon(IconType type) const
{
    switch (type) {
    case Computer:
        return m_computer;
    case Drive:
        return m_drive;
    case Folder:
        return m_folder;
    default:
        return m_file;
    }
}

QIcon PlainIconProvider::icon(const QFileInfo &info) const
{
    if (info.isRoot())
        return m_drive;
    return info.isDir() ? m_folder : m_file;
}

QString PlainIconProvider::type(const QFileInfo &info) const
{
    if (info.isRoot())
        return QStringLiteral("Dysk");
    if (info.isDir())
        return QStringLiteral("Folder");
    const QString suffix = info.suffix();
    return suffix.isEmpty() ? QStringLiteral("Plik") : QStringLiteral("Plik %1").arg(suffix.toUpper());
}

bool ChooserShows(const QFileInfo &info)
{
    if (InSystemFolder(info.absoluteFilePath()))
        return false;
    // Devices, pipes and sockets are nothing a parent picks here.
    return info.isDir() || info.isFile();
}

QString ChooserStart(const QString &folder, const QString &home)
{
    const QFileInfo info(folder);
    if (!folder.isEmpty() && info.isDir() && !InSystemFolder(info.absoluteFilePath()))
        return info.absoluteFilePath();
    return home;
}

void MakeChooserSafe(QFileDialog *dialog, const QString &home)
{
    // Only the dialog drawn by Qt can be kept from reading files.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    // Owned by a child made after the dialog's own model, so it goes after
    // the model and its thread, which ask it to the end.
    auto *holder = new IconHolder(dialog);
    dialog->setIconProvider(&holder->icons);
    dialog->setProxyModel(new SafeEntries(dialog));
    // Qt keeps the folder it was last in and its history for the next
    // dialog of any program: nothing of /proc or /sys is left there.
    QObject::connect(dialog, &QDialog::finished, dialog, [dialog, home] {
        QStringList history;
        for (const QString &folder : dialog->history())
            if (!InSystemFolder(folder))
                history << folder;
        dialog->setHistory(history);
        if (InSystemFolder(dialog->directory().absolutePath()))
            dialog->setDirectory(home);
    });
}
