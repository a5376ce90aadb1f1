/*
 * Pairs a line edit with a "..." button. Typed text reaches directoryChanged straight from the
 * edit's textChanged. A folder picked in the dialog goes through setDirectory, which writes only a
 * text that differs, so an unchanged pick emits nothing.
 */
#include "directoryedit.h"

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
    connect(m_edit, &QLineEdit::textChanged, this, &DirectoryEdit::directoryChanged);
    connect(m_button, &QToolButton::clicked, this, &DirectoryEdit::browse);
}

QString DirectoryEdit::directory() const { return m_edit->text(); }

void DirectoryEdit::setDirectory(const QString &folder)
{
    if (folder != m_edit->text())
        m_edit->setText(folder);
}

void DirectoryEdit::browse()
{
    const QString chosen = QFileDialog::getExistingDirectory(this, QString(), directory());
    // A cancelled dialog returns an empty string and leaves the text alone. A chosen folder is
    // shown with the platform's separators.
    if (!chosen.isEmpty())
        setDirectory(QDir::toNativeSeparators(chosen));
}
