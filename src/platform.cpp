#include "platform.h"

#include "audiooutput.h"

#include <QApplication>
#include <QDateTime>
#include <QDesktopServices>
#include <QMessageBox>
#include <QRandomGenerator>
#include <QUrl>

#include <cstdio>
#include <cstdlib>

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
        box.exec();
    }

    void errorDialog(const QString &text) override
    {
        QMessageBox box(QMessageBox::Critical, QStringLiteral("Błąd"), text, QMessageBox::Ok,
                        QApplication::activeWindow());
        box.exec();
    }

    void beep() override { QApplication::beep(); }

    void endProgram(int exitCode) override
    {
        // Nothing is kept between runs, so there is nothing to save; leave
        // without running destructors of windows that may be mid-event.
        std::fflush(nullptr);
        std::_Exit(exitCode);
    }

    quint32 randomSeed() override
    {
        return quint32(QDateTime::currentMSecsSinceEpoch()) ^ QRandomGenerator::system()->generate();
    }

    bool openUrl(const QString &url) override { return QDesktopServices::openUrl(QUrl(url)); }

    bool playSound(const QString &path) override
    {
        if (!QCoreApplication::instance())
            return false;
        if (!audio) {
            audio = new AudioOutput;
            // Audio objects must not outlive the application object.
            qAddPostRoutine([] {
                delete audio;
                audio = nullptr;
            });
        }
        return audio->play(path);
    }

    static AudioOutput *audio;
};

AudioOutput *RealPlatform::audio = nullptr;

RealPlatform realPlatform;
Platform *current = &realPlatform;
QRandomGenerator generator;

} // namespace

Platform &platform() { return *current; }

void setPlatform(Platform *replacement) { current = replacement ? replacement : &realPlatform; }

void Randomize() { generator.seed(platform().randomSeed()); }

int Random(int n)
{
    if (n <= 0)
        return 0;
    return int(generator.bounded(quint32(n)));
}
