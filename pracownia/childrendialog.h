#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// "Dzieci": the children who play on this computer (the settings' key
// "dzieci"), added, renamed and removed. Each change is written at once.
// A rename is kept in the machine's record too, so that the child's
// earlier puzzles follow the new name.
class ChildrenDialog : public QDialog
{
    Q_OBJECT
public:
    explicit ChildrenDialog(QWidget *parent = nullptr);

    QListWidget *list() const { return m_list; }
    QLineEdit *nameEdit() const { return m_name; }
    QLabel *schoolNote() const { return m_schoolNote; }

public slots:
    void addChild();
    // The chosen child under the name typed.
    void renameChild();
    // The chosen child, after a question; the record stays.
    void removeChild();

private:
    // The list as the files hold it now.
    void load();
    // names written as the user's list; false, said, when they could not be.
    bool save(const QStringList &names);
    // Why a typed name cannot be taken, said; false then.
    bool acceptable(const QString &name, const QStringList &others);
    QStringList names() const;
    void showButtons();

    QListWidget *m_list;
    QLineEdit *m_name;
    QLabel *m_schoolNote;
    QPushButton *m_add;
    QPushButton *m_rename;
    QPushButton *m_remove;
};
