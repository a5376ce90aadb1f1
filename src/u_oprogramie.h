#pragma once

#include <QDialog>

namespace Ui { class TFOprogramie; }

// The about window.
class TFOprogramie : public QDialog
{
    Q_OBJECT
public:
    explicit TFOprogramie(QWidget *parent = nullptr);
    ~TFOprogramie() override;

    Ui::TFOprogramie *ui;

    void FormCreate();
};

extern TFOprogramie *FOprogramie;
