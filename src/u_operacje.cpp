/*
 * Runs the game window. It deals the syllables of a picture's file name onto tiles at random
 * slots, and the child drags them into a frame drawn by four labels (lg, ld, ll, lp). Once every
 * tile of the word lies in the frame, the tiles are read left to right and compared with the word.
 * A right order starts TimerOrderOk, whose timeout folds the tiles into the whole word on Label1
 * and places the split button. BSplitterClick then switches between the word and its syllables
 * laid out with dashes. The file-scope variables carry the state the handlers share.
 */
#include "u_operacje.h"
#include "ui_operacje.h"

#include "application.h"
#include "boardlayout.h"
#include "filelistbox.h"
#include "flagtimer.h"
#include "paths.h"
#include "pictureloader.h"
#include "platform.h"
#include "puzzlechoice.h"
#include "randomness.h"
#include "soundengine.h"
#include "tilelabel.h"
#include "u_oprogramie.h"
#include "u_parametry.h"
#include "u_pudlo.h"
#include "ui_oprogramie.h"
#include "ui_parametry.h"
#include "wordname.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QWindow>

// Entries 1 to SyllableCount hold the word's syllables in reading order, each with the tile number
// it was dealt to; entry 0 stays unused.
std::array<TLabel_and_Content, 11> Syllables;
// Catalogue indices already drawn, used by the draw without repeats; emptied at the first show.
QSet<int> UsedPictures;
int LastPictureIndex = -1;
QString PictureFolder;
// The tiles' positions after scaling for the screen, by tile number; slot 0 is unused.
std::array<int, 11> TileStartLeft{};
std::array<int, 11> TileStartTop{};
TMediaPlayerSki *Player = nullptr;
// Set once a drag passes the start distance, so the click raised by the same release plays
// nothing; leaving the tile clears it, among other places.
bool TileDragged = false;
bool AllInFrame = false;
QString SolvedWord;
// Set when a click on a tile inside the frame plays its syllable. The release that follows in the
// same event reaches OrderCheck with the marker still set, so that click does not get the
// wrong-order sound.
bool ClickMarker = false;
TileLabel *LastClickedTile = nullptr;
QString SoundFile;

namespace {

QColor DefaultTextColor() { return QApplication::palette().color(QPalette::WindowText); }

void MoveBy(QWidget *w, int dx) { w->move(w->x() + dx, w->y()); }

} // namespace

TFOperacje *FOperacje = nullptr;

TFOperacje::TFOperacje(QWidget *parent) : QMainWindow(parent), ui(new Ui::TFOperacje)
{
    ui->setupUi(this);
    // The form compiler drops a caption of spaces; this one keeps the two
    // menu items apart.
    ui->MenuItem6->setText(QString(23, u' '));
    // Slot 0 is empty, so tile numbers 1 to 10 index these arrays directly and match the bits of a
    // TileSet.
    m_tiles = {nullptr,     ui->Label1, ui->Label2, ui->Label3, ui->Label4, ui->Label5,
               ui->Label6,  ui->Label7, ui->Label8, ui->Label9, ui->Label10};
    m_dashes = {nullptr,        ui->LKreska01, ui->LKreska02, ui->LKreska03,
                ui->LKreska04,  ui->LKreska05, ui->LKreska06, ui->LKreska07,
                ui->LKreska08,  ui->LKreska09, ui->LKreska10};
    // The board takes the focus, so that no button holds it.
    centralWidget()->setFocusPolicy(Qt::StrongFocus);
    // Labels take the size of their captions from the start.
    for (QLabel *label : centralWidget()->findChildren<QLabel *>())
        if (label != ui->Image1)
            label->adjustSize();

    AttachTileHandlers();

    // Handed to the player in FormCreate; its timeout calls PlayNow for a sound asked for with
    // Delayed.
    TimerOpozniacz = new FlagTimer(this);
    TimerOpozniacz->setInterval(750);
    TimerOrderOk = new FlagTimer(this);
    TimerOrderOk->setInterval(700);
    TBlinkSylaba = new FlagTimer(this);
    TBlinkSylaba->setInterval(150);

    connect(TimerOrderOk, &QTimer::timeout, this, &TFOperacje::TimerOrderOkTimer);
    connect(ui->BSplitter, &QPushButton::clicked, this, &TFOperacje::BSplitterClick);
    connect(ui->BGraj, &QPushButton::clicked, this, &TFOperacje::BGrajClick);
    connect(ui->BSylabizuj, &QPushButton::clicked, this, &TFOperacje::BSylabizujClick);
    connect(ui->BPodpowiedz, &QPushButton::clicked, this, &TFOperacje::BPodpowiedzClick);
    connect(ui->BTipForNextLabel, &QPushButton::clicked, this, &TFOperacje::BTipForNextLabelClick);
    connect(TBlinkSylaba, &QTimer::timeout, this, &TFOperacje::TBlinkSylabaTimer);
    connect(ui->BDalej, &QPushButton::clicked, this, &TFOperacje::BDalejClick);
    connect(ui->BPomin, &QPushButton::clicked, this, &TFOperacje::BPominClick);
    connect(ui->BMieszaj, &QPushButton::clicked, this, &TFOperacje::BMieszajClick);
    connect(ui->Parametry, &QAction::triggered, this, &TFOperacje::ParametryClick);
    connect(ui->OProgramie, &QAction::triggered, this, &TFOperacje::OProgramieClick);

    FormCreate();
}

TFOperacje::~TFOperacje()
{
    delete Player;
    Player = nullptr;
    delete ui;
}

void TFOperacje::FormCreate()
{
    if (!QFileInfo(resourcesFolder()).isDir()) {
        platform().messageBox(
            QStringLiteral("Problem z dostępem do katalogu Zasoby. Prawdopodobnie nie "
                           "rozpakowałaś programu do osobnego folderu. Program kończy pracę."),
            QStringLiteral("Wyrazogram"), Platform::MbWarning);
        platform().endProgram(0);
        return;
    }

    // The designed geometry of the frame, the seven buttons and the ten tiles is gathered, so that
    // ScaleForScreen adjusts all of it together: to the primary screen, or to the window's own
    // size when there is no screen.
    BoardGeometry g;
    g.window = size();
    g.lg = ui->lg->geometry();
    g.ld = ui->ld->geometry();
    g.ll = ui->ll->geometry();
    g.lp = ui->lp->geometry();
    QPushButton *const buttons[] = {ui->BDalej, ui->BTipForNextLabel, ui->BPomin, ui->BGraj,
                                    ui->BSylabizuj, ui->BPodpowiedz, ui->BMieszaj};
    for (size_t i = 0; i < g.buttons.size(); ++i)
        g.buttons[i] = buttons[i]->pos();
    for (int i = 1; i <= 10; ++i)
        g.tiles[i - 1] = m_tiles[i]->pos();

    QScreen *screen = QGuiApplication::primaryScreen();
    ScaleForScreen(g, screen ? screen->geometry().size() : g.window);

    resize(g.window);
    ui->lg->setGeometry(g.lg);
    ui->ld->setGeometry(g.ld);
    ui->ll->setGeometry(g.ll);
    ui->lp->setGeometry(g.lp);
    for (size_t i = 0; i < g.buttons.size(); ++i)
        buttons[i]->move(g.buttons[i]);
    for (int i = 1; i <= 10; ++i) {
        m_tiles[i]->move(g.tiles[i - 1]);
        // Start positions are taken after the scaling, so they match the screen the game runs on.
        TileStartLeft[i] = m_tiles[i]->x();
        TileStartTop[i] = m_tiles[i]->y();
    }

    // FitFrameToSyllables widens the frame from these sizes rather than from its current ones, so
    // the growth for one word does not carry over to the next.
    BaseFrameHeight = ui->lp->height();
    BaseFrameWidth = ui->lg->width();
    // Placed before the first show, so that the desktop puts the frame there.
    MoveWindowFrame(this, QPoint(10, 10));

    // Made only once TimerOpozniacz exists, since the player keeps that timer for delayed play.
    Player = new TMediaPlayerSki(TimerOpozniacz);
    connect(TimerOpozniacz, &QTimer::timeout, this, &TFOperacje::TimerOpozniaczTimer);
    m_created = true;
}

bool TFOperacje::event(QEvent *event)
{
    const bool done = QMainWindow::event(event);
    // Space or Enter must never press a button the child did not aim at:
    // on activation the focus goes to the board itself.
    if (event->type() == QEvent::WindowActivate || event->type() == QEvent::ActivationChange) {
        if (qobject_cast<QPushButton *>(focusWidget()))
            centralWidget()->setFocus(Qt::ActiveWindowFocusReason);
    }
    // An empty caption is shown empty: the desktop would put the program's
    // name in its place.
    if ((event->type() == QEvent::WindowTitleChange || event->type() == QEvent::Show) && windowTitle().isEmpty()
        && windowHandle())
        windowHandle()->setTitle(QStringLiteral(" "));
    return done;
}

bool TFOperacje::focusNextPrevChild(bool next)
{
    // A focused button that hides or goes grey hands the focus on; the next
    // button in the chain was never chosen, so the board takes it instead.
    QWidget *focused = focusWidget();
    if (focused && focused != centralWidget() && (!focused->isVisibleTo(this) || !focused->isEnabled())) {
        centralWidget()->setFocus(Qt::OtherFocusReason);
        return true;
    }
    return QMainWindow::focusNextPrevChild(next);
}

void TFOperacje::keyPressEvent(QKeyEvent *event)
{
    // Enter presses the focused button, as Space does.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        auto *button = qobject_cast<QPushButton *>(focusWidget());
        // A hidden or greyed button is not pressed; the key then goes on to the base class.
        if (button && button->isVisible() && button->isEnabled()) {
            button->click();
            return;
        }
    }
    QMainWindow::keyPressEvent(event);
}

void TFOperacje::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // FormShow deals the first puzzle on the first show only.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TFOperacje::FormShow()
{
    // Settings are read straight from the settings window's widgets, so FParametry must exist
    // before the first show.
    const auto &settings = *FParametry->ui;
    bool namesOk = true;
    QString badName;
    FParametry->SprawdzPoprawnoscZasobow(namesOk, badName);
    if (!namesOk) {
        platform().messageBox(QStringLiteral("Program kończy pracę."), QStringLiteral("Wyrazogram"),
                              Platform::MbError);
        platform().endProgram(0);
        return;
    }

    ui->ltrim->hide();
    SetCaption(ui->LMS, QStringLiteral(" "));
    Solved = false;
    SplitShown = false;
    MoveWindowFrame(this, QPoint(10, 10));

    UsedPictures.clear();
    Randomize();
    setWindowTitle(QStringLiteral("Liczba obrazkow : ")
                   + QString::number(settings.FileListBox1->count()));
    ChoosePuzzle();
    FitFrameToSyllables(SyllableCount);

    // The next-puzzle button starts disabled, and no other button holds the focus.
    ui->BDalej->setEnabled(true);
    ui->BDalej->setFocus();
    ui->BDalej->setEnabled(false);
    centralWidget()->setFocus();

    // The word is spoken after the delay unless CBNoGlos is checked.
    if (!settings.CBNoGlos->isChecked())
        SpeakWordLater();

    FParametry->ApplyHoverColor(HoverColor);
    FParametry->RBSmallClick(FParametry->ui->RBMedium);
    FParametry->RBDefaultChange(FParametry->ui->RBDefault);

    ui->Image1->setVisible(!settings.CBNoObraz->isChecked());
    ui->BPodpowiedz->setVisible(settings.CBPodpPismo->isChecked());
    ui->BGraj->setVisible(settings.CBPodpGlos->isChecked());
    ui->BSylabizuj->setVisible(settings.CBPodpGlos->isChecked());
    // Skipping is offered only for words with at least as many syllables as EPoziom says. Text
    // there that is not a number reads as 0, which lets every word be skipped.
    ui->BPomin->setVisible(settings.CBPomin->isChecked()
                           && SyllableCount >= settings.EPoziom->text().toInt());

    // Set here and read by OrderCheck for the wrong-order sound.
    WrongSoundPath = joinPath(resourcesFolder(), QStringLiteral("zle.wav"));
}

void TFOperacje::SpeakWordLater()
{
    // The word's recording sits beside its picture under the word's name; no separator is added
    // after PictureFolder.
    const QString path = PictureFolder + Word() + QStringLiteral(".wav");
    if (QFileInfo(path).isFile()) {
        Player->FileName = path;
        Player->Delayed = true;
        Player->Play();
    }
}

void TFOperacje::TimerOpozniaczTimer() { Player->PlayNow(); }

void TFOperacje::ParametryClick()
{
    MoveWindowFrame(FParametry, pos() + QPoint(8, 20));
    FParametry->exec();
}

void TFOperacje::OProgramieClick()
{
    TFOprogramie *about = AboutWindow();
    MoveWindowFrame(about, pos() + QPoint(10, 10));
    about->exec();
}

void TFOperacje::ChoosePuzzle()
{
    // Each catalogue item is a picture's file name, and the drawn index also becomes the list's
    // current item.
    FileListBox *catalogue = FParametry->ui->FileListBox1;
    const int n = catalogue->count();
    int k;
    // Without the no-repeat option, the draw is given the last index. With it, the draw is given
    // the indices in UsedPictures, and a negative result means every picture has been shown, which
    // ends the program.
    if (!FParametry->ui->CBNoRepeat->isChecked()) {
        k = DrawWithRepeats(n, LastPictureIndex);
    } else {
        k = DrawWithoutRepeats(n, UsedPictures);
        if (k < 0) {
            platform().messageBox(
                QStringLiteral("Wszystkie obrazki zostaly wyswietlone. Nastąpi zamknięcie programu.\r\n"
                               "Jeżeli chcesz, żeby program działał w pętli nieskończonej, wyłącz\r\n"
                               "opcję  'Nie powtarzaj obrazków'  w Ustawieniach."),
                QStringLiteral("Wyrazogram"), Platform::MbInformation);
            platform().endProgram(0);
            return;
        }
    }
    if (k < 0) {
        // Nothing to draw from; the settings window has already said so.
        ui->Image1->clear();
        SyllableCount = 0;
        m_currentName.clear();
        return;
    }
    catalogue->setItemIndex(k);
    m_currentName = catalogue->itemText(k);
    LoadPicture(PictureFolder + m_currentName);
    DealWord(m_currentName);
}

QString TFOperacje::CurrentPictureName() const { return m_currentName; }

void TFOperacje::LoadPicture(const QString &path)
{
    // A picture that cannot be read leaves the box empty rather than showing
    // the previous puzzle's picture beside the new word.
    // Decoded for the screen's own pixels, so a scaled screen shows it sharp.
    const qreal ratio = ui->Image1->devicePixelRatioF();
    // The box's size is turned into device pixels: a 200 by 150 box at ratio 1.5 asks for 300 by
    // 225.
    QImage image = LoadPictureForBox(path, ui->Image1->size() * ratio);
    image.setDevicePixelRatio(ratio);
    if (image.isNull())
        ui->Image1->clear();
    else
        ui->Image1->setPixmap(QPixmap::fromImage(image));
}

void TFOperacje::DealWord(const QString &fileName)
{
    QStringList syllables = SplitSyllables(fileName);
    // A name over the limit is refused by the folder check; never deal more
    // syllables than there are tiles.
    if (syllables.size() > MaxSyllables)
        syllables = syllables.mid(0, MaxSyllables);
    TileSet used = 0;
    int count = 0;
    for (const QString &syllable : syllables) {
        const int k = RandomFreeTile(10, used);
        ++count;
        used |= TileSet(1u << k);
        // Syllables keeps the word's order while the tiles are random: a three-syllable word may
        // go to tiles 7, 2 and 9 as entries 1, 2 and 3.
        Syllables[count] = {quint8(k), syllable};
        m_tiles[k]->setVisible(true);
        m_tiles[k]->setCaption(syllable);
    }
    // A dealt tile may start past the right side of a narrow window, so all shown tiles are pulled
    // back in.
    KeepFarTilesOnBoard();
    SyllableCount = qint16(count);
}

int TFOperacje::RandomFreeTile(int max, TileSet used) const
{
    // Bit 0 is added to the blocked set because there is no tile 0. The loop draws again until it
    // gets a number that is not blocked, so at least one of 1 to max must be free for it to end.
    const TileSet blocked = used | 1u;
    int k;
    do {
        k = Random(max + 1);
    } while (blocked & (1u << k));
    return k;
}

TileSet TFOperacje::TilesOfWord() const
{
    // One bit per tile of the current word, bit k for tile k; empty when SyllableCount is 0.
    TileSet set = 0;
    for (int i = 1; i <= SyllableCount; ++i)
        set |= TileSet(1u << Syllables[i].LabelNo);
    return set;
}

TileLabel *TFOperacje::UchwytDoEtyk(int index) const
{
    return index >= 1 && index <= 10 ? m_tiles[index] : nullptr;
}

QLabel *TFOperacje::UchwytDoKreski(int index) const
{
    return index >= 1 && index <= 10 ? m_dashes[index] : nullptr;
}

void TFOperacje::FitFrameToSyllables(int count)
{
    // Up to four syllables keep the base width, and each one beyond adds a tenth of it: a base of
    // 300 with 7 syllables gives 300 + 90 = 390.
    int w = BaseFrameWidth;
    if (count > 4)
        w = BaseFrameWidth + int(BaseFrameWidth * double(count - 4) / 10);
    // A long word's frame grows, but never past the window's right side.
    w = qMin(w, centralWidget()->width() - 10 - ui->ll->x());
    ui->lg->resize(w, ui->lg->height());
    ui->ld->resize(w, ui->ld->height());
    ui->lp->move(ui->ll->x() + w - 1, ui->lp->y());
}

void TFOperacje::KeepTileOnBoard(QLabel *tile, int margin)
{
    // The whole tile on the board: its right edge inside the client area.
    const int rightLimit = centralWidget()->width();
    // A tile at x 750 and 80 wide, on a board 800 wide, overflows by 30; with a margin of 10 it
    // moves to 710. It is never moved past the left edge.
    const int overflow = tile->x() + tile->width() - rightLimit;
    if (overflow > 0)
        tile->move(qMax(0, tile->x() - overflow - margin), tile->y());
}

// Hidden tiles are left alone. Tiles 5 and 10 are drawn back 20 pixels beyond the edge, the rest
// 10.
void TFOperacje::KeepFarTilesOnBoard()
{
    // Any tile can reach past a narrow window, not only the far ones.
    for (int i = 1; i <= 10; ++i)
        if (!m_tiles[i]->isHidden())
            KeepTileOnBoard(m_tiles[i], i == 5 || i == 10 ? 20 : 10);
}

// A missing file plays nothing; an existing one plays at once, not delayed.
void TFOperacje::PlayIfExists(const QString &path)
{
    if (!QFileInfo(path).isFile())
        return;
    Player->FileName = path;
    Player->Delayed = false;
    Player->Play();
}

// --- Tiles ---------------------------------------------------------------

void TFOperacje::Label1MouseDown(TileLabel *tile, QMouseEvent *event)
{
    // The blink ends where the drag begins: the tile moves seen, in its own colour.
    if (TBlinkSylaba->enabled() && tile == UchwytDoEtyk(BlinkTile))
        StopBlink();
    // Screen coordinates are used because the tile moves under the cursor, and its own coordinates
    // would shift with every step.
    DragAnchor = event->globalPosition().toPoint();
    m_pressAt = DragAnchor;
    m_pressMoved = false;
}

void TFOperacje::Label1MouseMove(TileLabel *tile, QMouseEvent *event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    const QPoint p = event->globalPosition().toPoint();
    // A small hand wobbles while it clicks: that is still a click.
    if (!m_pressMoved && (p - m_pressAt).manhattanLength() < QApplication::startDragDistance())
        return;
    m_pressMoved = true;
    // The tile moves by the cursor's travel since the last event, and the anchor then follows the
    // cursor.
    tile->move(tile->x() + p.x() - DragAnchor.x(), tile->y() + p.y() - DragAnchor.y());
    KeepTileReachable(tile);
    DragAnchor = p;
    TileDragged = true;
}

// Example: a grip whose left is 10 and right is 33 inside the tile, on a board 800 wide, lets the
// tile's x run from -10 to 766.
void TFOperacje::KeepTileReachable(TileLabel *tile) const
{
    // A finger's width of the letters themselves stays on the board, so the
    // tile can be seen and taken back: a square around the letters' centre
    // of weight, not an edge of their box, which may hold only a descender's
    // tail or the gap under a short letter.
    constexpr int Grip = 24;
    QRect ink = tile->inkRect();
    QPoint centre = tile->inkCentre();
    // A label with no ink, such as an empty one, falls back to its whole rectangle.
    if (ink.isEmpty()) {
        ink = tile->rect();
        centre = ink.center();
    }
    // Letters smaller than the grip give a grip of their own size, and the grip is then kept
    // inside the ink box.
    QRect grip(0, 0, qMin(Grip, ink.width()), qMin(Grip, ink.height()));
    grip.moveCenter(centre);
    grip.moveLeft(qBound(ink.left(), grip.left(), ink.right() + 1 - grip.width()));
    grip.moveTop(qBound(ink.top(), grip.top(), ink.bottom() + 1 - grip.height()));
    const QRect board = centralWidget()->rect();
    const int x = qBound(-grip.left(), tile->x(), board.width() - 1 - grip.right());
    const int y = qBound(-grip.top(), tile->y(), board.height() - 1 - grip.bottom());
    if (x != tile->x() || y != tile->y())
        tile->move(x, y);
}

void TFOperacje::Label1MouseUp(TileLabel *tile, QMouseEvent *)
{
    AllInFrame = AreAllTilesInFrame();
    // With the grid option, a tile dropped in the frame snaps to the row of ltrim. The beep marks
    // only a snap that moves the tile, and never the drop that puts the last tile in.
    if (FParametry->ui->CBGrid->isChecked() && TileInFrame(tile)) {
        if (!AllInFrame && FParametry->ui->CBBeep->isChecked() && tile->y() != ui->ltrim->y())
            soundEngine().beep();
        tile->move(tile->x(), ui->ltrim->y());
    }
    // With every tile in the frame, OrderCheck decides; otherwise the next-puzzle button is
    // enabled only for a word already solved.
    if (AllInFrame) {
        OrderCheck(tile);
    } else {
        ui->BDalej->setEnabled(false);
        if (Solved)
            ui->BDalej->setEnabled(true);
        TileDragged = false;
    }
    // The marker belongs to the release that ends its own click, no later one.
    ClickMarker = false;
}

void TFOperacje::Label1MouseEnter(TileLabel *tile)
{
    // The whole solved word keeps its colour.
    if (Solved && !SplitShown)
        return;
    SetTextColor(tile, HoverColor);
}

void TFOperacje::Label1MouseLeave(TileLabel *tile)
{
    // Leaving restores the palette's text colour and clears the drag flag.
    SetTextColor(tile, DefaultTextColor());
    TileDragged = false;
}

void TFOperacje::Label1Click(TileLabel *tile)
{
    // While the solved word is shown whole, Label1 holds it, and a click on it replays the word
    // through BGrajClick.
    if (tile == ui->Label1 && Solved && !SplitShown) {
        BGrajClick();
        return;
    }
    if (TileDragged)
        return;
    // Hyphens in a caption are dropped to name the syllable's recording in the Sylaby folder of
    // the current directory.
    const QString syllable = QString(tile->text()).remove(u'-');
    const QString path = joinPath(joinPath(currentDirectory(), QStringLiteral("Sylaby")),
                                  syllable + QStringLiteral(".wav"));
    if (QFileInfo(path).isFile()) {
        Player->FileName = path;
        Player->Delayed = false;
        if (TileInFrame(tile))
            ClickMarker = true;
        Player->Play();
        LastClickedTile = tile;
    } else if (SyllableCount == 1) {
        PlayIfExists(PictureFolder + syllable + QStringLiteral(".wav"));
    }
}

bool TFOperacje::TileInFrame(const QWidget *tile) const
{
    // A tile counts as in the frame when the point 10 pixels right of and below its corner lies
    // between the sides, edges included: with ll at x 50, a tile at x 40 is in.
    const int x = tile->x() + 10, y = tile->y() + 10;
    return ui->ll->x() <= x && x <= ui->lp->x() && ui->lg->y() <= y && y <= ui->ld->y();
}

bool TFOperacje::AreAllTilesInFrame() const
{
    for (int i = 1; i <= SyllableCount; ++i)
        if (!TileInFrame(UchwytDoEtyk(Syllables[i].LabelNo)))
            return false;
    return true;
}

void TFOperacje::AttachTileHandlers()
{
    using namespace std::placeholders;
    for (int i = 1; i <= 10; ++i) {
        TileLabel *tile = m_tiles[i];
        // The drag set, all six handlers. AttachClickHandlers gives only click, enter and leave,
        // so those syllables can be heard but not moved.
        tile->OnMouseDown = std::bind(&TFOperacje::Label1MouseDown, this, _1, _2);
        tile->OnMouseEnter = std::bind(&TFOperacje::Label1MouseEnter, this, _1);
        tile->OnMouseLeave = std::bind(&TFOperacje::Label1MouseLeave, this, _1);
        tile->OnMouseMove = std::bind(&TFOperacje::Label1MouseMove, this, _1, _2);
        tile->OnMouseUp = std::bind(&TFOperacje::Label1MouseUp, this, _1, _2);
        tile->OnClick = std::bind(&TFOperacje::Label1Click, this, _1);
    }
    TileDragged = false;
}

void TFOperacje::DetachTileHandlers()
{
    for (int i = 1; i <= 10; ++i) {
        // No handlers, the plain cursor and the default colour, so no hover colour stays behind.
        m_tiles[i]->clearHandlers();
        m_tiles[i]->setCursor(Qt::ArrowCursor);
        SetTextColor(m_tiles[i], DefaultTextColor());
    }
}

void TFOperacje::AttachClickHandlers()
{
    using namespace std::placeholders;
    for (int i = 1; i <= 10; ++i) {
        TileLabel *tile = m_tiles[i];
        tile->OnClick = std::bind(&TFOperacje::Label1Click, this, _1);
        tile->OnMouseEnter = std::bind(&TFOperacje::Label1MouseEnter, this, _1);
        tile->OnMouseLeave = std::bind(&TFOperacje::Label1MouseLeave, this, _1);
        tile->setCursor(Qt::PointingHandCursor);
    }
    TileDragged = false;
}

// --- The order check and the solved word ----------------------------------

void TFOperacje::OrderCheck(TileLabel *sender)
{
    // The word's tiles are read by taking the leftmost remaining tile until none is left. Tile 7
    // at x 120 holding ab and tile 2 at x 300 holding cd read abcd.
    TileSet set = TilesOfWord();
    QString built;
    SolvedWord.clear();
    while (set) {
        const int i = LeftmostTile(set);
        built += m_tiles[i]->text();
        set &= TileSet(~(1u << i));
    }
    const QString expected = Word();
    // Hyphens in the captions take no part in the comparison with Word().
    built.remove(u'-');

    if (built == expected) {
        // The word's tiles are about to give way to the word: none may blink on.
        StopBlink();
        Solved = true;
        SplitShown = false;
        if (FParametry->ui->CBBeep->isChecked())
            soundEngine().beep();
        SolvedWord = expected;
        // The tiles fold into the word when TimerOrderOk fires, 700 ms later.
        TimerOrderOk->setEnabled(true);
        TileDragged = false;
        // Until the word is put together, the tiles stay where they were read.
        for (int i = 1; i <= 10; ++i) {
            // Only the drag handlers go; a click still plays a syllable until the fold.
            m_tiles[i]->OnMouseDown = nullptr;
            m_tiles[i]->OnMouseMove = nullptr;
            m_tiles[i]->OnMouseUp = nullptr;
        }
        return;
    }
    if (ClickMarker) {
        ClickMarker = false;
        // This release ends a click that has just started the tile's syllable.
        if (sender == LastClickedTile)
            return;
    }
    // The wrong-order sound, and with it the disabled next button, comes only when the sound file
    // exists.
    SoundFile = WrongSoundPath;
    if (QFileInfo(SoundFile).isFile()) {
        PlayIfExists(SoundFile);
        ui->BDalej->setEnabled(false);
    }
    TileDragged = false;
}

int TFOperacje::LeftmostTile(TileSet set) const
{
    // An empty set gives 0. On equal x the lower tile number wins, because only a strictly smaller
    // x replaces the best.
    int best = 0, smallest = 99999999;
    for (int i = 1; i <= 10; ++i) {
        if ((set & (1u << i)) && m_tiles[i]->x() < smallest) {
            best = i;
            smallest = m_tiles[i]->x();
        }
    }
    return best;
}

void TFOperacje::TimerOrderOkTimer()
{
    // Folds the tiles and fits the word in the frame, then stops the timer so that it fires once.
    CollapseToWord(SolvedWord);
    FitWordInFrame();
    TimerOrderOk->setEnabled(false);

    using namespace std::placeholders;
    // CollapseToWord cleared every tile's handlers; Label1 gets the click set back, so the word
    // can be clicked to hear it.
    ui->Label1->OnClick = std::bind(&TFOperacje::Label1Click, this, _1);
    ui->Label1->OnMouseEnter = std::bind(&TFOperacje::Label1MouseEnter, this, _1);
    ui->Label1->OnMouseLeave = std::bind(&TFOperacje::Label1MouseLeave, this, _1);
    ui->Label1->setCursor(Qt::PointingHandCursor);

    ui->BDalej->setEnabled(true);
    ui->BPomin->hide();
    ui->BTipForNextLabel->hide();
    ui->BGraj->show();
    ui->BSylabizuj->show();
}

void TFOperacje::CollapseToWord(const QString &word)
{
    StopBlink();
    // The word takes the leftmost tile's x on the row of ltrim; with no tiles, it keeps its own x.
    const int first = LeftmostTile(TilesOfWord());
    if (first > 0)
        ui->Label1->move(m_tiles[first]->x(), ui->ltrim->y());
    else
        ui->Label1->move(ui->Label1->x(), ui->ltrim->y());
    ui->Label1->setCaption(word);
    for (int i = 1; i <= SyllableCount; ++i)
        m_tiles[Syllables[i].LabelNo]->hide();
    // A word closer than 10 pixels to the left side is pushed 10 pixels to the right.
    if (ui->Label1->x() < ui->ll->x() + 10)
        MoveBy(ui->Label1, 10);
    ui->Label1->show();
    DetachTileHandlers();
    // The reward plays unless RBNoAward is checked, and only if its file exists.
    if (!FParametry->ui->RBNoAward->isChecked())
        PlayIfExists(RewardSoundPath);
}

void TFOperacje::FitWordInFrame()
{
    // Finds the right end of all shown tiles. If it passes the right side, every shown tile and
    // every dash moves left by the excess plus 10. If that takes Label1 past the left side, all of
    // them move back right to end 10 pixels inside it.
    int right = -9999;
    for (int i = 1; i <= 10; ++i)
        if (!m_tiles[i]->isHidden())
            right = qMax(right, m_tiles[i]->x() + m_tiles[i]->width());
    const int over = right - ui->lp->x();
    if (over > 0) {
        const auto shift = [this](int dx) {
            for (int i = 1; i <= 10; ++i) {
                if (!m_tiles[i]->isHidden())
                    MoveBy(m_tiles[i], dx);
                MoveBy(m_dashes[i], dx);
            }
        };
        shift(-(over + 10));
        if (ui->Label1->x() < ui->ll->x())
            shift(ui->ll->x() - ui->Label1->x() + 10);
    }
    // The split button is offered only for a word of more than one syllable.
    if (SyllableCount > 1)
        PlaceSplitButton();
}

void TFOperacje::FitWholeWord()
{
    // The same for the whole word alone: Label1 past the right side moves left by the excess plus
    // 10.
    const int over = ui->Label1->x() + ui->Label1->width() - ui->lp->x();
    if (over > 0)
        MoveBy(ui->Label1, -(over + 10));
    if (SyllableCount > 1)
        PlaceSplitButton();
}

void TFOperacje::PlaceSplitButton()
{
    QPushButton *button = ui->BSplitter;
    button->move(button->x(), ui->ld->y() - button->height() - 4);
    // Label1 is measured with the whole word and then given its caption back, so the button
    // centres on the whole word even while syllables are shown: x 100, width 200 and a button 80
    // wide give 160.
    const QString saved = ui->Label1->text();
    ui->Label1->setCaption(SolvedWord);
    button->move(int((2.0 * ui->Label1->x() + ui->Label1->width()) / 2 - button->width() / 2.0),
                 button->y());
    ui->Label1->setCaption(saved);
    button->show();
}

void TFOperacje::BSplitterClick()
{
    // Back to the whole word: tiles 2 onward and their dashes are hidden, while tile 1, which is
    // Label1, takes the word again.
    if (SplitShown) {
        SplitShown = false;
        RestoreLetterSize();
        ui->Label1->setCaption(Word());
        for (int i = 2; i <= SyllableCount; ++i) {
            m_tiles[i]->hide();
            m_dashes[i]->hide();
        }
        return;
    }
    SplitShown = true;
    DetachTileHandlers();
    RestoreLetterSize();
    // The split lays the syllables on tiles 1 to SyllableCount in reading order, with tile 1 being
    // Label1, whatever tiles they were dealt to.
    LayOutSplit();
    // A long word split on a narrow board would run past the window's right
    // edge: its letters shrink, all alike, until it fits, as the whole word does.
    const int room = centralWidget()->width() - 10 - (ui->ll->x() + 10);
    // At most 8 passes. Each scales by room over width, capped at 0.97: a room of 600 and a width
    // of 750 give 0.8.
    for (int attempt = 0; attempt < 8 && SplitWidth() > room; ++attempt) {
        ShrinkSplitLetters(qMin(0.97, double(room) / SplitWidth()));
        LayOutSplit();
    }
    AttachClickHandlers();
    FitWordInFrame();
}

void TFOperacje::LayOutSplit()
{
    // The gap between syllables is one dash plus SpacingFactor spaces, LMS holding one space: a
    // dash of 10, a space of 4 and the medium size of 5 give 30.
    const int gap = ui->LKreska01->width() + SpacingFactor() * ui->LMS->width();
    for (int i = 1; i <= SyllableCount; ++i) {
        m_tiles[i]->setCaption(Syllables[i].Content);
        if (i >= 2) {
            const TileLabel *previous = m_tiles[i - 1];
            m_tiles[i]->move(previous->x() + previous->width() + gap, ui->Label1->y());
            // Each dash stands one space after the previous syllable, inside the gap.
            m_dashes[i]->move(previous->x() + previous->width() + ui->LMS->width(), ui->Label1->y());
            m_dashes[i]->show();
        }
        m_tiles[i]->show();
    }
}

int TFOperacje::SplitWidth() const
{
    // Measured from the first syllable's left to the last one's right; SyllableCount must be from
    // 1 to 10.
    return m_tiles[SyllableCount]->x() + m_tiles[SyllableCount]->width() - m_tiles[1]->x();
}

void TFOperacje::ShrinkSplitLetters(double factor)
{
    // The fonts are saved at the first shrink only, and the scale multiplies up, so every pass
    // scales the saved fonts rather than fonts already shrunk.
    if (m_letterScale == 1.0) {
        m_tileFont = m_tiles[1]->font();
        m_dashFont = m_dashes[1]->font();
    }
    m_letterScale *= factor;
    const auto scaled = [this](QFont font) {
        // A font set in pixels has no point size. Point sizes stop at 6, pixel sizes at 8.
        if (font.pointSizeF() > 0)
            font.setPointSizeF(qMax(6.0, font.pointSizeF() * m_letterScale));
        else
            font.setPixelSize(qMax(8, int(font.pixelSize() * m_letterScale)));
        return font;
    };
    for (int i = 1; i <= 10; ++i) {
        m_tiles[i]->setFont(scaled(m_tileFont));
        m_tiles[i]->adjustSize();
        m_dashes[i]->setFont(scaled(m_dashFont));
        m_dashes[i]->adjustSize();
    }
}

void TFOperacje::RestoreLetterSize()
{
    if (m_letterScale == 1.0)
        return;
    m_letterScale = 1.0;
    for (int i = 1; i <= 10; ++i) {
        m_tiles[i]->setFont(m_tileFont);
        m_tiles[i]->adjustSize();
        m_dashes[i]->setFont(m_dashFont);
        m_dashes[i]->adjustSize();
    }
}

qint16 TFOperacje::SpacingFactor() const
{
    // With no size option checked the factor is 0, so syllables stand one dash's width apart.
    if (FParametry->ui->RBSmall->isChecked())
        return 4;
    if (FParametry->ui->RBMedium->isChecked())
        return 5;
    if (FParametry->ui->RBBig->isChecked())
        return 7;
    return 0;
}
