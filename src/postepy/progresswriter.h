#pragma once

#include "puzzlerecord.h"

#include <QMutex>
#include <QObject>
#include <QString>

#include <memory>

class QThread;
class ProgressWorker;

// Writes each puzzle into the machine's file in the records folder, on a
// thread of its own: record() returns at once, and a file that is locked,
// read-only, full, corrupt or no file at all never stops the game. What
// could not be written is kept and tried again with the next puzzle; what
// went wrong is said once per kind, by problem() and in the problems file
// the workshop's progress view shows.
class ProgressWriter : public QObject
{
    Q_OBJECT
public:
    // folder: the records folder. shared: a folder the school chose (files
    // readable by others, the folder as it is); otherwise the user's own
    // (folder 0700, file 0600, made when missing).
    ProgressWriter(const QString &folder, bool shared, QObject *parent = nullptr);
    // Waits for what was handed in, at most a few seconds.
    ~ProgressWriter() override;

    QString file() const { return m_file; }

    // The puzzle goes to the file; its machine is filled in here.
    void record(const PuzzleRecord &puzzle);
    // Waits until everything handed in so far was written or given up on,
    // at most msecs; true when nothing is left to write.
    bool finish(int msecs);

signals:
    // Queued to the thread that made the writer; each kind of fault once.
    void problem(const QString &message);

private:
    QString m_file;
    QThread *m_thread = nullptr;
    ProgressWorker *m_worker = nullptr;
    struct Relay
    {
        QMutex mutex;
        ProgressWriter *writer = nullptr;
    };
    std::shared_ptr<Relay> m_relay;
};

// A child renamed: kept in the machine's file, so that every reader of the
// folder gives the old name's puzzles to the new one. For the workshop,
// which may wait; false with the reason, in Polish.
bool RecordChildRename(const QString &folder, bool shared, const QString &oldName, const QString &newName,
                       QString &error);
