#pragma once

#include <QWidget>

class QLineEdit;
class QToolButton;

// A folder path in an edit box, with a button that opens a folder picker.
class DirectoryEdit : public QWidget
{
    Q_OBJECT
public:
    explicit DirectoryEdit(QWidget *parent = nullptr);

    // The folder in force: the last one set, browsed to, or typed and finished.
    QString directory() const;
    // Emits directoryChanged() only when the folder differs.
    void setDirectory(const QString &folder);
    QLineEdit *edit() const { return m_edit; }
    // Takes a typed path that was not yet finished (no Enter, focus still
    // in the field) as the folder in force. True when that changed the folder.
    bool applyTyped();

signals:
    void directoryChanged(const QString &folder);

private:
    void browse();

    QLineEdit *m_edit;
    QToolButton *m_button;
    QString m_applied;
};
