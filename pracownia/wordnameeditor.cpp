/*
 * Lets a parent type a word, see it split into syllables and learn whether the game will take the
 * resulting picture name. Typing (wordEdited), the capital box (capitalToggled) and clicks in the
 * SplitEditor each end in updateVerdict, which builds the hyphen-joined name plus ".jpg", asks
 * NameRefusal and keeps the refusal text, and each of the three then emits changed().
 * pictureName() gives the name only while that text is empty. RenameDialog wraps the editor, with
 * the current picture as the exception. On each change it enables its button and lists the
 * recordings the new name would lose.
 */
#include "wordnameeditor.h"

#include "spliteditor.h"
#include "syllables.h"
#include "wordfiles.h"
#include "wordname.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QPushButton>
#include <QScreen>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>

WordNameEditor::WordNameEditor(const QString &work, const QString &except, QWidget *parent)
    : QWidget(parent), m_work(work), m_except(except)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(QStringLiteral("Wyraz (np. burek):")));
    m_word = new QLineEdit;
    m_word->setObjectName(QStringLiteral("wyraz"));
    QFont f = m_word->font();
    f.setPointSizeF(f.pointSizeF() * 1.5);
    m_word->setFont(f);
    layout->addWidget(m_word);
    m_capital = new QCheckBox(QStringLiteral("Wielka litera (imię, nazwa)"));
    m_capital->setObjectName(QStringLiteral("wielka"));
    m_capital->setToolTip(QStringLiteral("Bez tego nazwa pliku jest małymi literami. Wielkie litery w całej grze "
                                         "włączysz w jej ustawieniach."));
    // Hidden until the typed text has an upper-case letter; wordEdited decides that.
    m_capital->setVisible(false);
    layout->addWidget(m_capital);
    layout->addWidget(new QLabel(QStringLiteral("Sylaby: kliknij między literami, aby podzielić albo połączyć.")));
    m_split = new SplitEditor;
    auto *splitScroll = new QScrollArea;
    splitScroll->setWidget(m_split);
    splitScroll->setFrameShape(QFrame::NoFrame);
    // The height follows the split's own; wordEdited sets it again whenever the syllables change.
    splitScroll->setFixedHeight(m_split->sizeHint().height() + 20);
    layout->addWidget(splitScroll);
    m_verdict = new QLabel;
    m_verdict->setObjectName(QStringLiteral("ocena"));
    m_verdict->setWordWrap(true);
    // Plain text, so a refusal or a typed word is shown as it is, never read as markup.
    m_verdict->setTextFormat(Qt::PlainText);
    layout->addWidget(m_verdict);
    // textEdited comes only from the user's typing, not from setText, so setWord calls wordEdited
    // itself.
    connect(m_word, &QLineEdit::textEdited, this, &WordNameEditor::wordEdited);
    connect(m_capital, &QCheckBox::toggled, this, &WordNameEditor::capitalToggled);
    connect(m_split, &SplitEditor::splitChanged, this, [this] {
        updateVerdict();
        emit changed();
    });
    // With no syllables yet, the verdict starts as "Wpisz wyraz.".
    updateVerdict();
}

void WordNameEditor::setWord(const QString &typed)
{
    m_word->setText(typed);
    wordEdited();
}

void WordNameEditor::showPicture(const QString &picture)
{
    const QString stem = Composed(StripExtension(picture));
    // A capital the parent kept before stays.
    const QSignalBlocker quiet(m_capital);
    // For "Burek.jpg" the stem "Burek" differs from "burek", so the box is checked. The blocker
    // keeps capitalToggled from re-splitting the old text before setWord puts in the new one.
    m_capital->setChecked(stem != stem.toLower());
    setWord(stem);
}

QString WordNameEditor::letters(const QString &typed) const
{
    // With the box clear, "Burek" becomes "burek"; with it checked, the letters stay as typed.
    return m_capital->isChecked() ? typed : typed.toLower();
}

void WordNameEditor::wordEdited()
{
    // Trimmed and passed through Composed, so the split and the name work on the same letters the
    // file name will have.
    const QString typed = Composed(m_word->text().trimmed());
    m_capital->setVisible(typed != typed.toLower());
    const QString word = letters(typed);
    // Hyphens typed in are the parent's own split.
    const QStringList split = word.contains(u'-') ? word.split(u'-', Qt::SkipEmptyParts) : SuggestSyllables(word);
    // An empty word gives no syllables, whatever split was worked out.
    m_split->setSyllables(word.isEmpty() ? QStringList() : split);
    // m_split's parent is the scroll area's viewport, and the viewport's parent is the scroll
    // area, whose height this sets.
    m_split->parentWidget()->parentWidget()->setFixedHeight(m_split->sizeHint().height() + 20);
    updateVerdict();
    emit changed();
}

void WordNameEditor::capitalToggled()
{
    // The same letters in the other case: the split the parent made stays.
    const QString word = letters(Composed(m_word->text().trimmed())).remove(u'-');
    QStringList syllables = m_split->syllables();
    // If the letters no longer match the syllables one for one, the word is split afresh instead.
    if (syllables.join(QString()).size() != word.size()) {
        wordEdited();
        return;
    }
    int at = 0;
    // Each syllable takes as many letters as it had. For example, ["Bu","rek"] with the box
    // cleared and the word "burek" becomes ["bu","rek"].
    for (QString &s : syllables) {
        s = word.mid(at, s.size());
        at += int(s.size());
    }
    m_split->setSyllables(syllables);
    updateVerdict();
    emit changed();
}

QString WordNameEditor::pictureName() const
{
    // A non-empty verdict is the refusal, or "Wpisz wyraz.", so no name is given.
    if (!m_verdictText.isEmpty())
        return QString();
    return m_split->syllables().join(u'-') + QStringLiteral(".jpg");
}

void WordNameEditor::updateVerdict()
{
    // For example, ["bu","rek"] gives "bu-rek.jpg".
    const QString name = m_split->syllables().join(u'-') + QStringLiteral(".jpg");
    // NameRefusal gives an empty string for a name the game takes. m_except is passed so the
    // picture being renamed can keep a name that matches its own.
    m_verdictText = m_split->syllables().join(QString()).isEmpty() ? QStringLiteral("Wpisz wyraz.")
                                                                    : NameRefusal(m_work, name, m_except);
    m_verdict->setText(m_verdictText.isEmpty() ? QStringLiteral("✓ Gra przyjmie ten wyraz: %1").arg(name)
                                               : m_verdictText);
    // Green for an accepted name, red for a refusal.
    m_verdict->setStyleSheet(m_verdictText.isEmpty() ? QStringLiteral("color: #1e8232;")
                                                     : QStringLiteral("color: #b00000;"));
}

RenameDialog::RenameDialog(const QString &work, const QString &picture, QWidget *parent)
    : QDialog(parent), m_work(work), m_picture(picture), m_name(new WordNameEditor(work, picture))
{
    setWindowTitle(QStringLiteral("Zmień nazwę: ") + StripExtension(picture));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_name);
    m_note = new QLabel;
    m_note->setObjectName(QStringLiteral("nagrania"));
    m_note->setWordWrap(true);
    m_note->setTextFormat(Qt::PlainText);
    layout->addWidget(m_note);
    layout->addStretch();
    auto *buttons = new QDialogButtonBox;
    m_ok = buttons->addButton(QStringLiteral("Zmień nazwę"), QDialogButtonBox::AcceptRole);
    m_ok->setObjectName(QStringLiteral("zmien"));
    buttons->addButton(QStringLiteral("Anuluj"), QDialogButtonBox::RejectRole);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Connected before showPicture, so the changed() that showPicture sends already runs update.
    connect(m_name, &WordNameEditor::changed, this, &RenameDialog::update);
    m_name->showPicture(picture);
    update();
    // Room for a long word's letters, on a netbook's screen too.
    resize(std::min(std::max(sizeHint().width(), 720), screen()->availableGeometry().width() - 40), sizeHint().height());
}

QString RenameDialog::newPicture() const
{
    const QString name = m_name->pictureName();
    // The unchanged name gives empty too, so the button stays off until the name really differs.
    return name == m_picture ? QString() : name;
}

void RenameDialog::update()
{
    const QString name = newPicture();
    m_ok->setEnabled(!name.isEmpty());
    if (name.isEmpty()) {
        // A refused name leaves the note empty, since the editor's verdict already shows the
        // reason.
        m_note->setText(m_name->pictureName() == m_picture ? QStringLiteral("To obecna nazwa wyrazu.") : QString());
        m_note->setStyleSheet(QString());
        return;
    }
    QStringList lost;
    // Only the file names are listed, not the whole paths.
    for (const QString &path : RecordingsLostByRename(m_work, m_picture, name))
        lost << QFileInfo(path).fileName();
    m_note->setText(lost.isEmpty() ? QStringLiteral("Nagrania pójdą razem z wyrazem.")
                                   : QStringLiteral("Te nagrania nie będą pasować do nowej nazwy i zostaną usunięte: %1.")
                                         .arg(lost.join(QStringLiteral(", "))));
    // Orange when recordings will be lost; the default colour otherwise.
    m_note->setStyleSheet(lost.isEmpty() ? QString() : QStringLiteral("color: #b45000;"));
}
