#include "filelistbox.h"

#include "catalogue.h"

FileListBox::FileListBox(QWidget *parent) : QListWidget(parent) {}

void FileListBox::setDirectory(const QString &folder)
{
    if (folder == m_directory)
        return;
    m_directory = folder;
    m_names = ListPictures(folder);
    clear();
    addItems(m_names);
    emit listChanged();
}

QString FileListBox::itemText(int index) const
{
    return index >= 0 && index < m_names.size() ? m_names.at(index) : QString();
}
