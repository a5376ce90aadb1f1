#include "soundoutput.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

SoundOutput *LoadSoundOutput()
{
    // Only from the program's own installation, never a search path.
    const QDir own(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral(WYRAZOGRAM_SOUND_MODULE_DIR)));
    QLibrary module(own.filePath(QStringLiteral("wyrazogram-sound")));
    const auto create = reinterpret_cast<SoundOutputFactory>(module.resolve(WYRAZOGRAM_SOUND_ENTRY));
    // The module stays loaded for the rest of the run.
    return create ? create() : nullptr;
}
