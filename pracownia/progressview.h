#pragma once

#include "progressreader.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;
class QSortFilterProxyModel;
class QStandardItemModel;
class QTableView;
class QTabWidget;
template <typename T> class QFutureWatcher;

class QChartView;

// The children's progress, read from the records folder: the class in one
// table, and each child's numbers, words solved per day and words one by
// one. The folder is read off the window thread.
class ProgressView : public QWidget
{
    Q_OBJECT
public:
    explicit ProgressView(const QString &folder, QWidget *parent = nullptr);
    ~ProgressView() override;

    QString folder() const { return m_folder; }
    // The numbers of the last read are in the widgets.
    bool isLoaded() const { return m_loaded; }
    const ProgressSummary &summary() const { return m_summary; }
    QString shownChild() const;
    void showChild(const QString &name);
    // The shown child's word table, in the order shown, as CSV at path.
    // False with the reason, in Polish.
    bool saveCsv(const QString &path, QString &error) const;

    QTableView *classTable() const { return m_classTable; }
    QTableView *wordTable() const { return m_wordTable; }
    QChartView *chart() const { return m_chart; }

    // Days the chart shows, up to the child's last day: eight weeks back
    // from it, so the two-week ticks fall on days.
    static constexpr int ChartDays = 57;

public slots:
    void reload();
    void saveCsvAs();
    // What kept the game from recording is gone from view and from the
    // problems file.
    void dismissProblems();

signals:
    void loaded();

private:
    void fill(const ProgressSummary &summary);
    void fillChild();
    void showProblems();

    QString m_folder;
    ProgressSummary m_summary;
    bool m_loaded = false;
    QFutureWatcher<ProgressSummary> *m_reading;
    QLabel *m_folderLabel;
    QWidget *m_problemsBox;
    QLabel *m_problems;
    QTabWidget *m_tabs;
    QStandardItemModel *m_classModel;
    QSortFilterProxyModel *m_classSorted;
    QTableView *m_classTable;
    QComboBox *m_child;
    QLabel *m_days;
    QLabel *m_minutes;
    QLabel *m_solved;
    QLabel *m_known;
    QLabel *m_practice;
    QChartView *m_chart;
    QStandardItemModel *m_wordModel;
    QSortFilterProxyModel *m_wordSorted;
    QTableView *m_wordTable;
    QPushButton *m_save;
    QLabel *m_status;
};
