#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <atomic>
#include <memory>
#include <vector>

// Where samples come from: interleaved floats in [-1, 1], read in blocks, so
// that a sound of any length takes the same small memory.
class SoundSource
{
public:
    virtual ~SoundSource() = default;
    int rate() const { return m_rate; }
    int channels() const { return m_channels; }
    // Up to frames frames into out (frames * channels floats); 0 at the end.
    virtual qint64 readFrames(float *out, qint64 frames) = 0;

protected:
    int m_rate = 0;
    int m_channels = 0;
};

// A sound file of any format the decoder knows, recognised by its content.
// Reads only the header; the samples are read as they are asked for. A file
// that is no sound, or not a regular file, gives nullptr.
std::unique_ptr<SoundSource> OpenSoundFile(const QString &path);
// The same from bytes in memory (kept by the source).
std::unique_ptr<SoundSource> OpenSoundData(const QByteArray &bytes);
// A short sine tone with soft edges.
std::unique_ptr<SoundSource> MakeTone(int rate, double hz, int milliseconds, double amplitude);

// What the output is fed: a source mixed down to the output's channels,
// resampled to its rate and converted to its sample format, followed by a
// short silence (an output may hold back the last moments of a stream).
class PcmStream : public QIODevice
{
    Q_OBJECT
public:
    enum Format { Int16, Float };
    // outChannels is 1 or 2.
    PcmStream(std::unique_ptr<SoundSource> source, int outRate, int outChannels, Format format,
              int tailMs, QObject *parent = nullptr);
    ~PcmStream() override;

    bool isSequential() const override { return true; }
    bool atEnd() const override { return m_done; }
    // Once the first bytes are handed out, mark takes value (another thread may read it).
    void setFedMark(std::atomic<quint64> *mark, quint64 value)
    {
        m_mark = mark;
        m_markValue = value;
    }
    // Hands out nothing until *state holds open (another thread may set it).
    // The stream keeps the state alive: it is read as long as it plays.
    void holdUntil(std::shared_ptr<const std::atomic<int>> state, int open)
    {
        m_gate = std::move(state);
        m_gateOpen = open;
    }

    // The output's channel count for a source of the given channel count.
    static int outputChannels(int sourceChannels) { return sourceChannels == 2 ? 2 : 1; }

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    bool fill();
    // Next output frame into frame[0..m_outChannels); false at the source's end.
    bool nextFrame(float *frame);

    std::unique_ptr<SoundSource> m_source;
    int m_outRate;
    int m_outChannels;
    Format m_format;
    qint64 m_tailFrames;
    std::vector<float> m_raw;    // one block as read
    std::vector<float> m_mixed;  // the same block in output channels
    qint64 m_mixedFrames = 0;    // frames in m_mixed
    double m_pos = 0;            // read position in m_mixed, in source frames
    double m_step = 1;           // source frames per output frame
    bool m_sourceDone = false;
    bool m_done = false;
    std::atomic<quint64> *m_mark = nullptr;
    quint64 m_markValue = 0;
    std::shared_ptr<const std::atomic<int>> m_gate;
    int m_gateOpen = 0;
};
