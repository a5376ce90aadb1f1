/*
 * Holds the board as plain geometry: tile and dash pieces, the frame's four lines and the word's
 * syllables, with each caption sized by the optional BoardMetrics when it is set. A tile counts as
 * in the frame by a point 10 units in from its top-left, and the word is read from its tiles left
 * to right. Hints add hyphens that WithoutHyphens strips before any comparison; once solved, tile
 * 1 carries the whole word, and the split view spreads the syllables over tiles 1 .. count.
 */
#include "board.h"

#include <algorithm>

#include <utility>

QString WithoutHyphens(QString text) { return text.remove(u'-'); }

void Board::setCaption(int tile, const QString &caption)
{
    Piece &p = tiles[tile];
    p.caption = caption;
    if (metrics)
        p.size = metrics->captionSize(tile, false, caption);
}

void Board::remeasure()
{
    if (!metrics)
        return;
    for (int i = 1; i <= TileCount; ++i) {
        tiles[i].size = metrics->captionSize(i, false, tiles[i].caption);
        dashes[i].size = metrics->captionSize(i, true, dashes[i].caption);
    }
}

void Board::reset()
{
    for (int i = 1; i <= TileCount; ++i) {
        setCaption(i, QString());
        tiles[i].shown = false;
        dashes[i].shown = false;
    }
    for (int i = 1; i <= TileCount; ++i)
        tiles[i].pos = QPoint(startLeft[i], startTop[i]);
}

void Board::deal(const QStringList &syllableList, const std::function<int(TileSet)> &freeTile)
{
    // Syllables past the tenth are dropped, and each drawn tile joins used, so none is dealt
    // twice: "ba", "na", "na" drawn onto 4, 7, 2 give syllables[1..3] = (4, "ba"), (7, "na"), (2,
    // "na") and used 0x94.
    TileSet used = 0;
    int count = 0;
    for (const QString &syllable : syllableList) {
        if (count == TileCount)
            break;
        const int k = freeTile(used);
        ++count;
        used |= TileSet(1u << k);
        syllables[count] = {quint8(k), syllable};
        tiles[k].shown = true;
        setCaption(k, syllable);
    }
    keepFarTilesOnBoard();
    syllableCount = qint16(count);
    // Homes are taken after the tiles were pulled onto the board, so sendHome returns to a place
    // on it.
    rememberHomes();
}

TileSet Board::tilesOfWord() const
{
    TileSet set = 0;
    for (int i = 1; i <= syllableCount; ++i)
        set |= TileSet(1u << syllables[i].LabelNo);
    return set;
}

void Board::fitFrameToSyllables(int count)
{
    int w = baseFrameWidth;
    // With baseFrameWidth 500 and 7 syllables: 500 + int(500 * 3 / 10) = 650; four or fewer
    // syllables keep 500.
    if (count > 4)
        w = baseFrameWidth + int(baseFrameWidth * double(count - 4) / 10);
    // A long word's frame grows, but never past the board's right side.
    w = qMin(w, area.width() - 10 - ll.x());
    lg.setWidth(w);
    ld.setWidth(w);
    // The right line moves to the frame's last column, so inFrame's right bound follows the new
    // width.
    lp.moveLeft(ll.x() + w - 1);
}

void Board::setFrameHeight(int extraHeight, int k)
{
    ll.setHeight(baseFrameHeight + extraHeight);
    lp.setHeight(ll.height());
    const int oldBottom = ld.y();
    ld.moveTop(ll.y() + ll.height());
    splitButton.pos.ry() += ld.y() - oldBottom;
    // E.g. lg.y() 418, height 107, k 5: snapTop = 418 + 102 / 4 = 443.
    snapTop = lg.y() + (lp.height() - k) / 4;
}

void Board::keepTileOnBoard(int tile, int margin)
{
    Piece &p = tiles[tile];
    // Only the right edge is checked: x 950 and width 100 on a 1016-wide board overflow by 34, so
    // with margin 10 x becomes 906, never below 0.
    const int overflow = p.pos.x() + p.size.width() - area.width();
    if (overflow > 0)
        p.pos.setX(qMax(0, p.pos.x() - overflow - margin));
}

void Board::keepFarTilesOnBoard()
{
    // Any tile can reach past a narrow board, not only the far ones.
    for (int i = 1; i <= TileCount; ++i)
        if (tiles[i].shown)
            keepTileOnBoard(i, i == 5 || i == 10 ? 20 : 10);
}

void Board::keepTileReachable(int tile)
{
    // A square around the letters' centre of weight, not an edge of their
    // box, which may hold only a descender's tail or the gap under a short letter.
    constexpr int Grip = 24;
    Piece &p = tiles[tile];
    QRect ink = metrics ? metrics->inkRect(tile) : QRect();
    QPoint centre = metrics ? metrics->inkCentre(tile) : QPoint();
    if (ink.isEmpty()) {
        ink = QRect(QPoint(), p.size);
        centre = ink.center();
    }
    // At most 24 square, centred on the ink's centre and kept inside the ink box; the position is
    // then bounded so the whole square stays on the board, e.g. grip columns 30 .. 53 on a
    // 1016-wide board allow x from -30 to 962.
    QRect grip(0, 0, qMin(Grip, ink.width()), qMin(Grip, ink.height()));
    grip.moveCenter(centre);
    grip.moveLeft(qBound(ink.left(), grip.left(), ink.right() + 1 - grip.width()));
    grip.moveTop(qBound(ink.top(), grip.top(), ink.bottom() + 1 - grip.height()));
    p.pos.setX(qBound(-grip.left(), p.pos.x(), area.width() - 1 - grip.right()));
    p.pos.setY(qBound(-grip.top(), p.pos.y(), area.height() - 1 - grip.bottom()));
}

bool Board::inFrame(QPoint topLeft) const
{
    // Bounds are inclusive: with ll.x() 7, lp.x() 506, lg.y() 418 and ld.y() 525, a tile at (0,
    // 410) tests (10, 420) and is in.
    const int x = topLeft.x() + 10, y = topLeft.y() + 10;
    return ll.x() <= x && x <= lp.x() && lg.y() <= y && y <= ld.y();
}

bool Board::allTilesInFrame() const
{
    for (int i = 1; i <= syllableCount; ++i)
        if (!tileInFrame(syllables[i].LabelNo))
            return false;
    return true;
}

void Board::drag(int tile, QPoint delta)
{
    tiles[tile].pos += delta;
    keepTileReachable(tile);
}

bool Board::snap(int tile)
{
    if (!tileInFrame(tile))
        return false;
    const bool moved = tiles[tile].pos.y() != snapTop;
    tiles[tile].pos.setY(snapTop);
    return moved;
}

void Board::reseat()
{
    for (int i = 1; i <= TileCount; ++i) {
        dashes[i].pos.setY(snapTop);
        if (tileInFrame(i))
            tiles[i].pos.setY(snapTop);
    }
}

void Board::rememberHomes()
{
    for (int i = 1; i <= TileCount; ++i)
        home[i] = tiles[i].pos;
}

QList<int> Board::tilesOutsideFrame() const
{
    QList<int> out;
    for (int i = 1; i <= syllableCount; ++i)
        if (!tileInFrame(syllables[i].LabelNo))
            out << syllables[i].LabelNo;
    std::sort(out.begin(), out.end(), [this](int a, int b) {
        return std::make_pair(tiles[a].pos.x(), a) < std::make_pair(tiles[b].pos.x(), b);
    });
    return out;
}

void Board::sendHome(int tile)
{
    tiles[tile].pos = home[tile];
    keepTileOnBoard(tile, tile == 5 || tile == 10 ? 20 : 10);
}

int Board::rightmostInFrame() const
{
    int best = 0;
    for (int i = 1; i <= syllableCount; ++i) {
        const int t = syllables[i].LabelNo;
        if (tileInFrame(t) && (!best || tiles[t].pos.x() > tiles[best].pos.x()))
            best = t;
    }
    return best;
}

void Board::placeInFrame(int tile)
{
    // A finger's gap from the left line and between tiles, as a careful hand leaves.
    constexpr int Gap = 10;
    // Starts one gap past the left line; each other word tile in the frame pushes it one gap past
    // its right edge, e.g. x 100 and width 60 give 170.
    int x = ll.x() + ll.width() + Gap;
    for (int i = 1; i <= syllableCount; ++i) {
        const int t = syllables[i].LabelNo;
        if (t != tile && tileInFrame(t))
            x = std::max(x, tiles[t].pos.x() + tiles[t].size.width() + Gap);
    }
    // Past the right line it would not count as in the frame.
    tiles[tile].pos = QPoint(std::min(x, lp.x() - 10), snapTop);
    snap(tile);
}

int Board::leftmostTile(TileSet set) const
{
    int best = 0, smallest = 99999999;
    for (int i = 1; i <= TileCount; ++i) {
        if ((set & (1u << i)) && tiles[i].pos.x() < smallest) {
            best = i;
            smallest = tiles[i].pos.x();
        }
    }
    return best;
}

QString Board::builtWord() const
{
    TileSet set = tilesOfWord();
    QString built;
    // Takes the leftmost remaining tile and clears its bit until none is left: "na" at 100, "na"
    // at 200 and "ba" at 300 read "nanaba".
    while (set) {
        const int i = leftmostTile(set);
        built += tiles[i].caption;
        set &= TileSet(~(1u << i));
    }
    return WithoutHyphens(built);
}

int Board::nextHint()
{
    TileSet inFrame = 0;
    for (int i = 1; i <= syllableCount; ++i)
        if (tileInFrame(syllables[i].LabelNo))
            inFrame |= TileSet(1u << syllables[i].LabelNo);
    const TileSet placed = inFrame;
    // Matches the syllables in word order against the leftmost unmatched tile in the frame; the
    // first mismatch, or no tile left (k 0), is the hint. For ba-na-na with only a "na" tile in
    // the frame, syllable 1 fails and the "ba" tile is hinted.
    for (int i = 1; i <= syllableCount; ++i) {
        const int k = leftmostTile(inFrame);
        const QString found = k > 0 ? WithoutHyphens(tiles[k].caption) : QString();
        if (found == syllables[i].Content) {
            inFrame &= TileSet(~(1u << k));
            continue;
        }
        // A tile already in its right place must not blink as if it were
        // wrong: with a repeated syllable, the twin still outside stands in
        // for the missing place, and the two swap their places in the word.
        if (placed & (1u << syllables[i].LabelNo)) {
            for (int j = 1; j <= syllableCount; ++j) {
                if (j != i && syllables[j].Content == syllables[i].Content
                    && !(placed & (1u << syllables[j].LabelNo))) {
                    std::swap(syllables[i].LabelNo, syllables[j].LabelNo);
                    break;
                }
            }
        }
        const int tile = syllables[i].LabelNo;
        // Stripping before adding keeps repeated hints from stacking hyphens; the hinted tile ends
        // with one unless it is the last, and the one before it gets one: hinting syllable 2 of
        // ba-na-na shows "ba-" and "na-".
        setCaption(tile, WithoutHyphens(tiles[tile].caption) + (i == syllableCount ? QString() : QStringLiteral("-")));
        if (i > 1) {
            const int previous = syllables[i - 1].LabelNo;
            setCaption(previous, WithoutHyphens(tiles[previous].caption) + QStringLiteral("-"));
        }
        return i;
    }
    return 0;
}

void Board::collapseToWord(const QString &word)
{
    // The left x is read before tile 1 moves, and tile 1 is shown only after the word's tiles are
    // hidden, because tile 1 may be one of them.
    const int first = leftmostTile(tilesOfWord());
    tiles[1].pos = QPoint(first > 0 ? tiles[first].pos.x() : tiles[1].pos.x(), snapTop);
    setCaption(1, word);
    for (int i = 1; i <= syllableCount; ++i)
        tiles[syllables[i].LabelNo].shown = false;
    if (tiles[1].pos.x() < ll.x() + 10)
        tiles[1].pos.rx() += 10;
    tiles[1].shown = true;
}

void Board::fitWordInFrame()
{
    // Starts below any edge, so with nothing shown nothing moves. A right edge at 560 past lp.x()
    // 506 shifts the shown tiles and every dash by -64.
    int right = -9999;
    for (int i = 1; i <= TileCount; ++i)
        if (tiles[i].shown)
            right = qMax(right, tiles[i].pos.x() + tiles[i].size.width());
    const int over = right - lp.x();
    if (over > 0) {
        const auto shift = [this](int dx) {
            for (int i = 1; i <= TileCount; ++i) {
                if (tiles[i].shown)
                    tiles[i].pos.rx() += dx;
                dashes[i].pos.rx() += dx;
            }
        };
        shift(-(over + 10));
        // If that puts tile 1 left of the left line, the shown tiles and dashes come back until it
        // stands 10 units inside.
        if (tiles[1].pos.x() < ll.x())
            shift(ll.x() - tiles[1].pos.x() + 10);
    }
    if (syllableCount > 1)
        placeSplitButton();
}

void Board::fitWholeWord()
{
    const int over = tiles[1].pos.x() + tiles[1].size.width() - lp.x();
    if (over > 0)
        tiles[1].pos.rx() -= over + 10;
    if (syllableCount > 1)
        placeSplitButton();
}

void Board::placeSplitButton()
{
    // Under the middle of the whole word, even while its syllables stand apart.
    splitButton.pos.setY(ld.y() - splitButton.size.height() - 4);
    // Measured with the solved word, then given its caption back: x 100 and width 300 with a
    // 40-wide button put the button at 230.
    const QString saved = tiles[1].caption;
    setCaption(1, solvedWord);
    splitButton.pos.setX(int((2.0 * tiles[1].pos.x() + tiles[1].size.width()) / 2 - splitButton.size.width() / 2.0));
    setCaption(1, saved);
    splitButton.shown = true;
}

void Board::layOutSplit(int gap)
{
    // Tile i here is tile number i, not the dealt tile; each caption is set before the next tile
    // is placed, since that placement needs this tile's measured width.
    for (int i = 1; i <= syllableCount; ++i) {
        setCaption(i, syllables[i].Content);
        if (i >= 2) {
            const Piece &previous = tiles[i - 1];
            const int right = previous.pos.x() + previous.size.width();
            tiles[i].pos = QPoint(right + gap, tiles[1].pos.y());
            dashes[i].pos = QPoint(right + spaceWidth, tiles[1].pos.y());
            dashes[i].shown = true;
        }
        tiles[i].shown = true;
    }
}

int Board::splitWidth() const
{
    const Piece &last = tiles[syllableCount];
    return last.pos.x() + last.size.width() - tiles[1].pos.x();
}

void Board::joinSplit(const QString &word)
{
    setCaption(1, word);
    for (int i = 2; i <= syllableCount; ++i) {
        tiles[i].shown = false;
        dashes[i].shown = false;
    }
}
