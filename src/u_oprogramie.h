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
    void FormShow();
    void Button1Click();
    // Opens the guide for parents installed with the game.
    void Image1Click();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// The guide for parents: installed beside the pack, or in the source tree
// when the game runs from its build; empty when neither is there.
QString GuidePath();

extern TFOprogramie *FOprogramie;

// The number of pictures in the start-up folder, which the about window
// names whenever it is first opened.
extern int StartupPictureCount;

// The about window, made the first time it is needed: the first puzzle
// does not wait for it.
TFOprogramie *AboutWindow();
