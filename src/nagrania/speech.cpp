/*
 * Runs the speech program given as program as a child process that writes a WAV file into a
 * scratch folder, then reads that file back into a Clip. Speak does this while blocking.
 * SpeakLater does it through process signals and a single finish callback. Both share the argument
 * list, the not-started message and the check in result. ReadPronunciationFixes separately parses
 * the word table's "key=value" fixes that callers pass in as spoken.
 */
#include "speech.h"

#include "scratchfolder.h"

#include "clip.h"

#include <memory>

#include <QProcess>
#include <QTimer>
#include <QStringList>

// Only columns from the third onward are read, so a line with fewer than three columns gives
// nothing. Each space-separated token needs a non-empty key before its first "=", and a later
// duplicate key replaces an earlier one. For example, "kot\tkot.png\tko=[[ko]] t=[[t]]" gives ko →
// [[ko]] and t → [[t]].
QHash<QString, QString> ReadPronunciationFixes(const QString &table)
{
    QHash<QString, QString> fixes;
    for (const QString &line : table.split(u'\n')) {
        if (line.startsWith(u'#'))
            continue;
        const QStringList columns = line.split(u'\t');
        for (int c = 2; c < columns.size(); ++c) {
            for (const QString &fix : columns[c].split(u' ', Qt::SkipEmptyParts)) {
                const int at = fix.indexOf(u'=');
                if (at > 0)
                    fixes.insert(fix.left(at), fix.mid(at + 1));
            }
        }
    }
    return fixes;
}

namespace {

// The text goes in on standard input, so no word can pass for an option.
QStringList arguments(const QString &raw)
{
    // -v pl and -s 120 set the voice and speed, and -w sends the WAV to raw instead of the sound
    // card.
    return {QStringLiteral("-v"), QStringLiteral("pl"), QStringLiteral("-s"), QStringLiteral("120"),
            QStringLiteral("-w"), raw, QStringLiteral("--stdin")};
}

QString notStarted(const QString &program)
{
    return QStringLiteral("nie mogę uruchomić programu %1 (pakiet espeak-ng)").arg(program);
}

// What the ended process left in raw.
bool result(const QProcess &process, bool ended, const QString &program, const QString &text, const QString &raw,
            Clip &clip, QString &error)
{
    // ended is false when the wait ran out, so a timeout, a crash and a non-zero exit all give
    // this message.
    if (!ended || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        error = QStringLiteral("%1 nie wypowiedział „%2”").arg(program, text);
        return false;
    }
    // A clean exit can still leave no usable recording, and this gets a message of its own.
    if (!ReadMono(raw, clip)) {
        error = QStringLiteral("%1 nie dał nagrania dla „%2”").arg(program, text);
        return false;
    }
    return true;
}

// The same limit serves Speak's wait and SpeakLater's timer.
constexpr int SpeakTimeoutMs = 60000;

} // namespace

bool Speak(const QString &program, const QString &text, const QString &spoken, Clip &clip, QString &error)
{
    // scratch lives until return, which comes after result has read raw.
    ScratchFolder scratch;
    const QString raw = scratch.filePath(QStringLiteral("raw.wav"));
    QProcess process;
    process.start(program, arguments(raw));
    if (!process.waitForStarted()) {
        error = notStarted(program);
        return false;
    }
    process.write(spoken.toUtf8());
    // Closing the input is what tells the program the text is complete, so it can finish.
    process.closeWriteChannel();
    return result(process, process.waitForFinished(SpeakTimeoutMs), program, text, raw, clip, error);
}

QProcess *SpeakLater(QObject *context, const QString &program, const QString &text, const QString &spoken,
                     std::function<void(bool ok, const Clip &clip, const QString &error)> done)
{
    // Shared with finish, which the connections keep alive, so the folder lasts as long as the
    // process's handlers.
    auto scratch = std::make_shared<ScratchFolder>();
    const QString raw = scratch->filePath(QStringLiteral("raw.wav"));
    // Not context's child: its destructor, which waits for the process,
    // would report to context as that is being destroyed.
    auto *process = new QProcess;
    QObject::connect(context, &QObject::destroyed, process, [process] {
        process->disconnect();
        process->kill();
        delete process;
    });
    // Parented to the process, so it dies with it. Its kill ends in finished with a crash exit,
    // and result then reports failure.
    auto *timeout = new QTimer(process);
    timeout->setSingleShot(true);
    QObject::connect(timeout, &QTimer::timeout, process, &QProcess::kill);
    // Once, whichever way it ends; the folder goes with the process.
    const auto finish = [process, scratch, done, program, text, raw](bool started) {
        Clip clip;
        QString error;
        bool ok = false;
        if (!started)
            error = notStarted(program);
        else
            ok = result(*process, true, program, text, raw, clip, error);
        // Cuts every connection, so a later errorOccurred or finished can never call done a second
        // time.
        QObject::disconnect(process, nullptr, nullptr, nullptr);
        process->deleteLater();
        done(ok, clip, error);
    };
    // Input is written only once the process has started, and the clock starts then too.
    QObject::connect(process, &QProcess::started, process, [process, spoken, timeout] {
        process->write(spoken.toUtf8());
        process->closeWriteChannel();
        timeout->start(SpeakTimeoutMs);
    });
    // Other errors, such as a crash, also arrive as finished, and result reports them there.
    QObject::connect(process, &QProcess::errorOccurred, process, [finish](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart)
            finish(false);
    });
    QObject::connect(process, &QProcess::finished, process, [finish] { finish(true); });
    process->start(program, arguments(raw));
    return process;
}
