#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QList>
#include <QStringList>
#include <QtGlobal>

#include <array>
#include <functional>

// One syllable of the current word and the tile that shows it.
struct TLabel_and_Content
{
    quint8 LabelNo = 0;
    QString Content;
};

// A set of tile numbers: bit i stands for tile i.
using TileSet = quint16;

// A caption as the word reads it: the hint's hyphens left out.
QString WithoutHyphens(QString text);

// What only the window can tell: how large a caption is drawn with the
// letters chosen just now, and where its ink lies. In design units.
class BoardMetrics
{
public:
    virtual ~BoardMetrics() = default;
    // The size of tile (or dash, when dash is set) number index showing caption.
    virtual QSize captionSize(int index, bool dash, const QString &caption) = 0;
    // Where tile number index draws its letters, inside its own box, and
    // their centre of weight; an empty rectangle when nothing is drawn.
    virtual QRect inkRect(int index) = 0;
    virtual QPoint inkCentre(int index) = 0;
    // The tiles' and dashes' letters at scale times the chosen size.
    virtual void scaleLetters(double scale) = 0;
};

// The game board without widgets: every position and size in design units,
// and the rules every way of playing shares. Arrays indexed by tile or
// syllable number use 1 .. 10. Design units are the board's pixels as the
// start-up layout sets them for the screen (wider on a wide screen); the
// window maps them to its own pixels, one to one for now.
class Board
{
public:
    static constexpr int TileCount = 10;

    struct Piece
    {
        QPoint pos;
        QSize size;
        QString caption;
        bool shown = false;
        QRect rect() const { return QRect(pos, size); }
    };

    BoardMetrics *metrics = nullptr;

    // The board's own area, and the frame's four lines: top, bottom, left, right.
    QSize area;
    QRect lg, ld, ll, lp;
    // Where a tile dropped in the frame puts its top.
    int snapTop = 0;
    int baseFrameWidth = 0;
    int baseFrameHeight = 0;
    // The width of one space between a split word's syllable and its dash.
    int spaceWidth = 0;

    std::array<Piece, TileCount + 1> tiles;
    std::array<Piece, TileCount + 1> dashes;
    std::array<int, TileCount + 1> startLeft{};
    std::array<int, TileCount + 1> startTop{};
    Piece splitButton;

    std::array<TLabel_and_Content, TileCount + 1> syllables;
    qint16 syllableCount = 0;
    QString solvedWord;
    bool solved = false;
    bool splitShown = false;

    // Sets a caption and takes the size it is drawn at.
    void setCaption(int tile, const QString &caption);
    // Sizes taken again after the letters changed.
    void remeasure();

    // Hides every tile and dash, captions emptied, each tile at its start.
    void reset();
    // Puts the syllables on tiles drawn by freeTile (which never returns a
    // tile of the set it is given), and keeps them on the board.
    void deal(const QStringList &syllableList, const std::function<int(TileSet)> &freeTile);
    TileSet tilesOfWord() const;

    // The frame's width for a word of count syllables, never past the board.
    void fitFrameToSyllables(int count);
    // The frame's height for the letter size (extra over the designed
    // height), and the line tiles snap to (k: the size's own step).
    void setFrameHeight(int extraHeight, int k);

    // The whole tile on the board: its right edge inside the board.
    void keepTileOnBoard(int tile, int margin);
    void keepFarTilesOnBoard();
    // A finger's width of a dragged tile's letters stays on the board.
    void keepTileReachable(int tile);

    // A tile counts as in the frame by its point (10, 10).
    bool inFrame(QPoint topLeft) const;
    bool tileInFrame(int tile) const { return inFrame(tiles[tile].pos); }
    bool allTilesInFrame() const;

    // Moves a tile by delta, as a drag does.
    void drag(int tile, QPoint delta);
    // A tile dropped in the frame goes onto the line; true when it moved.
    bool snap(int tile);
    // After the letters changed: the dashes and the tiles in the frame go
    // onto the line.
    void reseat();

    // Keyboard play. Where each tile of the word was dealt, to go back to.
    std::array<QPoint, TileCount + 1> home{};
    void rememberHomes();
    // The word's tiles outside the frame, left to right (the lower number on a tie).
    QList<int> tilesOutsideFrame() const;
    // The word's tile in the frame furthest right; 0 for none.
    int rightmostInFrame() const;
    // Puts tile into the frame's next free place: right of the tiles there,
    // on the line, as a drop there followed by the snap would.
    void placeInFrame(int tile);
    // Back where it was dealt, still whole on the board (the letters may have grown since).
    void sendHome(int tile);

    // The tile of set furthest left (the lower number on a tie); 0 for none.
    int leftmostTile(TileSet set) const;
    // The word's tiles read from left to right, hyphens left out.
    QString builtWord() const;

    // The next syllable a hint shows: its number (its tile blinks), with the
    // hyphens that tell where it goes; 0 when every place is right.
    int nextHint();

    // The solved word's tiles give way to the word on tile 1.
    void collapseToWord(const QString &word);
    // Pulls whatever stands past the frame's right line back into it.
    void fitWordInFrame();
    void fitWholeWord();
    void placeSplitButton();
    // The syllables of the solved word side by side on the tiles 1 .. count,
    // dashes between them; gap: the room from one syllable to the next.
    void layOutSplit(int gap);
    // From the first syllable's left to the last one's right.
    int splitWidth() const;
    // The split word joined again on tile 1.
    void joinSplit(const QString &word);
};
