#pragma once

#include <QDialog>
#include <QList>
#include <QRect>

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
    // Opens the window's frame at pos, as much of the window as fits in
    // the screen's free area: on a short screen the logo, the link and
    // "Zamknij" move up, and the text box gives way last (it scrolls).
    void PlaceOnScreen(const QPoint &pos);
    void Button1Click();
    // Opens the guide for parents installed with the game.
    void Image1Click();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Designed
    {
        QWidget *widget;
        QRect geometry;
    };
    QList<Designed> m_designed;
    int m_designHeight = 0;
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
