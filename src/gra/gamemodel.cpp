#include "gamemodel.h"

#include "puzzlechoice.h"
#include "randomness.h"
#include "wordname.h"

#include <QFileInfo>
#include <QLocale>

#include <algorithm>

LetterSize LetterSizeOf(GameSettings::Size size)
{
    switch (size) {
    case GameSettings::Size::Small:
        return {30, 0, 35, 4};
    case GameSettings::Size::Big:
        return {44, 40, 48, 7};
    case GameSettings::Size::Medium:
        break;
    }
    return {38, 20, 42, 5};
}

GameModel::GameModel()
    : Syllables(board.syllables), SyllableCount(board.syllableCount), SolvedWord(board.solvedWord),
      Solved(board.solved), SplitShown(board.splitShown), TileStartLeft(board.startLeft),
      TileStartTop(board.startTop)
{
}

bool GameModel::tileTakesDrag(int tile) const { return tile >= 1 && tileMode == TileMode::Play; }

bool GameModel::tileTakesClick(int tile) const
{
    return tile >= 1 && (tileMode != TileMode::Word || tile == 1);
}

QString GameModel::BaseName() const { return Composed(StripExtension(m_currentName)); }

QString GameModel::Word() const { return WithoutHyphens(BaseName()); }

QString GameModel::Written(const QString &text) const
{
    // Polish capitals: "żółw" is written "ŻÓŁW".
    return settings.CBWielkie ? QLocale(QLocale::Polish).toUpper(text) : text;
}

QDateTime GameModel::Now() const { return clock ? clock() : QDateTime::currentDateTime(); }

void GameModel::OpenPuzzle()
{
    m_puzzle = PuzzleRecord();
    m_puzzle.child = m_child;
    m_puzzle.word = BaseName();
    QString folder = PictureFolder;
    while (folder.size() > 1 && (folder.endsWith(u'/') || folder.endsWith(u'\\')))
        folder.chop(1);
    m_puzzle.folder = folder;
    m_puzzle.dealt = Now();
    m_puzzleOpen = !m_currentName.isEmpty();
}

void GameModel::ClosePuzzle(Answer &a, PuzzleRecord::Outcome outcome)
{
    if (!m_puzzleOpen)
        return;
    m_puzzleOpen = false;
    m_puzzle.outcome = outcome;
    m_puzzle.ended = Now();
    a.ended.append(m_puzzle);
    // A puzzle dealt to someone else (a guest) is not this child's.
    if (m_child.isEmpty() || m_puzzle.child != m_child)
        return;
    if (pastWanted)
        pastWanted(false);
    const PastPuzzle past = PastPuzzleOf(m_puzzle);
    const bool knew = m_childWords.word(past.word).known;
    m_playedPast << past;
    m_childWords.add(past);
    m_learned = ChoosingForChild() && !knew && m_childWords.word(past.word).known;
}

void GameModel::SetChild(const QString &child)
{
    if (child == m_child)
        return;
    m_child = child;
    m_playedPast.clear();
    m_childWords = ChildWords();
}

void GameModel::SetChildPast(const QString &child, const QList<PastPuzzle> &past)
{
    if (child != m_child)
        return;
    // A puzzle written to the record before it was read is in both.
    QSet<QPair<QString, qint64>> read;
    for (const PastPuzzle &p : past)
        read.insert({p.word, p.time});
    QList<PastPuzzle> all = past;
    for (const PastPuzzle &p : std::as_const(m_playedPast))
        if (!read.contains({p.word, p.time}))
            all << p;
    m_childWords = ReplayPuzzles(all);
}

void GameModel::NoteInput(Input how)
{
    if (PuzzleRecord *p = Counting()) {
        p->mouse |= how == Input::Mouse;
        p->keyboard |= how == Input::Keyboard;
        p->touch |= how == Input::Touch;
    }
}

Answer GameModel::LeavePuzzle()
{
    Answer a;
    ClosePuzzle(a, PuzzleRecord::Outcome::Left);
    return a;
}

Answer GameModel::NewPuzzle()
{
    Answer left = LeavePuzzle();
    Answer a = BPominClick();
    a.ended = left.ended + a.ended;
    return a;
}

void GameModel::PlayIfExists(Answer &a, const QString &path)
{
    if (QFileInfo(path).isFile())
        a.sounds.append({Answer::Sound::Kind::Now, path});
}

void GameModel::SpeakWordLater(Answer &a)
{
    if (!recordings)
        return;
    const QString path = recordings->word(Word());
    if (QFileInfo(path).isFile())
        a.sounds.append({Answer::Sound::Kind::Later, path});
}

void GameModel::ShowHints()
{
    controls.speak = settings.CBPodpGlos;
    controls.syllabify = settings.CBPodpGlos;
}

Answer GameModel::Start()
{
    Answer a;
    ClosePuzzle(a, PuzzleRecord::Outcome::Left);
    Solved = false;
    SplitShown = false;
    UsedPictures.clear();
    Randomize();
    caption = QStringLiteral("Liczba obrazkow : ")
        + QString::number(PicturesWithSyllables(catalogue ? catalogue->items() : QStringList(),
                                                 settings.ESylabyOd, settings.ESylabyDo)
                              .size());
    ChoosePuzzle(a);
    if (a.end)
        return a;
    board.fitFrameToSyllables(SyllableCount);
    controls.nextEnabled = false;
    if (!settings.CBNoGlos)
        SpeakWordLater(a);
    controls.picture = !settings.CBNoObraz;
    controls.written = settings.CBPodpPismo;
    ShowHints();
    controls.skip = settings.CBPomin && SyllableCount >= settings.EPoziom;
    return a;
}

void GameModel::ChoosePuzzle(Answer &a)
{
    if (!catalogue)
        return;
    // Words added or shown again while the game runs join at a new round;
    // with repeats allowed every picture starts one.
    if ((!settings.CBNoRepeat || ChoosingForChild()) && catalogue->changedOnDisk())
        RereadCatalogue();
    QVector<int> inPlay = PicturesStillThere();
    int k;
    bool newRound = false;
    const int lastShown = LastPictureIndex;
    if (ChoosingForChild() && pastWanted)
        pastWanted(true);
    for (;;) {
        // A child's words have no rounds and no end: the hard ones come back.
        if (ChoosingForChild()) {
            k = ChooseForChild(inPlay);
        } else if (!settings.CBNoRepeat) {
            k = DrawWithRepeats(inPlay, LastPictureIndex);
        } else if (newRound) {
            // A picture passed over at the seam: drawn again as a new round's
            // first, never the one just shown.
            k = DrawNewRound(inPlay, UsedPictures, catalogue->items().indexOf(m_currentName));
        } else {
            k = DrawWithoutRepeats(inPlay, UsedPictures);
            if (k < 0 && settings.RBOdNowa && !inPlay.isEmpty()) {
                if (catalogue->changedOnDisk()) {
                    RereadCatalogue();
                    inPlay = PicturesStillThere();
                }
                // A child cannot read a box: the round goes round with the reward
                // heard once more, straight into the first picture of the next.
                k = DrawNewRound(inPlay, UsedPictures, catalogue->items().indexOf(m_currentName));
                if (!settings.RBNoAward)
                    PlayIfExists(a, settings.RewardSoundPath);
                newRound = true;
            } else if (k < 0 && !settings.RBOdNowa) {
                a.end = true;
                a.endMessage = QStringLiteral(
                    "Wszystkie obrazki zostaly wyswietlone. Nastąpi zamknięcie programu.\r\n"
                    "Jeżeli chcesz, żeby program działał w pętli nieskończonej, wyłącz\r\n"
                    "opcję  'Nie powtarzaj obrazków'  w Ustawieniach.");
                return;
            }
        }
        if (k < 0)
            break;
        // A picture removed or hidden meanwhile (the workshop, a file manager)
        // is passed over as if it had been shown.
        const QString name = catalogue->items().value(k);
        if (QFileInfo(PictureFolder + name).isFile() && PictureNameMessage(name).isEmpty())
            break;
        m_gonePictures.insert(name);
        inPlay.removeAll(k);
        if (!settings.CBNoRepeat && !ChoosingForChild())
            LastPictureIndex = lastShown;
    }
    a.newPicture = true;
    if (k < 0) {
        // Nothing to draw from; the settings window has already said so.
        SyllableCount = 0;
        m_currentName.clear();
        return;
    }
    catalogue->select(k);
    m_currentName = catalogue->items().value(k);
    a.picturePath = PictureFolder + m_currentName;
    DealWord(m_currentName);
    OpenPuzzle();
}

int GameModel::ChooseForChild(const QVector<int> &inPlay)
{
    const QStringList names = catalogue->items();
    QStringList words;
    for (int k : std::as_const(inPlay))
        words << Composed(StripExtension(names.value(k)));
    const int at = ChooseWord(m_childWords, words, Now().date(), random ? random : std::function<int(int)>(Random));
    return at < 0 ? -1 : inPlay.at(at);
}

QVector<int> GameModel::PicturesStillThere() const
{
    const QStringList names = catalogue ? catalogue->items() : QStringList();
    QVector<int> inPlay = PicturesWithSyllables(names, settings.ESylabyOd, settings.ESylabyDo);
    if (!m_gonePictures.isEmpty())
        inPlay.erase(std::remove_if(inPlay.begin(), inPlay.end(),
                                    [&](int k) { return m_gonePictures.contains(names.value(k)); }),
                     inPlay.end());
    return inPlay;
}

void GameModel::RereadCatalogue()
{
    const QStringList before = catalogue->items();
    if (!catalogue->reread())
        return;
    const QStringList now = catalogue->items();
    // The record goes by name: the same pictures keep their place in it.
    QSet<int> used;
    for (int k : std::as_const(UsedPictures))
        if (const int at = int(now.indexOf(before.value(k))); at >= 0)
            used.insert(at);
    UsedPictures = used;
    LastPictureIndex = LastPictureIndex < 0 ? -1 : int(now.indexOf(before.value(LastPictureIndex)));
    m_gonePictures.clear();
}

void GameModel::SetPictureFolder(const QString &folderWithSeparator, bool otherFolder)
{
    PictureFolder = folderWithSeparator;
    // Another folder, another record: what was shown from the old one does
    // not count against the new one.
    if (otherFolder) {
        UsedPictures.clear();
        LastPictureIndex = -1;
    }
}

void GameModel::DealWord(const QString &fileName)
{
    QStringList syllables = SplitSyllables(Composed(fileName));
    // A name over the limit is refused by the folder check; never deal more
    // syllables than there are tiles.
    if (syllables.size() > MaxSyllables)
        syllables = syllables.mid(0, MaxSyllables);
    board.deal(syllables, [](TileSet used) {
        const TileSet blocked = used | 1u;
        int k;
        do {
            k = Random(Board::TileCount + 1);
        } while (blocked & (1u << k));
        return k;
    });
}

void GameModel::ResetBoard(Answer &a)
{
    // Nothing of the old puzzle may act on the new one.
    StopBlink(a);
    orderPending = false;
    ClickMarker = false;
    LastClickedTile = 0;
    SetLetterScale(1.0);
    board.reset();
    m_learned = false;
    selected = 0;
    caption.clear();
    tileMode = TileMode::Play;
    TileDragged = false;
}

Answer GameModel::BDalejClick()
{
    Answer a;
    ClosePuzzle(a, PuzzleRecord::Outcome::Left);
    ResetBoard(a);
    ChoosePuzzle(a);
    // The program ends: under its message nothing is spoken and the buttons
    // stay as the last puzzle left them.
    if (a.end)
        return a;
    board.fitFrameToSyllables(SyllableCount);
    Solved = false;
    SplitShown = false;
    controls.nextEnabled = false;
    if (!settings.CBNoGlos) {
        SpeakWordLater(a);
        ShowHints();
    }
    controls.blinkHint = settings.CBNextLabel;
    if (settings.CBPomin && SyllableCount >= settings.EPoziom)
        controls.skip = true;
    board.splitButton.shown = false;
    return a;
}

Answer GameModel::BPominClick()
{
    controls.skip = false;
    Answer skipped;
    ClosePuzzle(skipped, PuzzleRecord::Outcome::Skipped);
    // Goes on whether or not the next-puzzle button is enabled.
    Answer a = BDalejClick();
    a.ended = skipped.ended + a.ended;
    return a;
}

Answer GameModel::BMieszajClick()
{
    Answer a;
    ClosePuzzle(a, PuzzleRecord::Outcome::Left);
    Solved = false;
    SplitShown = false;
    ResetBoard(a);
    if (settings.CBNextLabel)
        controls.blinkHint = true;
    ShowHints();
    DealWord(m_currentName);
    OpenPuzzle();
    board.splitButton.shown = false;
    return a;
}

// --- Hints -----------------------------------------------------------------

Answer GameModel::BTipForNextLabelClick()
{
    Answer a;
    // The solved word is one tile: nothing of it may blink.
    if (Solved)
        return a;
    const int i = board.nextHint();
    if (i == 0)
        return a;
    // A blink that moves to another tile leaves the old one shown and
    // black; its count goes on.
    if (BlinkTile != Syllables[i].LabelNo && blinking) {
        a.blackTiles.append(BlinkTile);
        // The new tile goes on from its own look: shown, black.
        blinkLettersShown = true;
        blinkRed = false;
    }
    BlinkTile = Syllables[i].LabelNo;
    StartBlink();
    if (PuzzleRecord *p = Counting())
        ++p->blinks;
    return a;
}

void GameModel::StartBlink()
{
    if (!blinking) {
        BlinkCountdown = BlinkTicks;
        blinkLettersShown = true;
        blinkRed = false;
    }
    blinking = true;
}

void GameModel::StopBlink(Answer &a)
{
    // Only a running blink has a tile to give back: an old tile number must
    // not bring back a tile that has no place on the board.
    if (!blinking)
        return;
    blinking = false;
    blinkLettersShown = true;
    if (BlinkTile >= 1 && BlinkTile <= Board::TileCount)
        a.blackTiles.append(BlinkTile);
}

Answer GameModel::TBlinkSylabaTimer()
{
    Answer a;
    --BlinkCountdown;
    if (BlinkTile < 1 || BlinkTile > Board::TileCount || BlinkCountdown <= 0) {
        StopBlink(a);
        return a;
    }
    blinkLettersShown = !blinkLettersShown;
    if (blinkLettersShown)
        blinkRed = !blinkRed;
    a.blinkLook = true;
    return a;
}

Answer GameModel::BPodpowiedzClick()
{
    if (caption.isEmpty() || caption.contains(QStringLiteral("Liczba obrazk"))) {
        caption = QString(17, u' ') + Written(BaseName());
        if (PuzzleRecord *p = Counting())
            ++p->writtenHints;
    } else
        caption.clear();
    return {};
}

Answer GameModel::BGrajClick()
{
    Answer a;
    if (!settings.CBNoGlos && recordings) {
        PlayIfExists(a, recordings->word(Word()));
        // Heard again after the word was put together, it is the reward's echo.
        if (PuzzleRecord *p = Counting(); p && !a.sounds.isEmpty())
            ++p->spokenWords;
    }
    if (settings.CBPodpZgas)
        controls.speak = false;
    return a;
}

Answer GameModel::BSylabizujClick()
{
    Answer a;
    if (recordings) {
        const QString path = recordings->syllabified(BaseName());
        if (QFileInfo(path).isFile())
            PlayIfExists(a, path);
        else if (SyllableCount == 1)
            a.sounds.append({Answer::Sound::Kind::Unchecked, recordings->syllabifiedStandIn(BaseName())});
        if (PuzzleRecord *p = Counting(); p && !a.sounds.isEmpty())
            ++p->syllabified;
    }
    if (settings.CBPodpZgas)
        controls.syllabify = false;
    return a;
}

// --- Tiles -----------------------------------------------------------------

Answer GameModel::Press(int tile)
{
    Answer a;
    // The blink ends where the drag begins: the tile moves seen, in its own colour.
    if (blinking && tile == BlinkTile)
        StopBlink(a);
    return a;
}

void GameModel::Drag(int tile, QPoint delta)
{
    board.drag(tile, delta);
    TileDragged = true;
}

Answer GameModel::Drop(int tile)
{
    Answer a;
    const bool snapped = settings.CBGrid && board.snap(tile);
    TileDropped(a, tile, snapped);
    return a;
}

void GameModel::TileDropped(Answer &a, int tile, bool snapped)
{
    AllInFrame = board.allTilesInFrame();
    if (snapped && !AllInFrame && settings.CBBeep)
        a.sounds.append({Answer::Sound::Kind::Beep, QString()});
    if (AllInFrame) {
        OrderCheck(a, tile);
    } else {
        controls.nextEnabled = Solved;
        TileDragged = false;
    }
    // The marker belongs to the release that ends its own click, no later one.
    ClickMarker = false;
}

void GameModel::Leave(int) { TileDragged = false; }

Answer GameModel::Click(int tile)
{
    Answer a;
    if (tile == 1 && Solved && !SplitShown)
        return BGrajClick();
    if (TileDragged || !recordings)
        return a;
    const QString syllable = QString(board.tiles[tile].caption).remove(u'-');
    const QString path = recordings->syllable(syllable);
    if (QFileInfo(path).isFile()) {
        if (board.tileInFrame(tile))
            ClickMarker = true;
        a.sounds.append({Answer::Sound::Kind::Now, path});
        LastClickedTile = tile;
        if (PuzzleRecord *p = Counting(); p && !m_keyChoosing)
            ++p->syllableClicks;
    } else if (SyllableCount == 1) {
        PlayIfExists(a, recordings->syllableStandIn(syllable));
    }
    return a;
}

Answer GameModel::BoardKey(Key key)
{
    Answer a;
    a.handled = true;
    NoteInput(Input::Keyboard);
    const bool enter = key == Key::Enter;
    if (Solved) {
        // The word is whole: Enter goes on, as the next-puzzle button does.
        if (enter && controls.nextEnabled) {
            Answer next = BDalejClick();
            next.handled = true;
            return next;
        }
        return a;
    }
    const QList<int> outside = board.tilesOutsideFrame();
    const int at = int(outside.indexOf(selected));
    const auto select = [&](int tile) {
        selected = tile;
        TileDragged = false;
        m_keyChoosing = true;
        const Answer spoken = Click(tile);
        m_keyChoosing = false;
        a.sounds += spoken.sounds;
    };
    if (key == Key::Left || key == Key::Right) {
        if (!outside.isEmpty()) {
            const int step = key == Key::Right ? 1 : -1;
            const int n = int(outside.size());
            const int next = at < 0 ? (step > 0 ? 0 : n - 1) : (at + step + n) % n;
            select(outside[next]);
        }
        return a;
    }
    if (enter) {
        if (at < 0) {
            if (!outside.isEmpty())
                select(outside.first());
            return a;
        }
        // Where a drag would have left it, and then the drop's own course.
        const int tile = selected;
        if (blinking && tile == BlinkTile)
            StopBlink(a);
        board.placeInFrame(tile);
        const QList<int> left = board.tilesOutsideFrame();
        selected = left.isEmpty() ? 0 : left.first();
        TileDropped(a, tile, true);
        return a;
    }
    const int last = board.rightmostInFrame();
    if (last) {
        board.sendHome(last);
        selected = last;
        TileDropped(a, last, false);
    }
    return a;
}

// --- The order check and the solved word ------------------------------------

void GameModel::OrderCheck(Answer &a, int tile)
{
    SolvedWord.clear();
    const QString expected = Word();
    if (board.builtWord() == expected) {
        // The word's tiles are about to give way to the word: none may blink on.
        StopBlink(a);
        Solved = true;
        SplitShown = false;
        if (settings.CBBeep)
            a.sounds.append({Answer::Sound::Kind::Beep, QString()});
        SolvedWord = expected;
        orderPending = true;
        TileDragged = false;
        // Until the word is put together, the tiles stay where they were read.
        tileMode = TileMode::Reading;
        a.solved = true;
        ClosePuzzle(a, PuzzleRecord::Outcome::Solved);
        return;
    }
    if (ClickMarker) {
        ClickMarker = false;
        // This release ends a click that has just started the tile's syllable.
        if (tile == LastClickedTile)
            return;
    }
    // Wrong, heard or not: the record counts what the child did.
    if (PuzzleRecord *p = Counting())
        ++p->wrongOrders;
    SoundFile = recordings ? recordings->wrong() : QString();
    if (QFileInfo(SoundFile).isFile()) {
        PlayIfExists(a, SoundFile);
        controls.nextEnabled = false;
        a.wrongOrder = true;
    }
    TileDragged = false;
}

Answer GameModel::TimerOrderOkTimer()
{
    Answer a;
    StopBlink(a);
    board.collapseToWord(SolvedWord);
    tileMode = TileMode::Word;
    TileDragged = false;
    a.defaultColours = true;
    if (!settings.RBNoAward)
        PlayIfExists(a, settings.RewardSoundPath);
    board.fitWordInFrame();
    orderPending = false;
    a.learned = m_learned;
    m_learned = false;
    controls.nextEnabled = true;
    controls.skip = false;
    controls.blinkHint = false;
    controls.speak = true;
    controls.syllabify = true;
    return a;
}

void GameModel::LayOutSplit()
{
    board.layOutSplit(board.dashes[1].size.width()
                      + LetterSizeOf(settings.size).spacing * board.spaceWidth);
}

Answer GameModel::BSplitterClick()
{
    Answer a;
    if (SplitShown) {
        SplitShown = false;
        SetLetterScale(1.0);
        board.joinSplit(Word());
        return a;
    }
    SplitShown = true;
    tileMode = TileMode::Split;
    a.defaultColours = true;
    SetLetterScale(1.0);
    LayOutSplit();
    // A long word split on a narrow board would run past the window's right
    // edge: its letters shrink, all alike, until it fits, as the whole word does.
    const int room = board.area.width() - 10 - (board.ll.x() + 10);
    for (int attempt = 0; attempt < 8 && board.splitWidth() > room; ++attempt) {
        SetLetterScale(letterScale * qMin(0.97, double(room) / board.splitWidth()));
        LayOutSplit();
    }
    TileDragged = false;
    board.fitWordInFrame();
    return a;
}

// --- Settings that act at once ------------------------------------------------

void GameModel::SettingChanged(Setting which)
{
    switch (which) {
    case Setting::Picture:
        controls.picture = !settings.CBNoObraz;
        break;
    case Setting::BlinkHint:
        controls.blinkHint = settings.CBNextLabel;
        break;
    case Setting::SpokenHints:
        ShowHints();
        break;
    case Setting::WrittenHint:
        controls.written = settings.CBPodpPismo;
        break;
    case Setting::Skip:
        // The threshold waits for the next "+" or "-".
        controls.skip = settings.CBPomin;
        break;
    case Setting::SkipThreshold:
        if (settings.CBPomin)
            controls.skip = SyllableCount >= settings.EPoziom;
        break;
    }
}

Answer GameModel::WordLengthChanged()
{
    const int current = catalogue ? int(catalogue->items().indexOf(m_currentName)) : -1;
    if (current >= 0 && !PicturesWithSyllables(catalogue->items(), settings.ESylabyOd, settings.ESylabyDo).contains(current))
        return BPominClick();
    return {};
}

void GameModel::SetLetterScale(double scale)
{
    if (scale == letterScale)
        return;
    letterScale = scale;
    if (board.metrics)
        board.metrics->scaleLetters(scale);
    board.remeasure();
}

Answer GameModel::LettersChanged()
{
    board.reseat();
    if (Solved && SplitShown) {
        SplitShown = false;
        return BSplitterClick();
    }
    if (Solved)
        board.fitWholeWord();
    else
        board.keepFarTilesOnBoard();
    return {};
}
