#pragma once

#include <QTimer>

// A timer switched by a flag: switching it on while it runs keeps the count
// going; switching it on from off starts a new count.
class FlagTimer : public QTimer
{
    Q_OBJECT
public:
    explicit FlagTimer(QObject *parent = nullptr) : QTimer(parent) {}
    bool enabled() const { return isActive(); }
    void setEnabled(bool on);
};
