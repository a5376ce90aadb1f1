#pragma once

#include "board.h"
#include "puzzlerecord.h"
#include "wordchoice.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

#include <array>
#include <functional>

// The settings the game plays by, as the settings window has them just now;
// each under the name of the control that sets it.
struct GameSettings
{
    enum class Size { Small, Medium, Big };

    bool CBNoGlos = false;     // no word spoken at the deal, nor by its button
    bool CBNoObraz = false;    // no picture
    bool CBPodpGlos = true;    // the spoken hints' buttons
    bool CBPodpPismo = true;   // the written hint's button
    bool CBPodpZgas = false;   // a spoken hint's button hides after use
    bool CBNextLabel = false;  // the next syllable's blink
    bool CBPomin = true;       // the skip button, from EPoziom syllables on
    int EPoziom = 4;
    bool CBGrid = true;        // a tile dropped in the frame goes onto its line
    bool CBBeep = true;
    bool CBNoRepeat = true;
    bool RBOdNowa = false;     // after the last picture: start again, else end
    bool RBNoAward = false;
    bool CBWielkie = false;    // capitals
    Size size = Size::Medium;
    int ESylabyOd = 1;
    int ESylabyDo = 10;
    // Words chosen for the child playing, easy first, the hard ones again
    // until read; a guest's are drawn at random all the same.
    bool CBDobor = false;
    // The reward: the system's triumph or the pack's applause.
    QString RewardSoundPath;
};

// How large the board's letters are at each size, the frame with them.
struct LetterSize
{
    int points;
    int extraHeight;  // the frame's, over its designed height
    int snapStep;     // the size's own step of the line tiles snap to
    int spacing;      // spaces between a split word's syllable and its dash
};
LetterSize LetterSizeOf(GameSettings::Size size);

// The pictures the game deals from: the settings window's catalogue.
class PictureCatalogue
{
public:
    virtual ~PictureCatalogue() = default;
    virtual QStringList items() const = 0;
    // The folder's list changed since it was read.
    virtual bool changedOnDisk() const = 0;
    // Reads the folder again; false when nothing could be read.
    virtual bool reread() = 0;
    // Marks the picture on the board.
    virtual void select(int index) = 0;
};

// Where the recordings of a word and its syllables lie.
class RecordingPaths
{
public:
    virtual ~RecordingPaths() = default;
    virtual QString word(const QString &word) const = 0;
    virtual QString syllable(const QString &syllable) const = 0;
    // A one-syllable word's stand-ins: the word's own recordings.
    virtual QString syllableStandIn(const QString &syllable) const = 0;
    virtual QString syllabified(const QString &baseName) const = 0;
    virtual QString syllabifiedStandIn(const QString &baseName) const = 0;
    virtual QString wrong() const = 0;
};

// What a move did, for the window to show and play.
struct Answer
{
    struct Sound
    {
        // Beep: the system's; Now: a file that exists; Later: the word's, 750 ms
        // from now; Unchecked: played whether or not it exists (a missing one
        // ends in the player's beep).
        enum class Kind { Beep, Now, Later, Unchecked };
        Kind kind;
        QString path;
        bool operator==(const Sound &o) const { return kind == o.kind && path == o.path; }
    };
    QList<Sound> sounds;
    // A new picture to show; an empty path clears the box.
    bool newPicture = false;
    QString picturePath;
    bool wrongOrder = false;
    bool solved = false;
    // Tiles whose letters come back, black, as a blink ends on them.
    QList<int> blackTiles;
    // The blinking tile changed its look (see GameModel's blink).
    bool blinkLook = false;
    // Every tile's letters in the default colour again.
    bool defaultColours = false;
    // The program ends, after this message when there is one.
    bool end = false;
    QString endMessage;
    // The key was the board's.
    bool handled = false;
    // Puzzles that ended with this move, for the child's record.
    QList<PuzzleRecord> ended;
    // The word put together is one the child now reads ("umie"): a star
    // for it, after the reward.
    bool learned = false;
};

// The game without widgets: the board, the puzzle on it, the pictures shown,
// the keyboard's choice, the blink, the hints and the buttons' state. Each
// move answers with what happened; the window draws the board and the
// buttons as the model has them after it.
class GameModel
{
public:
    GameModel();
    GameModel(const GameModel &) = delete;
    GameModel &operator=(const GameModel &) = delete;

    static constexpr int BlinkTicks = 12;

    GameSettings settings;
    PictureCatalogue *catalogue = nullptr;
    // The time a puzzle is dealt and ends at; the clock's when not set.
    std::function<QDateTime()> clock;
    const RecordingPaths *recordings = nullptr;
    // Draws among words of a child's that are equally good; Random when not set.
    std::function<int(int)> random;
    // Asked before a word is chosen for a child (mayWait) and before a
    // puzzle of theirs is counted: the child's past, read from the record
    // meanwhile, may be handed in (SetChildPast).
    std::function<void(bool mayWait)> pastWanted;

    Board board;
    std::array<TLabel_and_Content, Board::TileCount + 1> &Syllables;
    qint16 &SyllableCount;
    QString &SolvedWord;
    bool &Solved;
    bool &SplitShown;
    std::array<int, Board::TileCount + 1> &TileStartLeft;
    std::array<int, Board::TileCount + 1> &TileStartTop;

    // The record of what was dealt, by catalogue number.
    QSet<int> UsedPictures;
    int LastPictureIndex = -1;
    // Ends with the separator.
    QString PictureFolder;

    bool TileDragged = false;
    bool AllInFrame = false;
    // A click on a tile in the frame started its syllable: the release that
    // ends that click is no wrong order.
    bool ClickMarker = false;
    int LastClickedTile = 0;
    QString SoundFile;

    // The blink: its tile, the ticks it has left, and how the tile looks.
    quint8 BlinkTile = 0;
    qint16 BlinkCountdown = 0;
    bool blinking = false;
    bool blinkLettersShown = true;
    bool blinkRed = false;

    // The solved word waits 700 ms before it is put together.
    bool orderPending = false;
    // The keyboard's tile; 0 for none.
    int selected = 0;
    // The split view's letters, shrunk to fit: 1 at the chosen size.
    double letterScale = 1.0;

    // The buttons as the board has them.
    struct Controls
    {
        bool nextEnabled = false;   // BDalej
        bool skip = false;          // BPomin
        bool blinkHint = true;      // BTipForNextLabel
        bool speak = true;          // BGraj
        bool syllabify = true;      // BSylabizuj
        bool written = true;        // BPodpowiedz
        bool picture = true;        // Image1
    } controls;
    QString caption;

    // How the tiles answer the pointer: dragged while the word is played; only
    // clicked and hovered while it is read, split or after it was put together
    // (then only the word's own tile, 1).
    enum class TileMode { Play, Reading, Word, Split };
    TileMode tileMode = TileMode::Play;
    bool tileTakesDrag(int tile) const;
    bool tileTakesClick(int tile) const;
    // Hovered letters change colour, except on the whole solved word.
    bool tileHovers() const { return !(Solved && !SplitShown); }

    // The dealt picture's file name (empty when none).
    QString CurrentPictureName() const { return m_currentName; }
    // The picture's name without ".jpg", hyphens kept, composed.
    QString BaseName() const;
    // The word itself: the base name without its hyphens.
    QString Word() const;
    // A text of the word as the board writes it (capitals or not).
    QString Written(const QString &text) const;

    // The first puzzle, as the window is first shown.
    Answer Start();
    // From puzzle to puzzle.
    Answer BDalejClick();
    Answer BPominClick();
    Answer BMieszajClick();
    // Hints.
    Answer BTipForNextLabelClick();
    Answer TBlinkSylabaTimer();
    Answer BPodpowiedzClick();
    Answer BGrajClick();
    Answer BSylabizujClick();
    // The split view of the solved word and back.
    Answer BSplitterClick();

    // Tiles: press, drag by delta in design units, release, click, leave.
    Answer Press(int tile);
    void Drag(int tile, QPoint delta);
    Answer Drop(int tile);
    Answer Click(int tile);
    void Leave(int tile);

    // Keyboard play on the board.
    enum class Key { Left, Right, Enter, Backspace };
    Answer BoardKey(Key key);
    // How a tile was moved, for the record (the keyboard's keys note themselves).
    enum class Input { Mouse, Keyboard, Touch };
    void NoteInput(Input how);

    // The puzzle on the board ends as left (another child, the game closed,
    // the settings' new folder); NewPuzzle deals the next one, as a skip does.
    Answer LeavePuzzle();
    Answer NewPuzzle();
    // The puzzle being played, for the record; nullptr once it ended.
    const PuzzleRecord *PuzzleInPlay() const { return m_puzzleOpen ? &m_puzzle : nullptr; }

    // Who plays: the words chosen for them start from what is known of
    // them, and their puzzles from now on join it.
    void SetChild(const QString &child);
    QString Child() const { return m_child; }
    // The child's puzzles read from the record; those played since (or
    // read as well) count once.
    void SetChildPast(const QString &child, const QList<PastPuzzle> &past);
    const ChildWords &ChildPast() const { return m_childWords; }
    // Words are chosen for the child just now (else drawn at random).
    bool ChoosingForChild() const { return settings.CBDobor && !m_child.isEmpty(); }

    // 700 ms after the right order: the word put together.
    Answer TimerOrderOkTimer();

    // Settings that act on the board at once.
    enum class Setting { Picture, BlinkHint, SpokenHints, WrittenHint, Skip, SkipThreshold };
    void SettingChanged(Setting which);
    // After a new word length: the word on the board goes when it is out of play.
    Answer WordLengthChanged();
    // The split view's letters at scale (1: the chosen size), measured anew.
    void SetLetterScale(double scale);
    // Letters changed (size, face, case): tiles back on the line and the word
    // laid out again; letterScale back to 1 first.
    Answer LettersChanged();
    // A new picture folder: the record starts anew when it is another one.
    void SetPictureFolder(const QString &folderWithSeparator, bool otherFolder);

    // Deals the syllables of a picture's name on tiles drawn at random.
    void DealWord(const QString &fileName);
    // Nothing of the old puzzle acts on the new one: the board emptied.
    void ResetBoard(Answer &a);

    // The pictures in play less those found gone.
    QVector<int> PicturesStillThere() const;
    // The catalogue as the folder is now, its record kept by name.
    void RereadCatalogue();

private:
    void ChoosePuzzle(Answer &a);
    // The word for the child among the pictures in play; -1 for none.
    int ChooseForChild(const QVector<int> &inPlay);
    void SpeakWordLater(Answer &a);
    void PlayIfExists(Answer &a, const QString &path);
    void TileDropped(Answer &a, int tile, bool snapped);
    void OrderCheck(Answer &a, int tile);
    void StartBlink();
    void StopBlink(Answer &a);
    void LayOutSplit();
    void ShowHints();
    QDateTime Now() const;
    // The record of the puzzle just dealt begins; it ends once, as it ended.
    void OpenPuzzle();
    void ClosePuzzle(Answer &a, PuzzleRecord::Outcome outcome);
    PuzzleRecord *Counting() { return m_puzzleOpen ? &m_puzzle : nullptr; }

    QString m_currentName;
    PuzzleRecord m_puzzle;
    bool m_puzzleOpen = false;
    // The keyboard's choice speaks its tile's syllable: no click of the child's.
    bool m_keyChoosing = false;
    // Pictures of the catalogue found gone at a deal, until it is read again.
    QSet<QString> m_gonePictures;
    QString m_child;
    // The child's past as read, and the puzzles ended here since.
    QList<PastPuzzle> m_playedPast;
    ChildWords m_childWords;
    // The word solved went up to "umie"; said as it is put together.
    bool m_learned = false;
};
