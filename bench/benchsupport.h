#pragma once
// Helpers the benchmarks share.

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QString>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

inline double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

inline long procStatusKb(const char *key)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(key) + ":";
    while (std::getline(in, line))
        if (line.compare(0, prefix.size(), prefix) == 0)
            return std::stol(line.substr(prefix.size()));
    return -1;
}

// Resets the peak resident size, so that the next peak belongs to the work measured.
inline void resetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

// A photo-like picture: smooth colour fields with fine noise, so that it
// compresses like a real photo rather than like a flat colour.
inline void makePhoto(const QString &path, int seed, quint32 noise, QSize size = QSize(4000, 3000))
{
    QImage image(size, QImage::Format_RGB32);
    QRandomGenerator rng(seed);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int n = int(rng.bounded(noise));
            line[x] = qRgb((x / 16 + seed * 40 + n) & 255, (y / 12 + n) & 255, ((x + y) / 28 + n) & 255);
        }
    }
    QPainter p(&image);
    p.setBrush(QColor(200, 40, 40));
    p.drawEllipse(QRect(1200, 700, 1600, 1600));
    p.end();
    image.save(path, "JPG", 90);
}

