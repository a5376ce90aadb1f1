/*
 * A dialog that edits the list of children's names kept in the settings, writing each change as
 * soon as it is made. The constructor builds the widgets, connects them and calls load, which
 * reads the list back with ReadChildrenSetting, keeps the same name selected and shows a note when
 * the school set the list. addChild, renameChild and removeChild each build a new list from
 * names(), check the typed name with acceptable and hand the list to save. save writes the list
 * and then reloads whatever the settings now hold. A rename is also recorded in the progress
 * folder; when that fails and the parent declines to keep the new name, the old name is written
 * back.
 */
#include "childrendialog.h"

#include "childlist.h"
#include "platform.h"
#include "progressfile.h"
#include "progresswriter.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString Caption = QStringLiteral("Dzieci");

// A phrase as a sentence of its own.
QString Sentence(const QString &phrase) { return phrase.left(1).toUpper() + phrase.mid(1) + u'.'; }

} // namespace

ChildrenDialog::ChildrenDialog(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(Caption);
    setObjectName(QStringLiteral("dzieci"));
    auto *outer = new QVBoxLayout(this);
    auto *about = new QLabel(QStringLiteral("Dzieci, które grają na tym komputerze. Gdy lista nie jest pusta, gra "
                                            "zaczyna od pytania „Kto gra?” i zapisuje postępy każdego dziecka osobno."));
    about->setWordWrap(true);
    outer->addWidget(about);
    m_schoolNote = new QLabel;
    m_schoolNote->setObjectName(QStringLiteral("listaSzkoly"));
    m_schoolNote->setWordWrap(true);
    m_schoolNote->setStyleSheet(QStringLiteral("background: #fff3c4; color: #5a4300; padding: 4px;"));
    outer->addWidget(m_schoolNote);

    auto *body = new QHBoxLayout;
    m_list = new QListWidget;
    m_list->setObjectName(QStringLiteral("imiona"));
    body->addWidget(m_list, 1);
    auto *side = new QVBoxLayout;
    side->addWidget(new QLabel(QStringLiteral("Imię:")));
    m_name = new QLineEdit;
    m_name->setObjectName(QStringLiteral("imie"));
    side->addWidget(m_name);
    m_add = new QPushButton(QStringLiteral("Dodaj"));
    m_add->setObjectName(QStringLiteral("dodaj"));
    m_rename = new QPushButton(QStringLiteral("Zmień imię"));
    m_rename->setObjectName(QStringLiteral("zmien"));
    m_remove = new QPushButton(QStringLiteral("Usuń…"));
    m_remove->setObjectName(QStringLiteral("usun"));
    for (QPushButton *b : {m_add, m_rename, m_remove}) {
        // Buttons in a dialog take Enter by default; turned off here, Enter in the name field
        // reaches addChild only through returnPressed and is not also taken by a button.
        b->setAutoDefault(false);
        side->addWidget(b);
    }
    auto *how = new QLabel(QStringLiteral("Aby zmienić imię, zaznacz je na liście, popraw w polu „Imię” i kliknij "
                                          "„Zmień imię”. Zapisane postępy przejdą na nowe imię."));
    how->setWordWrap(true);
    how->setMaximumWidth(200);
    how->setStyleSheet(QStringLiteral("color: #555;"));
    side->addWidget(how);
    side->addStretch(1);
    body->addLayout(side);
    outer->addLayout(body, 1);
    auto *close = new QDialogButtonBox(QDialogButtonBox::Close);
    close->button(QDialogButtonBox::Close)->setText(QStringLiteral("Zamknij"));
    // Without this, Enter could close the dialog instead of adding the typed name.
    close->button(QDialogButtonBox::Close)->setAutoDefault(false);
    outer->addWidget(close);

    connect(close, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_add, &QPushButton::clicked, this, &ChildrenDialog::addChild);
    connect(m_rename, &QPushButton::clicked, this, &ChildrenDialog::renameChild);
    connect(m_remove, &QPushButton::clicked, this, &ChildrenDialog::removeChild);
    // Enter in the field adds the name typed: the usual way to type a class in.
    connect(m_name, &QLineEdit::returnPressed, this, &ChildrenDialog::addChild);
    // Picking a row copies its name into the field, ready to be corrected for a rename. Row is -1
    // when the list is emptied; the field then keeps its text and only the buttons change.
    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            m_name->setText(m_list->item(row)->text());
        showButtons();
    });
    resize(520, 420);
    // Called after the connections are made, so selecting the remembered row also fills the field
    // and sets the buttons.
    load();
}

QStringList ChildrenDialog::names() const
{
    QStringList out;
    for (int i = 0; i < m_list->count(); ++i)
        out << m_list->item(i)->text();
    return out;
}

void ChildrenDialog::load()
{
    const ChildrenSetting children = ReadChildrenSetting();
    // Taken before clear(), which drops the selection; FindChild then finds the same name in the
    // fresh list, and nothing is selected when it is gone.
    const QString current = m_list->currentItem() ? m_list->currentItem()->text() : QString();
    m_list->clear();
    m_list->addItems(children.names);
    if (const int at = FindChild(children.names, current); at >= 0)
        m_list->setCurrentRow(at);
    // A class list edited here becomes the user's own: say so before it does.
    if (children.bySchool && !children.own)
        m_schoolNote->setText(QStringLiteral("Tę listę ustawiła szkoła. Gdy ją zmienisz, stanie się Twoją własną "
                                             "listą i późniejsze zmiany listy szkolnej nie będą już tu widoczne."));
    else if (children.bySchool)
        m_schoolNote->setText(QStringLiteral("To Twoja własna lista; szkoła ustawiła inną."));
    // The note shows only for a list the school set; any other text set earlier stays in the label
    // but is hidden.
    m_schoolNote->setVisible(children.bySchool);
    showButtons();
}

void ChildrenDialog::showButtons()
{
    // Rename and remove act on the current item, so without one they stay disabled.
    const bool chosen = m_list->currentItem() != nullptr;
    m_rename->setEnabled(chosen);
    m_remove->setEnabled(chosen);
}

bool ChildrenDialog::acceptable(const QString &name, const QStringList &others)
{
    // An empty result means the name may be taken. An empty name gets its own prompt, whatever the
    // problem text says.
    const QString problem = ChildNameProblem(name, others);
    if (problem.isEmpty())
        return true;
    platform().messageBox(name.isEmpty() ? QStringLiteral("Wpisz imię dziecka.") : Sentence(problem), Caption,
                          Platform::MbWarning);
    return false;
}

// Both branches reload, so the list shows what the settings hold: the written list on success, and
// the earlier list after a failure, never names that were not saved.
bool ChildrenDialog::save(const QStringList &list)
{
    QString error;
    if (WriteChildrenSetting(list, error)) {
        load();
        return true;
    }
    platform().messageBox(QStringLiteral("Nie udało się zapisać listy dzieci: %1.").arg(error), Caption,
                          Platform::MbError);
    load();
    return false;
}

void ChildrenDialog::addChild()
{
    // Cleaned before the check, so the check and the stored list see the same form of the name.
    const QString name = CleanChildName(m_name->text());
    const QStringList now = names();
    if (!acceptable(name, now))
        return;
    if (save(now + QStringList{name})) {
        // Found again in the reloaded list rather than assumed to be the last row.
        m_list->setCurrentRow(FindChild(names(), name));
        // Cleared only on success, so after a failed write the typed name is still there to try
        // again.
        m_name->clear();
    }
}

void ChildrenDialog::renameChild()
{
    const int row = m_list->currentRow();
    if (row < 0)
        return;
    QStringList list = names();
    const QString old = list.at(row);
    const QString renamed = CleanChildName(m_name->text());
    // The same cleaned name changes nothing, and nothing is written.
    if (renamed == old)
        return;
    // The child's own old name is left out of the others, so a corrected spelling is not refused
    // as a duplicate of itself.
    QStringList others = list;
    others.removeAt(row);
    if (!acceptable(renamed, others))
        return;
    list[row] = renamed;
    // The list first: when it cannot be written, nothing has changed.
    if (!save(list))
        return;
    bool shared = false;
    const QString folder = ProgressFolderSetting(shared);
    QString error;
    if (folder.isEmpty())
        error = QStringLiteral("nie wiem, gdzie jest folder postępów (brak zmiennej HOME)");
    else if (RecordChildRename(folder, shared, old, renamed, error))
        return;
    // The parent chooses: the new name with the old puzzles left under the
    // old one, or the old name kept until the record can be written.
    if (platform().ask(QStringLiteral("Imię zmienione na liście, ale nie udało się zapisać tej zmiany w postępach "
                                      "dzieci (%1).\nZostawić nowe imię? Postępy zapisane dotąd zostaną wtedy pod "
                                      "imieniem „%2”. Jeśli nie, wróci imię „%2” i można spróbować później.")
                           .arg(error, old),
                       Caption))
        return;
    // The parent chose to keep the old name: the list is written back. A second failure is
    // reported by save itself.
    list[row] = old;
    save(list);
}

void ChildrenDialog::removeChild()
{
    const int row = m_list->currentRow();
    if (row < 0)
        return;
    QStringList list = names();
    const QString name = list.at(row);
    if (!platform().ask(QStringLiteral("Usunąć „%1” z listy dzieci?\nGra przestanie o to dziecko pytać. "
                                       "Zapisane postępy zostają.")
                            .arg(name),
                        Caption))
        return;
    // Only the list changes; the progress files are not touched.
    list.removeAt(row);
    if (save(list))
        m_name->clear();
}
