#include "directoryedit.h"

#include "filechooser.h"

#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

DirectoryEdit::DirectoryEdit(QWidget *parent)
    : QWidget(parent), m_edit(new QLineEdit(this)), m_button(new QToolButton(this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    layout->addWidget(m_edit, 1);
    layout->addWidget(m_button);
    m_button->setText(QStringLiteral("..."));
    // A path typed by hand counts once it is finished (Enter or leaving the
    // field), not at every letter, each of which would name no folder.
    connect(m_edit, &QLineEdit::editingFinished, this, &DirectoryEdit::applyTyped);
    connect(m_button, &QToolButton::clicked, this, &DirectoryEdit::browse);
}

bool DirectoryEdit::applyTyped()
{
    // "~/Obrazki", as people write it, means the home folder's.
    const QString typed = m_edit->text();
    if (typed == u'~' || typed.startsWith(QStringLiteral("~/")))
        m_edit->setText(QDir::toNativeSeparators(QDir::homePath() + typed.mid(1)));
    if (m_edit->text() == m_applied)
        return false;
    m_applied = m_edit->text();
    emit directoryChanged(m_applied);
    return true;
}

QString DirectoryEdit::directory() const { return m_applied; }

void DirectoryEdit::setDirectory(const QString &folder)
{
    m_edit->setText(folder);
    if (folder != m_applied) {
        m_applied = folder;
        emit directoryChanged(folder);
    }
}

void DirectoryEdit::browse()
{
    // Starts in the picture folder, whatever Qt remembers of other dialogs.
    QFileDialog chooser(this, QString(), ChooserStart(directory(), QDir::homePath()));
    chooser.setFileMode(QFileDialog::Directory);
    chooser.setOption(QFileDialog::ShowDirsOnly);
    MakeChooserSafe(&chooser, QDir::homePath());
    QString chosen;
    connect(&chooser, &QFileDialog::fileSelected, this, [&chosen](const QString &folder) { chosen = folder; });
    if (chooser.exec() == QDialog::Accepted && !chosen.isEmpty())
        setDirectory(QDir::toNativeSeparators(chosen));
}
