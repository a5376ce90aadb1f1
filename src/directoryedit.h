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

    QString directory() const;
    // Emits directoryChanged() only when the text differs.
    void setDirectory(const QString &folder);

signals:
    void directoryChanged(const QString &folder);

private:
    void browse();

    QLineEdit *m_edit;
    QToolButton *m_button;
};
