// Checks the bundled pack: every picture is a readable JPG named by the
// grammar, and every recording the game looks up for it is there and sound.

#include "catalogue.h"
#include "wordname.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QTest>
#include <QtEndian>

namespace {

struct Wav
{
    QString error;
    int format = 0;
    int channels = 0;
    int rate = 0;
    int bits = 0;
    QVector<qint16> samples;
    double seconds() const { return rate ? double(samples.size()) / rate / qMax(channels, 1) : 0; }
};

Wav readWav(const QString &path)
{
    Wav wav;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        wav.error = QStringLiteral("missing");
        return wav;
    }
    const QByteArray bytes = f.readAll();
    if (bytes.size() < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE") {
        wav.error = QStringLiteral("not a WAV file");
        return wav;
    }
    const auto u16 = [&](int at) { return int(qFromLittleEndian<quint16>(bytes.constData() + at)); };
    const auto u32 = [&](int at) { return qint64(qFromLittleEndian<quint32>(bytes.constData() + at)); };
    for (qint64 at = 12; at + 8 <= bytes.size();) {
        const QByteArray id = bytes.mid(int(at), 4);
        const qint64 size = u32(int(at + 4));
        const qint64 body = at + 8;
        if (body + size > bytes.size()) {
            wav.error = QStringLiteral("chunk past the end");
            return wav;
        }
        if (id == "fmt " && size >= 16) {
            wav.format = u16(int(body));
            wav.channels = u16(int(body + 2));
            wav.rate = int(u32(int(body + 4)));
            wav.bits = u16(int(body + 14));
        } else if (id == "data" && wav.bits == 16) {
            wav.samples.resize(int(size / 2));
            for (int i = 0; i < wav.samples.size(); ++i)
                wav.samples[i] = qFromLittleEndian<qint16>(bytes.constData() + body + 2 * i);
        }
        at = body + size + (size & 1);
    }
    if (wav.format != 1 || wav.bits != 16)
        wav.error = QStringLiteral("not 16-bit PCM");
    else if (wav.samples.isEmpty())
        wav.error = QStringLiteral("no sound data");
    return wav;
}

int peak(const Wav &wav, int from, int to)
{
    int p = 0;
    for (int i = qMax(from, 0); i < qMin(to, int(wav.samples.size())); ++i)
        p = qMax(p, qAbs(int(wav.samples[i])));
    return p;
}

} // namespace

class TestPack : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void pictures();
    void recordings_data();
    void recordings();

private:
    QDir m_data{QStringLiteral(WYRAZOGRAM_DATA_DIR)};
    QStringList m_pictures;
};

void TestPack::initTestCase()
{
    m_pictures = ListPictures(m_data.filePath(QStringLiteral("Zasoby")));
    QVERIFY2(m_pictures.size() >= 40, qPrintable(QString::number(m_pictures.size())));
}

void TestPack::pictures()
{
    for (const QString &name : m_pictures) {
        QCOMPARE(CheckPictureName(name), NameVerdict::Ok);
        QCOMPARE(name, name.normalized(QString::NormalizationForm_C));
        QImageReader reader(m_data.filePath(QStringLiteral("Zasoby/") + name));
        QCOMPARE(reader.format(), QByteArray("jpeg"));
        const QImage image = reader.read();
        QVERIFY2(!image.isNull(), qPrintable(name));
        QVERIFY2(image.width() >= 200 && image.height() >= 200, qPrintable(name));
    }
}

void TestPack::recordings_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<double>("maxSeconds");
    QSet<QString> seen;
    const auto add = [&](const QString &path, double maxSeconds) {
        if (!seen.contains(path)) {
            seen.insert(path);
            QTest::newRow(qPrintable(path)) << path << maxSeconds;
        }
    };
    add(QStringLiteral("Zasoby/zle.wav"), 3);
    add(QStringLiteral("Zasoby/oklaski.wav"), 6);
    for (const QString &name : m_pictures) {
        const QString stem = StripExtension(name);
        add(QStringLiteral("Zasoby/") + QString(stem).remove(u'-') + QStringLiteral(".wav"), 4);
        add(QStringLiteral("Sylabizacja/") + stem + QStringLiteral(".wav"), 8);
        for (const QString &syllable : SplitSyllables(name))
            add(QStringLiteral("Sylaby/") + syllable + QStringLiteral(".wav"), 2);
    }
}

void TestPack::recordings()
{
    QFETCH(QString, path);
    QFETCH(double, maxSeconds);
    const Wav wav = readWav(m_data.filePath(path));
    QVERIFY2(wav.error.isEmpty(), qPrintable(wav.error));
    QVERIFY(wav.rate >= 8000);
    QVERIFY2(wav.seconds() >= 0.3 && wav.seconds() <= maxSeconds, qPrintable(QString::number(wav.seconds())));
    // Heard clearly, and ends in about 0.2 s of quiet.
    QVERIFY2(peak(wav, 0, wav.samples.size()) > 8000, "too quiet");
    const int tail = int(0.15 * wav.rate * wav.channels);
    QVERIFY2(peak(wav, wav.samples.size() - tail, wav.samples.size()) < 300, "no silence at the end");
}

QTEST_MAIN(TestPack)
#include "tst_pack.moc"
