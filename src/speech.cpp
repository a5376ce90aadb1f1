/*
 * Reads a table of pronunciation fixes, and has an outside speech program say a word into a clip:
 * the program writes a WAV file into a scratch folder, and ReadMono loads it.
 */
#include "speech.h"

#include "scratchfolder.h"

#include "clip.h"

#include <QProcess>
#include <QStringList>

// Lines that start with # are skipped. From the third tab-separated column on, each
// space-separated entry of the form key=value becomes a fix, so "a=b c=d" gives two. An entry with
// nothing before the = is dropped, and a key met again replaces its earlier value.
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

// The argument text only names the word in the error messages; spoken is what the program is given
// to say.
bool Speak(const QString &program, const QString &text, const QString &spoken, Clip &clip, QString &error)
{
    ScratchFolder scratch;
    const QString raw = scratch.filePath(QStringLiteral("raw.wav"));
    QProcess process;
    // The text goes in on standard input, so no word can pass for an option.
    process.start(program, {QStringLiteral("-v"), QStringLiteral("pl"), QStringLiteral("-s"), QStringLiteral("120"),
                            QStringLiteral("-w"), raw, QStringLiteral("--stdin")});
    if (!process.waitForStarted()) {
        error = QStringLiteral("nie mogę uruchomić programu %1 (pakiet espeak-ng)").arg(program);
        return false;
    }
    process.write(spoken.toUtf8());
    process.closeWriteChannel();
    // A run longer than a minute, or a non-zero exit code, counts as failure.
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        error = QStringLiteral("%1 nie wypowiedział „%2”").arg(program, text);
        return false;
    }
    if (!ReadMono(raw, clip)) {
        error = QStringLiteral("%1 nie dał nagrania dla „%2”").arg(program, text);
        return false;
    }
    return true;
}
