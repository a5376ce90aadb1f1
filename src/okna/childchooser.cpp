/*
 * Builds the "Kto gra?" dialog: one button per child, sorted the Polish way, in a grid that
 * scrolls when needed, with a guest button below it. The constructor tries letter sizes from
 * largest to smallest until the whole grid and the guest row fit the screen. m_buttons and m_names
 * run in parallel, with the guest last and given an empty name. The event filter moves focus
 * between buttons with the arrow keys using m_columns. choose emits chosen and then accepts.
 */
#include "childchooser.h"

#include "childlist.h"

#include <QCollator>
#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// Both the gap between buttons and the dialog's margin, in pixels.
constexpr int Spacing = 10;
constexpr int Margin = 12;
// Letters no smaller than this, however large the class: the buttons stay
// a finger's size, and the grid scrolls instead.
constexpr int SmallestLetters = 20;
// The search for a letter size starts here and steps down one pixel at a time.
constexpr int LargestLetters = 34;

// A name as a button's caption: "&" is a letter, not a shortcut.
QString Caption(const QString &text) { return QString(text).replace(u'&', QStringLiteral("&&")); }

// Only the family and weight are taken from face; the size is always set in pixels.
QFont Letters(const QFont &face, int pixels)
{
    QFont font(face.family());
    font.setWeight(face.weight());
    font.setPixelSize(pixels);
    return font;
}

} // namespace

ChildChooser::ChildChooser(const QStringList &names, const QFont &letters, bool capitals, const QString &current,
                           QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("KtoGra"));
    setWindowTitle(QStringLiteral("Kto gra?"));
    QStringList sorted = names;
    QCollator polish{QLocale(QLocale::Polish, QLocale::Poland)};
    polish.setCaseSensitivity(Qt::CaseInsensitive);
    polish.setNumericMode(true);
    // In numeric mode "Ola2" sorts before "Ola10", and letter case is ignored.
    std::sort(sorted.begin(), sorted.end(), [&](const QString &a, const QString &b) { return polish.compare(a, b) < 0; });
    const QLocale writing(QLocale::Polish, QLocale::Poland);
    const auto written = [&](const QString &name) { return capitals ? writing.toUpper(name) : name; };

    // The room on the screen the game is on, less a title bar and the frame.
    const QScreen *screen = parent && parent->screen() ? parent->screen() : QGuiApplication::primaryScreen();
    // Used only when there is no screen at all.
    const QRect room = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 600);
    const int roomWidth = room.width() - 2 * Margin - 16;
    const int roomHeight = room.height() - 2 * Margin - 40;

    // The largest letters at which every child's button shows at once.
    const int count = std::max<int>(1, int(sorted.size()));
    int pixels = LargestLetters, columns = 1, buttonWidth = 0, buttonHeight = 0;
    // For example, with roomWidth 960 and buttons 200 wide, fit is (960+10)/(200+10) = 4. For 5
    // names that gives rows 2 and columns 3, so the layout is 3 + 2 rather than 4 + 1.
    for (;; --pixels) {
        const QFontMetrics metrics(Letters(letters, pixels));
        int widest = metrics.horizontalAdvance(written(GuestName));
        for (const QString &name : sorted)
            widest = std::max(widest, metrics.horizontalAdvance(written(name)));
        // A button is at least six letter heights wide, even for short names.
        buttonWidth = std::max(widest + pixels * 2, pixels * 6);
        buttonHeight = metrics.height() + pixels;
        const int fit = std::max(1, std::min(count, (roomWidth + Spacing) / (buttonWidth + Spacing)));
        // As many rows as the width allows, then the rows filled evenly.
        const int rows = (count + fit - 1) / fit;
        columns = (count + rows - 1) / rows;
        const int title = QFontMetrics(Letters(letters, pixels + 8)).height();
        // rows + 1 counts the guest button's row below the grid.
        const int height = title + (rows + 1) * (buttonHeight + Spacing) + Spacing;
        // At the smallest size the loop stops whether or not the grid fits, and the scroll area
        // takes the excess.
        if (height <= roomHeight || pixels == SmallestLetters)
            break;
    }
    m_columns = columns;
    // A name too long for the screen is narrowed to the room, but never below six letter heights.
    buttonWidth = std::min(buttonWidth, std::max(pixels * 6, roomWidth));

    setStyleSheet(QStringLiteral(
        "QPushButton { background: #fff6d5; color: black; border: 2px solid #a08a50; border-radius: 12px; padding: 2px 8px; }"
        "QPushButton:hover { background: #ffe9a0; }"
        "QPushButton:pressed { background: #f5d66b; }"
        "QPushButton:focus { border: 5px solid #0b3d91; }"
        "QPushButton#gosc { background: #e9eef2; border-color: #7a8a99; }"
        "QPushButton#gosc:hover { background: #d6e2ec; }"));

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(Margin, Margin, Margin, Margin);
    outer->setSpacing(Spacing);
    auto *title = new QLabel(QStringLiteral("Kto gra?"));
    title->setFont(Letters(letters, pixels + 8));
    title->setAlignment(Qt::AlignCenter);
    outer->addWidget(title);

    auto *grid = new QWidget;
    auto *layout = new QGridLayout(grid);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(Spacing);
    const auto button = [&](const QString &caption) {
        auto *b = new QPushButton(Caption(caption));
        b->setFont(Letters(letters, pixels));
        b->setFixedSize(buttonWidth, buttonHeight);
        b->setFocusPolicy(Qt::StrongFocus);
        b->setAutoDefault(false);
        b->installEventFilter(this);
        return b;
    };
    for (int i = 0; i < sorted.size(); ++i) {
        QPushButton *b = button(written(sorted.at(i)));
        b->setObjectName(QStringLiteral("dziecko%1").arg(i + 1));
        // Filled row by row: with 3 columns, i = 5 goes to row 1, column 2.
        layout->addWidget(b, i / columns, i % columns);
        m_buttons << b;
        m_names << sorted.at(i);
        // Captures the name as listed, not the capitalised caption, so chosen carries the listed
        // spelling.
        connect(b, &QPushButton::clicked, this, [this, child = sorted.at(i)] { choose(child); });
    }
    m_scroll = new QScrollArea;
    m_scroll->setWidget(grid);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    const QSize gridSize = layout->sizeHint();
    // The height left for the grid once the title, the guest row and their gaps are taken away.
    const int gridRoom = roomHeight - title->sizeHint().height() - buttonHeight - 2 * Spacing;
    const bool scrolls = gridSize.height() > gridRoom;
    const int scrollBar = scrolls ? m_scroll->verticalScrollBar()->sizeHint().width() : 0;
    // When it scrolls, the bar's width is added so the bar does not cover buttons. The height is
    // at least one button row and at most the grid's own height.
    m_scroll->setFixedSize(gridSize.width() + scrollBar, std::min(gridSize.height(), std::max(buttonHeight, gridRoom)));
    outer->addWidget(m_scroll, 0, Qt::AlignHCenter);

    QPushButton *guest = button(written(GuestName));
    guest->setObjectName(QStringLiteral("gosc"));
    guest->setToolTip(QStringLiteral("Dla dziecka spoza listy: gra niczego nie zapisuje."));
    outer->addWidget(guest, 0, Qt::AlignHCenter);
    m_buttons << guest;
    m_names << QString();
    connect(guest, &QPushButton::clicked, this, [this] { choose(QString()); });

    // The child who plays now has the keys first; at the start, the first child.
    const int at = FindChild(m_names.mid(0, m_names.size() - 1), current);
    // When current is empty or not found, focus goes to index 0. That button exists even with no
    // names, because the guest is always there.
    QPushButton *first = m_buttons.value(at >= 0 && !current.isEmpty() ? at : 0);
    first->setFocus();
    setFixedSize(sizeHint());
}

void ChildChooser::choose(const QString &child)
{
    // Emitted before accept, so the child is set before finished runs whenChosen.
    emit chosen(child);
    accept();
}

bool ChildChooser::eventFilter(QObject *watched, QEvent *event)
{
    // Anything other than one of the dialog's buttons goes to the default handling.
    const int at = m_buttons.indexOf(qobject_cast<QPushButton *>(watched));
    if (at < 0)
        return QDialog::eventFilter(watched, event);
    if (event->type() == QEvent::FocusIn) {
        // A button reached by the keys is on the screen.
        if (at < m_buttons.size() - 1)
            m_scroll->ensureWidgetVisible(m_buttons.at(at), 0, Spacing);
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    const int guest = int(m_buttons.size()) - 1;
    int to = -1;
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        m_buttons.at(at)->click();
        return true;
    case Qt::Key_Left:
        to = std::max(0, at - 1);
        break;
    case Qt::Key_Right:
        to = std::min(guest, at + 1);
        break;
    case Qt::Key_Up:
        // From "Gość" to the last row, under which it stands.
        to = at == guest ? std::max(0, guest - 1) : std::max(0, at - m_columns);
        break;
    case Qt::Key_Down:
        // Below the last row, "Gość".
        to = std::min(guest, at + m_columns);
        break;
    default:
        return false;
    }
    // The focus change comes back here as FocusIn, which scrolls the button into view.
    m_buttons.at(to)->setFocus(Qt::TabFocusReason);
    return true;
}
