/*
 * Runs the parent's workshop window over one game folder. It opens the folder, takes a lock file
 * so that only one workshop changes it, and shows its words from WordModel through a sort proxy in
 * an icon grid painted by WordDelegate, with a side panel for the current word. Each action (add,
 * recordings, hide, rename, remove, remove unused recordings) checks that the picture is still
 * there, calls the word-file functions, sets a notice and calls refresh, which reloads the model
 * and selects a picture again. A file-system watcher, a 400 ms single-shot timer and a stamp of
 * the folders' files reload the grid after changes made from outside. When the lock is held
 * elsewhere and the parent declines to change the folder anyway, the window is read-only.
 */
#include "workshopwindow.h"

#include "childrendialog.h"
#include "filechooser.h"
#include "catalogue.h"
#include "packcheck.h"
#include "packlayout.h"
#include "platform.h"
#include "progressview.h"
#include "userfolder.h"
#include "wordfiles.h"
#include "worddialog.h"
#include "wordmodel.h"
#include "wordname.h"
#include "wordnameeditor.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemWatcher>
#include <QLockFile>
#include <QSysInfo>
#include <QTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSortFilterProxyModel>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The title of the window and of every question and message box it shows.
const QString Caption = QStringLiteral("Wyrazogram – pracownia rodzica");

QString native(const QString &path) { return QDir::toNativeSeparators(path); }

// Shared by the sort row's legend and the side panel's level line.
const QString LevelHint = QStringLiteral("Jak trudny do czytania: 1 – łatwy (ma-ma), 5 – trudny (źdźbło)");

// Green for the easiest words to red for the hardest.
QColor levelColour(int level)
{
    static const QColor colours[] = {QColor(40, 150, 60), QColor(120, 160, 30), QColor(215, 160, 0),
                                     QColor(225, 110, 20), QColor(200, 50, 40)};
    // Levels outside 1–5 take the nearest end: 7 gives the red of level 5. Level 0 never gets
    // here, since paint draws a badge only above 0.
    return colours[std::clamp(level, 1, 5) - 1];
}

// A cell of the grid: the picture, its syllables, and one line on its state.
class WordDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // 128 + 24 = 152 wide and 128 + 58 = 186 tall. Inside, the paint uses 3 + 6 + 128 for the
    // picture, 4 + 20 for the name and 2 + 18 for the state line, 181 in all.
    static QSize cell() { return {WordModel::ThumbnailSize + 24, WordModel::ThumbnailSize + 58}; }
    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override { return cell(); }
    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // Pen, brush, font and opacity all change below; restore puts them back for the next cell.
        p->save();
        const QRect r = option.rect.adjusted(3, 3, -3, -3);
        const bool selected = option.state & QStyle::State_Selected;
        p->setPen(selected ? QPen(option.palette.color(QPalette::Highlight), 3) : QPen(QColor(210, 210, 210)));
        p->setBrush(selected ? option.palette.color(QPalette::Highlight).lighter(185) : QColor(Qt::white));
        p->drawRoundedRect(r, 6, 6);
        const int s = WordModel::ThumbnailSize;
        // The 128-pixel square is centred across the cell, 6 pixels below its top.
        const QRect pictureBox(r.left() + (r.width() - s) / 2, r.top() + 6, s, s);
        const QImage image = index.data(Qt::DecorationRole).value<QImage>();
        const bool hidden = index.data(WordModel::HiddenRole).toBool();
        // A grey square stands in until the thumbnail batch for this row has arrived.
        if (image.isNull()) {
            p->fillRect(pictureBox, QColor(238, 238, 238));
        }
        else {
            // The picture keeps its proportions inside the square and is centred. For example,
            // 300×150 becomes 128×64, placed 32 pixels down.
            const QSize size = image.size().scaled(s, s, Qt::KeepAspectRatio);
            const QRect at(pictureBox.left() + (s - size.width()) / 2, pictureBox.top() + (s - size.height()) / 2,
                           size.width(), size.height());
            // Hidden words are drawn faded, then the opacity goes back to full for the text.
            p->setOpacity(hidden ? 0.35 : 1.0);
            p->drawImage(at, image);
            p->setOpacity(1.0);
        }
        QFont f = option.font;
        // Unreadable names have level 0 and get no badge.
        if (const int level = index.data(WordModel::LevelRole).toInt(); level > 0) {
            // The reading level, a sticker on the picture's corner.
            const QRect badge(r.left() + 3, r.top() + 3, 22, 22);
            p->setPen(QPen(Qt::white, 1.5));
            p->setBrush(levelColour(level));
            p->drawEllipse(badge);
            QFont small = f;
            small.setBold(true);
            p->setFont(small);
            p->drawText(badge, Qt::AlignCenter, QString::number(level));
        }
        f.setBold(true);
        f.setPointSizeF(f.pointSizeF() * 1.15);
        p->setFont(f);
        p->setPen(option.palette.color(QPalette::Text));
        const QRect text(r.left() + 2, pictureBox.bottom() + 4, r.width() - 4, 20);
        // A long name is cut with an ellipsis to the cell's width rather than overflowing.
        p->drawText(text, Qt::AlignCenter, p->fontMetrics().elidedText(index.data().toString(), Qt::ElideRight, text.width()));
        const QStringList problems = index.data(WordModel::ProblemsRole).toStringList();
        QString state;
        QColor colour(90, 90, 90);
        // Hidden comes first, so a hidden word shows "ukryty" even with findings; then the check
        // still running, then findings, then ready.
        if (hidden) {
            state = QStringLiteral("ukryty");
        }
        else if (!index.data(WordModel::CheckedRole).toBool()) {
            state = QStringLiteral("sprawdzam…");
            colour = QColor(150, 150, 150);
        }
        else if (!problems.isEmpty()) {
            state = problems.size() == 1 ? QStringLiteral("⚠ 1 uwaga") : QStringLiteral("⚠ uwagi: %1").arg(problems.size());
            colour = QColor(190, 70, 0);
        }
        else {
            state = QStringLiteral("✓ gotowy");
            colour = QColor(30, 130, 50);
        }
        // Words that did not come with the game get "własny" added, whatever their state.
        if (!index.data(WordModel::BundledRole).toBool())
            state += QStringLiteral(" · własny");
        f = option.font;
        p->setFont(f);
        p->setPen(colour);
        p->drawText(QRect(r.left() + 2, text.bottom() + 2, r.width() - 4, 18), Qt::AlignCenter, state);
        p->restore();
    }
};

// A folder counts as a game folder when its resources folder exists as a directory.
bool isGameFolder(const QString &folder) { return QFileInfo(PackLayout::resourcesOf(folder)).isDir(); }

} // namespace

// Gives the folder to open at start, or an empty string with the reason in error.
QString DefaultWorkFolder(QString &error)
{
    // When a pack is installed, the parent works in the user's own folder, prepared from that
    // pack.
    const QString pack = InstalledPackFolder();
    if (!pack.isEmpty()) {
        const QString work = UserWorkingFolder();
        if (work.isEmpty()) {
            error = QStringLiteral("Nie mogę znaleźć folderu domowego użytkownika (zmienna HOME).");
            return QString();
        }
        // As the game would prepare it: a parent may come here first.
        error = PrepareUserFolder(pack, work);
        // PrepareUserFolder's message is the error; an empty message means the folder is ready.
        return error.isEmpty() ? work : QString();
    }
    // Without an installed pack, the current directory is used if it is itself a game folder.
    if (isGameFolder(QDir::currentPath()))
        return QDir::currentPath();
    error = QStringLiteral("Nie znalazłem folderu gry. Wybierz folder, w którym jest folder Zasoby.");
    return QString();
}

WorkshopWindow::WorkshopWindow(QWidget *parent) : QMainWindow(parent), m_model(new WordModel(this))
{
    setWindowTitle(Caption);
    setObjectName(QStringLiteral("pracownia"));
    auto *central = new QWidget;
    auto *outer = new QVBoxLayout(central);

    auto *top = new QHBoxLayout;
    m_folder = new QLabel;
    m_folder->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Ignored width, so a long path never widens the window; the tooltip set in openFolder shows
    // it whole.
    m_folder->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto *open = new QPushButton(QStringLiteral("Otwórz folder…"));
    open->setObjectName(QStringLiteral("otworz"));
    m_add = new QPushButton(QStringLiteral("Dodaj wyraz…"));
    m_add->setObjectName(QStringLiteral("dodaj"));
    QFont big = m_add->font();
    big.setBold(true);
    m_add->setFont(big);
    top->addWidget(new QLabel(QStringLiteral("Folder gry:")));
    top->addWidget(m_folder, 1);
    top->addWidget(open);
    top->addWidget(m_add);
    auto *children = new QPushButton(QStringLiteral("Dzieci"));
    children->setObjectName(QStringLiteral("dzieci"));
    top->addWidget(children);
    connect(children, &QPushButton::clicked, this, [this] { ChildrenDialog(this).exec(); });
    auto *progress = new QPushButton(QStringLiteral("Postępy dzieci"));
    progress->setObjectName(QStringLiteral("postepyDzieci"));
    top->addWidget(progress);
    outer->addLayout(top);

    auto *readOnly = new QHBoxLayout;
    m_readOnlyNote = new QLabel(QStringLiteral("Tylko do przeglądania: ten folder jest otwarty w innej pracowni. "
                                               "Dwie pracownie zmieniające jeden folder mogą pomieszać wyrazy."));
    m_readOnlyNote->setObjectName(QStringLiteral("tylkoDoPrzegladania"));
    m_readOnlyNote->setWordWrap(true);
    m_readOnlyNote->setStyleSheet(QStringLiteral("background: #fff3c4; color: #5a4300; padding: 4px;"));
    m_allowChanges = new QPushButton(QStringLiteral("Pozwól na zmiany…"));
    m_allowChanges->setObjectName(QStringLiteral("pozwolNaZmiany"));
    readOnly->addWidget(m_readOnlyNote, 1);
    readOnly->addWidget(m_allowChanges);
    outer->addLayout(readOnly);

    auto *body = new QHBoxLayout;
    m_grid = new QListView;
    m_grid->setObjectName(QStringLiteral("wyrazy"));
    m_grid->setViewMode(QListView::IconMode);
    m_grid->setResizeMode(QListView::Adjust);
    m_grid->setMovement(QListView::Static);
    m_grid->setUniformItemSizes(true);
    m_grid->setGridSize(WordDelegate::cell());
    m_grid->setItemDelegate(new WordDelegate(m_grid));
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // The proxy sorts by LevelRole when sorting is on. Rows in the grid are the proxy's, so they
    // are mapped to the model's before use.
    m_shown = new QSortFilterProxyModel(this);
    m_shown->setSourceModel(m_model);
    m_shown->setSortRole(WordModel::LevelRole);
    m_grid->setModel(m_shown);
    auto *left = new QVBoxLayout;
    auto *order = new QHBoxLayout;
    m_sort = new QComboBox;
    m_sort->setObjectName(QStringLiteral("sortuj"));
    m_sort->addItems({QStringLiteral("alfabetycznie"), QStringLiteral("od najłatwiejszych")});
    m_sort->setToolTip(QStringLiteral("„Od najłatwiejszych”: według poziomu czytania, wyrazy jednego poziomu "
                                      "alfabetycznie."));
    auto *levels = new QLabel(QStringLiteral("Liczba w kółku to poziom czytania: 1 – łatwy (ma-ma), 5 – trudny (źdźbło)"));
    levels->setObjectName(QStringLiteral("poziomy"));
    levels->setToolTip(LevelHint);
    levels->setWordWrap(true);
    order->addWidget(new QLabel(QStringLiteral("Sortuj:")));
    order->addWidget(m_sort);
    order->addSpacing(12);
    order->addWidget(levels, 1);
    left->addLayout(order);
    left->addWidget(m_grid, 1);
    auto *unused = new QHBoxLayout;
    m_unusedNote = new QLabel;
    m_unusedNote->setObjectName(QStringLiteral("nagraniaBezObrazka"));
    m_removeUnused = new QPushButton(QStringLiteral("Usuń je…"));
    m_removeUnused->setObjectName(QStringLiteral("usunNieuzywane"));
    unused->addWidget(m_unusedNote, 1);
    unused->addWidget(m_removeUnused);
    // Shown once the check has found some.
    m_unusedNote->hide();
    m_removeUnused->hide();
    left->addLayout(unused);
    body->addLayout(left, 1);

    auto *panel = new QWidget;
    // A fixed width, so the grid alone takes what room is left.
    panel->setFixedWidth(280);
    auto *side = new QVBoxLayout(panel);
    side->setContentsMargins(0, 0, 0, 0);
    m_picture = new QLabel;
    m_picture->setFixedSize(200, 200);
    m_picture->setAlignment(Qt::AlignCenter);
    m_title = new QLabel;
    QFont title = m_title->font();
    title.setPointSizeF(title.pointSizeF() * 1.6);
    title.setBold(true);
    m_title->setFont(title);
    m_kind = new QLabel;
    m_level = new QLabel;
    m_level->setObjectName(QStringLiteral("poziom"));
    m_level->setToolTip(LevelHint);
    m_findings = new QLabel;
    m_findings->setWordWrap(true);
    m_findings->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    auto *findings = new QScrollArea;
    findings->setWidget(m_findings);
    findings->setWidgetResizable(true);
    findings->setFrameShape(QFrame::NoFrame);
    m_record = new QPushButton(QStringLiteral("Nagrania wyrazu…"));
    m_record->setObjectName(QStringLiteral("nagrania"));
    m_hide = new QPushButton(QStringLiteral("Ukryj przed dzieckiem"));
    m_hide->setObjectName(QStringLiteral("ukryj"));
    m_rename = new QPushButton(QStringLiteral("Zmień nazwę…"));
    m_rename->setObjectName(QStringLiteral("zmien"));
    m_remove = new QPushButton(QStringLiteral("Usuń wyraz…"));
    m_remove->setObjectName(QStringLiteral("usun"));
    side->addWidget(m_picture, 0, Qt::AlignHCenter);
    side->addWidget(m_title);
    side->addWidget(m_kind);
    side->addWidget(m_level);
    side->addWidget(findings, 1);
    for (QPushButton *b : {m_record, m_hide, m_rename, m_remove})
        side->addWidget(b);
    body->addWidget(panel);
    outer->addLayout(body, 1);
    setCentralWidget(central);

    connect(open, &QPushButton::clicked, this, &WorkshopWindow::chooseFolder);
    connect(m_add, &QPushButton::clicked, this, &WorkshopWindow::addWord);
    connect(progress, &QPushButton::clicked, this, [this] {
        // One window, brought up again when already open.
        auto *view = findChild<ProgressView *>();
        if (!view) {
            view = new ProgressView(ConfiguredProgressFolder(), this);
            view->setAttribute(Qt::WA_DeleteOnClose);
        }
        view->show();
        view->raise();
        view->activateWindow();
    });
    connect(m_allowChanges, &QPushButton::clicked, this, &WorkshopWindow::allowChanges);
    connect(m_removeUnused, &QPushButton::clicked, this, &WorkshopWindow::removeUnused);
    connect(m_record, &QPushButton::clicked, this, &WorkshopWindow::editRecordings);
    connect(m_hide, &QPushButton::clicked, this, &WorkshopWindow::toggleHidden);
    connect(m_rename, &QPushButton::clicked, this, &WorkshopWindow::renameWord);
    connect(m_remove, &QPushButton::clicked, this, &WorkshopWindow::removeWord);
    // activated comes from a double click or Enter on a cell, and opens the same dialog as the
    // button.
    connect(m_grid, &QListView::activated, this, &WorkshopWindow::editRecordings);
    // A reset moves the current index, so the panel is shown again.
    connect(m_model, &WordModel::modelReset, this, &WorkshopWindow::showDetails);
    // When the check is done, the panel's findings and the status line both change.
    connect(m_model, &WordModel::checked, this, [this] {
        showDetails();
        showStatus();
    });
    // Rows here are the model's, as currentRow maps to the model. Thumbnail batches for other rows
    // leave the panel alone.
    connect(m_model, &WordModel::dataChanged, this, [this](const QModelIndex &from, const QModelIndex &to) {
        const int row = currentRow();
        if (row >= from.row() && row <= to.row())
            showDetails();
    });
    // Every change of the current cell redraws the side panel.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentChanged, this, &WorkshopWindow::showDetails);
    connect(m_sort, &QComboBox::currentIndexChanged, this, [this](int choice) {
        // -1 gives back the catalogue's own order, the alphabet's.
        m_shown->sort(choice == 1 ? 0 : -1);
        m_grid->scrollTo(m_grid->currentIndex());
    });
    // As large as it is useful, never larger than a netbook's screen.
    const QRect room = screen()->availableGeometry();
    // 1000×660 on a large screen; on a 1024×600 screen, 1000×560.
    resize(std::min(1000, room.width() - 20), std::min(660, room.height() - 40));
    // Changes made by another workshop, the pack tool or a file manager show
    // without a reopening; a burst of them is read once.
    m_watchDelay = new QTimer(this);
    // Each directoryChanged restarts the timer, so changes at 0, 100 and 300 ms give one read at
    // 700 ms.
    m_watchDelay->setSingleShot(true);
    m_watchDelay->setInterval(400);
    connect(m_watchDelay, &QTimer::timeout, this, &WorkshopWindow::folderChanged);
    // Starts writable, which hides the read-only note and its button.
    setReadOnly(false);
    // With no folder yet, the panel asks the parent to open one.
    showDetails();
}

WorkshopWindow::~WorkshopWindow() = default;

// A hidden file in the working folder itself, so every workshop opening the folder looks at the
// same lock.
QString WorkshopWindow::lockPath(const QString &work) { return QDir(work).filePath(QStringLiteral(".pracownia.lock")); }

// Returns whether this window may change the folder. The lock it takes, if any, is kept in m_lock.
bool WorkshopWindow::takeLock(const QString &work, bool askFirst)
{
    // A local lock; it moves into m_lock only once it is held.
    auto lock = std::make_unique<QLockFile>(lockPath(work));
    // Held as long as the workshop runs; a lock whose process is gone is taken over.
    lock->setStaleLockTime(0);
    // tryLock(0) does not wait: the folder is either free now or held.
    if (lock->tryLock(0)) {
        m_lock = std::move(lock);
        return true;
    }
    // A folder this user cannot write to: changes would fail with their own reasons.
    if (lock->error() != QLockFile::LockFailedError)
        return true;
    qint64 pid = 0;
    QString host;
    QString program;
    // Tells who holds the lock, for the question below.
    lock->getLockInfo(&pid, &host, &program);
    // An empty host or this machine's name means the holder is a process here, named by its
    // number.
    const QString who = host.isEmpty() || host == QSysInfo::machineHostName()
        ? QStringLiteral("na tym komputerze, proces %1").arg(pid)
        : QStringLiteral("na komputerze %1").arg(host);
    const QString text = QStringLiteral("Ten folder jest już otwarty w innej pracowni (%1). Dwie pracownie zmieniające "
                                        "jeden folder mogą pomieszać wyrazy.\n")
                             .arg(who);
    // The offer to take over the folder is made only when the holder is another computer.
    const bool elsewhere = !host.isEmpty() && host != QSysInfo::machineHostName();
    // Without askFirst, or on a no, the folder opens read-only.
    if (!askFirst
        || !platform().ask(text
                               + (elsewhere ? QStringLiteral("Jeśli tamta pracownia już nie działa (np. komputer się "
                                                             "wyłączył), możesz przejąć folder. ")
                                            : QString())
                               + QStringLiteral("Zmieniać go mimo to także tutaj? "
                                                "Jeśli nie, folder otworzy się tylko do przeglądania."),
                           Caption))
        return false;
    // Another computer's process cannot be looked at: the parent's word
    // that it is gone lets the lock pass here. On this one, the lock
    // follows once the other workshop lets it go (see folderChanged).
    if (elsewhere && lock->removeStaleLockFile() && lock->tryLock(0))
        m_lock = std::move(lock);
    // Writable even without the lock; folderChanged takes the lock once it is free.
    return true;
}

void WorkshopWindow::setReadOnly(bool readOnly)
{
    // The stored flag is what every action tests before changing anything.
    m_readOnly = readOnly;
    m_readOnlyNote->setVisible(readOnly);
    m_allowChanges->setVisible(readOnly);
    m_add->setEnabled(!readOnly);
    // Redraws the panel so its buttons follow the new state.
    showDetails();
}

void WorkshopWindow::allowChanges()
{
    const QString work = m_model->work();
    // Does nothing with no folder open or when changes are already allowed.
    if (work.isEmpty() || !m_readOnly)
        return;
    if (takeLock(work, true))
        setReadOnly(false);
}

void WorkshopWindow::watch(const QString &work)
{
    // The old watcher goes, and with it its connection; watching starts again from nothing.
    delete m_watcher;
    m_watcher = new QFileSystemWatcher(this);
    const PackLayout layout(work, PackLayout::resourcesOf(work));
    // The working folder for the hidden list; the three for the words.
    for (const QString &folder : {work, layout.resources(), layout.syllableFolder(), layout.syllabifiedFolder()})
        if (QFileInfo(folder).isDir())
            m_watcher->addPath(folder);
    // Goes to the timer, not to folderChanged, so a burst is read once.
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, m_watchDelay, qOverload<>(&QTimer::start));
    // The stamp of the folders as they are now, so changes are judged against it.
    m_stamp = folderStamp();
}

// Every file of the folders with its size and time: a folder's own time
// moves in steps of milliseconds, and two changes may share one.
QString WorkshopWindow::folderStamp() const
{
    const QString work = m_model->work();
    const PackLayout layout(work, PackLayout::resourcesOf(work));
    QStringList stamp;
    for (const QString &folder : {layout.resources(), layout.syllableFolder(), layout.syllabifiedFolder()}) {
        stamp << folder;
        // Sorted by name, so the same files always give the same string.
        for (const QFileInfo &f : QDir(folder).entryInfoList(QDir::Files | QDir::System | QDir::Hidden, QDir::Name))
            stamp << f.fileName() + u' ' + QString::number(f.size()) + u' '
                    + QString::number(f.lastModified().toMSecsSinceEpoch());
    }
    // The hidden list lives in the working folder and is stamped by size and time.
    const QFileInfo hidden(HiddenListPath(work));
    stamp << QString::number(hidden.size()) + u' ' + QString::number(hidden.lastModified().toMSecsSinceEpoch());
    return stamp.join(u'\n');
}

void WorkshopWindow::folderChanged()
{
    // Nothing to compare with no folder open.
    if (m_model->work().isEmpty())
        return;
    // Changing without the lock (the parent said so): taken as soon as it is free.
    if (!m_readOnly && !m_lock) {
        auto lock = std::make_unique<QLockFile>(lockPath(m_model->work()));
        lock->setStaleLockTime(0);
        // A writable window without the lock takes it as soon as it is free.
        if (lock->tryLock(0))
            m_lock = std::move(lock);
    }
    // refresh stores the stamp before reloading. After this window's own changes the stamp already
    // matches, so the grid is not loaded twice.
    if (folderStamp() == m_stamp)
        return;
    // A folder made since (Sylaby for the first syllable) is watched too.
    watch(m_model->work());
    // What the last change here meant may no longer be true.
    m_notice.clear();
    // Keeps the same picture selected when it still exists.
    refresh(currentPicture());
}

void WorkshopWindow::showStatus()
{
    int problems = 0;
    int hidden = 0;
    int unreadable = 0;
    for (int i = 0; i < m_model->rowCount(); ++i) {
        // Counts words with findings, including hidden ones.
        problems += m_model->problems(i).isEmpty() ? 0 : 1;
        hidden += m_model->word(i).hidden ? 1 : 0;
        // A name the game cannot read is no word in its game either.
        unreadable += m_model->word(i).unreadable ? 1 : 0;
    }
    // For example, 30 rows with 2 hidden and 1 unreadable give "Wyrazów w grze: 27".
    QString text = QStringLiteral("Wyrazów w grze: %1").arg(m_model->rowCount() - hidden - unreadable);
    if (hidden)
        text += QStringLiteral(" (ukrytych: %1)").arg(hidden);
    text += problems ? QStringLiteral("; z uwagami: %1.").arg(problems) : QStringLiteral("; wszystkie gotowe do gry.");
    // The notice left by the last action follows the counts.
    if (!m_notice.isEmpty())
        text += u' ' + m_notice;
    statusBar()->showMessage(text);
    const int unused = int(m_model->unusedRecordings().size());
    m_unusedNote->setText(QStringLiteral("Nagrania bez obrazka: %1").arg(unused));
    m_unusedNote->setVisible(unused > 0);
    m_removeUnused->setVisible(unused > 0);
    // Shown read-only too, but it can be clicked only when changes are allowed.
    m_removeUnused->setEnabled(!m_readOnly);
}

void WorkshopWindow::removeUnused()
{
    const QStringList unused = m_model->unusedRecordings();
    if (unused.isEmpty() || m_readOnly)
        return;
    QStringList names;
    // At most 10 names. With 13 files, ten are listed and "… i 3 innych" is added.
    for (const QString &path : unused.mid(0, 10))
        names << QFileInfo(path).fileName();
    if (unused.size() > 10)
        names << QStringLiteral("… i %1 innych").arg(unused.size() - 10);
    if (!platform().ask(QStringLiteral("Tych nagrań nie używa żaden wyraz: %1.\nUsunąć je? Nagrania dołączone do gry "
                                       "zostaną.")
                            .arg(names.join(QStringLiteral(", "))),
                        Caption))
        return;
    QString error;
    // Gives how many were removed. error may be set even when some were removed.
    const int removed = RemoveUnusedRecordings(m_model->work(), unused, error);
    if (!error.isEmpty())
        platform().messageBox(error, Caption, Platform::MbError);
    // The notice is set after an error too, so the status line tells what happened.
    m_notice = removed ? QStringLiteral("Usunięto nagrań bez obrazka: %1.").arg(removed)
                       : QStringLiteral("Nic nie usunięto: tych nagrań znów używa jakiś wyraz albo już ich nie ma.");
    refresh(currentPicture());
}

bool WorkshopWindow::stillThere(const QString &picture)
{
    const int row = m_model->rowOf(picture);
    // The row must exist and its file be on disk.
    if (row >= 0 && QFileInfo::exists(m_model->word(row).path))
        return true;
    platform().messageBox(QStringLiteral("Obrazka „%1” już nie ma w folderze (usunięty w innym oknie pracowni albo "
                                         "w menedżerze plików). Nic nie zmieniono.")
                              .arg(StripExtension(picture)),
                          Caption, Platform::MbWarning);
    // Reloads with nothing selected, since the picture is gone.
    refresh(QString());
    return false;
}

bool WorkshopWindow::openFolder(const QString &folder)
{
    if (!isGameFolder(folder)) {
        platform().messageBox(QStringLiteral("W folderze %1 nie ma folderu Zasoby, więc nie jest to folder gry.\n"
                                             "Wybierz folder, w którym są foldery Zasoby, Sylaby i Sylabizacja.")
                                  .arg(native(folder)),
                              Caption, Platform::MbWarning);
        return false;
    }
    // The installed pack is the game's, never a parent's to change.
    const QString pack = InstalledPackFolder();
    // The canonical path resolves links, so a link into the pack is refused too. The "/" keeps a
    // sibling folder whose name starts with the pack's name from matching.
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    if (!pack.isEmpty() && (canonical == pack || canonical.startsWith(pack + u'/'))) {
        platform().messageBox(QStringLiteral("%1 to pakiet zainstalowany razem z grą i nie można go zmieniać.\n"
                                             "Otwórz folder gry: %2")
                                  .arg(native(folder), native(UserWorkingFolder())),
                              Caption, Platform::MbWarning);
        return false;
    }
    const QString work = QFileInfo(folder).absoluteFilePath();
    // The previous folder's lock is let go before the new one is asked for.
    m_lock.reset();
    const bool mayChange = takeLock(work, true);
    m_folder->setText(native(work));
    m_folder->setToolTip(native(work));
    m_notice.clear();
    m_unusedNote->hide();
    m_removeUnused->hide();
    // The model must hold the new folder first: watch and folderStamp read the folder from the
    // model.
    m_model->open(work);
    watch(work);
    // Read-only only when takeLock says no.
    setReadOnly(!mayChange);
    // Replaced by showStatus once the check has run.
    statusBar()->showMessage(QStringLiteral("Wyrazów: %1; sprawdzam nagrania…").arg(m_model->rowCount()));
    if (m_model->rowCount() > 0)
        m_grid->setCurrentIndex(m_shown->index(0, 0));
    return true;
}

void WorkshopWindow::chooseFolder()
{
    auto *chooser = new QFileDialog(this, QStringLiteral("Wybierz folder gry"),
                                    ChooserStart(m_model->work(), QDir::homePath()));
    chooser->setFileMode(QFileDialog::Directory);
    chooser->setOption(QFileDialog::ShowDirsOnly);
    MakeChooserSafe(chooser, QDir::homePath());
    chooser->setAttribute(Qt::WA_DeleteOnClose);
    // open() returns at once; the folder is opened when it is chosen, and the dialog deletes
    // itself when closed.
    connect(chooser, &QFileDialog::fileSelected, this, [this](const QString &folder) { openFolder(folder); });
    chooser->open();
}

QString WorkshopWindow::currentPicture() const
{
    const int row = currentRow();
    // A name that cannot be read names no file the workshop could change.
    return row >= 0 && !m_model->word(row).unreadable ? m_model->word(row).picture : QString();
}

int WorkshopWindow::currentRow() const
{
    // The grid's rows are the proxy's; the model's row is what word() and problems() take.
    const QModelIndex index = m_shown->mapToSource(m_grid->currentIndex());
    return index.isValid() ? index.row() : -1;
}

void WorkshopWindow::selectPicture(const QString &picture)
{
    // A name not in the model, or an empty one, leaves the selection as the reload left it.
    const int row = m_model->rowOf(picture);
    if (row >= 0) {
        const QModelIndex shown = m_shown->mapFromSource(m_model->index(row));
        m_grid->setCurrentIndex(shown);
        m_grid->scrollTo(shown);
    }
}

void WorkshopWindow::refresh(const QString &select)
{
    // The stamp is taken before reloading, so the watcher's signal for this window's own change
    // finds nothing new.
    m_stamp = folderStamp();
    // reload resets the rows at once; thumbnails and findings come later, as "sprawdzam…".
    m_model->reload();
    selectPicture(select);
    showDetails();
}

void WorkshopWindow::closeEvent(QCloseEvent *event)
{
    // A word being made is asked about first, as its own window asks.
    for (WordDialog *dialog : findChildren<WordDialog *>())
        if (dialog->isVisible()) {
            // The dialog's reject may ask the parent and stay open; then the whole window stays
            // open too.
            dialog->reject();
            if (dialog->isVisible()) {
                event->ignore();
                return;
            }
        }
    event->accept();
}

void WorkshopWindow::showDetails()
{
    // The view's index gives the picture and level through the proxy; the model's row gives the
    // word.
    const QModelIndex index = m_grid->currentIndex();
    const int row = currentRow();
    const bool any = row >= 0;
    for (QPushButton *b : {m_record, m_hide, m_rename, m_remove})
        b->setEnabled(any);
    if (!any) {
        m_picture->clear();
        m_title->clear();
        m_kind->clear();
        m_level->clear();
        // Tells the parent the next step: open a folder, add a first word, or pick one.
        m_findings->setText(m_model->work().isEmpty() ? QStringLiteral("Otwórz folder gry („Otwórz folder…”).")
                            : m_model->rowCount() == 0
                            ? QStringLiteral("W tym folderze nie ma jeszcze żadnego wyrazu. Kliknij „Dodaj wyraz…”.")
                            : QStringLiteral("Wybierz wyraz albo dodaj nowy."));
        return;
    }
    const WorkshopWord &w = m_model->word(row);
    const QImage thumbnail = index.data(Qt::DecorationRole).value<QImage>();
    if (thumbnail.isNull())
        m_picture->clear();
    else
        m_picture->setPixmap(QPixmap::fromImage(thumbnail.scaled(200, 200, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    m_title->setText(Composed(StripExtension(w.picture)));
    m_kind->setText(w.unreadable ? QStringLiteral("Plik o nazwie, której gra nie odczyta")
                    : w.bundled  ? (w.hidden ? QStringLiteral("Dołączony do gry, ukryty przed dzieckiem")
                                             : QStringLiteral("Dołączony do gry"))
                                 : QStringLiteral("Własny wyraz"));
    const int level = index.data(WordModel::LevelRole).toInt();
    m_level->setText(level > 0 ? QStringLiteral("Poziom czytania: %1 z 5").arg(level) : QString());
    const QStringList problems = m_model->problems(row);
    if (!m_model->checkDone())
        m_findings->setText(QStringLiteral("Sprawdzam nagrania…"));
    else if (problems.isEmpty())
        m_findings->setText(QStringLiteral("Obrazek i wszystkie nagrania są w porządku."));
    else
        m_findings->setText(QStringLiteral("• ") + problems.join(QStringLiteral("\n• ")));
    // A bundled word can only be hidden; an own word can be renamed or removed.
    m_hide->setVisible(w.bundled);
    m_hide->setText(w.hidden ? QStringLiteral("Pokaż dziecku") : QStringLiteral("Ukryj przed dzieckiem"));
    m_rename->setVisible(!w.bundled);
    m_remove->setVisible(!w.bundled);
    // Recordings are not offered for hidden or unreadable words, or while read-only.
    m_record->setEnabled(!w.hidden && !w.unreadable && !m_readOnly);
    for (QPushButton *b : {m_hide, m_rename, m_remove})
        b->setEnabled(!w.unreadable && !m_readOnly);
}

void WorkshopWindow::addWord()
{
    if (m_readOnly)
        return;
    if (m_model->work().isEmpty()) {
        // With no folder yet, adding a word first asks for one.
        chooseFolder();
        return;
    }
    openDialog(QString());
}

void WorkshopWindow::editRecordings()
{
    const QString picture = currentPicture();
    // Hidden words are not edited here. stillThere comes last, since it may show a message and
    // reload.
    if (picture.isEmpty() || m_readOnly || m_model->word(currentRow()).hidden || !stillThere(picture))
        return;
    openDialog(picture);
}

void WorkshopWindow::openDialog(const QString &picture)
{
    // Modal to this window, without a loop of its own: the grid keeps filling in.
    auto *dialog = new WordDialog(m_model->work(), picture, this);
    // The dialog deletes itself when closed; the lambda below still runs on finished first.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::finished, this, [this, dialog, picture] {
        // The main window was closed meanwhile: nothing is left to show.
        if (!isVisible()) {
            QCoreApplication::quit();
            return;
        }
        const QString saved = dialog->savedPicture();
        // The notice is only for a new word, that is, a dialog opened without a picture that saved
        // one.
        if (!saved.isEmpty() && picture.isEmpty())
            m_notice = QStringLiteral("„%1” zapisany; otwarta gra pokaże go od następnej rundy.").arg(StripExtension(saved));
        // Selects the saved picture, else the one edited, else whatever is current.
        refresh(!saved.isEmpty() ? saved : picture.isEmpty() ? currentPicture() : picture);
    });
    dialog->open();
}

void WorkshopWindow::toggleHidden()
{
    const QString picture = currentPicture();
    if (picture.isEmpty() || m_readOnly || !stillThere(picture))
        return;
    // Hides a shown word and shows a hidden one.
    const bool hide = !m_model->word(currentRow()).hidden;
    QString error;
    // On failure nothing is reloaded and the notice stays as it was.
    if (!HideWord(m_model->work(), picture, hide, error)) {
        platform().messageBox(error, Caption, Platform::MbError);
        return;
    }
    m_notice = hide ? QStringLiteral("„%1” nie pojawi się w grze (otwarta gra pominie go najpóźniej od następnej rundy).")
                          .arg(StripExtension(picture))
                    : QStringLiteral("„%1” znów jest w grze (otwarta gra pokaże go od następnej rundy).")
                          .arg(StripExtension(picture));
    refresh(picture);
    // Shown now; showStatus repeats the notice once the check of the reload is done.
    statusBar()->showMessage(m_notice);
}

void WorkshopWindow::renameWord()
{
    const QString picture = currentPicture();
    if (picture.isEmpty() || m_readOnly || !stillThere(picture))
        return;
    auto *dialog = new RenameDialog(m_model->work(), picture, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Only accept renames; the dialog's button stays off until there is a new name.
    connect(dialog, &QDialog::accepted, this, [this, dialog] { rename(dialog->picture(), dialog->newPicture()); });
    dialog->open();
}

void WorkshopWindow::rename(const QString &picture, const QString &renamed)
{
    if (renamed.isEmpty() || m_readOnly || !stillThere(picture))
        return;
    // Checked again: the folder may have changed while the dialog was open.
    QString error = NameRefusal(m_model->work(), renamed, picture);
    // Lost recordings are looked up only for a name that is not refused.
    const QStringList lost = error.isEmpty() ? RecordingsLostByRename(m_model->work(), picture, renamed) : QStringList();
    if (!lost.isEmpty()) {
        QStringList names;
        for (const QString &path : lost)
            names << QFileInfo(path).fileName();
        // stillThere is asked again, since the folder may change while the question is open.
        if (!platform().ask(QStringLiteral("Te nagrania nie pasują do nowej nazwy i zostaną usunięte: %1.\n"
                                           "Nagrasz je na nowo w „Nagrania wyrazu…”. Zmienić nazwę?")
                                .arg(names.join(QStringLiteral(", "))),
                            Caption)
            || !stillThere(picture))
            return;
    }
    // With an earlier refusal, RenameWord is not called and the refusal is shown below.
    if (error.isEmpty() && !RenameWord(m_model->work(), picture, renamed, error)) {
        // Renamed all the same, some recordings left behind: the grid shows the new name.
        if (QFileInfo::exists(QDir(PackLayout::resourcesOf(m_model->work())).filePath(renamed))) {
            // The message keeps error's text after its first ", ale ", following this window's own
            // "Nazwa zmieniona na …, ale".
            platform().messageBox(QStringLiteral("Nazwa zmieniona na „%1”, ale ").arg(StripExtension(renamed))
                                      + error.section(QStringLiteral(", ale "), 1),
                                  Caption, Platform::MbWarning);
            refresh(renamed);
            return;
        }
        // The new file is not there, so the rename did not happen at all.
        error = QStringLiteral("Nie udało się zmienić nazwy: ") + error;
    }
    if (!error.isEmpty()) {
        platform().messageBox(error, Caption, Platform::MbWarning);
        return;
    }
    m_notice = QStringLiteral("Nowa nazwa: „%1”; otwarta gra pokaże wyraz pod nią od następnej rundy.")
                   .arg(StripExtension(renamed));
    refresh(renamed);
}

void WorkshopWindow::removeWord()
{
    const QString picture = currentPicture();
    if (picture.isEmpty() || m_readOnly || !stillThere(picture))
        return;
    // stillThere is asked again once the question is answered.
    if (!platform().ask(QStringLiteral("Usunąć wyraz „%1” razem z jego nagraniami?\nTego nie da się cofnąć.")
                            .arg(StripExtension(picture)),
                        Caption)
        || !stillThere(picture))
        return;
    QString error;
    if (!RemoveWord(m_model->work(), picture, error))
        platform().messageBox(error, Caption, Platform::MbError);
    else
        m_notice = QStringLiteral("„%1” usunięty; otwarta gra już go nie pokaże.").arg(StripExtension(picture));
    // Reloads with no selection, since the removed word has no row.
    refresh(QString());
}
