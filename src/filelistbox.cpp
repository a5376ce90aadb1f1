/*
 * Fills the list with ListPictures for the folder, filtered by WithoutHiddenWords against the
 * current directory, and remembers when the folder and the hidden list (found from the current
 * directory) were last modified. changedOnDisk compares those times with the ones from the last
 * read; reread emits listChanged only when the names differ.
 */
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
    return {QFileInfo(m_directory).lastModified(), QFileInfo(HiddenListPath(QDir::currentPath())).lastModified()};
}

bool FileListBox::changedOnDisk() const { return !m_directory.isEmpty() && !(stamp() == m_stamp); }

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
    // Taken before listing, so a change made during the listing still shows on the next check.
    m_stamp = stamp();
    m_names = ListPictures(m_directory);
    m_names = WithoutHiddenWords(QDir::currentPath(), m_directory, m_names);
    clear();
    addItems(m_names);
}

QString FileListBox::itemText(int index) const
{
    return index >= 0 && index < m_names.size() ? m_names.at(index) : QString();
}
