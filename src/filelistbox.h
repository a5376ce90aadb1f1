#pragma once

#include <QListWidget>

// A list of a folder's pictures (see ListPictures) with a selected index.
// Setting a different folder re-reads it and emits listChanged().
class FileListBox : public QListWidget
{
    Q_OBJECT
public:
    explicit FileListBox(QWidget *parent = nullptr);

    QString directory() const { return m_directory; }
    void setDirectory(const QString &folder);

    int itemIndex() const { return currentRow(); }
    void setItemIndex(int index) { setCurrentRow(index); }
    QString itemText(int index) const;
    QStringList items() const { return m_names; }

signals:
    void listChanged();

private:
    QString m_directory;
    QStringList m_names;
};
