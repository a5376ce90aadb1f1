#pragma once

#include "gamemodel.h"
#include "platform.h"
#include "randomness.h"
#include "soundengine.h"

#include <QByteArrayList>
#include <QElapsedTimer>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <QVector>

#include <algorithm>

// Records what the program asked of the sound engine instead of sounding.
// Each sound is prepared (copied) at once on the calling thread, so that
// what it held when it started can be read right after the call.
class RecordingSound : public SoundEngine
{
public:
    RecordingSound() { setSoundEngine(this); }
    ~RecordingSound() override { setSoundEngine(nullptr); }

    int beeps = 0;
    QStringList sounds;       // every sound started, in order
    QByteArrayList soundData; // what each one held when it started
    bool soundWorks = true;   // false: the output refuses every sound
    std::function<void()> onRequest;  // called as each sound is asked for, before its copy

    void play(std::function<QString()> prepare) override
    {
        if (onRequest)
            onRequest();
        const QString path = prepare();
        if (path.isEmpty() || !soundWorks) {
            ++beeps;
            return;
        }
        sounds << path;
        QFile f(path);
        soundData << (f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray());
    }
    void beep() override { ++beeps; }
};

// Records what the program asked of the platform and of the sound engine
// instead of doing it, and gives the random sequence fixed seeds.
class RecordingPlatform : public Platform, public RecordingSound
{
public:
    struct Message
    {
        QString text;
        QString caption;
        int flags = 0;
    };

    RecordingPlatform()
    {
        setPlatform(this);
        SetRandomSeeds([this] { return seed++; });
    }
    ~RecordingPlatform() override
    {
        setPlatform(nullptr);
        SetRandomSeeds(nullptr);
    }

    QVector<Message> messages;
    QStringList errors;
    QVector<int> exits;
    QStringList urls;
    quint32 seed = 12345;

    void messageBox(const QString &text, const QString &caption, int flags) override
    {
        messages.append({text, caption, flags});
    }
    // Questions asked, each answered with answer.
    QStringList questions;
    bool answer = false;
    bool ask(const QString &text, const QString &) override
    {
        questions << text;
        return answer;
    }
    void errorDialog(const QString &text) override { errors << text; }
    void endProgram(int exitCode) override { exits << exitCode; }
    bool openUrl(const QString &url) override
    {
        urls << url;
        return true;
    }
};

// A working folder made for one test: "Zasoby" with the named pictures (tiny
// real JPGs), entered as the current directory for the fixture's lifetime.
class GameFolder
{
public:
    explicit GameFolder(const QStringList &pictures = {}, bool withZasoby = true);
    ~GameFolder();

    QString path() const { return m_dir.path(); }
    QString zasoby() const;
    // Writes a small JPG (or any bytes, when contents is given) into Zasoby.
    // False when it cannot be written.
    [[nodiscard]] bool addPicture(const QString &name, const QByteArray &contents = QByteArray()) const;

private:
    QTemporaryDir m_dir;
    QString m_previous;
};

// Configuration folders of a test's own: XDG_CONFIG_HOME and XDG_CONFIG_DIRS
// point into a temporary folder for the fixture's lifetime, and back after.
// Every test program starts under one of these, emptied at every game's
// start, so that no settings file of the developer's reaches a test.
class ConfigFolders
{
public:
    ConfigFolders();
    ~ConfigFolders();
    ConfigFolders(const ConfigFolders &) = delete;
    ConfigFolders &operator=(const ConfigFolders &) = delete;

    QString home() const { return m_dir.filePath(QStringLiteral("home")); }
    QString system() const { return m_dir.filePath(QStringLiteral("xdg")); }
    // The user's settings file and the school's, by the game's names.
    QString userFile() const { return home() + QStringLiteral("/wyrazogram/wyrazogram.conf"); }
    QString schoolFile() const { return system() + QStringLiteral("/wyrazogram/wyrazogram.conf"); }
    // Makes both folders empty again.
    void clear() const;

private:
    QTemporaryDir m_dir;
    QByteArray m_previousHome;
    QByteArray m_previousDirs;
    bool m_hadHome = false;
    bool m_hadDirs = false;
};

// Tells by the order of events, not by the clock, when a timer's count
// began: a precise one-shot reference count as long as the timer's interval
// starts with the race, and whichever runs out first began first.
class TimerRace
{
public:
    explicit TimerRace(QTimer *timer);
    // Waits until both have run out: "timer" and "reference", in the order
    // they did.
    QStringList order();

private:
    QTimer m_reference;
    QStringList m_events;
};

class TileLabel;
class QPoint;
// Drags a tile with the left button so that its top-left lands at target.
void DragTile(TileLabel *tile, QPoint target);
// Puts a tile at a place on the board, as no hand could (design units).
void PlaceTile(TileLabel *tile, QPoint at);

// Creates the three windows in the current folder, resetting the board's
// program-wide state first; false when creation ended the program.
bool CreateGame();
// The running game's model.
GameModel &Game();
// Creates the game and shows the main window, which deals the first puzzle.
bool StartGame();
void EndGame();

// Makes folder with small JPGs of the given names; returns it in native notation.
QString MakePictureFolder(const QString &folder, const QStringList &pictures);

// Writes a file, making its folders; false when it cannot.
[[nodiscard]] bool WriteFile(const QString &path, const QByteArray &contents);
// A file's bytes; empty when it cannot be read.
QByteArray ReadFile(const QString &path);

// pactl run with args against the test's sound server: its output, or
// empty when it fails.
QString Pactl(const QStringList &args);

// The test's private sound server (tests/with-pulse.sh) stopped as a
// stalled one is, and woken again at the end of the scope (or by a shell
// of its own within a minute, should the test be killed meanwhile).
// The event loop's beat: the longest gap between the ticks of a 50 ms
// timer since start(), which any wait on this thread stretches.
class EventLoopBeat
{
public:
    EventLoopBeat()
    {
        QObject::connect(&m_ticker, &QTimer::timeout, &m_ticker,
                         [this] { m_longest = std::max(m_longest, m_beat.restart()); });
    }
    void start()
    {
        m_beat.start();
        m_ticker.start(50);
    }
    void stop() { m_ticker.stop(); }
    qint64 longest() const { return m_longest; }

private:
    QTimer m_ticker;
    QElapsedTimer m_beat;
    qint64 m_longest = 0;
};

class StalledSoundServer
{
public:
    StalledSoundServer();
    ~StalledSoundServer();
    StalledSoundServer(const StalledSoundServer &) = delete;
    StalledSoundServer &operator=(const StalledSoundServer &) = delete;
    bool stalled() const { return m_stopped; }
    void wake();

private:
    qint64 m_pid = 0;
    bool m_stopped = false;
};

// A microphone in the private sound server: what is played into the null
// sink "mic" is what the input "micin" hears. Qt lists no sink's monitor as
// an input, so the monitor is remapped into a source of its own; unloading
// the sink takes that source with it, as pulling out a plug does.
class Microphone
{
public:
    ~Microphone() { unplug(); }
    // True once Qt lists it as the one input.
    [[nodiscard]] bool plug(int rate = 44100, int channels = 1);
    void unplug();
    // Plays a sound file into the microphone, to its end.
    static bool play(const QString &path);

private:
    QString m_module;
};
