#pragma once

#include <QColor>
#include <QDialog>

#include <QVector>

#include <functional>

class QAbstractButton;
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
    void SprawdzPoprawnoscZasobow(bool &NamesOk, QString &BadName, bool say = true);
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

    // The pictures in play: the catalogue's numbers of the pictures whose
    // word has as many syllables as the word length allows.
    QVector<int> PicturesInPlay() const;
    // The word length, "od" never above "do".
    void SetWordLength(int from, int to);
    void ESylabyChange();
    // Capitals on the tiles, the whole word, the split view and the hint.
    void CBWielkieChange();
    // The main window full screen exactly when "Pełny ekran" is on; shows it
    // when it is not yet shown.
    void ApplyFullScreen(bool onlyIfChanged = false);
    // The window went full screen or back by itself (F11).
    void NoteFullScreen(bool full) { m_fullScreenApplied = full; }
    // Places the window's frame at pos, moved and shortened as far as it
    // must to stand whole on the screen's free area.
    void PlaceOnScreen(const QPoint &pos);
    // The size button checked just now.
    QRadioButton *CheckedSize() const;

    // The settings file: read once at creation (whatever it holds that the
    // game cannot take is left at the defaults and named in IgnoredSettings),
    // written whenever "OK" lets the window go.
    void LoadSettings();
    void SaveSettings() const;
    QStringList IgnoredSettings;
    // Says once what the file held that the game did not take.
    void ReportIgnoredSettings();

    // Escape and the window's close go through "OK", which may refuse.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QSize DesignSize;
    struct SettingKey
    {
        QString name;
        std::function<QString()> get;
        // Takes the text; empty when it did, else what the key allows.
        std::function<QString(const QString &)> set;
    };
    QList<SettingKey> SettingKeys() const;
    // The folder a file names, when the game can play from it; else why not.
    QString FolderProblem(const QString &folder) const;
    // The window goes: what "OK" accepted is kept and applied.
    void AcceptSettings();
    // "OK" refuses a word length no picture of the folder has.
    bool WordLengthRefused();
    void ShowPictureCount();
    QList<QRadioButton *> FaceButtons() const;
    // The sample letter shows the board's letters as they now are.
    void ChangeSample(const std::function<void(QFont &)> &change);
    void StepSkipThreshold(int step);
    bool m_fullScreenApplied = false;
};

// The system's own triumph sound, used for the reward when it exists.
extern QString SystemTriumphSound;

extern TFParametry *FParametry;
