#pragma once

#include "gamemodel.h"

#include <QDateTime>
#include <QListWidget>

// A list of a folder's pictures (see ListPictures) with a selected index.
// Setting a different folder re-reads it and emits listChanged(). In the
// game's own folder the bundled words a parent hid (ukryte.txt) are left out.
class FileListBox : public QListWidget, public PictureCatalogue
{
    Q_OBJECT
public:
    explicit FileListBox(QWidget *parent = nullptr);

    QString directory() const { return m_directory; }
    void setDirectory(const QString &folder);
    // Whether a picture was added, removed or hidden since the last read:
    // one look at the folder's and the hidden list's times.
    bool changedOnDisk() const override;
    // Reads the folder again; listChanged() when its pictures differ.
    bool reread() override;

    void setItemIndex(int index) { setCurrentRow(index); }
    QString itemText(int index) const;
    QStringList items() const override { return m_names; }
    void select(int index) override { setCurrentRow(index); }

signals:
    void listChanged();

private:
    struct Stamp
    {
        QDateTime folder;
        QDateTime hidden;
        bool operator==(const Stamp &o) const { return folder == o.folder && hidden == o.hidden; }
    };
    Stamp stamp() const;
    void read();

    QString m_directory;
    QStringList m_names;
    Stamp m_stamp;
    QDateTime m_readAt;
};
