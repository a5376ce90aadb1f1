/*
 * Shows the about dialog, which AboutWindow creates on first use. The dialog writes the start-up
 * picture count into fixed lines of its text, and makes the logo and its caption open the parents'
 * guide. The constructor records the designed geometry of four controls and the window's height.
 * On every show, PlaceOnScreen rebuilds the layout from that record: on a short screen it first
 * closes the gap above the logo, then shortens the text box. It then places the window 10 pixels
 * right of and below the operations window.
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
#include <QScreen>
#include <QUrl>

TFOprogramie *FOprogramie = nullptr;
int StartupPictureCount = 0;

TFOprogramie *AboutWindow()
{
    if (!FOprogramie)
        FOprogramie = new TFOprogramie;
    return FOprogramie;
}

QString GuidePath()
{
    const QDir bin(QCoreApplication::applicationDirPath());
    // The installed location is tried before the source tree; the first path that is an existing
    // file is returned in canonical form.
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
    // Taken after FormCreate, so the text box's 40-pixel cut is part of the design that every show
    // restores.
    m_designHeight = height();
    // Memo1 must stay first: PlaceOnScreen reads m_designed.first() as the text box.
    for (QWidget *w : {static_cast<QWidget *>(ui->Memo1), static_cast<QWidget *>(ui->Image1),
                       static_cast<QWidget *>(ui->LWebLink1), static_cast<QWidget *>(ui->Button1)})
        m_designed.append({w, w->geometry()});
}

TFOprogramie::~TFOprogramie() { delete ui; }

void TFOprogramie::FormCreate()
{
    const QString n = QString::number(StartupPictureCount);
    ui->Memo1->resize(ui->Memo1->width(), ui->Memo1->height() - 40);
    QStringList lines = ui->Memo1->toPlainText().split(u'\n');
    // Padding to 16 lines keeps indexes 11 and 15 valid even when the designed text is shorter.
    while (lines.size() < 16)
        lines << QString();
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

void TFOprogramie::FormShow() { PlaceOnScreen(FOperacje->pos() + QPoint(10, 10)); }

void TFOprogramie::PlaceOnScreen(const QPoint &pos)
{
    const QScreen *screen = FOperacje ? FOperacje->screen() : this->screen();
    if (!screen)
        return MoveWindowFrame(this, pos);
    const QRect area = screen->availableGeometry();
    const QMargins frame = WindowFrameMargins(this);
    const int room = area.height() - frame.top() - frame.bottom();
    const QRect memo = m_designed.first().geometry;
    int logoTop = m_designHeight;  // the highest control under the text
    for (const Designed &d : std::as_const(m_designed))
        if (d.widget != ui->Memo1)
            logoTop = qMin(logoTop, d.geometry.top());
    // What the screen lacks comes first from the gap above the logo, then
    // from the text box, which keeps a few lines.
    const int lacking = qMax(0, m_designHeight - room);
    // At least 8 pixels stay between the text box and the logo, and the text box keeps at least
    // 120. Example: design height 600 and room 540 leave 60 lacking. With the text box ending at
    // 300 and the logo at 330, the gap gives 330-300-1-8 = 21, and the text box gives the other
    // 39.
    const int fromGap = qMin(lacking, qMax(0, logoTop - memo.bottom() - 1 - 8));
    const int fromText = qMin(lacking - fromGap, qMax(0, memo.height() - 120));
    // Each show starts again from the recorded geometry, so cuts from earlier shows never add up.
    for (const Designed &d : std::as_const(m_designed)) {
        QRect g = d.geometry;
        if (d.widget == ui->Memo1)
            g.setHeight(g.height() - fromText);
        else
            g.translate(0, -fromGap - fromText);
        d.widget->setGeometry(g);
    }
    resize(width(), m_designHeight - fromGap - fromText);
    MoveWindowFrameInto(this, pos, area, frame);
}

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
    // The release must land inside the widget, so a press dragged off it opens nothing; a handled
    // click is consumed by returning true.
    if ((watched == ui->Image1 || watched == ui->LWebLink1) && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton
        && link->rect().contains(static_cast<QMouseEvent *>(event)->position().toPoint())) {
        Image1Click();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
