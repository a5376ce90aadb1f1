#include "u_parametry.h"

#include "catalogue.h"
#include "ui_parametry.h"

#include "packlayout.h"
#include "paths.h"
#include "platform.h"
#include "wordname.h"
#include "u_operacje.h"
#include "ui_operacje.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QPushButton>
#include <QRadioButton>
#include <QFileInfo>
#include <QKeyEvent>

bool FolderChanged = false;
int PictureCount = 0;
bool FolderValid = true;
QString BadPictureName;

namespace {

QString ApplauseSound() { return GameLayout().applause(); }

} // namespace

TFParametry *FParametry = nullptr;

#ifdef Q_OS_WIN
QString SystemTriumphSound = QStringLiteral("c:\\windows\\media\\tada.wav");
#else
QString SystemTriumphSound = QStringLiteral("/usr/share/sounds/freedesktop/stereo/complete.oga");
#endif

TFParametry::TFParametry(QWidget *parent) : QDialog(parent), ui(new Ui::TFParametry)
{
    ui->setupUi(this);
    // Left only through "OK": no buttons in the title bar.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    for (QLabel *label : findChildren<QLabel *>())
        label->adjustSize();
    // A caption wider here than in the layout's home toolkit pushes the count
    // beside it to the right, so the colon stays in sight.
    const int captionEnd = ui->Label1->x() + ui->Label1->width() + 3;
    if (ui->LCount->x() < captionEnd)
        ui->LCount->move(captionEnd, ui->LCount->y());
    // Check marks take more room here than in the layout's home toolkit:
    // widen a caption that would be cut, never narrow one.
    for (QAbstractButton *box : findChildren<QAbstractButton *>()) {
        if (qobject_cast<QCheckBox *>(box) || qobject_cast<QRadioButton *>(box))
            box->resize(qMax(box->width(), box->sizeHint().width()), box->height());
    }

    // Enter ends a typed folder path; it must not also press whichever
    // button the dialog would pick as default ("+" comes first).
    for (QPushButton *button : findChildren<QPushButton *>())
        button->setAutoDefault(false);

    connect(ui->DEKatalog, &DirectoryEdit::directoryChanged, this, &TFParametry::DEKatalogChange);
    connect(ui->FileListBox1, &FileListBox::listChanged, this, &TFParametry::FileListBox1Change);
    connect(ui->BOK, &QPushButton::clicked, this, &TFParametry::BOKClick);
    connect(ui->BDomyslne, &QPushButton::clicked, this, &TFParametry::BDomyslneClick);
    connect(ui->BPlus, &QPushButton::clicked, this, &TFParametry::BPlusClick);
    connect(ui->BMinus, &QPushButton::clicked, this, &TFParametry::BMinusClick);
    // toggled comes only on a real change of state, as the handlers expect.
    connect(ui->CBNoObraz, &QCheckBox::toggled, this, &TFParametry::CBNoObrazChange);
    connect(ui->CBNextLabel, &QCheckBox::toggled, this, &TFParametry::CBNextLabelChange);
    connect(ui->CBPodpGlos, &QCheckBox::toggled, this, &TFParametry::CBPodpGlosChange);
    connect(ui->CBPodpPismo, &QCheckBox::toggled, this, &TFParametry::CBPodpPismoChange);
    connect(ui->CBPomin, &QCheckBox::toggled, this, &TFParametry::CBPominChange);
    // Not only on a mouse release: a reward chosen with the arrow keys must
    // be the one heard.
    connect(ui->RBOklaski, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            RBOklaskiMouseUp();
    });
    connect(ui->RBOkrzyk, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            RBOkrzykMouseUp();
    });
    for (QRadioButton *size : {ui->RBSmall, ui->RBMedium, ui->RBBig})
        connect(size, &QRadioButton::toggled, this, [this, size](bool on) {
            if (on)
                RBSmallClick(size);
        });
    for (QRadioButton *face : FaceButtons())
        connect(face, &QRadioButton::toggled, this, [this, face] { RBDefaultChange(face); });

    ui->FileListBox1->setDirectory(QStringLiteral("Zasoby"));
    FormCreate();
}

TFParametry::~TFParametry() { delete ui; }

void TFParametry::FormCreate()
{
    ui->DEKatalog->setDirectory(ui->FileListBox1->directory());
    ApplyDefaults();
}

void TFParametry::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TFParametry::FormShow()
{
    ui->LCount->setText(QString::number(ui->FileListBox1->count()));
    ui->LCount->adjustSize();
    FileListBox1Change();
    FolderChanged = false;
}

void TFParametry::ApplyDefaults()
{
    ui->DEKatalog->setDirectory(resourcesFolder());
    ui->CBNoGlos->setChecked(false);
    ui->CBNoObraz->setChecked(false);
    ui->CBPodpGlos->setChecked(true);
    ui->CBPodpPismo->setChecked(true);
    ui->CBPomin->setChecked(true);
    ui->EPoziom->setText(QStringLiteral("4"));
    ui->CBGrid->setChecked(true);
    ui->CBBeep->setChecked(true);
    ui->RBRed->setChecked(true);
    ui->CBNoRepeat->setChecked(true);
    if (QFileInfo(SystemTriumphSound).isFile()) {
        ui->RBOkrzyk->setChecked(true);
        FOperacje->RewardSoundPath = SystemTriumphSound;
    } else {
        ui->RBOklaski->setChecked(true);
        FOperacje->RewardSoundPath = ApplauseSound();
    }
    ui->RBMedium->setChecked(true);
    ui->RBDefault->setChecked(true);
    FOperacje->WrongSoundPath = GameLayout().wrong();
}

void TFParametry::DEKatalogChange()
{
    FolderChanged = true;
    const bool otherFolder = ui->DEKatalog->directory() != ui->FileListBox1->directory();
    ui->FileListBox1->setDirectory(ui->DEKatalog->directory());
    PictureFolder = ui->FileListBox1->directory() + QDir::separator();
    // Another folder, another record: what was shown from the old one does
    // not count against the new one.
    if (otherFolder) {
        UsedPictures.clear();
        LastPictureIndex = -1;
    }
    PictureCount = ui->FileListBox1->count();
    ui->LCount->setText(QString::number(PictureCount));
    ui->LCount->adjustSize();
    FOperacje->ui->BDalej->setEnabled(PictureCount > 0);
    if (PictureCount >= 1)
        SprawdzPoprawnoscZasobow(FolderValid, BadPictureName);
    else
        platform().errorDialog(NoPicturesMessage());
}

void TFParametry::SprawdzPoprawnoscZasobow(bool &NamesOk, QString &BadName)
{
    NamesOk = true;
    BadName.clear();
    // The catalogue's selection is the puzzle on the board: the check only reads.
    for (const QString &s : ui->FileListBox1->items()) {
        const QString message = PictureNameMessage(s);
        if (!message.isEmpty()) {
            platform().messageBox(message, QStringLiteral("Wyrazogram"), Platform::MbError);
            NamesOk = false;
            BadName = s;
            return;
        }
    }
}

void TFParametry::FileListBox1Change()
{
    ui->ListBox1->clear();
    ui->ListBox1->addItems(ui->FileListBox1->items());
}

void TFParametry::BOKClick()
{
    // However the window is left, a path still being typed is checked
    // here, before the window goes, never after.
    const bool justChanged = ui->DEKatalog->applyTyped();
    ApplyHoverColor(FOperacje->HoverColor);
    if (!FolderChanged) {
        accept();
    } else if (PictureCount <= 0) {
        // A folder taken just now has already said this once.
        if (!justChanged)
            platform().errorDialog(NoPicturesMessage());
    } else if (FolderValid) {
        // Hidden as after a skip or a solved word, so the skip button then
        // answers to the new word alone.
        FOperacje->ui->BPomin->hide();
        FOperacje->BDalejClick();
        accept();
    } else {
        platform().errorDialog(QStringLiteral("Wykryto błędną nazwę obrazka w wybranym katalogu.\r\n")
                               + QString(8, u' ') + BadPictureName
                               + QStringLiteral("\r\nPopraw lub wybierz inny katalog !"));
    }
}

void TFParametry::reject() { BOKClick(); }

void TFParametry::keyPressEvent(QKeyEvent *event)
{
    // The buttons are not default buttons, so that Enter in the folder field
    // presses none; Enter on a focused button still presses that one.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        auto *button = qobject_cast<QPushButton *>(focusWidget());
        if (button && button->isEnabled()) {
            button->click();
            return;
        }
        if (focusWidget() == ui->DEKatalog->edit()) {
            event->accept();
            return;
        }
    }
    QDialog::keyPressEvent(event);
}

void TFParametry::BDomyslneClick() { ApplyDefaults(); }

void TFParametry::BPlusClick() { StepSkipThreshold(+1); }

void TFParametry::BMinusClick() { StepSkipThreshold(-1); }

void TFParametry::StepSkipThreshold(int step)
{
    const int n = ui->EPoziom->text().toInt() + step;
    if (n < 1 || n > 10)
        return;
    ui->EPoziom->setText(QString::number(n));
    if (ui->CBPomin->isChecked())
        ApplySkipThreshold();
}

void TFParametry::ApplySkipThreshold()
{
    FOperacje->ui->BPomin->setVisible(FOperacje->SyllableCount >= ui->EPoziom->text().toInt());
}

void TFParametry::CBNoObrazChange() { FOperacje->ui->Image1->setVisible(!ui->CBNoObraz->isChecked()); }

void TFParametry::CBNextLabelChange()
{
    FOperacje->ui->BTipForNextLabel->setVisible(ui->CBNextLabel->isChecked());
}

void TFParametry::CBPodpGlosChange()
{
    FOperacje->ui->BGraj->setVisible(ui->CBPodpGlos->isChecked());
    FOperacje->ui->BSylabizuj->setVisible(ui->CBPodpGlos->isChecked());
}

void TFParametry::CBPodpPismoChange()
{
    FOperacje->ui->BPodpowiedz->setVisible(ui->CBPodpPismo->isChecked());
}

// The threshold waits for the next "+" or "-".
void TFParametry::CBPominChange() { FOperacje->ui->BPomin->setVisible(ui->CBPomin->isChecked()); }

void TFParametry::RBOklaskiMouseUp()
{
    if (ui->RBOklaski->isChecked())
        FOperacje->RewardSoundPath = ApplauseSound();
}

void TFParametry::RBOkrzykMouseUp()
{
    if (ui->RBOkrzyk->isChecked() && !QFileInfo(SystemTriumphSound).isFile()) {
        platform().errorDialog(QStringLiteral("Nie mogę znaleźć odpowiednigo pliku na tym komputerze!"));
        // Checking "oklaski" makes it the reward too, so button and sound agree.
        ui->RBOklaski->setChecked(true);
        return;
    }
    if (ui->RBOkrzyk->isChecked())
        FOperacje->RewardSoundPath = SystemTriumphSound;
}

void TFParametry::ApplyHoverColor(QColor &color) const
{
    // Examined in this order; the last checked one wins.
    if (ui->RBBlack->isChecked())
        color = QColor(0, 0, 0);
    if (ui->RBGreen->isChecked())
        color = QColor(0, 128, 0);
    if (ui->RBBlue->isChecked())
        color = QColor(0, 0, 255);
    if (ui->RBMaroon->isChecked())
        color = QColor(128, 0, 0);
    if (ui->RBRed->isChecked())
        color = QColor(255, 0, 0);
}

void TFParametry::RBSmallClick(QObject *sender)
{
    struct Size { QObject *button; int points; int extraHeight; int k; };
    const Size sizes[] = {{ui->RBSmall, 30, 0, 35}, {ui->RBMedium, 38, 20, 42}, {ui->RBBig, 44, 40, 48}};
    const Size *size = nullptr;
    for (const Size &s : sizes)
        if (s.button == sender)
            size = &s;
    if (!size)
        return;
    ChangeSample([&](QFont &font) { font.setPointSize(size->points); });
    FOperacje->ChangeLetterSize(size->points, size->extraHeight, size->k);
}

QList<QRadioButton *> TFParametry::FaceButtons() const
{
    return {ui->RBDefault, ui->RBArial, ui->RBArialBlack, ui->RBCenturyGothic, ui->RBVerdana};
}

void TFParametry::RBDefaultChange(QObject *sender)
{
    // The face in force is always the checked button's.
    auto *button = qobject_cast<QRadioButton *>(sender);
    if (!button || !button->isChecked()) {
        for (QRadioButton *b : FaceButtons())
            if (b->isChecked())
                button = b;
    }
    if (!button)
        return;
    const QString family = button == ui->RBDefault ? QApplication::font().family() : button->text();
    // The letters are bold; "Arial Black" is a face of its own weight.
    const QFont::Weight weight = button == ui->RBArialBlack ? QFont::Black : QFont::Bold;
    ChangeSample([&](QFont &font) {
        font.setFamily(family);
        font.setWeight(weight);
    });
    FOperacje->ChangeLetterFace(family, weight);
}

void TFParametry::ChangeSample(const std::function<void(QFont &)> &change)
{
    QFont font = ui->LLitera->font();
    change(font);
    ui->LLitera->setFont(font);
    ui->LLitera->adjustSize();
}
