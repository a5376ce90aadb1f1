/*
 * Holds one shared about dialog that is built on first request, fills in its text with the
 * start-up picture count, and places itself beside the main window each time it is shown. Left
 * clicks on the logo or its caption open the parents' guide, if one is found next to the
 * executable.
 */
#include "u_oprogramie.h"
#include "ui_oprogramie.h"

#include "application.h"
#include "platform.h"
#include "u_operacje.h"
#include "u_parametry.h"
#include "ui_parametry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPixmap>
#include <QUrl>

TFOprogramie *FOprogramie = nullptr;
int StartupPictureCount = 0;

// The window is created on the first call and kept in FOprogramie; every later call returns that
// same window.
TFOprogramie *AboutWindow()
{
    if (!FOprogramie)
        FOprogramie = new TFOprogramie;
    return FOprogramie;
}

QString GuidePath()
{
    const QDir bin(QCoreApplication::applicationDirPath());
    // Both paths are relative to the executable's folder. The installed location is tried first
    // and the build tree second. The first regular file found is returned in canonical form.
    for (const char *relative : {"../share/doc/wyrazogram/poradnik.html", "../../docs/poradnik.html"}) {
        const QFileInfo guide(bin.filePath(QString::fromLatin1(relative)));
        if (guide.isFile())
            return guide.canonicalFilePath();
    }
    return QString();
}

TFOprogramie::TFOprogramie(QWidget *parent) : QDialog(parent), ui(new Ui::TFOprogramie)
{
    ui->setupUi(this);
    // The label is sized to its caption first, so the centring below uses the caption's real
    // width.
    ui->LWebLink1->adjustSize();
    // The label is centred under the logo whatever its caption's width.
    ui->LWebLink1->move(ui->Image1->x() + (ui->Image1->width() - ui->LWebLink1->width()) / 2, ui->LWebLink1->y());
    ui->Image1->setPixmap(QPixmap(QStringLiteral(":/logo.png"))
                              .scaled(ui->Image1->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    ui->Image1->installEventFilter(this);
    // The caption under the logo looks like a link, so it acts as one.
    ui->LWebLink1->installEventFilter(this);
    connect(ui->Button1, &QPushButton::clicked, this, &TFOprogramie::Button1Click);
    FormCreate();
}

TFOprogramie::~TFOprogramie() { delete ui; }

void TFOprogramie::FormCreate()
{
    const QString n = QString::number(StartupPictureCount);
    ui->Memo1->resize(ui->Memo1->width(), ui->Memo1->height() - 40);
    QStringList lines = ui->Memo1->toPlainText().split(u'\n');
    while (lines.size() < 16)
        lines << QString();
    // The count appears twice; for example, 12 gives "zawiera 12 par … Wszystkie 12 elementy".
    lines[11] = QStringLiteral("zawiera ") + n + QStringLiteral(" par obrazek-dźwięk. Wszystkie ") + n
        + QStringLiteral(" elementy graficzne i dźwiękowe zostały utworzone");
    lines[15] = QStringLiteral("Użytkownik, zmieniając zawartość bazy danych, powinien przestrzegać "
                               "praw autorskich do zdjęć i nagrań");
    ui->Memo1->setPlainText(lines.join(u'\n'));
}

void TFOprogramie::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

// The dialog is placed 10 pixels right of and below the main window each time it is shown.
void TFOprogramie::FormShow() { MoveWindowFrame(this, FOperacje->pos() + QPoint(10, 10)); }

void TFOprogramie::Button1Click() { accept(); }

void TFOprogramie::Image1Click()
{
    // Opened through the desktop's own handler for the file; when nothing
    // can open it, the window simply stays as it is.
    const QString guide = GuidePath();
    if (!guide.isEmpty())
        platform().openUrl(QUrl::fromLocalFile(guide).toString());
}

bool TFOprogramie::eventFilter(QObject *watched, QEvent *event)
{
    auto *link = qobject_cast<QWidget *>(watched);
    // A left button release counts only while the pointer is still inside the widget, so dragging
    // off cancels the click. Returning true stops the widget from handling the event any further.
    if ((watched == ui->Image1 || watched == ui->LWebLink1) && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton
        && link->rect().contains(static_cast<QMouseEvent *>(event)->position().toPoint())) {
        Image1Click();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
