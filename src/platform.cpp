#include "platform.h"

#include "scratchfolder.h"

#include <QApplication>
#include <QDesktopServices>
#include <QMessageBox>
#include <QSocketNotifier>
#include <QThread>
#include <QUrl>

#include <cstdio>
#include <cstdlib>

#ifdef Q_OS_UNIX
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace {

class RealPlatform : public Platform
{
public:
    void messageBox(const QString &text, const QString &caption, int flags) override
    {
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        switch (flags & 0xF0) {
        case MbError: icon = QMessageBox::Critical; break;
        case MbWarning: icon = QMessageBox::Warning; break;
        case MbInformation: icon = QMessageBox::Information; break;
        default: break;
        }
        QMessageBox box(icon, caption, text, QMessageBox::Ok, QApplication::activeWindow());
        box.setTextFormat(Qt::PlainText);
        box.exec();
    }
    bool ask(const QString &text, const QString &caption) override
    {
        QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::Yes | QMessageBox::No,
                        QApplication::activeWindow());
        box.setTextFormat(Qt::PlainText);
        box.setDefaultButton(QMessageBox::No);
        return box.exec() == QMessageBox::Yes;
    }

    void errorDialog(const QString &text) override
    {
        QMessageBox box(QMessageBox::Critical, QStringLiteral("Błąd"), text, QMessageBox::Ok,
                        QApplication::activeWindow());
        box.setTextFormat(Qt::PlainText);
        box.exec();
    }

    void endProgram(int exitCode) override
    {
        // The settings were kept when "OK" accepted them; nothing else waits
        // to be saved. Leave without running destructors of windows that may
        // be mid-event.
        std::fflush(nullptr);
        // The one thing left behind otherwise: a temporary folder of ours.
        RemoveScratchFolders();
        std::_Exit(exitCode);
    }

    bool openUrl(const QString &url) override { return QDesktopServices::openUrl(QUrl(url)); }
};

RealPlatform realPlatform;
Platform *current = &realPlatform;

} // namespace

Platform &platform() { return *current; }

void setPlatform(Platform *replacement) { current = replacement ? replacement : &realPlatform; }

#ifdef Q_OS_UNIX
namespace {
int signalPipe[2] = {-1, -1};

void onQuitSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const auto n = ::write(signalPipe[1], &byte, 1);
}
} // namespace

void QuitOnTerminationSignals()
{
    if (signalPipe[0] >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0)
        return;
    ::fcntl(signalPipe[1], F_SETFL, O_NONBLOCK);
    auto *notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, qApp, [] {
        char byte;
        [[maybe_unused]] const auto n = ::read(signalPipe[0], &byte, 1);
        // With only the main loop running, the windows close as when the
        // main window is closed. A modal window (a message, the settings
        // with a folder still unchecked, the folder chooser) would hold the
        // close up or refuse it, and before the main loop runs there is none
        // to end: a logout must never wait, and nothing is kept, so the
        // program ends at once.
        if (QThread::currentThread()->loopLevel() == 1 && !QApplication::activeModalWidget())
            QCoreApplication::quit();
        else
            platform().endProgram(0);
    });
    struct sigaction action = {};
    action.sa_handler = onQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}
#else
void QuitOnTerminationSignals() {}
#endif
