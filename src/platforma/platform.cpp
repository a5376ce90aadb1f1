#include "platform.h"

#include "scratchfolder.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QDesktopServices>
#include <QMessageBox>
#include <QSocketNotifier>
#include <QThread>
#include <QUrl>

#include <atomic>
#include <cstdio>
#include <cstdlib>

#ifdef WYRAZOGRAM_XCB
#include <QGuiApplication>
#include <X11/extensions/XI2.h>
#include <xcb/xcb.h>
#endif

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
// Lock-free, so the signal handler may set it.
std::atomic<bool> quitRequested{false};

void onQuitSignal(int)
{
    quitRequested.store(true);
    const char byte = 1;
    [[maybe_unused]] const auto n = ::write(signalPipe[1], &byte, 1);
}
} // namespace

bool QuitRequested() { return quitRequested.load(); }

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
bool QuitRequested() { return false; }
#endif

namespace {

#ifdef WYRAZOGRAM_XCB
// The X input extension's number, through which Qt takes the mouse and
// touch; 0 without an X server.
uint8_t InputExtension()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection())
        return 0;
    static const char name[] = "XInputExtension";
    xcb_connection_t *connection = x11->connection();
    xcb_query_extension_reply_t *reply =
        xcb_query_extension_reply(connection, xcb_query_extension(connection, sizeof name - 1, name), nullptr);
    const uint8_t opcode = reply && reply->present ? reply->major_opcode : 0;
    std::free(reply);
    return opcode;
}
#endif

class MousePressWatch : public QObject, public QAbstractNativeEventFilter
{
public:
    MousePressWatch(QObject *context, std::function<void()> action)
        : QObject(context), m_action(std::move(action))
    {
#ifdef WYRAZOGRAM_XCB
        m_input = InputExtension();
#endif
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~MousePressWatch() override
    {
        if (QCoreApplication::instance())
            QCoreApplication::instance()->removeNativeEventFilter(this);
    }

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override
    {
#ifdef WYRAZOGRAM_XCB
        if (eventType != "xcb_generic_event_t")
            return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        const uint8_t type = event->response_type & 0x7f;
        bool press = type == XCB_BUTTON_PRESS;
        if (type == XCB_GE_GENERIC && m_input) {
            const auto *input = static_cast<const xcb_ge_generic_event_t *>(message);
            press = input->extension == m_input
                && (input->event_type == XI_ButtonPress || input->event_type == XI_TouchBegin);
        }
        if (press)
            QMetaObject::invokeMethod(this, m_action, Qt::QueuedConnection);
#else
        Q_UNUSED(eventType);
        Q_UNUSED(message);
#endif
        return false;
    }

private:
    std::function<void()> m_action;
    uint8_t m_input = 0;
};

} // namespace

void OnEveryMousePress(QObject *context, std::function<void()> action)
{
    new MousePressWatch(context, std::move(action));
}
