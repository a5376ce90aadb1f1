#include "u_operacje.h"
#include "childlist.h"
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
#include "u_pudlo.h"
#include "ui_oprogramie.h"
#include "wordname.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <QLocale>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QWindow>

PackLayout GameLayout(const QString &pictureFolder) { return PackLayout(currentDirectory(), pictureFolder); }

namespace {

QColor DefaultTextColor() { return QApplication::palette().color(QPalette::WindowText); }

} // namespace

TFOperacje *FOperacje = nullptr;

TFOperacje::TFOperacje(QWidget *parent)
    : QMainWindow(parent), ui(new Ui::TFOperacje),
      SyllableCount(m_model.SyllableCount), Solved(m_model.Solved), SplitShown(m_model.SplitShown),
      m_board(m_model.board)
{
    m_model.recordings = this;
    m_model.pastWanted = [this](bool mayWait) { TakePast(mayWait); };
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
    // After the form's items, which keep their places.
    m_childMenu = menuBar()->addMenu(QString());
    m_childMenu->setObjectName(QStringLiteral("KtoGraMenu"));
    QAction *change = m_childMenu->addAction(QStringLiteral("Zmień dziecko…"));
    change->setObjectName(QStringLiteral("ZmienDziecko"));
    connect(change, &QAction::triggered, this, &TFOperacje::childChangeWanted);
    m_childMenu->menuAction()->setVisible(false);

    FormCreate();
}

TFOperacje::~TFOperacje()
{
    // A past still being read is let go, after a moment for a file on the
    // disk to finish (the program may be ending under it).
    if (m_past.valid())
        m_past.wait_for(std::chrono::milliseconds(PastWaitMs));
    delete Player;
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
        m_tiles[i]->setSelected(i == m_model.selected && !Solved && m_board.tiles[i].shown, gap);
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
        b.startLeft[i] = b.tiles[i].pos.x();
        b.startTop[i] = b.tiles[i].pos.y();
    }

    b.baseFrameHeight = b.lp.height();
    b.baseFrameWidth = b.lg.width();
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

bool TFOperacje::BoardKey(QKeyEvent *event)
{
    const int key = event->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space;
    if (enter && KeyGuard->isActive())
        return true;
    // Arrows are aimed at the board: what comes after them is meant for it.
    if (key == Qt::Key_Left || key == Qt::Key_Right)
        KeyGuard->stop();
    GameModel::Key move;
    if (key == Qt::Key_Left)
        move = GameModel::Key::Left;
    else if (key == Qt::Key_Right)
        move = GameModel::Key::Right;
    else if (enter)
        move = GameModel::Key::Enter;
    else if (key == Qt::Key_Backspace)
        move = GameModel::Key::Backspace;
    else
        return false;
    board();
    Apply(m_model.BoardKey(move));
    return true;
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
    if (!m_model.CurrentPictureName().isEmpty())
        LoadPicture(m_model.PictureFolder + m_model.CurrentPictureName());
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
    // The board drawn again elsewhere: a star still showing follows its word.
    if (m_star && m_star->isVisible())
        PlaceStar();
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
    emit fullScreenToggled(isFullScreen());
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
        emit firstShown();
    }
}

void TFOperacje::FormShow()
{
    ui->ltrim->hide();
    SetCaption(ui->LMS, QStringLiteral(" "));
    m_board.spaceWidth = ToDesign(ui->LMS->size()).width();
    // After "Kto gra?" the window may be full screen or maximised by now: a
    // move would take it out of that.
    if (!isFullScreen() && !isMaximized())
        MoveWindowFrame(this, QPoint(10, 10));
    board();
    Apply(m_model.Start());
    // The next-puzzle button starts disabled, and no other button holds the focus.
    ui->BDalej->setEnabled(true);
    ui->BDalej->setFocus();
    ui->BDalej->setEnabled(false);
    centralWidget()->setFocus();
}

void TFOperacje::SetSettings(const GameSettings &settings) { m_model.settings = settings; }

void TFOperacje::PictureFolderChosen(const QString &folder, bool otherFolder, int pictureCount)
{
    m_model.SetPictureFolder(folder, otherFolder);
    m_model.controls.nextEnabled = pictureCount > 0;
    ShowControls();
}

void TFOperacje::SettingChanged(GameModel::Setting which)
{
    m_model.SettingChanged(which);
    ShowControls();
}

void TFOperacje::WordLengthChanged()
{
    board();
    Apply(m_model.WordLengthChanged());
}

void TFOperacje::ShowChildMenu(bool shown)
{
    const QString who = m_child.isEmpty() ? GuestName : m_child;
    m_childMenu->setTitle(QString(who).replace(u'&', QStringLiteral("&&")));
    m_childMenu->menuAction()->setVisible(shown);
    ShowCaptionStrip();
}

void TFOperacje::TimerOpozniaczTimer() { Player->PlayNow(); }

void TFOperacje::ParametryClick() { emit settingsWanted(pos() + QPoint(8, 20)); }

void TFOperacje::OProgramieClick()
{
    TFOprogramie *about = AboutWindow();
    about->PlaceOnScreen(pos() + QPoint(10, 10));
    about->exec();
}

QString TFOperacje::word(const QString &word) const { return GameLayout(m_model.PictureFolder).word(word); }

QString TFOperacje::syllable(const QString &syllable) const
{
    return GameLayout(m_model.PictureFolder).syllable(syllable);
}

QString TFOperacje::syllableStandIn(const QString &syllable) const
{
    return GameLayout(m_model.PictureFolder).syllableStandIn(syllable);
}

QString TFOperacje::syllabified(const QString &baseName) const
{
    return GameLayout(m_model.PictureFolder).syllabified(baseName);
}

QString TFOperacje::syllabifiedStandIn(const QString &baseName) const
{
    return GameLayout(m_model.PictureFolder).syllabifiedStandIn(baseName);
}

QString TFOperacje::wrong() const { return GameLayout(m_model.PictureFolder).wrong(); }

void TFOperacje::ShowStar()
{
    if (!m_star) {
        m_star = new QLabel(QStringLiteral("★"), ui->centralwidget);
        m_star->setObjectName(QStringLiteral("LGwiazdka"));
        m_star->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_star->setStyleSheet(QStringLiteral("color: #f2b600; background: transparent;"));
        m_starTimer = new QTimer(this);
        m_starTimer->setSingleShot(true);
        m_starTimer->setInterval(3000);
        connect(m_starTimer, &QTimer::timeout, m_star, &QWidget::hide);
    }
    PlaceStar();
    m_star->show();
    m_star->raise();
    m_starTimer->start();
}

void TFOperacje::PlaceStar()
{
    // Beside the word's top right corner, nearly as large as its letters.
    const QRect word = ToDevice(m_board.tiles[1].rect());
    QFont font = m_star->font();
    font.setPixelSize(qMax(12, word.height() * 3 / 4));
    m_star->setFont(font);
    m_star->adjustSize();
    m_star->move(qMin(word.right() + 4, ui->centralwidget->width() - m_star->width()),
                 qMax(0, word.top() - m_star->height() / 3));
}

void TFOperacje::Play(const Answer::Sound &sound)
{
    switch (sound.kind) {
    case Answer::Sound::Kind::Beep:
        soundEngine().beep();
        return;
    case Answer::Sound::Kind::Later:
        Player->FileName = sound.path;
        Player->Delayed = true;
        Player->Play();
        return;
    case Answer::Sound::Kind::Now:
    case Answer::Sound::Kind::Unchecked:
        Player->FileName = sound.path;
        Player->Delayed = false;
        Player->Play();
        return;
    }
}

void TFOperacje::Apply(const Answer &answer)
{
    // A guest's puzzles, and those of a game with no children named, are nobody's.
    if (!m_child.isEmpty())
        for (PuzzleRecord puzzle : answer.ended) {
            puzzle.child = m_child;
            emit puzzleEnded(puzzle);
        }
    if (answer.newPicture) {
        if (m_star)
            m_star->hide();
        if (answer.picturePath.isEmpty())
            ui->Image1->clear();
        else
            LoadPicture(answer.picturePath);
    }
    for (int tile : answer.blackTiles) {
        SetTextColor(m_tiles[tile], QColor(0, 0, 0));
        m_tiles[tile]->setLettersShown(true);
    }
    if (answer.defaultColours)
        for (int i = 1; i <= 10; ++i)
            SetTextColor(m_tiles[i], DefaultTextColor());
    if (answer.blinkLook) {
        TileLabel *tile = m_tiles[m_model.BlinkTile];
        tile->setLettersShown(m_model.blinkLettersShown);
        if (m_model.blinkLettersShown)
            SetTextColor(tile, m_model.blinkRed ? QColor(255, 0, 0) : QColor(0, 0, 0));
    }
    ShowBoard();
    ShowControls();
    if (answer.learned)
        ShowStar();
    for (const Answer::Sound &sound : answer.sounds)
        Play(sound);
    if (answer.end) {
        if (!answer.endMessage.isEmpty())
            platform().messageBox(answer.endMessage, QStringLiteral("Wyrazogram"), Platform::MbInformation);
        platform().endProgram(0);
    }
}

void TFOperacje::ShowControls()
{
    const GameModel::Controls &c = m_model.controls;
    ui->BDalej->setEnabled(c.nextEnabled);
    ui->BPomin->setVisible(c.skip);
    ui->BTipForNextLabel->setVisible(c.blinkHint);
    ui->BGraj->setVisible(c.speak);
    ui->BSylabizuj->setVisible(c.syllabify);
    ui->BPodpowiedz->setVisible(c.written);
    ui->Image1->setVisible(c.picture);
    if (windowTitle() != m_model.caption)
        setWindowTitle(m_model.caption);
    for (int i = 1; i <= 10; ++i) {
        const bool word = m_model.tileMode == GameModel::TileMode::Word;
        m_tiles[i]->setCursor(word && i != 1 ? Qt::ArrowCursor : Qt::PointingHandCursor);
    }
    TimerOrderOk->setEnabled(m_model.orderPending);
    TBlinkSylaba->setEnabled(m_model.blinking);
}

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

TileLabel *TFOperacje::UchwytDoEtyk(int index) const
{
    return index >= 1 && index <= 10 ? m_tiles[index] : nullptr;
}

QLabel *TFOperacje::UchwytDoKreski(int index) const
{
    return index >= 1 && index <= 10 ? m_dashes[index] : nullptr;
}

// --- Tiles ---------------------------------------------------------------

void TFOperacje::Label1MouseDown(TileLabel *tile, QMouseEvent *event)
{
    if (!m_model.tileTakesDrag(TileNumber(tile)))
        return;
    // A finger on a touch screen comes as a mouse that Qt or the system made up.
    m_model.NoteInput(event->source() == Qt::MouseEventNotSynthesized ? GameModel::Input::Mouse
                                                                       : GameModel::Input::Touch);
    Apply(m_model.Press(TileNumber(tile)));
    DragAnchor = event->globalPosition().toPoint();
    m_pressAt = DragAnchor;
    m_pressMoved = false;
}

void TFOperacje::Label1MouseMove(TileLabel *tile, QMouseEvent *event)
{
    if (!m_model.tileTakesDrag(TileNumber(tile)) || !(event->buttons() & Qt::LeftButton))
        return;
    const QPoint p = event->globalPosition().toPoint();
    // A small hand wobbles while it clicks: that is still a click.
    if (!m_pressMoved && (p - m_pressAt).manhattanLength() < QApplication::startDragDistance())
        return;
    m_pressMoved = true;
    // Only whole design units move: the rest stays with the anchor.
    const QPoint delta = ToDesign(p - DragAnchor + m_offset);
    board();
    m_model.Drag(TileNumber(tile), delta);
    ShowBoard();
    DragAnchor += ToDevice(delta) - m_offset;
}

void TFOperacje::Label1MouseUp(TileLabel *tile, QMouseEvent *)
{
    if (!m_model.tileTakesDrag(TileNumber(tile)))
        return;
    board();
    Apply(m_model.Drop(TileNumber(tile)));
}

void TFOperacje::Label1MouseEnter(TileLabel *tile)
{
    if (!m_model.tileTakesClick(TileNumber(tile)) || !m_model.tileHovers())
        return;
    SetTextColor(tile, HoverColor);
}

void TFOperacje::Label1MouseLeave(TileLabel *tile)
{
    if (!m_model.tileTakesClick(TileNumber(tile)))
        return;
    SetTextColor(tile, DefaultTextColor());
    m_model.Leave(TileNumber(tile));
}

void TFOperacje::Label1Click(TileLabel *tile)
{
    if (!m_model.tileTakesClick(TileNumber(tile)))
        return;
    Apply(m_model.Click(TileNumber(tile)));
}

bool TFOperacje::TileInFrame(const QWidget *tile) const
{
    const int k = TileNumber(tile);
    return k > 0 ? m_board.tileInFrame(k) : m_board.inFrame(ToDesign(tile->pos()));
}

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
}

// --- The order check and the solved word ----------------------------------

void TFOperacje::TimerOrderOkTimer()
{
    board();
    Apply(m_model.TimerOrderOkTimer());
}

void TFOperacje::BSplitterClick()
{
    board();
    Apply(m_model.BSplitterClick());
}

void TFOperacje::scaleLetters(double scale)
{
    if (m_letterScale == 1.0) {
        m_tileFont = m_tiles[1]->font();
        m_dashFont = m_dashes[1]->font();
    }
    m_letterScale = scale;
    const auto scaled = [scale](QFont font) {
        if (scale == 1.0)
            return font;
        if (font.pointSizeF() > 0)
            font.setPointSizeF(qMax(6.0, font.pointSizeF() * scale));
        else
            font.setPixelSize(qMax(8, int(font.pixelSize() * scale)));
        return font;
    };
    for (int i = 1; i <= 10; ++i) {
        m_tiles[i]->setFont(scaled(m_tileFont));
        m_dashes[i]->setFont(scaled(m_dashFont));
    }
}

void TFOperacje::ChangeLetters(const std::function<void(QFont &)> &change)
{
    // A change starts from the chosen size, not from a split view's shrunk one.
    board();
    m_model.SetLetterScale(1.0);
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
    board();
    Apply(m_model.LettersChanged());
}
