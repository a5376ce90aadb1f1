#pragma once

#include "gamemodel.h"

#include <QColor>
#include <QDialog>
#include <QFont>

#include <QMap>
#include <QPair>
#include <QVector>

#include <functional>

class QAbstractButton;
class QScreen;
class QRadioButton;
namespace Ui { class TFParametry; }

// The settings window: its controls are the settings the board reads.
class TFParametry : public QDialog
{
    Q_OBJECT
public:
    explicit TFParametry(QWidget *parent = nullptr);
    ~TFParametry() override;

    Ui::TFParametry *ui;

    // The settings the game plays by, as the controls have them now.
    GameSettings Settings() const;
    // The catalogue of the chosen folder, where the game deals from.
    PictureCatalogue *Catalogue() const;
    // The number of pictures in the chosen folder.
    int PictureCount() const;
    // Picture-folder state of the window.
    bool FolderChanged = false;
    bool FolderValid = true;
    QString BadPictureName;
    QString RewardSoundPath;
    // Says once more what the board shows of the settings: the snapshot, the
    // hover colour, the letters' size, face and case.
    void ApplyToBoard();

    // Reads the settings; once the game's window listens.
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
    // The letters' face (family and weight) as the settings have it.
    QFont LetterFace() const;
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
    // The window went full screen or back by itself (F11): the box says so.
    void NoteFullScreen(bool full);
    // Places the window's frame at pos, moved and shortened as far as it
    // must to stand whole on the screen's free area.
    void PlaceOnScreen(const QPoint &pos, const QScreen *screen = nullptr);
    // The size button checked just now.
    QRadioButton *CheckedSize() const;

    // The settings file: read once at creation (whatever it holds that the
    // game cannot take gives way, key by key, to the school's file below it
    // and then to the built-in value, and is named in IgnoredSettings),
    // written whenever "OK" lets the window go after a change: only what
    // differs from the school's file or the built-in value.
    void LoadSettings();
    // False with the reason, in Polish, when the file could not be written.
    bool SaveSettings(QString &error);
    QStringList IgnoredSettings;
    // Says once what the file held that the game did not take.
    void ReportIgnoredSettings();
    // Every setting as the file writes it, key by key.
    QList<QPair<QString, QString>> CurrentValues() const;
    // What a user who chose nothing would have: the school's file where it
    // sets a key, the built-in value elsewhere.
    QMap<QString, QString> BaseValues() const;

    // Escape and the window's close go through "OK", which may refuse.
    void reject() override;

    // "~" and "~/..." as the home folder and a folder in it.
    static QString ExpandHome(const QString &folder);

signals:
    void settingsChanged(const GameSettings &settings);
    void settingChanged(GameModel::Setting which);
    void pictureFolderChosen(const QString &folderWithSeparator, bool otherFolder, int pictureCount);
    // The word on the board goes when the new word length leaves it out.
    void wordLengthChanged();
    // A new puzzle from the new folder, the skip button hidden as after a skip.
    void newPuzzleWanted();
    void hoverColorChanged(const QColor &color);
    void letterSizeChanged(int points, int extraHeight, int snapStep);
    void letterFaceChanged(const QString &family, QFont::Weight weight);
    void capitalsChanged(bool capitals);
    void fullScreenWanted(bool full);

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QSize DesignSize;
    struct SettingKey
    {
        QString name;
        std::function<QString()> get;
        // Empty when the text can be taken, else what the key allows.
        std::function<QString(const QString &)> check;
        // Takes a text that passed the check.
        std::function<void(const QString &)> apply;
        // Not the window's: get() reads the files as they are now.
        bool kept = false;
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
    QFont FaceOf(const QRadioButton *button) const;
    // The sample letter shows the board's letters as they now are.
    void ChangeSample(const std::function<void(QFont &)> &change);
    void PushSettings();
    QString ApplauseSound() const;
    void StepSkipThreshold(int step);
    bool m_fullScreenApplied = false;
    // The word length a folder's pictures allow: from .. to, or none.
    bool WordLengthFits(int from, int to) const;
    // The school's files' values the game took, and the built-in ones.
    QMap<QString, QString> m_schoolValues;
    QMap<QString, QString> m_builtIn;
    // The settings as the window found them when it was shown.
    QList<QPair<QString, QString>> m_shownValues;
    bool m_saveFailureSaid = false;
};

// The system's own triumph sound, used for the reward when it exists.
extern QString SystemTriumphSound;

extern TFParametry *FParametry;
