#pragma once

#include <QDialog>
#include <QFont>
#include <QList>
#include <QStringList>

class QPushButton;
class QScrollArea;

// "Kto gra?": one large button per child, the names in the game's letters
// and in alphabetical order, and "Gość" below them. Arrows, Tab, Enter and
// Space work as the mouse and a finger do. A class of 30 fits a 1024 x 600
// screen; more than fit scroll.
class ChildChooser : public QDialog
{
    Q_OBJECT
public:
    // letters: the tiles' face; capitals: names written as the board writes words.
    ChildChooser(const QStringList &names, const QFont &letters, bool capitals, const QString &current,
                 QWidget *parent = nullptr);

    // The children's buttons in order on the screen, then "Gość".
    QList<QPushButton *> buttons() const { return m_buttons; }
    int columns() const { return m_columns; }

signals:
    // A child was chosen; empty for a guest.
    void chosen(const QString &child);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void choose(const QString &child);
    QList<QPushButton *> m_buttons;
    QStringList m_names;  // per button, "Gość" last as empty
    QScrollArea *m_scroll = nullptr;
    int m_columns = 1;
};
