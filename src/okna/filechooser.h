#pragma once

#include <QAbstractFileIconProvider>
#include <QIcon>
#include <QString>

class QFileDialog;
class QFileInfo;

// A file dialog that is safe to take anywhere: it never reads a file to
// tell its kind (a file of /proc may never end, and the window would wait
// for it), never shows a device, a pipe or what lies in /proc and /sys, and
// leaves no trace of where it was in Qt's own settings, so that it never
// opens in such a place again.
void MakeChooserSafe(QFileDialog *dialog, const QString &home);

// Where a chooser starts: folder when it is one worth browsing, else home.
QString ChooserStart(const QString &folder, const QString &home);

// Whether a chooser lists this entry at all.
bool ChooserShows(const QFileInfo &info);

// Icons and kinds by what the file system says of an entry, never by its
// contents. The icons are made once, on the window thread, and only handed
// out after: the dialog asks from a thread of its own too.
class PlainIconProvider : public QAbstractFileIconProvider
{
public:
    PlainIconProvider();
    QIcon icon(IconType type) const override;
    QIcon icon(const QFileInfo &info) const override;
    QString type(const QFileInfo &info) const override;

private:
    QIcon m_folder;
    QIcon m_file;
    QIcon m_drive;
    QIcon m_computer;
};
