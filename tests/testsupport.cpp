/*
 * Helpers the tests share: each test program gets an empty configuration of its own at load, a
 * GameFolder makes a temporary picture folder the current directory, and the game is created,
 * started and ended through the application's own functions. Other helpers drag or place tiles,
 * race a timer against a precise reference, and drive a PulseAudio server through pactl.
 */
#include "testsupport.h"

#include "recorder.h"

#include <QProcess>

#include "application.h"
#include "tilelabel.h"
#include "u_operacje.h"
#include "u_parametry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTest>

#include <memory>

#include <signal.h>

namespace {

// The configuration every test program starts with: none.
std::unique_ptr<ConfigFolders> &ProgramConfig()
{
    // A local static, so it exists whenever IsolateConfig runs, and it lives until exit, when it
    // restores the variables.
    static std::unique_ptr<ConfigFolders> config;
    return config;
}

void IsolateConfig() { ProgramConfig() = std::make_unique<ConfigFolders>(); }
// Runs before main, so the game never reads the user's real configuration.
Q_CONSTRUCTOR_FUNCTION(IsolateConfig)

} // namespace

// Whether each variable was set is kept apart from its value, because an unset variable and an
// empty one differ.
ConfigFolders::ConfigFolders()
    : m_previousHome(qgetenv("XDG_CONFIG_HOME")), m_previousDirs(qgetenv("XDG_CONFIG_DIRS")),
      m_hadHome(qEnvironmentVariableIsSet("XDG_CONFIG_HOME")), m_hadDirs(qEnvironmentVariableIsSet("XDG_CONFIG_DIRS"))
{
    if (!m_dir.isValid())
        qFatal("cannot make a configuration folder for the test");
    clear();
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home()));
    qputenv("XDG_CONFIG_DIRS", QFile::encodeName(system()));
}

ConfigFolders::~ConfigFolders()
{
    const auto restore = [](const char *name, bool had, const QByteArray &value) {
        if (had)
            qputenv(name, value);
        else
            qunsetenv(name);
    };
    restore("XDG_CONFIG_HOME", m_hadHome, m_previousHome);
    restore("XDG_CONFIG_DIRS", m_hadDirs, m_previousDirs);
}

void ConfigFolders::clear() const
{
    // Both folders are removed and made again, so whatever an earlier game wrote is gone.
    for (const QString &folder : {home(), system()}) {
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
    }
    QFile::setPermissions(home(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

GameFolder::GameFolder(const QStringList &pictures, bool withZasoby)
    : m_previous(QDir::currentPath())
{
    // Without Zasoby no picture can be written, so pictures must then be empty.
    if (withZasoby)
        QDir(m_dir.path()).mkdir(QStringLiteral("Zasoby"));
    for (const QString &name : pictures)
        if (!addPicture(name))
            qFatal("cannot write a test picture");
    // Changed last; the game's relative paths resolve here until the destructor goes back.
    QDir::setCurrent(m_dir.path());
}

GameFolder::~GameFolder() { QDir::setCurrent(m_previous); }

QString GameFolder::zasoby() const { return m_dir.path() + QStringLiteral("/Zasoby"); }

bool GameFolder::addPicture(const QString &name, const QByteArray &contents) const
{
    const QString file = zasoby() + u'/' + name;
    // Null contents mean a generated 40×30 JPEG; empty non-null contents write an empty file.
    if (!contents.isNull()) {
        QFile f(file);
        return f.open(QIODevice::WriteOnly) && f.write(contents) == contents.size();
    }
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    return image.save(file, "JPG");
}

bool CreateGame()
{
    // What an earlier game of the same test program kept is not this one's start.
    const ConfigFolders *config = ProgramConfig().get();
    // Cleared only while the variable still names the program's folder, so a test's own
    // ConfigFolders keeps what it holds.
    if (config && qgetenv("XDG_CONFIG_HOME") == QFile::encodeName(config->home()))
        config->clear();
    SetUpProgram();
    return CreateForms();
}

GameModel &Game() { return FOperacje->Model(); }

bool StartGame()
{
    if (!CreateGame())
        return false;
    FParametry->ApplyFullScreen();
    return true;
}

void EndGame() { DestroyForms(); }

TimerRace::TimerRace(QTimer *timer)
{
    // Tied to m_reference as context, so neither connection outlives this object.
    QObject::connect(timer, &QTimer::timeout, &m_reference, [this] { m_events << QStringLiteral("timer"); });
    QObject::connect(&m_reference, &QTimer::timeout, &m_reference,
                     [this] { m_events << QStringLiteral("reference"); });
    m_reference.setSingleShot(true);
    m_reference.setTimerType(Qt::PreciseTimer);
    // The reference has the same interval and is single-shot and precise: the order of the two
    // names in m_events shows which timer fired first.
    m_reference.start(timer->interval());
}

QStringList TimerRace::order()
{
    // A count that never runs out shows in what the caller compares.
    [[maybe_unused]] const bool both = QTest::qWaitFor(
        [this] { return m_events.contains(QStringLiteral("reference")) && m_events.contains(QStringLiteral("timer")); },
        10000);
    return m_events;
}

void DragTile(TileLabel *tile, QPoint target)
{
    const QPoint grip(5, 5);
    // Pressed at a grip point inside the tile and moved by target minus the tile's position: a
    // tile at (100, 50) sent to (130, 70) moves to (35, 25) in its own coordinates.
    QTest::mousePress(tile, Qt::LeftButton, {}, grip);
    QTest::mouseMove(tile, grip + target - tile->pos());
    QTest::mouseRelease(tile, Qt::LeftButton, {}, grip);
}

void PlaceTile(TileLabel *tile, QPoint at)
{
    // No mouse is used: the model's position is written directly and the board is redrawn from it.
    Game().board.tiles[FOperacje->TileNumber(tile)].pos = at;
    FOperacje->ShowBoard();
}

QString MakePictureFolder(const QString &folder, const QStringList &pictures)
{
    QDir().mkpath(folder);
    for (const QString &name : pictures) {
        QImage image(20, 20, QImage::Format_RGB32);
        image.fill(Qt::blue);
        image.save(folder + u'/' + name, "JPG");
    }
    return QDir::toNativeSeparators(folder);
}

bool WriteFile(const QString &path, const QByteArray &contents)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(contents) == contents.size();
}

QByteArray ReadFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString Pactl(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral("pactl"), args);
    p.waitForFinished();
    return p.exitCode() == 0 ? QString::fromUtf8(p.readAllStandardOutput()).trimmed() : QString();
}

StalledSoundServer::StalledSoundServer()
{
    QFile f(qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/pulse/pid"));
    // A missing file or a non-number gives 0, and the server is then left alone.
    m_pid = f.open(QIODevice::ReadOnly) ? f.readAll().trimmed().toLongLong() : 0;
    if (m_pid <= 0 || ::kill(pid_t(m_pid), SIGSTOP) != 0)
        return;
    // Set only once the stop worked, so wake signals only a process this object stopped.
    m_stopped = true;
    // Its output nowhere: a test runner would wait for it to close.
    QProcess waker;
    waker.setProgram(QStringLiteral("sh"));
    // Sends SIGCONT after 60 s from a process of its own, so the server wakes even if this program
    // dies before its destructor.
    waker.setArguments({QStringLiteral("-c"), QStringLiteral("sleep 60; kill -CONT %1").arg(m_pid)});
    waker.setStandardOutputFile(QProcess::nullDevice());
    waker.setStandardErrorFile(QProcess::nullDevice());
    waker.startDetached();
}

StalledSoundServer::~StalledSoundServer() { wake(); }

void StalledSoundServer::wake()
{
    // Clears the flag as it reads it, so a second call does nothing.
    if (std::exchange(m_stopped, false))
        ::kill(pid_t(m_pid), SIGCONT);
}

bool Microphone::plug(int rate, int channels)
{
    m_module = Pactl({QStringLiteral("load-module"), QStringLiteral("module-null-sink"), QStringLiteral("sink_name=mic"),
                      QStringLiteral("rate=%1").arg(rate), QStringLiteral("channels=%1").arg(channels)});
    // The sink mic is made, its monitor is remapped as source micin and made the default, and then
    // up to 5 s are allowed until Recorder lists exactly one input.
    return !m_module.isEmpty()
        && !Pactl({QStringLiteral("load-module"), QStringLiteral("module-remap-source"), QStringLiteral("master=mic.monitor"),
                   QStringLiteral("source_name=micin")})
                .isEmpty()
        && Pactl({QStringLiteral("set-default-source"), QStringLiteral("micin")}).isEmpty()
        && QTest::qWaitFor([] { return Recorder::inputs().size() == 1; }, 5000);
}

void Microphone::unplug()
{
    if (!m_module.isEmpty())
        Pactl({QStringLiteral("unload-module"), std::exchange(m_module, QString())});
}

bool Microphone::play(const QString &path)
{
    // Played into the sink mic, so the sound arrives on micin; true only when paplay exits with 0.
    return QProcess::execute(QStringLiteral("paplay"), {QStringLiteral("--device=mic"), path}) == 0;
}
