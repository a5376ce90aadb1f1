#pragma once
#include <QDialog>
#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class SplitEditor;

// A word typed and split into syllables with clicks, and whether the game
// takes it: the picture's name, as "Dodaj wyraz" and "Zmień nazwę" make it.
// The name is in lower case (the game shows capitals by its own setting)
// unless the parent keeps a capital for a name ("Burek").
class WordNameEditor : public QWidget
{
    Q_OBJECT
public:
    // except: the picture being renamed, which the new name may match.
    WordNameEditor(const QString &work, const QString &except = QString(), QWidget *parent = nullptr);
    // As typed: hyphens are the parent's own split.
    void setWord(const QString &typed);
    // A picture's own name and split, to change.
    void showPicture(const QString &picture);
    // The picture's name ("cho-in-ka.jpg"), or empty with the reason in verdict().
    QString pictureName() const;
    QString verdict() const { return m_verdictText; }
    QLineEdit *wordEdit() const { return m_word; }
    SplitEditor *splitEditor() const { return m_split; }
    QCheckBox *capitalBox() const { return m_capital; }

signals:
    void changed();

private:
    void wordEdited();
    void capitalToggled();
    void updateVerdict();
    QString letters(const QString &typed) const;

    QString m_work;
    QString m_except;
    QLineEdit *m_word;
    QCheckBox *m_capital;
    SplitEditor *m_split;
    QLabel *m_verdict;
    QString m_verdictText;
};

// A word of the parent's own given a new name: the same typing and clicks
// as a new word, and what its recordings will do.
class RenameDialog : public QDialog
{
    Q_OBJECT
public:
    RenameDialog(const QString &work, const QString &picture, QWidget *parent = nullptr);
    WordNameEditor *nameEditor() const { return m_name; }
    QString picture() const { return m_picture; }
    // The new name, or empty while there is none to take.
    QString newPicture() const;
    QPushButton *renameButton() const { return m_ok; }

private:
    void update();

    QString m_work;
    QString m_picture;
    WordNameEditor *m_name;
    QLabel *m_note;
    QPushButton *m_ok;
};
