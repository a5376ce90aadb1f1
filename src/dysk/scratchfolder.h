#pragma once

#include <QString>
#include <QTemporaryDir>

// A private temporary folder that goes on every way out: with the object
// normally, with RemoveScratchFolders() when the program ends at once (a
// quit signal over a modal window), and at a later start when the program
// was killed: its name carries the process id, "<program>-<pid>-XXXXXX".
class ScratchFolder
{
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder &) = delete;
    ScratchFolder &operator=(const ScratchFolder &) = delete;

    bool isValid() const { return m_dir.isValid(); }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
};

// Removes every scratch folder of this process that still exists.
void RemoveScratchFolders();

// Removes the scratch folders of this program (by name, in folder, the
// temporary folder by default) that belong to this user and to a process
// that is gone; returns how many.
int RemoveStaleScratchFolders(const QString &folder = QString());
