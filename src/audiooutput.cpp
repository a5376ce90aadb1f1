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

} // namespace

AudioOutput::AudioOutput(QObject *parent) : QObject(parent) {}

AudioOutput::~AudioOutput() { release(); }

bool AudioOutput::decode(const QString &path, QByteArray &samples, int &rate, int &channels)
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
        const qint64 tail = qint64(info.samplerate) * TailMs / 1000;
        samples.fill(0, int((info.frames + tail) * info.channels * qint64(sizeof(float))));
        const sf_count_t read = sf_readf_float(file, reinterpret_cast<float *>(samples.data()), info.frames);
        ok = read > 0;
        if (ok && read < info.frames)
            samples.resize(int((read + tail) * info.channels * qint64(sizeof(float))));
        rate = info.samplerate;
        channels = info.channels;
    }
    sf_close(file);
    return ok;
}

bool AudioOutput::play(const QString &path)
{
    QByteArray samples;
    int rate = 0, channels = 0;
    if (!decode(path, samples, rate, channels))
        return false;

    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull())
        return false;
    QAudioFormat format;
    format.setSampleRate(rate);
    format.setChannelCount(channels);
    format.setSampleFormat(QAudioFormat::Float);
    if (!device.isFormatSupported(format))
        return false;

    // The new sound is ready: only now cut off the old one.
    release();
    m_buffer = new QBuffer(this);
    m_buffer->setData(samples);
    m_buffer->open(QIODevice::ReadOnly);
    m_sink = new QAudioSink(device, format, this);
    m_sink->start(m_buffer);
    if (m_sink->error() != QAudio::NoError) {
        release();
        return false;
    }
    return true;
}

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
