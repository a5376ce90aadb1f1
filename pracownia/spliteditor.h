#pragma once
#include <QColor>
#include <QStringList>
#include <QWidget>

// A word's letters with its syllable breaks: a click between two letters
// puts a break there or takes it away. From the keyboard, Left and Right
// choose the place between letters and Space changes it.
class SplitEditor : public QWidget
{
    Q_OBJECT
public:
    // The tile of a space, which a word may not have.
    static constexpr QRgb SpaceColour = 0xffc83232;
    explicit SplitEditor(QWidget *parent = nullptr);
    // The letters of syllables, broken where they break.
    void setSyllables(const QStringList &syllables);
    QStringList syllables() const;
    // Where the place after letter i (0-based) is drawn, for a click.
    QPoint gapPosition(int i) const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void splitChanged();

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    int letterWidth() const;
    int gapWidth() const;
    int left(int i) const;
    void toggle(int gap);

    QString m_letters;
    QList<bool> m_breaks;  // after each letter but the last
    int m_cursor = 0;
};
