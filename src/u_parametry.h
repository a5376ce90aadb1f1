#pragma once

#include <QColor>
#include <QDialog>

#include <functional>

class QRadioButton;
namespace Ui { class TFParametry; }

// Picture-folder state of the settings window.
extern bool FolderChanged;
extern int PictureCount;
extern bool FolderValid;
extern QString BadPictureName;

// The settings window: its controls are the settings the board reads.
class TFParametry : public QDialog
{
    Q_OBJECT
public:
    explicit TFParametry(QWidget *parent = nullptr);
    ~TFParametry() override;

    Ui::TFParametry *ui;

    void FormCreate();
    void FormShow();
    void ApplyDefaults();
    void DEKatalogChange();
    // Checks every picture name against the grammar; the first bad one is
    // named in a message and returned.
    void SprawdzPoprawnoscZasobow(bool &NamesOk, QString &BadName);
    void FileListBox1Change();
    void BOKClick();
    void BDomyslneClick();
    // The skip threshold, 1 .. 10.
    void BPlusClick();
    void BMinusClick();
    void ApplySkipThreshold();
    // Check boxes that show or hide parts of the board at once.
    void CBNoObrazChange();
    void CBNextLabelChange();
    void CBPodpGlosChange();
    void CBPodpPismoChange();
    void CBPominChange();
    // The reward sound follows its button however it became checked.
    void RBOklaskiMouseUp();
    void RBOkrzykMouseUp();
    // Letter size and face of the tiles, applied to the board at once.
    void RBSmallClick(QObject *sender);
    void RBDefaultChange(QObject *sender);
    // Writes the colour of the checked colour button into color; keeps it when none is.
    void ApplyHoverColor(QColor &color) const;

    // Escape and the window's close go through "OK", which may refuse.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QList<QRadioButton *> FaceButtons() const;
    // The sample letter shows the board's letters as they now are.
    void ChangeSample(const std::function<void(QFont &)> &change);
    void StepSkipThreshold(int step);
};

// The system's own triumph sound, used for the reward when it exists.
extern QString SystemTriumphSound;

extern TFParametry *FParametry;
