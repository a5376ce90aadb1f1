#pragma once
#include <QMainWindow>

#include <memory>

class QFileSystemWatcher;
class QComboBox;
class QLabel;
class QLockFile;
class QTimer;
class QListView;
class QPushButton;
class QSortFilterProxyModel;
class WordModel;

// The parents' workshop: the words of a game's folder as a grid of
// pictures, what is missing or wrong with each, and the ways to add, hide,
// re-record, rename and remove them.
class WorkshopWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit WorkshopWindow(QWidget *parent = nullptr);
    ~WorkshopWindow() override;
    // Shows the words of a game's folder; false, after saying why, when it
    // is none (no Zasoby in it).
    bool openFolder(const QString &folder);
    WordModel *model() const { return m_model; }
    // The grid shows the model through a sorting proxy: its rows are not
    // the model's.
    QListView *grid() const { return m_grid; }
    // The word chosen in the grid ("cho-in-ka.jpg"), or empty.
    QString currentPicture() const;
    void selectPicture(const QString &picture);
    // Another workshop had the folder open for changes: only looking.
    bool readOnly() const { return m_readOnly; }
    // The lock file that tells other workshops this one changes the folder.
    static QString lockPath(const QString &work);

public slots:
    void chooseFolder();
    void addWord();
    void editRecordings();
    void toggleHidden();
    void renameWord();
    void removeWord();
    // Takes the folder for changes after all (the other workshop is gone,
    // or the parent says so).
    void allowChanges();
    // The recordings no word uses, after a question.
    void removeUnused();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void showDetails();
    // The model's row of the word chosen in the grid, -1 for none.
    int currentRow() const;
    void openDialog(const QString &picture);
    void refresh(const QString &select);
    // False, after saying so, when picture's file left the folder meanwhile.
    bool stillThere(const QString &picture);
    bool takeLock(const QString &work, bool askFirst);
    void setReadOnly(bool readOnly);
    void watch(const QString &work);
    QString folderStamp() const;
    void folderChanged();
    void showStatus();
    // picture under the name the parent chose for it.
    void rename(const QString &picture, const QString &renamed);

    WordModel *m_model;
    QSortFilterProxyModel *m_shown;
    QListView *m_grid;
    QComboBox *m_sort;
    QLabel *m_folder;
    QLabel *m_picture;
    QLabel *m_title;
    QLabel *m_kind;
    QLabel *m_level;
    QLabel *m_findings;
    QPushButton *m_record;
    QPushButton *m_hide;
    QPushButton *m_rename;
    QPushButton *m_remove;
    QPushButton *m_add;
    QLabel *m_readOnlyNote;
    QPushButton *m_allowChanges;
    QLabel *m_unusedNote;
    QPushButton *m_removeUnused;
    std::unique_ptr<QLockFile> m_lock;
    bool m_readOnly = false;
    QFileSystemWatcher *m_watcher = nullptr;
    QTimer *m_watchDelay;
    QString m_stamp;
    // What the last change means for a game that is open, for the status line.
    QString m_notice;
};

// The folder the workshop opens first: the installed game's working folder
// (prepared as the game prepares it), or the current one when it holds
// Zasoby (a game run from its sources); empty, with a reason, otherwise.
QString DefaultWorkFolder(QString &error);
