#pragma once

#include "board.h"
#include "gamemodel.h"

#include <QColor>
#include <QFont>
#include <QMainWindow>
#include <QPoint>
#include <QSet>
#include <QString>

#include <array>
#include <functional>
#include <future>

class FlagTimer;
class FocusMark;
class PackLayout;
class TMediaPlayerSki;
class QLabel;
class QMenu;
class QKeyEvent;
class QMouseEvent;
class QTimer;
class TileLabel;
namespace Ui { class TFOperacje; }

// The recordings of the working folder and the picture folder.
PackLayout GameLayout(const QString &pictureFolder);

// The main window: it draws the game board (see board.h) through one
// mapping from design units to its own pixels, and turns events into the
// board's moves.
class TFOperacje : public QMainWindow, private BoardMetrics, private RecordingPaths
{
    Q_OBJECT
    // First: the names below refer to its parts.
    GameModel m_model;

public:
    explicit TFOperacje(QWidget *parent = nullptr);
    ~TFOperacje() override;

    Ui::TFOperacje *ui;

    // False when creation ended the program (only observable with a test platform).
    bool created() const { return m_created; }

    // The game itself: every rule and all of its state.
    GameModel &Model() { return m_model; }
    const GameModel &Model() const { return m_model; }
    // The settings the game plays by, as the settings window has them.
    void SetSettings(const GameSettings &settings);
    // The settings window's catalogue, where the pictures are dealt from.
    void SetCatalogue(PictureCatalogue *catalogue) { m_model.catalogue = catalogue; }

    // The board's own state, under the names the handlers use.
    qint16 &SyllableCount;
    bool &Solved;
    bool &SplitShown;
    QColor HoverColor = QColor(255, 0, 0);
    QPoint DragAnchor;
    TMediaPlayerSki *Player = nullptr;

    // The board, its area taken from the window as it is just now.
    Board &board();
    // Draws the board: every tile, dash and line where the board has it.
    void ShowBoard();
    // The one mapping from design units to the window's pixels.
    QPoint ToDevice(QPoint design) const;
    QRect ToDevice(const QRect &design) const;
    QPoint ToDesign(QPoint device) const;
    QSize ToDesign(QSize device) const;
    QRect ToDesign(const QRect &device) const;
    // The number of a tile (0 for anything else).
    int TileNumber(const QWidget *tile) const;
    // The letters' size (frame height and snap line with it) and face, as
    // the settings change them; everything on the board follows.
    void ChangeLetterSize(int points, int extraHeight, int snapStep);
    void ChangeLetterFace(const QString &family, QFont::Weight weight);
    // Capitals (or not) wherever the word is written; the word itself, its
    // files and its order stay as the picture's name has them.
    void ChangeLetterCase(bool capitals);
    // F11: the full screen on and off.
    void ToggleFullScreen();
    // The full screen on, and off again to the window as it was before.
    void EnterFullScreen();
    void LeaveFullScreen();
    // The whole board drawn at scale (1 at its design size, less on a small
    // screen): every position, size and letter.
    void ApplyScale(double scale);
    double Scale() const { return m_scale; }
    // The scale at which the window fits the room it has: the screen's free
    // area less the window's frame, or the whole screen in full screen.
    double FittingScale() const;
    // The scale at which the board fills the window as it is just now.
    double ScaleInWindow() const;
    // The smallest the board is drawn in a window: the window cannot be
    // made smaller than the board at this scale.
    static constexpr double SmallestScale = 0.5;
    // A text of the word as it is written on the board just now.
    QString Written(const QString &text) const;

    FlagTimer *TimerOpozniacz;
    FlagTimer *TimerOrderOk;
    FlagTimer *TBlinkSylaba;
    // Runs for a second after a focused button hid itself or went grey and
    // handed the keys to the board: a Space or Enter pressed again meanwhile
    // was meant for the button, and does nothing on the board.
    QTimer *KeyGuard;
    // The buttons Tab walks, as they stand on the screen: row by row from
    // the top, left to right in a row.
    QList<QWidget *> TabChain() const;

    void FormCreate();
    // The first puzzle, once the settings window has checked the folder.
    void FormShow();
    void TimerOpozniaczTimer();
    // The current word, spoken 750 ms from now when its recording exists.
    void SpeakWordLater();
    void ParametryClick();
    void OProgramieClick();

    TileLabel *UchwytDoEtyk(int index) const;
    QLabel *UchwytDoKreski(int index) const;

    // Tiles: dragging, snapping and hover.
    void Label1MouseDown(TileLabel *tile, QMouseEvent *event);
    void Label1MouseMove(TileLabel *tile, QMouseEvent *event);
    void Label1MouseUp(TileLabel *tile, QMouseEvent *event);
    void Label1MouseEnter(TileLabel *tile);
    void Label1MouseLeave(TileLabel *tile);
    void Label1Click(TileLabel *tile);
    bool TileInFrame(const QWidget *tile) const;
    void AttachTileHandlers();

    // The solved word.
    void TimerOrderOkTimer();
    void BSplitterClick();

    // Hints.
    void BTipForNextLabelClick();
    void TBlinkSylabaTimer();
    void BPodpowiedzClick();
    void BGrajClick();
    void BSylabizujClick();

    // From puzzle to puzzle.
    void ResetBoard();
    void BDalejClick();
    void BPominClick();
    void BMieszajClick();

    // Who is playing; empty for a guest or when no children are named, and
    // then nothing is recorded.
    QString Child() const { return m_child; }
    // Another child: the puzzle on the board ends as left and a new one is dealt.
    void SetChild(const QString &child);
    // Reads a child's past puzzles from the record; run on a thread of its
    // own. Not set: the words are chosen from this game's puzzles alone.
    std::function<QList<PastPuzzle>(const QString &child)> ReadPast;
    // How long a deal waits for the child's past, read meanwhile, before it
    // chooses from what it has (a share that does not answer).
    static constexpr int PastWaitMs = 500;
    // Reads of a past still running (on a share that does not answer): the
    // program must not tear down the database layer under them.
    static int PastReadsRunning();
    // Who plays, in the menu right of "o programie": the child's name, or
    // "Gość", over "Zmień dziecko…"; shown only when children are named.
    void ShowChildMenu(bool shown);
    QMenu *ChildMenu() const { return m_childMenu; }
    // The puzzle on the board ends as left (the game closing).
    void LeavePuzzle();
    // The settings changed the folder: the puzzle ends as left, the next is dealt.
    void NewPuzzle();

    // The file name of the current puzzle's picture (empty when none).
    QString CurrentPictureName() const { return m_model.CurrentPictureName(); }
    // A new picture folder, from the settings window.
    void PictureFolderChosen(const QString &folder, bool otherFolder, int pictureCount);
    // The settings window changed a setting that shows at once.
    void SettingChanged(GameModel::Setting which);
    void WordLengthChanged();

signals:
    // The settings window, placed at pos.
    void settingsWanted(QPoint pos);
    // Shown for the first time: the settings window checks the folder and
    // starts the game (FormShow) when it can be played.
    void firstShown();
    // F11 turned the full screen on or off.
    void fullScreenToggled(bool full);
    // The window closes, and the program with it.
    void closing();
    // "Zmień dziecko…" in the menu.
    void childChangeWanted();
    // A puzzle of the child playing ended: for the child's record.
    void puzzleEnded(const PuzzleRecord &puzzle);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool event(QEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    // The caption written in the menu's row while the window is full screen,
    // where no title bar shows it.
    void ShowCaptionStrip();
    // Keyboard play, while the board has the focus; true when the key was its.
    bool BoardKey(QKeyEvent *event);

private:
    void LoadPicture(const QString &path);
    // Shows what a move did: the board, the buttons and the caption as the
    // model has them, its sounds, its picture.
    void Apply(const Answer &answer);
    void Play(const Answer::Sound &sound);
    // The buttons, tiles and timers as the model has them.
    void ShowControls();
    // Breaks the frame's lines where letters stand over them.
    void CutLinesUnderLetters();
    // The board's metrics, measured on the widgets that draw it.
    QSize captionSize(int index, bool dash, const QString &caption) override;
    QRect inkRect(int index) override;
    QPoint inkCentre(int index) override;
    void scaleLetters(double scale) override;
    // Where the recordings lie, for the model.
    QString word(const QString &word) const override;
    QString syllable(const QString &syllable) const override;
    QString syllableStandIn(const QString &syllable) const override;
    QString syllabified(const QString &baseName) const override;
    QString syllabifiedStandIn(const QString &baseName) const override;
    QString wrong() const override;
    // The board as the form was designed, before any scaling.
    void LoadBoardFromForm();
    void ChangeLetters(const std::function<void(QFont &)> &change);
    // After a change of letters: tiles back on the line, the word re-fitted.
    void ReseatAndRelay();

    Board &m_board;
    double m_scale = 1.0;
    QPoint m_offset;

    QPoint m_pressAt;        // where the left button went down on a tile
    bool m_pressMoved = false;  // the press has moved past the drag distance
    // Every other widget of the board as designed: geometry and letters.
    struct Designed
    {
        QWidget *widget;
        QRect geometry;
        QFont font;
    };
    QList<Designed> m_designed;
    QSize m_designSize;  // the window's, menu included
    bool m_scaling = false;
    // The window's size at a scale, menu included.
    QSize WindowAtScale(double scale) const;
    // Gives the window the size of the board at scale, and remembers both:
    // that size keeps that scale until the user or the desktop changes it.
    void SizeWindowToBoard(double scale);
    QSize m_ownSize;
    double m_ownScale = 1.0;
    QLabel *m_captionStrip = nullptr;

    std::array<TileLabel *, 11> m_tiles{};
    std::array<QLabel *, 11> m_dashes{};
    // The split view's letters, shrunk to fit, and the sizes they came from.
    double m_letterScale = 1.0;
    QFont m_tileFont;
    QFont m_dashFont;

    FocusMark *m_focusMark = nullptr;
    bool m_created = false;
    bool m_shown = false;
    bool m_maximizedBeforeFullScreen = false;
    bool m_capitals = false;  // as the letters are drawn just now
    QString m_child;
    QMenu *m_childMenu = nullptr;
    // The child's past being read, until it is handed to the model.
    std::shared_future<QList<PastPuzzle>> m_past;
    QString m_pastChild;
    bool m_pastWaited = false;
    void StartReadingPast();
    void TakePast(bool mayWait);
    // A star over a word the child now reads, for a moment.
    QLabel *m_star = nullptr;
    QTimer *m_starTimer = nullptr;
    void ShowStar();
    void PlaceStar();
};

extern TFOperacje *FOperacje;
