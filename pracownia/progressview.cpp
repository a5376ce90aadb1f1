/*
 * A window showing the children's saved progress from one folder. ReadProgress runs on a worker
 * thread through QtConcurrent, and its ProgressSummary comes back through the watcher to fill.
 * fill rebuilds the class table, the child chooser, the child page and the problems strip, then
 * emits loaded. The class tab has one row per child. The child tab shows figures, a daily chart
 * and a word table for the child chosen in the combo box, and fillChild rebuilds them whenever
 * that choice changes. Both tables sort through proxy models, so the word CSV keeps the shown
 * order by mapping each row back through WordIndexRole.
 */
#include "progressview.h"

#include "platform.h"
#include "progressfile.h"
#include "regularfile.h"
#include "wholefile.h"

#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDateTimeAxis>
#include <QDir>
#include <QFileDialog>
#include <QFutureWatcher>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineSeries>
#include <QPushButton>
#include <QScreen>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QValueAxis>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

namespace {

// Where a word table's row came from, for the CSV in the order shown.
constexpr int WordIndexRole = Qt::UserRole + 1;
// What a column sorts by: the value itself; for a box, a number that puts
// "5 ★" just after 5.
constexpr int SortRole = Qt::UserRole + 2;

// Stores the value as both the display and the sort value, so a column sorts by number: 10 after
// 9, not before it as text would.
QStandardItem *number(qint64 value)
{
    auto *item = new QStandardItem;
    item->setData(value, Qt::DisplayRole);
    item->setData(value, SortRole);
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    item->setEditable(false);
    return item;
}

// The sort value is the text itself. Only the word table's proxy sorts by SortRole; the class
// table's proxy sorts by the shown value.
QStandardItem *text(const QString &value)
{
    auto *item = new QStandardItem(value);
    item->setData(value, SortRole);
    item->setEditable(false);
    return item;
}

// Sorts by the first column from the start; through the proxy, the model's rows themselves stay in
// the order they were added.
QTableView *table(QAbstractItemModel *model, const QString &name)
{
    auto *view = new QTableView;
    view->setObjectName(name);
    view->setModel(model);
    view->setSortingEnabled(true);
    view->sortByColumn(0, Qt::AscendingOrder);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setAlternatingRowColors(true);
    view->verticalHeader()->hide();
    view->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    view->horizontalHeader()->setStretchLastSection(true);
    return view;
}

// A large bold label for one of the child's figures, at 1.4 times the usual point size.
QLabel *figure(const QString &name)
{
    auto *label = new QLabel;
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    QFont f = label->font();
    f.setPointSizeF(f.pointSizeF() * 1.4);
    f.setBold(true);
    label->setFont(f);
    return label;
}

// The lines the game left on what kept it from recording, as a parent reads
// them: "16.12.2026 12:03 – message".
QStringList GameProblems()
{
    // Each line is a stored time, a tab and a message. A line with no tab, or with the tab first,
    // is all message. When the time cannot be read, the message is shown alone, and lines with an
    // empty message are skipped.
    QFile file;
    const QString path = ProgressProblemsFile();
    if (path.isEmpty() || !OpenRegularFile(file, path))
        return {};
    QStringList lines;
    // Only the first 64 KiB of the file are read, so a very long file costs no more than that;
    // lines past the limit are not shown.
    for (const QString &line : QString::fromUtf8(file.read(64 * 1024)).split(u'\n', Qt::SkipEmptyParts)) {
        const int tab = line.indexOf(u'\t');
        const QDateTime when = tab > 0 ? TimeFromStored(line.left(tab)) : QDateTime();
        const QString message = tab > 0 ? line.mid(tab + 1).trimmed() : line.trimmed();
        if (message.isEmpty())
            continue;
        lines << (when.isValid() ? when.toString(QStringLiteral("d.MM.yyyy HH:mm")) + QStringLiteral(" – ") + message
                                 : message);
    }
    return lines;
}

} // namespace

// The watcher is a child of the window, so Qt deletes it with the window.
ProgressView::ProgressView(const QString &folder, QWidget *parent)
    : QWidget(parent, Qt::Window), m_folder(folder), m_reading(new QFutureWatcher<ProgressSummary>(this))
{
    setWindowTitle(QStringLiteral("Postępy dzieci – Wyrazogram"));
    setObjectName(QStringLiteral("postepy"));
    auto *outer = new QVBoxLayout(this);

    m_problemsBox = new QWidget;
    m_problemsBox->setObjectName(QStringLiteral("problemy"));
    m_problemsBox->setStyleSheet(QStringLiteral("background: #fff3c4; color: #5a4300;"));
    auto *problems = new QHBoxLayout(m_problemsBox);
    m_problems = new QLabel;
    m_problems->setObjectName(QStringLiteral("problemyTekst"));
    m_problems->setTextFormat(Qt::PlainText);
    m_problems->setWordWrap(true);
    auto *dismiss = new QPushButton(QStringLiteral("Usuń te komunikaty"));
    dismiss->setObjectName(QStringLiteral("usunProblemy"));
    problems->addWidget(m_problems, 1);
    problems->addWidget(dismiss, 0, Qt::AlignTop);
    // Hidden until showProblems finds something to show.
    m_problemsBox->hide();
    outer->addWidget(m_problemsBox);

    auto *top = new QHBoxLayout;
    m_folderLabel = new QLabel;
    m_folderLabel->setTextFormat(Qt::PlainText);
    m_folderLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // With an Ignored horizontal policy, a long folder path is cut off in the label instead of
    // widening the window.
    m_folderLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_folderLabel->setText(QStringLiteral("Folder postępów: ") + QDir::toNativeSeparators(folder));
    auto *refresh = new QPushButton(QStringLiteral("Odśwież"));
    refresh->setObjectName(QStringLiteral("odswiez"));
    top->addWidget(m_folderLabel, 1);
    top->addWidget(refresh);
    outer->addLayout(top);

    m_tabs = new QTabWidget;
    outer->addWidget(m_tabs, 1);

    // The class: every child in one sortable table.
    m_classModel = new QStandardItemModel(this);
    m_classModel->setHorizontalHeaderLabels({QStringLiteral("Dziecko"), QStringLiteral("Dni gry"),
                                             QStringLiteral("Minuty"), QStringLiteral("Ułożone"),
                                             QStringLiteral("Różne wyrazy"), QStringLiteral("Umie"),
                                             QStringLiteral("Ostatnio"), QStringLiteral("Do ćwiczenia")});
    m_classSorted = new QSortFilterProxyModel(this);
    m_classSorted->setSourceModel(m_classModel);
    // Names in the order of the parent's language: Łucja before Maja.
    m_classSorted->setSortLocaleAware(true);
    m_classTable = table(m_classSorted, QStringLiteral("klasa"));
    m_classTable->setToolTip(QStringLiteral("Dwuklik pokazuje postępy dziecka."));
    m_tabs->addTab(m_classTable, QStringLiteral("Klasa"));

    // One child: the numbers, the chart, the words.
    auto *childPage = new QWidget;
    auto *childLayout = new QVBoxLayout(childPage);
    auto *choose = new QHBoxLayout;
    m_child = new QComboBox;
    m_child->setObjectName(QStringLiteral("dziecko"));
    m_child->setMinimumContentsLength(16);
    choose->addWidget(new QLabel(QStringLiteral("Dziecko:")));
    choose->addWidget(m_child);
    choose->addStretch(1);
    childLayout->addLayout(choose);

    auto *body = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    auto *numbers = new QGridLayout;
    m_days = figure(QStringLiteral("dni"));
    m_minutes = figure(QStringLiteral("minuty"));
    m_solved = figure(QStringLiteral("ulozone"));
    m_known = figure(QStringLiteral("umie"));
    const QList<QPair<QString, QLabel *>> rows = {{QStringLiteral("Dni gry:"), m_days},
                                                  {QStringLiteral("Minuty przy wyrazach:"), m_minutes},
                                                  {QStringLiteral("Ułożone wyrazy:"), m_solved},
                                                  {QStringLiteral("Czyta bez pomocy:"), m_known}};
    for (int i = 0; i < rows.size(); ++i) {
        numbers->addWidget(new QLabel(rows[i].first), i, 0);
        numbers->addWidget(rows[i].second, i, 1);
    }
    numbers->setColumnStretch(1, 1);
    left->addLayout(numbers);
    m_practice = new QLabel;
    m_practice->setObjectName(QStringLiteral("doCwiczenia"));
    m_practice->setTextFormat(Qt::PlainText);
    m_practice->setWordWrap(true);
    left->addWidget(m_practice);

    auto *chart = new QChart;
    chart->legend()->hide();
    chart->setMargins(QMargins(2, 2, 2, 2));
    m_chart = new QChartView(chart);
    m_chart->setObjectName(QStringLiteral("wykres"));
    m_chart->setRenderHint(QPainter::Antialiasing);
    m_chart->setMinimumSize(300, 180);
    left->addWidget(m_chart, 1);
    body->addLayout(left, 2);

    auto *right = new QVBoxLayout;
    m_wordModel = new QStandardItemModel(this);
    // The table leaves out the first column of WordTableHeader, as fillChild leaves out the first
    // of WordTableCells; saveCsv keeps both.
    m_wordModel->setHorizontalHeaderLabels(WordTableHeader().mid(1));
    // The last column is the box; its header tooltip explains how words move between boxes.
    m_wordModel->setHeaderData(m_wordModel->columnCount() - 1, Qt::Horizontal,
                               QStringLiteral("Pudełko, w którym wyraz jest dla dziecka: z 1. wraca po kilku "
                                              "układankach, z wyższych coraz rzadziej; ułożony bez pomocy idzie "
                                              "o pudełko wyżej, z pomocą wraca do 1. ★: dziecko umie ten wyraz "
                                              "(w 5. pudełku ułożyło go znów bez pomocy)."),
                               Qt::ToolTipRole);
    m_wordSorted = new QSortFilterProxyModel(this);
    m_wordSorted->setSourceModel(m_wordModel);
    m_wordSorted->setSortLocaleAware(true);
    // Sorting by SortRole lets the box column use the number fillChild sets, not its text.
    m_wordSorted->setSortRole(SortRole);
    m_wordTable = table(m_wordSorted, QStringLiteral("wyrazy"));
    right->addWidget(m_wordTable, 1);
    m_save = new QPushButton(QStringLiteral("Zapisz jako CSV…"));
    m_save->setObjectName(QStringLiteral("zapiszCsv"));
    right->addWidget(m_save, 0, Qt::AlignRight);
    body->addLayout(right, 3);
    childLayout->addLayout(body, 1);
    m_tabs->addTab(childPage, QStringLiteral("Dziecko"));

    m_status = new QLabel;
    m_status->setObjectName(QStringLiteral("stan"));
    m_status->setTextFormat(Qt::PlainText);
    outer->addWidget(m_status);

    connect(dismiss, &QPushButton::clicked, this, &ProgressView::dismissProblems);
    connect(refresh, &QPushButton::clicked, this, &ProgressView::reload);
    connect(m_save, &QPushButton::clicked, this, &ProgressView::saveCsvAs);
    // fill blocks this signal while it rebuilds the combo box and then calls fillChild once
    // itself.
    connect(m_child, &QComboBox::currentIndexChanged, this, &ProgressView::fillChild);
    // activated comes from a double-click or Enter. The row is in proxy order, so the name is read
    // from the proxy's first column, not from the model.
    connect(m_classTable, &QTableView::activated, this, [this](const QModelIndex &index) {
        showChild(m_classSorted->index(index.row(), 0).data().toString());
        m_tabs->setCurrentIndex(1);
    });
    // The watcher emits finished on the window's thread, so fill touches the widgets only there.
    connect(m_reading, &QFutureWatcherBase::finished, this, [this] { fill(m_reading->result()); });

    // As large as it is useful, never larger than a netbook's screen.
    const QRect room = screen()->availableGeometry();
    resize(std::min(1000, room.width() - 20), std::min(660, room.height() - 40));
    // Starts the first read; the status says it is reading until fill replaces it.
    reload();
}

// With the watcher disconnected, its finished signal no longer reaches fill while the window is
// being destroyed.
ProgressView::~ProgressView()
{
    // A read still running finishes on its own; nothing waits for it here.
    m_reading->disconnect(this);
}

void ProgressView::reload()
{
    // Only one read at a time: pressing Refresh during a read is ignored, not queued.
    if (m_reading->isRunning())
        return;
    // Stays false until fill has filled every part of the window.
    m_loaded = false;
    m_status->setText(QStringLiteral("Czytam postępy…"));
    // ReadProgress gets its own copy of m_folder to read on the worker thread.
    m_reading->setFuture(QtConcurrent::run(ReadProgress, m_folder));
}

void ProgressView::fill(const ProgressSummary &summary)
{
    // Remembered before the combo box is cleared, so a refresh stays on the same child; when that
    // name is gone, the first child is shown instead.
    const QString shown = shownChild();
    m_summary = summary;
    m_classModel->setRowCount(0);
    for (const ChildProgress &c : std::as_const(m_summary.children)) {
        // Columns follow the header labels. Dates are written year first, so sorting them as text
        // also sorts them by time; an invalid date gives an empty cell.
        m_classModel->appendRow({text(c.name), number(c.days), number(c.minutes()), number(c.solved),
                                 number(c.wordsSolved), number(c.wordsKnown),
                                 text(c.lastDay.toString(QStringLiteral("yyyy-MM-dd"))),
                                 text(c.practice.join(QStringLiteral(", ")))});
    }
    {
        // Without the blocker, each clear and addItem would run fillChild while the combo box is
        // only half filled.
        const QSignalBlocker quiet(m_child);
        m_child->clear();
        for (const ChildProgress &c : std::as_const(m_summary.children))
            m_child->addItem(c.name);
        const int again = m_child->findText(shown);
        m_child->setCurrentIndex(again >= 0 ? again : 0);
    }
    fillChild();
    showProblems();
    if (m_summary.children.isEmpty())
        m_status->setText(QStringLiteral("Nie ma jeszcze zapisanych postępów: dzieci nie grały albo gra zapisuje je "
                                         "w innym folderze."));
    else
        m_status->setText(QStringLiteral("Dzieci: %1, odczytane pliki: %2.")
                              .arg(m_summary.children.size())
                              .arg(m_summary.filesRead));
    // Set, and loaded emitted, only after every part of the window has been filled.
    m_loaded = true;
    emit loaded();
}

QString ProgressView::shownChild() const
{
    return m_child->currentText();
}

void ProgressView::showChild(const QString &name)
{
    const int index = m_child->findText(name);
    if (index >= 0)
        m_child->setCurrentIndex(index);
}

void ProgressView::fillChild()
{
    // The child is looked up by the name shown in the combo box; when there is none, the page is
    // cleared and the chart left blank.
    const ChildProgress *c = m_summary.child(shownChild());
    m_wordModel->setRowCount(0);
    auto *chart = m_chart->chart();
    // The chart is rebuilt for each child: the series and axes from the last child are removed
    // first.
    chart->removeAllSeries();
    // Taken off the chart, an axis is ours to delete.
    for (QAbstractAxis *axis : chart->axes()) {
        chart->removeAxis(axis);
        delete axis;
    }
    // Saving needs a child, so the button follows whether one is shown.
    m_save->setEnabled(c != nullptr);
    if (!c) {
        for (QLabel *l : {m_days, m_minutes, m_solved, m_known})
            l->clear();
        m_practice->clear();
        chart->setTitle(QString());
        return;
    }
    m_days->setText(QString::number(c->days));
    m_minutes->setText(QString::number(c->minutes()));
    m_solved->setText(QStringLiteral("%1 (różnych: %2)").arg(c->solved).arg(c->wordsSolved));
    m_known->setText(QStringLiteral("%1 z %2 wyrazów").arg(c->wordsKnown).arg(c->words.size()));
    m_practice->setText(QStringLiteral("Do ćwiczenia: ")
                        + (c->practice.isEmpty() ? QStringLiteral("–") : c->practice.join(QStringLiteral(", "))));

    // Sorting stays off while rows are added, so the proxy does not re-sort after every row.
    // Turning it back on sorts once, by the column currently chosen in the header.
    m_wordTable->setSortingEnabled(false);
    for (int i = 0; i < c->words.size(); ++i) {
        const WordProgress &w = c->words[i];
        const QStringList cells = WordTableCells(c->name, w).mid(1);
        // The word, the counts, "Umie", "Pudełko".
        QList<QStandardItem *> row;
        // Every cell but the last: the first and the second-to-last stay text, and the rest are
        // parsed as numbers so they sort numerically.
        for (int k = 0; k < cells.size() - 1; ++k)
            row << (k == 0 || k == cells.size() - 2 ? text(cells[k]) : number(cells[k].toLongLong()));
        QStandardItem *box = text(cells.last());
        // Box n gets the key 2n, and a learned word in it 2n+1: box 3 is 6, box 3 ★ is 7, box 4 is
        // 8.
        box->setData(w.box * 2 + w.learned, SortRole);
        box->setTextAlignment(Qt::AlignCenter);
        row << box;
        // The word's index in c->words goes on the first cell, so saveCsv can find the word behind
        // each sorted row.
        row.first()->setData(i, WordIndexRole);
        m_wordModel->appendRow(row);
    }
    m_wordTable->setSortingEnabled(true);

    // Puzzles whose times no clock wrote leave no day to chart.
    if (!c->lastDay.isValid()) {
        chart->setTitle(QString());
        return;
    }
    // Words solved on each of the child's last weeks, a day with none at 0.
    QMap<QDate, int> solved;
    // A day missing from the map reads as 0 through value(), which gives the zeros the chart
    // needs.
    for (const DaySolved &d : c->perDay)
        solved.insert(d.day, d.solved);
    auto *series = new QLineSeries;
    series->setName(QStringLiteral("Ułożone wyrazy"));
    series->setPointsVisible(true);
    int most = 0;
    // The window ends on the last day played and spans ChartDays days. With ChartDays of 3 and a
    // last day of 10 March, the points fall on 8, 9 and 10 March.
    const QDate first = c->lastDay.addDays(1 - ChartDays);
    for (QDate day = first; day <= c->lastDay; day = day.addDays(1)) {
        const int n = solved.value(day);
        // The highest daily count, used to set the top of the count axis.
        most = std::max(most, n);
        // On its day's tick: a point at noon reads as the next day's.
        series->append(double(day.startOfDay().toMSecsSinceEpoch()), n);
    }
    chart->addSeries(series);
    chart->setTitle(QStringLiteral("Ułożone wyrazy dziennie, %1 – %2")
                        .arg(first.toString(QStringLiteral("d.MM")), c->lastDay.toString(QStringLiteral("d.MM.yyyy"))));
    auto *days = new QDateTimeAxis;
    days->setFormat(QStringLiteral("d.MM"));
    // Every other week, the last day played on the last tick: more labels
    // than that do not fit a small window.
    days->setTickCount(5);
    days->setRange(first.startOfDay(), c->lastDay.startOfDay());
    chart->addAxis(days, Qt::AlignBottom);
    series->attachAxis(days);
    auto *count = new QValueAxis;
    // Whole numbers on every tick: the top a multiple of the four steps.
    count->setRange(0, std::max(4, (most + 3) / 4 * 4));
    count->setTickCount(5);
    count->setLabelFormat(QStringLiteral("%d"));
    chart->addAxis(count, Qt::AlignLeft);
    series->attachAxis(count);
}

void ProgressView::showProblems()
{
    // The game's own lines come first, then those the read reported.
    QStringList lines = GameProblems() + m_summary.problems;
    if (lines.isEmpty()) {
        m_problemsBox->hide();
        return;
    }
    // A long list would push the numbers off a small screen.
    constexpr int MaxLines = 5;
    // Keeps the first four lines and sums up the rest: with 7 lines, 4 are shown, followed by "… i
    // jeszcze 3".
    if (lines.size() > MaxLines) {
        const int more = int(lines.size()) - (MaxLines - 1);
        lines = lines.mid(0, MaxLines - 1);
        lines << QStringLiteral("… i jeszcze %1").arg(more);
    }
    m_problems->setText(QStringLiteral("Nie wszystko zostało zapisane albo odczytane:\n") + lines.join(u'\n'));
    m_problemsBox->show();
}

void ProgressView::dismissProblems()
{
    // Deletes the game's problems file and clears the read's own problems, so the strip stays
    // hidden until a later read finds new ones.
    const QString path = ProgressProblemsFile();
    if (!path.isEmpty())
        QFile::remove(path);
    m_summary.problems.clear();
    m_problemsBox->hide();
}

// Always writes the header row. Word rows follow the table's current sorted order, mapped back
// through WordIndexRole and checked against the word list; with no child, only the header is
// written.
bool ProgressView::saveCsv(const QString &path, QString &error) const
{
    const ChildProgress *c = m_summary.child(shownChild());
    QList<QStringList> rows{WordTableHeader()};
    for (int r = 0; c && r < m_wordSorted->rowCount(); ++r) {
        const int i = m_wordSorted->index(r, 0).data(WordIndexRole).toInt();
        if (i >= 0 && i < c->words.size())
            rows << WordTableCells(c->name, c->words[i]);
    }
    return WriteWholeFile(path, CsvText(rows), true, error);
}

void ProgressView::saveCsvAs()
{
    const QString child = shownChild();
    if (child.isEmpty())
        return;
    // Opened with open() rather than exec(), and deleted when closed; the file is written only
    // from fileSelected.
    auto *dialog = new QFileDialog(this, QStringLiteral("Zapisz jako CSV"), QDir::homePath(),
                                   QStringLiteral("Arkusz CSV (*.csv)"));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setDefaultSuffix(QStringLiteral("csv"));
    // A "/" in a name would make the suggested file name a path into a folder, so "Ala/B" becomes
    // postepy-Ala_B.csv.
    dialog->selectFile(QStringLiteral("postepy-%1.csv").arg(QString(child).replace(u'/', u'_')));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QFileDialog::fileSelected, this, [this](const QString &path) {
        QString error;
        if (saveCsv(path, error))
            m_status->setText(QStringLiteral("Zapisano: ") + QDir::toNativeSeparators(path));
        else
            platform().messageBox(QStringLiteral("Nie zapisano tabeli: ") + error, windowTitle(), Platform::MbWarning);
    });
    dialog->open();
}
