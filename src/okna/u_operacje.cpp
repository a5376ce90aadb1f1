#include "u_operacje.h"
#include "ui_operacje.h"

#include "application.h"
#include "boardlayout.h"
#include "filelistbox.h"
#include "flagtimer.h"
#include "outlinemark.h"
#include "packlayout.h"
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
#include <QMenuBar>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <QLocale>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QWindow>

std::array<TLabel_and_Content, 11> &Syllables = GameBoard().syllables;
QSet<int> UsedPictures;
int LastPictureIndex = -1;
QString PictureFolder;
PackLayout GameLayout() { return PackLayout(currentDirectory(), PictureFolder); }
std::array<int, 11> &TileStartLeft = GameBoard().startLeft;
std::array<int, 11> &TileStartTop = GameBoard().startTop;
TMediaPlayerSki *Player = nullptr;
bool TileDragged = false;
bool AllInFrame = false;
QString &SolvedWord = GameBoard().solvedWord;
bool ClickMarker = false;
TileLabel *LastClickedTile = nullptr;
QString SoundFile;

void ResetProgramState()
{
    GameBoard() = Board();
    UsedPictures.clear();
    LastPictureIndex = -1;
    PictureFolder.clear();
    TileDragged = false;
    AllInFrame = false;
    ClickMarker = false;
    LastClickedTile = nullptr;
    SoundFile.clear();
    BlinkTile = 0;
    BlinkCountdown = 0;
    FolderChanged = false;
    PictureCount = 0;
    FolderValid = true;
    BadPictureName.clear();
    StartupPictureCount = 0;
}

namespace {

QColor DefaultTextColor() { return QApplication::palette().color(QPalette::WindowText); }

} // namespace

TFOperacje *FOperacje = nullptr;

TFOperacje::TFOperacje(QWidget *parent)
    : QMainWindow(parent), ui(new Ui::TFOperacje), SyllableCount(GameBoard().syllableCount),
      BaseFrameHeight(GameBoard().baseFrameHeight), BaseFrameWidth(GameBoard().baseFrameWidth),
      Solved(GameBoard().solved), SplitShown(GameBoard().splitShown), m_board(GameBoard())
{
    ui->setupUi(this);
    // The form compiler drops a caption of spaces; this one keeps the two
    // menu items apart.
    ui->MenuItem6->setText(QString(23, u' '));
    m_captionStrip = new QLabel(menuBar());
    m_captionStrip->setObjectName(QStringLiteral("LTytul"));
    m_captionStrip->setTextFormat(Qt::PlainText);
    m_captionStrip->setAlignment(Qt::AlignCenter);
    m_captionStrip->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_captionStrip->hide();
    m_tiles = {nullptr,     ui->Label1, ui->Label2, ui->Label3, ui->Label4, ui->Label5,
               ui->Label6,  ui->Label7, ui->Label8, ui->Label9, ui->Label10};
    m_dashes = {nullptr,        ui->LKreska01, ui->LKreska02, ui->LKreska03,
                ui->LKreska04,  ui->LKreska05, ui->LKreska06, ui->LKreska07,
                ui->LKreska08,  ui->LKreska09, ui->LKreska10};
    // The board takes the focus, so that no button holds it; a button takes
    // it only from Tab, so that after a click the keys play on the board
    // and never press the button again.
    centralWidget()->setFocusPolicy(Qt::StrongFocus);
    for (QPushButton *button : centralWidget()->findChildren<QPushButton *>())
        button->setFocusPolicy(Qt::TabFocus);
    m_focusMark = new FocusMark(centralWidget());
    // The frame lies under the letters (and gives way to them, see
    // CutLinesUnderLetters).
    for (QWidget *line : {ui->lg, ui->ld, ui->ll, ui->lp})
        line->stackUnder(ui->Label1);
    // Labels take the size of their captions from the start.
    for (QLabel *label : centralWidget()->findChildren<QLabel *>())
        if (label != ui->Image1)
            label->adjustSize();
    LoadBoardFromForm();

    AttachTileHandlers();

    TimerOpozniacz = new FlagTimer(this);
    TimerOpozniacz->setInterval(750);
    TimerOrderOk = new FlagTimer(this);
    TimerOrderOk->setInterval(700);
    TBlinkSylaba = new FlagTimer(this);
    TBlinkSylaba->setInterval(150);
    KeyGuard = new QTimer(this);
    KeyGuard->setSingleShot(true);
    KeyGuard->setInterval(1000);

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
    if (m_board.metrics == this)
        m_board.metrics = nullptr;
    delete ui;
}

void TFOperacje::LoadBoardFromForm()
{
    Board &b = m_board;
    b.metrics = this;
    const auto load = [this](QLabel *label, Board::Piece &piece) {
        piece.pos = ToDesign(label->pos());
        piece.size = ToDesign(label->size());
        piece.caption = label->text();
        piece.shown = !label->isHidden();
    };
    for (int i = 1; i <= 10; ++i) {
        load(m_tiles[i], b.tiles[i]);
        load(m_dashes[i], b.dashes[i]);
    }
    b.lg = ToDesign(ui->lg->geometry());
    b.ld = ToDesign(ui->ld->geometry());
    b.ll = ToDesign(ui->ll->geometry());
    b.lp = ToDesign(ui->lp->geometry());
    b.snapTop = ToDesign(ui->ltrim->pos()).y();
    b.spaceWidth = ToDesign(ui->LMS->size()).width();
    b.splitButton.pos = ToDesign(ui->BSplitter->pos());
    b.splitButton.size = ToDesign(ui->BSplitter->size());
    b.splitButton.shown = !ui->BSplitter->isHidden();
    b.area = ToDesign(centralWidget()->size());
}

QPoint TFOperacje::ToDevice(QPoint design) const
{
    return m_offset + QPoint(qRound(design.x() * m_scale), qRound(design.y() * m_scale));
}

QRect TFOperacje::ToDevice(const QRect &design) const
{
    return QRect(ToDevice(design.topLeft()),
                 QSize(qRound(design.width() * m_scale), qRound(design.height() * m_scale)));
}

QPoint TFOperacje::ToDesign(QPoint device) const
{
    const QPoint p = device - m_offset;
    return QPoint(qRound(p.x() / m_scale), qRound(p.y() / m_scale));
}

QSize TFOperacje::ToDesign(QSize device) const
{
    return QSize(qRound(device.width() / m_scale), qRound(device.height() / m_scale));
}

QRect TFOperacje::ToDesign(const QRect &device) const
{
    return QRect(ToDesign(device.topLeft()), ToDesign(device.size()));
}

Board &TFOperacje::board()
{
    // Up to the window's right and bottom edges, wherever the board stands in it.
    const QPoint corner = ToDesign(QPoint(centralWidget()->width(), centralWidget()->height()));
    m_board.area = QSize(corner.x(), corner.y());
    return m_board;
}

QSize TFOperacje::captionSize(int index, bool dash, const QString &caption)
{
    // Measured on the widget itself: its face, margins and alignment count.
    QLabel *label = dash ? m_dashes[index] : m_tiles[index];
    SetCaption(label, Written(caption));
    return ToDesign(label->size());
}

QRect TFOperacje::inkRect(int index) { return ToDesign(m_tiles[index]->inkRect()); }

QPoint TFOperacje::inkCentre(int index) { return ToDesign(m_tiles[index]->inkCentre()); }

int TFOperacje::TileNumber(const QWidget *tile) const
{
    for (int i = 1; i <= 10; ++i)
        if (m_tiles[i] == tile)
            return i;
    return 0;
}

void TFOperacje::ShowBoard()
{
    const auto place = [this](QWidget *widget, const Board::Piece &piece) {
        const QPoint at = ToDevice(piece.pos);
        if (widget->pos() != at)
            widget->move(at);
        if (widget->isHidden() == piece.shown)
            widget->setVisible(piece.shown);
    };
    for (int i = 1; i <= 10; ++i) {
        const QString caption = Written(m_board.tiles[i].caption);
        if (m_tiles[i]->text() != caption)
            SetCaption(m_tiles[i], caption);
        place(m_tiles[i], m_board.tiles[i]);
        place(m_dashes[i], m_board.dashes[i]);
    }
    ui->lg->setGeometry(ToDevice(m_board.lg));
    ui->ld->setGeometry(ToDevice(m_board.ld));
    ui->ll->setGeometry(ToDevice(m_board.ll));
    ui->lp->setGeometry(ToDevice(m_board.lp));
    ui->ltrim->move(ui->ltrim->x(), ToDevice(QPoint(0, m_board.snapTop)).y());
    place(ui->BSplitter, m_board.splitButton);
    CutLinesUnderLetters();
    // The outline keeps a clear gap from the letters, wider on a larger board.
    const int gap = std::max(8, qRound(8 * m_scale));
    for (int i = 1; i <= 10; ++i)
        m_tiles[i]->setSelected(i == m_selected && !Solved && m_board.tiles[i].shown, gap);
}

void TFOperacje::CutLinesUnderLetters()
{
    // The lines lie under the letters: where a tile or a dash stands over
    // one, it gives way, so that no line runs through a letter.
    const int margin = std::max(2, qRound(3 * m_scale));
    const QList<QWidget *> lines{ui->lg, ui->ld, ui->ll, ui->lp};
    const auto nearLine = [&](const QWidget *label) {
        const QRect box = label->geometry().adjusted(-margin, -margin, margin, margin);
        return std::any_of(lines.begin(), lines.end(), [&](const QWidget *l) { return box.intersects(l->geometry()); });
    };
    QList<QRect> letters;
    for (int i = 1; i <= 10; ++i) {
        if (m_board.tiles[i].shown && nearLine(m_tiles[i]))
            letters << m_tiles[i]->inkRect().translated(m_tiles[i]->pos());
        if (m_board.dashes[i].shown && nearLine(m_dashes[i]))
            letters << InkRect(m_dashes[i]).translated(m_dashes[i]->pos());
    }
    for (QWidget *line : lines) {
        QRegion kept(line->rect());
        for (const QRect &ink : letters) {
            const QRect over = ink.adjusted(-margin, -margin, margin, margin);
            if (over.intersects(line->geometry()))
                kept -= over.translated(-line->pos());
        }
        if (kept == QRegion(line->rect()))
            line->clearMask();
        else  // an empty mask would show the whole line
            line->setMask(kept.isEmpty() ? QRegion(-1, -1, 1, 1) : kept);
    }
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

    Board &b = m_board;
    BoardGeometry g;
    g.window = size();
    g.lg = b.lg;
    g.ld = b.ld;
    g.ll = b.ll;
    g.lp = b.lp;
    QPushButton *const buttons[] = {ui->BDalej, ui->BTipForNextLabel, ui->BPomin, ui->BGraj,
                                    ui->BSylabizuj, ui->BPodpowiedz, ui->BMieszaj};
    for (size_t i = 0; i < g.buttons.size(); ++i)
        g.buttons[i] = buttons[i]->pos();
    for (int i = 1; i <= 10; ++i)
        g.tiles[i - 1] = b.tiles[i].pos;

    QScreen *screen = QGuiApplication::primaryScreen();
    ScaleForScreen(g, screen ? screen->geometry().size() : g.window);

    resize(g.window);
    b.lg = g.lg;
    b.ld = g.ld;
    b.ll = g.ll;
    b.lp = g.lp;
    for (size_t i = 0; i < g.buttons.size(); ++i)
        buttons[i]->move(g.buttons[i]);
    for (int i = 1; i <= 10; ++i) {
        b.tiles[i].pos = g.tiles[i - 1];
        TileStartLeft[i] = b.tiles[i].pos.x();
        TileStartTop[i] = b.tiles[i].pos.y();
    }

    BaseFrameHeight = b.lp.height();
    BaseFrameWidth = b.lg.width();
    ShowBoard();
    m_designSize = size();
    for (QWidget *w : centralWidget()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        const bool tileOrDash = std::find(m_tiles.begin(), m_tiles.end(), w) != m_tiles.end()
            || std::find(m_dashes.begin(), m_dashes.end(), w) != m_dashes.end();
        if (!tileOrDash)
            m_designed.append({w, w->geometry(), w->font()});
    }
    const double scale = FittingScale();
    SizeWindowToBoard(scale);
    ApplyScale(scale);
    // Smaller than this the letters would be too small to read.
    setMinimumSize(WindowAtScale(std::min(SmallestScale, scale)));
    // Placed before the first show, so that the desktop puts the frame there.
    MoveWindowFrame(this, QPoint(10, 10));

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
    if (event->type() == QEvent::WindowTitleChange || event->type() == QEvent::WindowStateChange)
        ShowCaptionStrip();
    return done;
}

bool TFOperacje::focusNextPrevChild(bool next)
{
    // A focused button that hides or goes grey hands the focus on; the next
    // button in the chain was never chosen, so the board takes it instead.
    QWidget *focused = focusWidget();
    if (focused && focused != centralWidget() && (!focused->isVisibleTo(this) || !focused->isEnabled())) {
        // A hint that hides after use: the key that pressed it may come
        // again at once, still meant for it.
        if (focused->hasFocus() && (focused == ui->BGraj || focused == ui->BSylabizuj))
            KeyGuard->start();
        centralWidget()->setFocus(Qt::OtherFocusReason);
        return true;
    }
    const QList<QWidget *> chain = TabChain();
    const int at = chain.indexOf(focused);
    if (at < 0)
        return QMainWindow::focusNextPrevChild(next);
    const int n = int(chain.size());
    chain[(at + (next ? 1 : n - 1)) % n]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

QList<QWidget *> TFOperacje::TabChain() const
{
    QList<QWidget *> buttons;
    for (QPushButton *b : centralWidget()->findChildren<QPushButton *>(Qt::FindDirectChildrenOnly))
        if (b->isVisibleTo(this) && b->isEnabled() && (b->focusPolicy() & Qt::TabFocus))
            buttons << b;
    // Rows from the top: two buttons share a row when their middles lie
    // within half the shorter one's height of each other.
    std::sort(buttons.begin(), buttons.end(), [](const QWidget *a, const QWidget *b) {
        return std::make_pair(a->geometry().center().y(), a->x()) < std::make_pair(b->geometry().center().y(), b->x());
    });
    QList<QWidget *> chain{centralWidget()};
    for (qsizetype first = 0; first < buttons.size();) {
        const QWidget *head = buttons[first];
        qsizetype end = first + 1;
        while (end < buttons.size()
               && buttons[end]->geometry().center().y() - head->geometry().center().y()
                   <= std::min(head->height(), buttons[end]->height()) / 2)
            ++end;
        QList<QWidget *> row = buttons.mid(first, end - first);
        std::stable_sort(row.begin(), row.end(), [](const QWidget *a, const QWidget *b) { return a->x() < b->x(); });
        chain << row;
        first = end;
    }
    return chain;
}

void TFOperacje::SelectTile(int tile, bool speak)
{
    m_selected = tile;
    ShowBoard();
    if (speak && tile) {
        TileDragged = false;
        Label1Click(m_tiles[tile]);
    }
}

bool TFOperacje::BoardKey(QKeyEvent *event)
{
    const int key = event->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space;
    if (enter && KeyGuard->isActive())
        return true;
    // Arrows are aimed at the board: what comes after them is meant for it.
    if (key == Qt::Key_Left || key == Qt::Key_Right)
        KeyGuard->stop();
    if (Solved) {
        // The word is whole: Enter goes on, as the next-puzzle button does.
        if (enter && ui->BDalej->isVisible() && ui->BDalej->isEnabled()) {
            ui->BDalej->click();
            return true;
        }
        return enter || key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Backspace;
    }
    const QList<int> outside = m_board.tilesOutsideFrame();
    const int at = outside.indexOf(m_selected);
    if (key == Qt::Key_Left || key == Qt::Key_Right) {
        if (!outside.isEmpty()) {
            const int step = key == Qt::Key_Right ? 1 : -1;
            const int next = at < 0 ? (step > 0 ? 0 : int(outside.size()) - 1)
                                    : (at + step + int(outside.size())) % int(outside.size());
            SelectTile(outside[next], true);
        }
        return true;
    }
    if (enter) {
        if (at < 0) {
            if (!outside.isEmpty())
                SelectTile(outside.first(), true);
            return true;
        }
        // Where a drag would have left it, and then the drop's own course.
        if (TBlinkSylaba->enabled() && m_tiles[m_selected] == UchwytDoEtyk(BlinkTile))
            StopBlink();
        TileLabel *tile = m_tiles[m_selected];
        board().placeInFrame(m_selected);
        const QList<int> left = m_board.tilesOutsideFrame();
        m_selected = left.isEmpty() ? 0 : left.first();
        ShowBoard();
        TileDropped(tile, true);
        return true;
    }
    if (key == Qt::Key_Backspace) {
        const int last = m_board.rightmostInFrame();
        if (last) {
            board().sendHome(last);
            m_selected = last;
            ShowBoard();
            TileDropped(m_tiles[last], false);
        }
        return true;
    }
    return false;
}

double TFOperacje::FittingScale() const
{
    const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen || m_designSize.isEmpty())
        return 1.0;
    QSize room = screen->geometry().size();
    if (!isFullScreen()) {
        room = screen->availableGeometry().size();
        // Before the desktop frames the window its frame is unknown: a title
        // bar and borders of the usual size are left for it.
        const QSize frame = isVisible() && frameGeometry().size() != size() ? frameGeometry().size() - size()
                                                                          : QSize(10, 34);
        // And the gap the window keeps from the screen's corner.
        room -= frame + QSize(10, 10);
    }
    // The menu keeps its height; the board below it shrinks.
    const int menu = menuBar() ? menuBar()->sizeHint().height() : 0;
    const double byWidth = double(room.width()) / m_designSize.width();
    const double byHeight = double(room.height() - menu) / (m_designSize.height() - menu);
    // In a window the board never grows past its layout; the full screen it fills.
    return std::clamp(std::min(byWidth, byHeight), 0.4, isFullScreen() ? 4.0 : 1.0);
}

void TFOperacje::ApplyScale(double scale)
{
    // In a window wider than the board, the board stands in the middle of the room left and right.
    const QPoint offset(std::max(0, (width() - qRound(m_designSize.width() * scale)) / 2), 0);
    if (m_designed.isEmpty() || (qFuzzyCompare(scale, m_scale) && offset == m_offset))
        return;
    const double ratio = scale / m_scale;
    m_scale = scale;
    m_offset = offset;
    m_scaling = true;
    const auto scaledFont = [](QFont font, double by) {
        if (font.pointSizeF() > 0)
            font.setPointSizeF(font.pointSizeF() * by);
        else if (font.pixelSize() > 0)
            font.setPixelSize(std::max(1, int(std::lround(font.pixelSize() * by))));
        return font;
    };
    for (const Designed &d : std::as_const(m_designed)) {
        d.widget->setFont(scaledFont(d.font, scale));
        d.widget->setGeometry(ToDevice(d.geometry));
    }
    // The letters of the tiles follow the chosen size, scaled; a split
    // view's shrinking keeps its own share.
    for (int i = 1; i <= 10; ++i) {
        m_tiles[i]->setFont(scaledFont(m_tiles[i]->font(), ratio));
        m_dashes[i]->setFont(scaledFont(m_dashes[i]->font(), ratio));
    }
    if (m_letterScale != 1.0) {
        m_tileFont = scaledFont(m_tileFont, ratio);
        m_dashFont = scaledFont(m_dashFont, ratio);
    }
    m_board.remeasure();
    // A tile left in room the full screen had, past the window's edge now,
    // comes back within reach.
    Board &b = board();
    for (int i = 1; i <= 10; ++i)
        if (b.tiles[i].shown && !b.tileInFrame(i))
            b.keepTileReachable(i);
    ShowBoard();
    if (!m_currentName.isEmpty())
        LoadPicture(PictureFolder + m_currentName);
    m_scaling = false;
}

double TFOperacje::ScaleInWindow() const
{
    if (m_designSize.isEmpty())
        return m_scale;
    const int menu = menuBar() ? menuBar()->sizeHint().height() : 0;
    const double byWidth = double(width()) / m_designSize.width();
    const double byHeight = double(height() - menu) / (m_designSize.height() - menu);
    return std::clamp(std::min(byWidth, byHeight), std::min(SmallestScale, m_ownScale), 4.0);
}

QSize TFOperacje::WindowAtScale(double scale) const
{
    const int menu = menuBar() ? menuBar()->sizeHint().height() : 0;
    return QSize(qRound(m_designSize.width() * scale), qRound((m_designSize.height() - menu) * scale) + menu);
}

void TFOperacje::SizeWindowToBoard(double scale)
{
    const bool scaling = std::exchange(m_scaling, true);
    resize(WindowAtScale(scale));
    m_scaling = scaling;
    m_ownSize = size();
    m_ownScale = scale;
}

void TFOperacje::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    // Full screen on or off, maximised, sized by hand: the board laid out
    // again to fill the window, which keeps the size it was given. The size
    // the game chose keeps the scale it was chosen for.
    if (!m_scaling && m_created && (isFullScreen() || event->oldSize().isValid()))
        ApplyScale(!isFullScreen() && size() == m_ownSize ? m_ownScale : ScaleInWindow());
    ShowCaptionStrip();
}

void TFOperacje::ShowCaptionStrip()
{
    const QString caption = windowTitle().trimmed();
    QMenuBar *menu = menuBar();
    if (!m_captionStrip || !isFullScreen() || caption.isEmpty()) {
        if (m_captionStrip)
            m_captionStrip->hide();
        return;
    }
    // In the game's letters, as large as the row allows, right of the menu's items.
    QFont font(m_tiles[1]->font().family());
    font.setWeight(m_tiles[1]->font().weight());
    for (int pixels = menu->height(); pixels >= 8; --pixels) {
        font.setPixelSize(pixels);
        if (QFontMetrics(font).height() <= menu->height())
            break;
    }
    m_captionStrip->setFont(font);
    m_captionStrip->setText(caption);
    int start = 0;
    for (QAction *item : menu->actions())
        start = std::max(start, menu->actionGeometry(item).right() + 1);
    const int gap = menu->height();
    m_captionStrip->setGeometry(start + gap, 0, std::max(0, menu->width() - start - 2 * gap), menu->height());
    m_captionStrip->show();
    m_captionStrip->raise();
}

void TFOperacje::EnterFullScreen()
{
    if (!isFullScreen())
        m_maximizedBeforeFullScreen = isMaximized();
    showFullScreen();
}

void TFOperacje::LeaveFullScreen()
{
    // Back to the window it was: maximised, if it was.
    if (m_maximizedBeforeFullScreen && isVisible())
        showMaximized();
    else
        showNormal();
}

void TFOperacje::ToggleFullScreen()
{
    if (isFullScreen())
        LeaveFullScreen();
    else
        EnterFullScreen();
    // The settings window's box says what the window is.
    if (FParametry) {
        QSignalBlocker quiet(FParametry->ui->CBPelnyEkran);
        FParametry->ui->CBPelnyEkran->setChecked(isFullScreen());
        FParametry->NoteFullScreen(isFullScreen());
    }
}

void TFOperacje::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F11) {
        ToggleFullScreen();
        return;
    }
    // A child presses Escape by accident: it never leaves the full screen.
    if (event->key() == Qt::Key_Escape)
        return;
    if (focusWidget() == centralWidget() && BoardKey(event))
        return;
    // Enter presses the focused button, as Space does.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        auto *button = qobject_cast<QPushButton *>(focusWidget());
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
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TFOperacje::FormShow()
{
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
    FParametry->ReportIgnoredSettings();

    ui->ltrim->hide();
    SetCaption(ui->LMS, QStringLiteral(" "));
    m_board.spaceWidth = ToDesign(ui->LMS->size()).width();
    Solved = false;
    SplitShown = false;
    MoveWindowFrame(this, QPoint(10, 10));

    UsedPictures.clear();
    Randomize();
    setWindowTitle(QStringLiteral("Liczba obrazkow : ") + QString::number(FParametry->PicturesInPlay().size()));
    ChoosePuzzle();
    FitFrameToSyllables(SyllableCount);

    // The next-puzzle button starts disabled, and no other button holds the focus.
    ui->BDalej->setEnabled(true);
    ui->BDalej->setFocus();
    ui->BDalej->setEnabled(false);
    centralWidget()->setFocus();

    if (!settings.CBNoGlos->isChecked())
        SpeakWordLater();

    FParametry->ApplyHoverColor(HoverColor);
    // The letters as the settings have them: the defaults, or what was kept.
    FParametry->RBSmallClick(FParametry->CheckedSize());
    FParametry->RBDefaultChange(FParametry->ui->RBDefault);
    if (settings.CBWielkie->isChecked())
        ChangeLetterCase(true);

    ui->Image1->setVisible(!settings.CBNoObraz->isChecked());
    ui->BPodpowiedz->setVisible(settings.CBPodpPismo->isChecked());
    ui->BGraj->setVisible(settings.CBPodpGlos->isChecked());
    ui->BSylabizuj->setVisible(settings.CBPodpGlos->isChecked());
    ui->BPomin->setVisible(settings.CBPomin->isChecked()
                           && SyllableCount >= settings.EPoziom->text().toInt());

    WrongSoundPath = GameLayout().wrong();
}

void TFOperacje::SpeakWordLater()
{
    const QString path = GameLayout().word(Word());
    if (QFileInfo(path).isFile()) {
        Player->FileName = path;
        Player->Delayed = true;
        Player->Play();
    }
}

void TFOperacje::TimerOpozniaczTimer() { Player->PlayNow(); }

void TFOperacje::ParametryClick()
{
    FParametry->PlaceOnScreen(pos() + QPoint(8, 20));
    FParametry->exec();
}

void TFOperacje::OProgramieClick()
{
    TFOprogramie *about = AboutWindow();
    about->PlaceOnScreen(pos() + QPoint(10, 10));
    about->exec();
}

void TFOperacje::ChoosePuzzle()
{
    FileListBox *catalogue = FParametry->ui->FileListBox1;
    // Words added or shown again while the game runs join at a new round;
    // with repeats allowed every picture starts one.
    if (!FParametry->ui->CBNoRepeat->isChecked() && catalogue->changedOnDisk())
        RereadCatalogue();
    QVector<int> inPlay = PicturesStillThere();
    int k;
    bool newRound = false;
    const int lastShown = LastPictureIndex;
    for (;;) {
        if (!FParametry->ui->CBNoRepeat->isChecked()) {
            k = DrawWithRepeats(inPlay, LastPictureIndex);
        } else if (newRound) {
            // A picture passed over at the seam: drawn again as a new round's
            // first, never the one just shown.
            k = DrawNewRound(inPlay, UsedPictures, catalogue->items().indexOf(m_currentName));
        } else {
            k = DrawWithoutRepeats(inPlay, UsedPictures);
            if (k < 0 && FParametry->ui->RBOdNowa->isChecked() && !inPlay.isEmpty()) {
                if (catalogue->changedOnDisk()) {
                    RereadCatalogue();
                    inPlay = PicturesStillThere();
                }
                // A child cannot read a box: the round goes round with the reward
                // heard once more, straight into the first picture of the next.
                k = DrawNewRound(inPlay, UsedPictures, catalogue->items().indexOf(m_currentName));
                if (!FParametry->ui->RBNoAward->isChecked())
                    PlayIfExists(RewardSoundPath);
                newRound = true;
            } else if (k < 0 && !FParametry->ui->RBOdNowa->isChecked()) {
                platform().messageBox(
                    QStringLiteral("Wszystkie obrazki zostaly wyswietlone. Nastąpi zamknięcie programu.\r\n"
                                   "Jeżeli chcesz, żeby program działał w pętli nieskończonej, wyłącz\r\n"
                                   "opcję  'Nie powtarzaj obrazków'  w Ustawieniach."),
                    QStringLiteral("Wyrazogram"), Platform::MbInformation);
                platform().endProgram(0);
                return;
            }
        }
        if (k < 0)
            break;
        // A picture removed or hidden meanwhile (the workshop, a file manager)
        // is passed over as if it had been shown.
        const QString name = catalogue->itemText(k);
        if (QFileInfo(PictureFolder + name).isFile() && PictureNameMessage(name).isEmpty())
            break;
        m_gonePictures.insert(name);
        inPlay.removeAll(k);
        if (!FParametry->ui->CBNoRepeat->isChecked())
            LastPictureIndex = lastShown;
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

QVector<int> TFOperacje::PicturesStillThere() const
{
    QVector<int> inPlay = FParametry->PicturesInPlay();
    if (!m_gonePictures.isEmpty()) {
        const QStringList names = FParametry->ui->FileListBox1->items();
        inPlay.erase(std::remove_if(inPlay.begin(), inPlay.end(),
                                    [&](int k) { return m_gonePictures.contains(names.value(k)); }),
                     inPlay.end());
    }
    return inPlay;
}

void TFOperacje::RereadCatalogue()
{
    FileListBox *catalogue = FParametry->ui->FileListBox1;
    const QStringList before = catalogue->items();
    if (!catalogue->reread())
        return;
    // The record goes by name: the same pictures keep their place in it.
    QSet<int> used;
    for (int k : std::as_const(UsedPictures))
        if (const int now = catalogue->items().indexOf(before.value(k)); now >= 0)
            used.insert(now);
    UsedPictures = used;
    LastPictureIndex = LastPictureIndex < 0 ? -1 : int(catalogue->items().indexOf(before.value(LastPictureIndex)));
    m_gonePictures.clear();
    PictureCount = catalogue->count();
}

QString TFOperacje::CurrentPictureName() const { return m_currentName; }

void TFOperacje::LoadPicture(const QString &path)
{
    // A picture that cannot be read leaves the box empty rather than showing
    // the previous puzzle's picture beside the new word.
    // Decoded for the screen's own pixels, so a scaled screen shows it sharp.
    const qreal ratio = ui->Image1->devicePixelRatioF();
    QImage image = LoadPictureForBox(path, ui->Image1->size() * ratio);
    image.setDevicePixelRatio(ratio);
    if (image.isNull())
        ui->Image1->clear();
    else
        ui->Image1->setPixmap(QPixmap::fromImage(image));
}

void TFOperacje::DealWord(const QString &fileName)
{
    QStringList syllables = SplitSyllables(Composed(fileName));
    // A name over the limit is refused by the folder check; never deal more
    // syllables than there are tiles.
    if (syllables.size() > MaxSyllables)
        syllables = syllables.mid(0, MaxSyllables);
    board().deal(syllables, [this](TileSet used) { return RandomFreeTile(10, used); });
    ShowBoard();
}

int TFOperacje::RandomFreeTile(int max, TileSet used) const
{
    const TileSet blocked = used | 1u;
    int k;
    do {
        k = Random(max + 1);
    } while (blocked & (1u << k));
    return k;
}

TileSet TFOperacje::TilesOfWord() const { return m_board.tilesOfWord(); }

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
    board().fitFrameToSyllables(count);
    ShowBoard();
}

void TFOperacje::KeepFarTilesOnBoard()
{
    board().keepFarTilesOnBoard();
    ShowBoard();
}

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
    // Only whole design units move: the rest stays with the anchor.
    const QPoint delta = ToDesign(p - DragAnchor + m_offset);
    board().drag(TileNumber(tile), delta);
    ShowBoard();
    DragAnchor += ToDevice(delta) - m_offset;
    TileDragged = true;
}

void TFOperacje::Label1MouseUp(TileLabel *tile, QMouseEvent *)
{
    const bool snapped = FParametry->ui->CBGrid->isChecked() && board().snap(TileNumber(tile));
    TileDropped(tile, snapped);
}

void TFOperacje::TileDropped(TileLabel *tile, bool snapped)
{
    AllInFrame = AreAllTilesInFrame();
    if (snapped) {
        ShowBoard();
        if (!AllInFrame && FParametry->ui->CBBeep->isChecked())
            soundEngine().beep();
    }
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
    SetTextColor(tile, DefaultTextColor());
    TileDragged = false;
}

void TFOperacje::Label1Click(TileLabel *tile)
{
    if (tile == ui->Label1 && Solved && !SplitShown) {
        BGrajClick();
        return;
    }
    if (TileDragged)
        return;
    const QString syllable = QString(m_board.tiles[TileNumber(tile)].caption).remove(u'-');
    const QString path = GameLayout().syllable(syllable);
    if (QFileInfo(path).isFile()) {
        Player->FileName = path;
        Player->Delayed = false;
        if (TileInFrame(tile))
            ClickMarker = true;
        Player->Play();
        LastClickedTile = tile;
    } else if (SyllableCount == 1) {
        PlayIfExists(GameLayout().syllableStandIn(syllable));
    }
}

bool TFOperacje::TileInFrame(const QWidget *tile) const
{
    const int k = TileNumber(tile);
    return k > 0 ? m_board.tileInFrame(k) : m_board.inFrame(ToDesign(tile->pos()));
}

bool TFOperacje::AreAllTilesInFrame() const { return m_board.allTilesInFrame(); }

void TFOperacje::AttachTileHandlers()
{
    using namespace std::placeholders;
    for (int i = 1; i <= 10; ++i) {
        TileLabel *tile = m_tiles[i];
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
    SolvedWord.clear();
    const QString built = m_board.builtWord();
    const QString expected = Word();

    if (built == expected) {
        // The word's tiles are about to give way to the word: none may blink on.
        StopBlink();
        Solved = true;
        SplitShown = false;
        if (FParametry->ui->CBBeep->isChecked())
            soundEngine().beep();
        SolvedWord = expected;
        TimerOrderOk->setEnabled(true);
        TileDragged = false;
        // Until the word is put together, the tiles stay where they were read.
        for (int i = 1; i <= 10; ++i) {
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
    SoundFile = WrongSoundPath;
    if (QFileInfo(SoundFile).isFile()) {
        PlayIfExists(SoundFile);
        ui->BDalej->setEnabled(false);
    }
    TileDragged = false;
}

int TFOperacje::LeftmostTile(TileSet set) const { return m_board.leftmostTile(set); }

void TFOperacje::TimerOrderOkTimer()
{
    CollapseToWord(SolvedWord);
    FitWordInFrame();
    TimerOrderOk->setEnabled(false);

    using namespace std::placeholders;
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
    board().collapseToWord(word);
    ShowBoard();
    DetachTileHandlers();
    if (!FParametry->ui->RBNoAward->isChecked())
        PlayIfExists(RewardSoundPath);
}

void TFOperacje::FitWordInFrame()
{
    board().fitWordInFrame();
    ShowBoard();
}

void TFOperacje::FitWholeWord()
{
    board().fitWholeWord();
    ShowBoard();
}

void TFOperacje::PlaceSplitButton()
{
    board().placeSplitButton();
    ShowBoard();
}

void TFOperacje::BSplitterClick()
{
    if (SplitShown) {
        SplitShown = false;
        RestoreLetterSize();
        board().joinSplit(Word());
        ShowBoard();
        return;
    }
    SplitShown = true;
    DetachTileHandlers();
    RestoreLetterSize();
    LayOutSplit();
    // A long word split on a narrow board would run past the window's right
    // edge: its letters shrink, all alike, until it fits, as the whole word does.
    const int room = board().area.width() - 10 - (m_board.ll.x() + 10);
    for (int attempt = 0; attempt < 8 && SplitWidth() > room; ++attempt) {
        ShrinkSplitLetters(qMin(0.97, double(room) / SplitWidth()));
        LayOutSplit();
    }
    AttachClickHandlers();
    FitWordInFrame();
}

void TFOperacje::LayOutSplit()
{
    board().layOutSplit(m_board.dashes[1].size.width() + SpacingFactor() * m_board.spaceWidth);
    ShowBoard();
}

int TFOperacje::SplitWidth() const { return m_board.splitWidth(); }

void TFOperacje::ShrinkSplitLetters(double factor)
{
    if (m_letterScale == 1.0) {
        m_tileFont = m_tiles[1]->font();
        m_dashFont = m_dashes[1]->font();
    }
    m_letterScale *= factor;
    const auto scaled = [this](QFont font) {
        if (font.pointSizeF() > 0)
            font.setPointSizeF(qMax(6.0, font.pointSizeF() * m_letterScale));
        else
            font.setPixelSize(qMax(8, int(font.pixelSize() * m_letterScale)));
        return font;
    };
    for (int i = 1; i <= 10; ++i) {
        m_tiles[i]->setFont(scaled(m_tileFont));
        m_dashes[i]->setFont(scaled(m_dashFont));
    }
    m_board.remeasure();
}

void TFOperacje::RestoreLetterSize()
{
    if (m_letterScale == 1.0)
        return;
    m_letterScale = 1.0;
    for (int i = 1; i <= 10; ++i) {
        m_tiles[i]->setFont(m_tileFont);
        m_dashes[i]->setFont(m_dashFont);
    }
    m_board.remeasure();
}

void TFOperacje::ChangeLetters(const std::function<void(QFont &)> &change)
{
    // A change starts from the chosen size, not from a split view's shrunk one.
    RestoreLetterSize();
    for (int i = 1; i <= 10; ++i) {
        for (QLabel *label : {static_cast<QLabel *>(m_tiles[i]), m_dashes[i]}) {
            QFont font = label->font();
            change(font);
            label->setFont(font);
        }
    }
    m_board.remeasure();
}

void TFOperacje::ChangeLetterSize(int points, int extraHeight, int snapStep)
{
    board().setFrameHeight(extraHeight, snapStep);
    ChangeLetters([this, points](QFont &font) { font.setPointSizeF(points * m_scale); });
    ReseatAndRelay();
}

void TFOperacje::ChangeLetterFace(const QString &family, QFont::Weight weight)
{
    ChangeLetters([&](QFont &font) {
        font.setFamily(family);
        font.setWeight(weight);
    });
    ReseatAndRelay();
    ShowCaptionStrip();
}

void TFOperacje::ChangeLetterCase(bool capitals)
{
    if (capitals == m_capitals)
        return;
    m_capitals = capitals;
    ChangeLetters([](QFont &) {});
    ReseatAndRelay();
}

QString TFOperacje::Written(const QString &text) const
{
    // Polish capitals: "żółw" is written "ŻÓŁW".
    return m_capitals ? QLocale(QLocale::Polish).toUpper(text) : text;
}

void TFOperacje::ReseatAndRelay()
{
    board().reseat();
    ShowBoard();
    if (Solved && SplitShown) {
        SplitShown = false;
        BSplitterClick();
    } else if (Solved) {
        FitWholeWord();
    } else {
        KeepFarTilesOnBoard();
    }
}

qint16 TFOperacje::SpacingFactor() const
{
    if (FParametry->ui->RBSmall->isChecked())
        return 4;
    if (FParametry->ui->RBMedium->isChecked())
        return 5;
    if (FParametry->ui->RBBig->isChecked())
        return 7;
    return 0;
}
