#include "audiooutput.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QFile>
#include <QMediaDevices>

#include <sndfile.h>

#include <cstring>

namespace {

// Silence played after every sound: the device may hold back the last
// moments of a stream that ends, and this way only silence is held back.
constexpr int TailMs = 250;
constexpr int BufferMs = 400;

} // namespace

AudioOutput::AudioOutput(QObject *parent) : QObject(parent) {}

AudioOutput::~AudioOutput() { release(); }

bool AudioOutput::decode(const QString &path, Sound &sound)
{
    SF_INFO info;
    std::memset(&info, 0, sizeof info);
    SNDFILE *file = sf_open(QFile::encodeName(path).constData(), SFM_READ, &info);
    if (!file)
        return false;
    bool ok = info.frames > 0 && info.channels > 0 && info.channels <= 8 && info.samplerate > 0;
    // Recordings are short; refuse anything absurd rather than eat memory.
    ok = ok && info.frames < qint64(info.samplerate) * 600;
    if (ok) {
        const int subtype = info.format & SF_FORMAT_SUBMASK;
        sound.isFloat = !(subtype == SF_FORMAT_PCM_S8 || subtype == SF_FORMAT_PCM_U8
                          || subtype == SF_FORMAT_PCM_16);
        const int width = sound.isFloat ? int(sizeof(float)) : int(sizeof(short));
        const qint64 tail = qint64(info.samplerate) * TailMs / 1000;
        sound.samples.fill(0, int((info.frames + tail) * info.channels * width));
        char *data = sound.samples.data();
        const sf_count_t read = sound.isFloat
            ? sf_readf_float(file, reinterpret_cast<float *>(data), info.frames)
            : sf_readf_short(file, reinterpret_cast<short *>(data), info.frames);
        ok = read > 0;
        if (ok && read < info.frames)
            sound.samples.resize(int((read + tail) * info.channels * width));
        sound.rate = info.samplerate;
        sound.channels = info.channels;
    }
    sf_close(file);
    return ok;
}

bool AudioOutput::play(const QString &path)
{
    Sound sound;
    if (!decode(path, sound))
        return false;

    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull())
        return false;
    QAudioFormat format;
    format.setSampleRate(sound.rate);
    format.setChannelCount(sound.channels);
    format.setSampleFormat(sound.isFloat ? QAudioFormat::Float : QAudioFormat::Int16);
    if (!device.isFormatSupported(format))
        return false;

    // The new sound is ready: only now cut off the old one.
    release();
    m_buffer = new QBuffer(this);
    m_buffer->setData(sound.samples);
    m_buffer->open(QIODevice::ReadOnly);
    m_sink = new QAudioSink(device, format, this);
    // Feed the device well ahead, so that a busy moment of the window thread
    // never leaves a hole in the sound.
    m_sink->setBufferSize(format.bytesForDuration(BufferMs * 1000));
    m_sink->start(m_buffer);
    if (m_sink->error() != QAudio::NoError) {
        release();
        return false;
    }
    return true;
}

qint64 AudioOutput::processedUSecs() const { return m_sink ? m_sink->processedUSecs() : 0; }

void AudioOutput::release()
{
    if (m_sink) {
        m_sink->reset();
        m_sink->stop();
        delete m_sink;
        m_sink = nullptr;
    }
    delete m_buffer;
    m_buffer = nullptr;
}
