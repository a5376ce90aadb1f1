// The workshop's progress view on a records folder made here: the numbers
// as its widgets show them, the class table sorted, the chart's days, the
// CSV of the shown table, what kept the game from recording, and the
// workshop's button that opens it.

#include "progressfile.h"
#include "progressview.h"
#include "testsupport.h"
#include "workshopwindow.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QDateTimeAxis>
#include <QLineSeries>
#include <QPushButton>
#include <QScreen>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

namespace {

// One attempt to insert: the child, the word and the day it was dealt. Blinks and outcome default
// to none and solved, so a row given only three values is a clean solve.
struct Row
{
    QString child;
    QString word;
    QDate day;
    // Stored in podp_mruganie. Ola's dom row sets it to 2, which is the 2 the word table and the
    // CSV show for dom.
    int blinks = 0;
    // Any other outcome text is stored as given. The fixture uses "pominiety" for Ola's skipped
    // dom on the last day.
    QString outcome = QStringLiteral("rozwiazany");
};

// Creates or migrates the progress schema in the SQLite file at path and inserts one proby row per
// Row. Each row is dealt at 9:00 plus one minute per earlier row of the same call and ends sixty
// seconds later.
void writeRecords(const QString &path, const QList<Row> &rows)
{
    // A connection name built from the path keeps the two files of one folder on separate Qt
    // connections.
    const QString name = QStringLiteral("fixture-") + path;
    {
        QSqlDatabase db = OpenProgressDatabase(path, false, name);
        QString error;
        // The schema must exist before the insert is prepared; the error text from
        // CreateOrMigrateProgress becomes the failure message.
        QVERIFY2(db.isOpen() && CreateOrMigrateProgress(db, error), qPrintable(error));
        QSqlQuery q(db);
        q.prepare(QStringLiteral("INSERT INTO proby (dziecko, wyraz, folder, rozdany, zakonczony, wynik, podp_mruganie,"
                                 " komputer) VALUES (?, ?, 'Zasoby', ?, ?, ?, ?, 'sala')"));
        int minute = 0;
        for (const Row &r : rows) {
            // Minutes count from 0 in each call, so the time stays a valid QTime for up to 60
            // rows; the fixtures write five per file.
            const QDateTime dealt(r.day, QTime(9, minute++));
            q.addBindValue(r.child);
            q.addBindValue(r.word);
            q.addBindValue(StoredTime(dealt));
            // Each attempt lasts exactly one minute, so Ola's four rows across both files are the
            // "4" the minutes label is checked for.
            q.addBindValue(StoredTime(dealt.addSecs(60)));
            q.addBindValue(r.outcome);
            q.addBindValue(r.blinks);
            QVERIFY(q.exec());
        }
        db.close();
    }
    // Called only after the scope ends, because Qt expects no QSqlDatabase copy of the connection
    // to be alive when it is removed.
    QSqlDatabase::removeDatabase(name);
}

// A fixed last day makes every fixture date, and the chart's range, independent of the day the
// tests run.
const QDate Last(2026, 11, 20);

// Ola: 3 days, kot read alone twice, dom with help; Kuba: one word, read
// alone; Ela: two words, both read alone.
void classFolder(const QString &folder)
{
    // Ola's records are split across two files: two days here and her skipped dom on Last in the
    // other. Her three days and four attempts only add up if the view merges every file of the
    // folder.
    writeRecords(QDir(folder).filePath(QStringLiteral("sala-1.sqlite")),
                 {{QStringLiteral("Ola"), QStringLiteral("kot"), Last.addDays(-9)},
                  {QStringLiteral("Ola"), QStringLiteral("kot"), Last.addDays(-2)},
                  {QStringLiteral("Ola"), QStringLiteral("dom"), Last.addDays(-2), 2},
                  {QStringLiteral("Kuba"), QStringLiteral("las"), Last.addDays(-1)},
                  {QStringLiteral("Kuba"), QStringLiteral("las"), Last.addDays(-1)}});
    // Ela solves ul and ża-ba twice each on Last: one day, both words known, nothing left to
    // practise.
    writeRecords(QDir(folder).filePath(QStringLiteral("sala-2.sqlite")),
                 {{QStringLiteral("Ola"), QStringLiteral("dom"), Last, 0, QStringLiteral("pominiety")},
                  {QStringLiteral("Ela"), QStringLiteral("ul"), Last},
                  {QStringLiteral("Ela"), QStringLiteral("ul"), Last},
                  {QStringLiteral("Ela"), QStringLiteral("ża-ba"), Last},
                  {QStringLiteral("Ela"), QStringLiteral("ża-ba"), Last}});
}

// Returning a text that names the missing label, instead of crashing on null, lets a QCOMPARE
// failure say which object name was not found.
QString text(ProgressView &view, const char *name)
{
    auto *label = view.findChild<QLabel *>(QLatin1String(name));
    return label ? label->text() : QStringLiteral("(no label %1)").arg(QLatin1String(name));
}

// Reads rows through table->model() in row order, so after sortByColumn the list comes in the
// order the table shows.
QStringList column(const QTableView *table, int column)
{
    QStringList values;
    for (int r = 0; r < table->model()->rowCount(); ++r)
        values << table->model()->index(r, column).data().toString();
    return values;
}

} // namespace

// Most tests build a ProgressView on the shared class folder and wait up to ten seconds for
// isLoaded before checking anything.
class TestProgressView : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void showsTheNumbers();
    void classTableSorts();
    void chartHasTheDays();
    void savesTheShownTable();
    void problemsShownAndDismissed();
    void timesNoClockWrote();
    void workshopOpensIt();
    void fitsTheScreen();

private:
    // Home for the XDG data, config and system config folders, so settings and problem notes are
    // the test's own.
    QTemporaryDir m_home;
    // Built once in initTestCase and only read afterwards. Tests that need broken or extra files
    // make their own QTemporaryDir.
    QTemporaryDir m_records;
};

void TestProgressView::initTestCase()
{
    // Set before any view or workshop exists, so whatever locates files through these variables
    // finds the empty temporary folders.
    qputenv("XDG_DATA_HOME", m_home.filePath(QStringLiteral("dane")).toUtf8());
    qputenv("XDG_CONFIG_HOME", m_home.filePath(QStringLiteral("ustawienia")).toUtf8());
    qputenv("XDG_CONFIG_DIRS", m_home.filePath(QStringLiteral("szkola")).toUtf8());
    classFolder(m_records.path());
}

void TestProgressView::showsTheNumbers()
{
    ProgressView view(m_records.path());
    view.show();
    QTRY_VERIFY_WITH_TIMEOUT(view.isLoaded(), 10000);
    view.showChild(QStringLiteral("Ola"));
    QCOMPARE(view.findChild<QComboBox *>(QStringLiteral("dziecko"))->currentText(), QStringLiteral("Ola"));
    // Ola played on Last-9, Last-2 and Last: three days across both files.
    QCOMPARE(text(view, "dni"), QStringLiteral("3"));
    QCOMPARE(text(view, "minuty"), QStringLiteral("4"));
    // Three solved attempts (kot twice, dom once) of two different words. The skipped dom counts
    // as dealt but not as solved.
    QCOMPARE(text(view, "ulozone"), QStringLiteral("3 (różnych: 2)"));
    // kot is known; dom, with its blink hint and its skip, is not, which also makes dom the word
    // to practise.
    QCOMPARE(text(view, "umie"), QStringLiteral("1 z 2 wyrazów"));
    QCOMPARE(text(view, "doCwiczenia"), QStringLiteral("Do ćwiczenia: dom"));
    // The word table: dom, kot; dealt, solved, skipped, the blink, umie,
    // the box: dom back in 1 after the blink, kot up to 3 after two clean.
    const QTableView *words = view.wordTable();
    QCOMPARE(column(words, 0), (QStringList{QStringLiteral("dom"), QStringLiteral("kot")}));
    // Per word (dom, kot): dealt 2 and 2, solved 1 and 2, skipped 1 and 0, and blink hints 2 and
    // 0, the 2 coming from dom's one row with blinks set to 2.
    QCOMPARE(column(words, 1), (QStringList{QStringLiteral("2"), QStringLiteral("2")}));
    QCOMPARE(column(words, 2), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    QCOMPARE(column(words, 3), (QStringList{QStringLiteral("1"), QStringLiteral("0")}));
    QCOMPARE(column(words, 5), (QStringList{QStringLiteral("2"), QStringLiteral("0")}));
    QCOMPARE(column(words, 10), (QStringList{QStringLiteral("nie"), QStringLiteral("tak")}));
    QCOMPARE(words->model()->headerData(11, Qt::Horizontal).toString(), QStringLiteral("Pudełko"));
    QVERIFY(!words->model()->headerData(11, Qt::Horizontal, Qt::ToolTipRole).toString().isEmpty());
    QCOMPARE(column(words, 11), (QStringList{QStringLiteral("1"), QStringLiteral("3")}));
    // The box column must be on screen, not only present in the model.
    QVERIFY(!words->isColumnHidden(11) && words->columnWidth(11) > 0);
    // Descending by box puts kot (3) before dom (1); the next sort puts the word order back.
    view.wordTable()->sortByColumn(11, Qt::DescendingOrder);
    QCOMPARE(column(words, 0), (QStringList{QStringLiteral("kot"), QStringLiteral("dom")}));
    view.wordTable()->sortByColumn(0, Qt::AscendingOrder);
    // Another child, other numbers.
    view.showChild(QStringLiteral("Ela"));
    // Ela's four rows all fall on Last, so one day.
    QCOMPARE(text(view, "dni"), QStringLiteral("1"));
    QCOMPARE(text(view, "umie"), QStringLiteral("2 z 2 wyrazów"));
    QCOMPARE(text(view, "doCwiczenia"), QStringLiteral("Do ćwiczenia: –"));
}

void TestProgressView::classTableSorts()
{
    ProgressView view(m_records.path());
    view.show();
    QTRY_VERIFY_WITH_TIMEOUT(view.isLoaded(), 10000);
    QTableView *table = view.classTable();
    QCOMPARE(column(table, 0), (QStringList{QStringLiteral("Ela"), QStringLiteral("Kuba"), QStringLiteral("Ola")}));
    // "Umie": Ela 2, Kuba 1, Ola 1; a click on the heading sorts by it.
    const int known = 5;
    QCOMPARE(table->model()->headerData(known, Qt::Horizontal).toString(), QStringLiteral("Umie"));
    QHeaderView *header = table->horizontalHeader();
    // Clicks the middle of a heading in the header's viewport, so sorting goes through the
    // header's own click handling rather than through sortByColumn.
    const auto clickHeading = [&](int section) {
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(section) + header->sectionSize(section) / 2,
                                 header->height() / 2));
    };
    // Days played: Ela 1, Kuba 1, Ola 3; ascending, then descending.
    clickHeading(1);
    // The first click sorts ascending: Ela 1, Kuba 1, Ola 3.
    QCOMPARE(column(table, 1), (QStringList{QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("3")}));
    clickHeading(1);
    // A second click on the same heading reverses the order, so Ola with 3 days comes first.
    QCOMPARE(column(table, 0).first(), QStringLiteral("Ola"));
    clickHeading(known);
    // Ela knows ul and ża-ba, Kuba knows las and Ola knows only kot, so ascending puts Ela last
    // and descending puts her first.
    QCOMPARE(column(table, known), (QStringList{"1", "1", "2"}));
    QCOMPARE(column(table, 0).last(), QStringLiteral("Ela"));
    clickHeading(known);
    QCOMPARE(column(table, known), (QStringList{"2", "1", "1"}));
    QCOMPARE(column(table, 0).first(), QStringLiteral("Ela"));
    // A double click on a child shows that child.
    const int ola = int(column(table, 0).indexOf(QStringLiteral("Ola")));
    const QModelIndex at = table->model()->index(ola, 0);
    // A real double click: the first click, then the second.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(at).center());
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(at).center());
    QCOMPARE(view.shownChild(), QStringLiteral("Ola"));
}

void TestProgressView::chartHasTheDays()
{
    ProgressView view(m_records.path());
    view.show();
    QTRY_VERIFY_WITH_TIMEOUT(view.isLoaded(), 10000);
    view.showChild(QStringLiteral("Ola"));
    const QList<QAbstractSeries *> series = view.chart()->chart()->series();
    // Exactly one series: the chosen child's line.
    QCOMPARE(series.size(), 1);
    const auto *line = qobject_cast<QLineSeries *>(series.first());
    QVERIFY(line);
    const QList<QPointF> points = line->points();
    // One point per chart day. The date map below must keep the same count, so no two points fall
    // on one day.
    QCOMPARE(points.size(), ProgressView::ChartDays);
    // One point a day up to Ola's last day; solved: 1 nine days before it,
    // 2 two days before it, none on the last (skipped).
    QMap<QDate, int> solved;
    for (const QPointF &p : points)
        solved.insert(QDateTime::fromMSecsSinceEpoch(qint64(p.x())).date(), int(p.y()));
    QCOMPARE(solved.size(), ProgressView::ChartDays);
    QCOMPARE(solved.lastKey(), Last);
    // ChartDays consecutive days, ending on Ola's last day, Last.
    QCOMPARE(solved.firstKey(), Last.addDays(1 - ProgressView::ChartDays));
    // The last day stands on the axis's last tick, not short of the next day's.
    const auto *axis = qobject_cast<QDateTimeAxis *>(view.chart()->chart()->axes(Qt::Horizontal).value(0));
    QVERIFY(axis);
    // The axis ends at midnight of Last and the last point sits on it, so each point stands at the
    // start of its day.
    QCOMPARE(axis->max(), Last.startOfDay());
    QCOMPARE(qint64(points.last().x()), axis->max().toMSecsSinceEpoch());
    QCOMPARE(solved.value(Last.addDays(-9)), 1);
    QCOMPARE(solved.value(Last.addDays(-2)), 2);
    // Ola's one attempt on Last was skipped, so zero solved there even though the day was played.
    QCOMPARE(solved.value(Last), 0);
    int total = 0;
    for (int n : solved)
        total += n;
    // Summing every day shows that no solve was counted twice or on a wrong day: 1 + 2 = 3 solves
    // in all.
    QCOMPARE(total, 3);
}

void TestProgressView::savesTheShownTable()
{
    ProgressView view(m_records.path());
    view.show();
    QTRY_VERIFY_WITH_TIMEOUT(view.isLoaded(), 10000);
    view.showChild(QStringLiteral("Ola"));
    // Sorted as the parent sorted it: by the blink, most first.
    view.wordTable()->sortByColumn(5, Qt::DescendingOrder);
    QTemporaryDir out;
    const QString path = out.filePath(QStringLiteral("ola.csv"));
    QString error;
    QVERIFY2(view.saveCsv(path, error), qPrintable(error));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The CSV adds a leading child column, so table column k is CSV field k+1; dom's 2 blink hints
    // stand right after its 0 wrong orders. Lines end with CRLF, and the bytes are UTF-8.
    QCOMPARE(f.readAll(), QStringLiteral("Dziecko,Wyraz,Rozdany,Ułożony,Pominięty,Złe kolejności,Podpowiedz sylabę,"
                                         "Wyświetl wyraz,Powiedz wyraz,Przesylabizuj,Usłyszane sylaby,Umie,Pudełko\r\n"
                                         "Ola,dom,2,1,1,0,2,0,0,0,0,nie,1\r\n"
                                         "Ola,kot,2,2,0,0,0,0,0,0,0,tak,3\r\n")
                              .toUtf8());
    view.wordTable()->sortByColumn(5, Qt::AscendingOrder);
    // Saving again to the same path replaces the file. The reopen reads the new order, with kot
    // and its 0 blinks first.
    QVERIFY2(view.saveCsv(path, error), qPrintable(error));
    f.close();
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = f.readAll().split('\n');
    QVERIFY(lines.value(1).startsWith("Ola,kot,"));
    QVERIFY(lines.value(2).startsWith("Ola,dom,"));
}

void TestProgressView::problemsShownAndDismissed()
{
    QTemporaryDir records;
    classFolder(records.path());
    // A 4096-byte file of one repeated byte, placed beside the good ones: a .sqlite name with no
    // database in it.
    QFile junk(records.filePath(QStringLiteral("zepsuty.sqlite")));
    QVERIFY(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(4096, 'x'));
    junk.close();
    // What the game left: one line, its time and its message.
    const QString problems = ProgressProblemsFile();
    QVERIFY(QDir().mkpath(QFileInfo(problems).path()));
    QFile note(problems);
    QVERIFY(note.open(QIODevice::WriteOnly));
    // A tab separates the time from the message. The view is expected to show the date as
    // 20.11.2026.
    note.write("2026-11-20T09:15:00+01:00\tPostępy nie są zapisywane: plik jest zajęty przez inny program.\n");
    note.close();

    ProgressView view(records.path());
    view.show();
    QTRY_VERIFY_WITH_TIMEOUT(view.isLoaded(), 10000);
    auto *box = view.findChild<QWidget *>(QStringLiteral("problemy"));
    QVERIFY(box->isVisible());
    const QString said = text(view, "problemyTekst");
    QVERIFY2(said.contains(QStringLiteral("plik jest zajęty przez inny program")), qPrintable(said));
    // The broken file is named in quotation marks among the problems, next to the note's message.
    QVERIFY2(said.contains(QStringLiteral("„zepsuty.sqlite”")), qPrintable(said));
    QVERIFY2(said.contains(QStringLiteral("20.11.2026")), qPrintable(said));
    // The rest was read all the same.
    QCOMPARE(view.summary().children.size(), 3);
    // The dismiss button both hides the box and deletes the note file.
    QTest::mouseClick(view.findChild<QPushButton *>(QStringLiteral("usunProblemy")), Qt::LeftButton);
    QVERIFY(!box->isVisible());
    QVERIFY(!QFileInfo::exists(problems));
}

void TestProgressView::timesNoClockWrote()
{
    // A row whose times are no times: counted, with no day to chart.
    QTemporaryDir records;
    // One solved kot row is written, then both its times are replaced with text no time parser
    // reads.
    writeRecords(records.filePath(QStringLiteral("sala.sqlite")), {{QStringLiteral("Ola"), QStringLiteral("kot"), Last}});
    {
        QSqlDatabase db = OpenProgressDatabase(records.filePath(QStringLiteral("sala.sqlite")), false, QStringLiteral("zle"));
        QVERIFY(QSqlQuery(db).exec(QStringLiteral("UPDATE proby SET rozdany = 'wczoraj', zakonczony = 'dziś'")));
        db.close();
    }
    // Removed only after the connection's scope has closed.
    QSqlDatabase::removeDatabase(QStringLiteral("zle"));
    ProgressView view(records.path());
    view.show();
    QTRY_VERIFY_WITH_TIMEOUT(view.isLoaded(), 10000);
    view.showChild(QStringLiteral("Ola"));
    // The solve still counts, but with no readable time it has no day, and the chart gets no
    // series.
    QCOMPARE(text(view, "dni"), QStringLiteral("0"));
    QCOMPARE(text(view, "ulozone"), QStringLiteral("1 (różnych: 1)"));
    QVERIFY(view.chart()->chart()->series().isEmpty());
}

void TestProgressView::workshopOpensIt()
{
    // The folder the settings name.
    const QString config = qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/wyrazogram");
    QVERIFY(QDir().mkpath(config));
    QFile settings(config + QStringLiteral("/wyrazogram.conf"));
    QVERIFY(settings.open(QIODevice::WriteOnly));
    // The [ustawienia] group's postepy key names the class folder that the workshop's view must
    // open.
    settings.write("[ustawienia]\npostepy=" + m_records.path().toUtf8() + "\n");
    settings.close();
    RecordingPlatform platform;
    WorkshopWindow workshop;
    workshop.show();
    auto *button = workshop.findChild<QPushButton *>(QStringLiteral("postepyDzieci"));
    QVERIFY(button);
    QCOMPARE(button->text(), QStringLiteral("Postępy dzieci"));
    QTest::mouseClick(button, Qt::LeftButton);
    // Found as a child of the workshop, yet shown as a separate window.
    auto *view = workshop.findChild<ProgressView *>();
    QVERIFY(view);
    QVERIFY(view->isVisible());
    QVERIFY(view->isWindow());
    // The view's folder comes from the settings file; the test passes it nowhere else.
    QCOMPARE(view->folder(), m_records.path());
    QTRY_VERIFY_WITH_TIMEOUT(view->isLoaded(), 10000);
    QCOMPARE(view->summary().children.size(), 3);
    QCOMPARE(column(view->classTable(), 0), (QStringList{QStringLiteral("Ela"), QStringLiteral("Kuba"), QStringLiteral("Ola")}));
    // Again: the same window.
    QTest::mouseClick(button, Qt::LeftButton);
    // A second click reuses the open view instead of adding another.
    QCOMPARE(workshop.findChildren<ProgressView *>().size(), 1);
    // Removes the settings so that no later test reads this postepy entry.
    QVERIFY(QFile::remove(settings.fileName()));
}

void TestProgressView::fitsTheScreen()
{
    ProgressView view(m_records.path());
    view.show();
    QTRY_VERIFY_WITH_TIMEOUT(view.isLoaded(), 10000);
    view.showChild(QStringLiteral("Ola"));
    // Lets the layout and resize events from showing Ola's data take effect before the geometry is
    // read.
    QApplication::processEvents();
    const QRect room = view.screen()->availableGeometry();
    // The whole frame, title bar included, must fit in the screen's available area.
    QVERIFY2(room.contains(view.frameGeometry()),
             qPrintable(QStringLiteral("%1x%2 on %3x%4").arg(view.frameGeometry().width()).arg(view.frameGeometry().height())
                            .arg(room.width()).arg(room.height())));
    // Nothing squeezed below what it needs.
    const QSize need = view.minimumSizeHint();
    // The window must not be smaller than its contents ask for.
    QVERIFY2(need.width() <= view.width() && need.height() <= view.height(),
             qPrintable(QStringLiteral("needs %1x%2").arg(need.width()).arg(need.height())));
}

QTEST_MAIN(TestProgressView)
#include "tst_progressview.moc"
