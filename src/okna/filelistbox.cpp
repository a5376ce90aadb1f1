#include "filelistbox.h"

#include "catalogue.h"
#include "userfolder.h"

#include <QDir>
#include <QFileInfo>

FileListBox::FileListBox(QWidget *parent) : QListWidget(parent) {}

void FileListBox::setDirectory(const QString &folder)
{
    if (folder == m_directory)
        return;
    m_directory = folder;
    read();
    emit listChanged();
}

FileListBox::Stamp FileListBox::stamp() const
{
    const QFileInfo folder(m_directory);
    return {folder.lastModified(), QFileInfo(HiddenListPath(folder.absolutePath())).lastModified()};
}

bool FileListBox::changedOnDisk() const
{
    if (m_directory.isEmpty())
        return false;
    // A folder's time moves in steps: a change in the step of the last read
    // would leave it as it was. Read again until the folder is older than that.
    return !(stamp() == m_stamp) || m_stamp.folder.msecsTo(m_readAt) < 2000;
}

bool FileListBox::reread()
{
    const QStringList before = m_names;
    read();
    if (m_names == before)
        return false;
    emit listChanged();
    return true;
}

void FileListBox::read()
{
    m_readAt = QDateTime::currentDateTime();
    m_stamp = stamp();
    m_names = ListPictures(m_directory);
    m_names = WithoutHiddenWords(m_directory, m_names);
    clear();
    addItems(m_names);
}

QString FileListBox::itemText(int index) const
{
    return index >= 0 && index < m_names.size() ? m_names.at(index) : QString();
}
