#pragma once
#include <QMainWindow>

class QLabel;
class QListView;
class QPushButton;
class WordModel;

// The parents' workshop: the words of a game's folder as a grid of
// pictures, what is missing or wrong with each, and the ways to add, hide,
// re-record, rename and remove them.
class WorkshopWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit WorkshopWindow(QWidget *parent = nullptr);
    // Shows the words of a game's folder; false, after saying why, when it
    // is none (no Zasoby in it).
    bool openFolder(const QString &folder);
    WordModel *model() const { return m_model; }
    QListView *grid() const { return m_grid; }
    // The word chosen in the grid ("cho-in-ka.jpg"), or empty.
    QString currentPicture() const;
    void selectPicture(const QString &picture);

public slots:
    void chooseFolder();
    void addWord();
    void editRecordings();
    void toggleHidden();
    void renameWord();
    void removeWord();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void showDetails();
    void openDialog(const QString &picture);
    void refresh(const QString &select);
    // picture under the name the parent chose for it.
    void rename(const QString &picture, const QString &renamed);

    WordModel *m_model;
    QListView *m_grid;
    QLabel *m_folder;
    QLabel *m_picture;
    QLabel *m_title;
    QLabel *m_kind;
    QLabel *m_findings;
    QPushButton *m_record;
    QPushButton *m_hide;
    QPushButton *m_rename;
    QPushButton *m_remove;
};

// The folder the workshop opens first: the installed game's working folder
// (prepared as the game prepares it), or the current one when it holds
// Zasoby (a game run from its sources); empty, with a reason, otherwise.
QString DefaultWorkFolder(QString &error);
