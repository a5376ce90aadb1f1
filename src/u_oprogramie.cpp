#include "u_oprogramie.h"
#include "ui_oprogramie.h"

#include "u_parametry.h"
#include "ui_parametry.h"


TFOprogramie *FOprogramie = nullptr;

TFOprogramie::TFOprogramie(QWidget *parent) : QDialog(parent), ui(new Ui::TFOprogramie)
{
    ui->setupUi(this);
    ui->LWebLink1->adjustSize();
    connect(ui->Button1, &QPushButton::clicked, this, &QDialog::accept);
    FormCreate();
}

TFOprogramie::~TFOprogramie() { delete ui; }

void TFOprogramie::FormCreate()
{
    const QString n = QString::number(FParametry->ui->FileListBox1->count());
    ui->Memo1->resize(ui->Memo1->width(), ui->Memo1->height() - 40);
    QStringList lines = ui->Memo1->toPlainText().split(u'\n');
    while (lines.size() < 16)
        lines << QString();
    lines[11] = QStringLiteral("zawiera ") + n + QStringLiteral(" par obrazek-dźwięk. Wszystkie ") + n
        + QStringLiteral(" elementy graficzne i dźwiękowe zostały utworzone");
    lines[15] = QStringLiteral("Użytkownik, zmieniając zawartość bazy danych, powinien przestrzegać "
                               "praw autorskich do zdjęć i nagrań");
    ui->Memo1->setPlainText(lines.join(u'\n'));
}
