#include "u_parametry.h"

#include "catalogue.h"
#include "ui_parametry.h"

#include "catalogue.h"
#include "packlayout.h"
#include "paths.h"
#include "application.h"
#include "platform.h"
#include "puzzlechoice.h"
#include "childlist.h"
#include "settingsfile.h"
#include "wordname.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QPushButton>
#include <QRadioButton>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QGuiApplication>
#include <QLocale>
#include <QScreen>
#include <QSet>
#include <QSpinBox>
#include <QStyle>

namespace {


// The preview's letters, as the form has them.
const QString SampleText = QStringLiteral("wie-ża");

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
    DesignSize = size();
    // Left only through "OK": no buttons in the title bar.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // A desktop may minimise it all the same. The game behind it then takes
    // no clicks and looks frozen; a click on it brings this window back.
    OnEveryMousePress(this, [this] {
        if (isVisible() && isMinimized()) {
            showNormal();
            raise();
            activateWindow();
        }
    });
    for (QLabel *label : findChildren<QLabel *>())
        if (!label->wordWrap())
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

    for (QWidget *row : {static_cast<QWidget *>(ui->WDlugosc), static_cast<QWidget *>(ui->GroupBox6)})
        row->resize(row->sizeHint().expandedTo(row->size()));

    // Enter ends a typed folder path; it must not also press whichever
    // button the dialog would pick as default ("+" comes first).
    for (QPushButton *button : findChildren<QPushButton *>())
        button->setAutoDefault(false);

    // Every change of a control is a new snapshot for the game, before the
    // control's own handler acts on the board.
    for (QAbstractButton *box : findChildren<QAbstractButton *>())
        if (box->isCheckable())
            connect(box, &QAbstractButton::toggled, this, &TFParametry::PushSettings, Qt::DirectConnection);
    connect(ui->EPoziom, &QLineEdit::textChanged, this, &TFParametry::PushSettings);
    connect(ui->ESylabyOd, &QSpinBox::valueChanged, this, &TFParametry::PushSettings);
    connect(ui->ESylabyDo, &QSpinBox::valueChanged, this, &TFParametry::PushSettings);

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
    connect(ui->CBWielkie, &QCheckBox::toggled, this, &TFParametry::CBWielkieChange);
    // A teacher types "od" first or "do" first: the other one makes room.
    connect(ui->ESylabyOd, &QSpinBox::valueChanged, this, [this](int from) {
        if (ui->ESylabyDo->value() < from)
            ui->ESylabyDo->setValue(from);
        ESylabyChange();
    });
    connect(ui->ESylabyDo, &QSpinBox::valueChanged, this, [this](int to) {
        if (ui->ESylabyOd->value() > to)
            ui->ESylabyOd->setValue(to);
        ESylabyChange();
    });
    // The choice after the last picture matters only while pictures are not repeated.
    connect(ui->CBNoRepeat, &QCheckBox::toggled, ui->GroupBox6, &QWidget::setEnabled);

    ui->FileListBox1->setDirectory(QStringLiteral("Zasoby"));
}

QString TFParametry::ApplauseSound() const
{
    return PackLayout(currentDirectory(), ui->FileListBox1->directory() + QDir::separator()).applause();
}

GameSettings TFParametry::Settings() const
{
    GameSettings s;
    s.CBNoGlos = ui->CBNoGlos->isChecked();
    s.CBNoObraz = ui->CBNoObraz->isChecked();
    s.CBPodpGlos = ui->CBPodpGlos->isChecked();
    s.CBPodpPismo = ui->CBPodpPismo->isChecked();
    s.CBPodpZgas = ui->CBPodpZgas->isChecked();
    s.CBNextLabel = ui->CBNextLabel->isChecked();
    s.CBPomin = ui->CBPomin->isChecked();
    s.EPoziom = ui->EPoziom->text().toInt();
    s.CBGrid = ui->CBGrid->isChecked();
    s.CBBeep = ui->CBBeep->isChecked();
    s.CBNoRepeat = ui->CBNoRepeat->isChecked();
    s.RBOdNowa = ui->RBOdNowa->isChecked();
    s.RBNoAward = ui->RBNoAward->isChecked();
    s.CBWielkie = ui->CBWielkie->isChecked();
    s.CBDobor = ui->CBDobor->isChecked();
    s.size = ui->RBSmall->isChecked() ? GameSettings::Size::Small
        : ui->RBBig->isChecked()      ? GameSettings::Size::Big
                                      : GameSettings::Size::Medium;
    s.ESylabyOd = ui->ESylabyOd->value();
    s.ESylabyDo = ui->ESylabyDo->value();
    s.RewardSoundPath = RewardSoundPath;
    return s;
}

void TFParametry::NoteFullScreen(bool full)
{
    QSignalBlocker quiet(ui->CBPelnyEkran);
    ui->CBPelnyEkran->setChecked(full);
    m_fullScreenApplied = full;
}

void TFParametry::PushSettings() { emit settingsChanged(Settings()); }

PictureCatalogue *TFParametry::Catalogue() const { return ui->FileListBox1; }

int TFParametry::PictureCount() const { return ui->FileListBox1->count(); }

void TFParametry::ApplyToBoard()
{
    PushSettings();
    QColor hover;
    ApplyHoverColor(hover);
    emit hoverColorChanged(hover);
    // The letters as the settings have them: the defaults, or what was kept.
    RBSmallClick(CheckedSize());
    RBDefaultChange(ui->RBDefault);
    if (ui->CBWielkie->isChecked())
        emit capitalsChanged(true);
}

TFParametry::~TFParametry() { delete ui; }

void TFParametry::FormCreate()
{
    ui->DEKatalog->setDirectory(ui->FileListBox1->directory());
    ApplyDefaults();
    LoadSettings();
}

void TFParametry::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Brought back after the desktop minimised it, the window is still the
    // one opened: what was changed in it stays a change.
    if (!event->spontaneous())
        FormShow();
}

void TFParametry::FormShow()
{
    ShowPictureCount();
    FolderChanged = false;
    m_shownValues = CurrentValues();
}

void TFParametry::ShowPictureCount()
{
    ui->LCount->setText(QString::number(PicturesInPlay().size()));
    ui->LCount->adjustSize();
    FileListBox1Change();
}

void TFParametry::ApplyDefaults()
{
    // On a school's machine the defaults are the school's, where its file sets them.
    const QList<SettingKey> keys = SettingKeys();
    const auto school = [&](const QString &name, QString &text) {
        if (!m_schoolValues.contains(name))
            return false;
        text = m_schoolValues.value(name);
        for (const SettingKey &key : keys)
            if (key.name == name && key.check && key.check(text).isEmpty())
                return true;
        return false;
    };
    QString folder;
    ui->DEKatalog->setDirectory(school(QStringLiteral("folder"), folder)
                                    ? QDir::toNativeSeparators(ExpandHome(folder))
                                    : resourcesFolder());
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
        RewardSoundPath = SystemTriumphSound;
    } else {
        ui->RBOklaski->setChecked(true);
        RewardSoundPath = ApplauseSound();
    }
    PushSettings();
    ui->RBMedium->setChecked(true);
    ui->RBDefault->setChecked(true);
    ui->CBWielkie->setChecked(false);
    ui->CBDobor->setChecked(false);
    ui->RBZakoncz->setChecked(true);
    ui->CBPelnyEkran->setChecked(false);
    // These two keep their state whatever the defaults are.
    const QStringList untouched = {QStringLiteral("podpowiedz_sylaby"), QStringLiteral("ukryj_podpowiedz")};
    for (const SettingKey &key : keys) {
        QString text;
        if (key.apply && key.name != QLatin1String("folder") && !untouched.contains(key.name) && school(key.name, text))
            key.apply(text);
    }
    const int from = m_schoolValues.value(QStringLiteral("sylaby_od"), QStringLiteral("1")).toInt();
    const int to = m_schoolValues.value(QStringLiteral("sylaby_do"), QString::number(MaxSyllables)).toInt();
    if (WordLengthFits(from, to))
        SetWordLength(from, to);
    else
        SetWordLength(1, MaxSyllables);
}

void TFParametry::DEKatalogChange()
{
    FolderChanged = true;
    const bool otherFolder = ui->DEKatalog->directory() != ui->FileListBox1->directory();
    ui->FileListBox1->setDirectory(ui->DEKatalog->directory());
    ShowPictureCount();
    emit pictureFolderChosen(ui->FileListBox1->directory() + QDir::separator(), otherFolder, PictureCount());
    // While the game starts, the window still hidden, its own check at the
    // first show says it once.
    if (PictureCount() >= 1)
        SprawdzPoprawnoscZasobow(FolderValid, BadPictureName, isVisible());
    else
        platform().errorDialog(NoPicturesMessage());
}

void TFParametry::SprawdzPoprawnoscZasobow(bool &NamesOk, QString &BadName, bool say)
{
    NamesOk = true;
    BadName.clear();
    // The catalogue's selection is the puzzle on the board: the check only reads.
    for (const QString &s : ui->FileListBox1->items()) {
        const QString message = PictureNameMessage(s);
        if (!message.isEmpty()) {
            if (say)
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
    // Pictures the word length leaves out stay listed, greyed.
    const QVector<int> inPlay = PicturesInPlay();
    for (int i = 0; i < ui->ListBox1->count(); ++i)
        if (!inPlay.contains(i))
            ui->ListBox1->item(i)->setFlags(Qt::NoItemFlags);
}

void TFParametry::BOKClick()
{
    // However the window is left, a path still being typed is checked
    // here, before the window goes, never after.
    const bool justChanged = ui->DEKatalog->applyTyped();
    QColor hover;
    ApplyHoverColor(hover);
    emit hoverColorChanged(hover);
    if (!FolderChanged) {
        if (WordLengthRefused())
            return;
        // A new word length leaves the word on the board if it is in play.
        emit wordLengthChanged();
        AcceptSettings();
    } else if (PictureCount() <= 0) {
        // A folder taken just now has already said this once.
        if (!justChanged)
            platform().errorDialog(NoPicturesMessage());
    } else if (FolderValid) {
        if (WordLengthRefused())
            return;
        // Hidden as after a skip or a solved word, so the skip button then
        // answers to the new word alone.
        emit newPuzzleWanted();
        AcceptSettings();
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

void TFParametry::ApplySkipThreshold() { emit settingChanged(GameModel::Setting::SkipThreshold); }

void TFParametry::CBNoObrazChange() { emit settingChanged(GameModel::Setting::Picture); }

void TFParametry::CBNextLabelChange() { emit settingChanged(GameModel::Setting::BlinkHint); }

void TFParametry::CBPodpGlosChange() { emit settingChanged(GameModel::Setting::SpokenHints); }

void TFParametry::CBPodpPismoChange() { emit settingChanged(GameModel::Setting::WrittenHint); }

void TFParametry::CBPominChange() { emit settingChanged(GameModel::Setting::Skip); }

void TFParametry::RBOklaskiMouseUp()
{
    if (ui->RBOklaski->isChecked()) {
        RewardSoundPath = ApplauseSound();
        PushSettings();
    }
}

void TFParametry::RBOkrzykMouseUp()
{
    if (ui->RBOkrzyk->isChecked() && !QFileInfo(SystemTriumphSound).isFile()) {
        platform().errorDialog(QStringLiteral("Nie mogę znaleźć odpowiednigo pliku na tym komputerze!"));
        // Checking "oklaski" makes it the reward too, so button and sound agree.
        ui->RBOklaski->setChecked(true);
        return;
    }
    if (ui->RBOkrzyk->isChecked()) {
        RewardSoundPath = SystemTriumphSound;
        PushSettings();
    }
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
    GameSettings::Size chosen;
    if (sender == ui->RBSmall)
        chosen = GameSettings::Size::Small;
    else if (sender == ui->RBMedium)
        chosen = GameSettings::Size::Medium;
    else if (sender == ui->RBBig)
        chosen = GameSettings::Size::Big;
    else
        return;
    const LetterSize size = LetterSizeOf(chosen);
    ChangeSample([&](QFont &font) { font.setPointSize(size.points); });
    emit letterSizeChanged(size.points, size.extraHeight, size.snapStep);
}

QList<QRadioButton *> TFParametry::FaceButtons() const
{
    return {ui->RBDefault, ui->RBArial, ui->RBArialBlack, ui->RBCenturyGothic, ui->RBVerdana};
}

QFont TFParametry::FaceOf(const QRadioButton *button) const
{
    QFont face(button == ui->RBDefault ? QApplication::font().family() : button->text());
    // The letters are bold; "Arial Black" is a face of its own weight.
    face.setWeight(button == ui->RBArialBlack ? QFont::Black : QFont::Bold);
    return face;
}

QFont TFParametry::LetterFace() const
{
    for (QRadioButton *b : FaceButtons())
        if (b->isChecked())
            return FaceOf(b);
    return FaceOf(ui->RBDefault);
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
    const QFont face = FaceOf(button);
    const QString family = face.family();
    const QFont::Weight weight = face.weight();
    ChangeSample([&](QFont &font) {
        font.setFamily(family);
        font.setWeight(weight);
    });
    emit letterFaceChanged(family, weight);
}

void TFParametry::ChangeSample(const std::function<void(QFont &)> &change)
{
    QFont font = ui->LLitera->font();
    change(font);
    ui->LLitera->setFont(font);
    ui->LLitera->adjustSize();
}

QRadioButton *TFParametry::CheckedSize() const
{
    for (QRadioButton *size : {ui->RBSmall, ui->RBMedium, ui->RBBig})
        if (size->isChecked())
            return size;
    return ui->RBMedium;
}

void TFParametry::PlaceOnScreen(const QPoint &pos, const QScreen *screen)
{
    if (!screen)
        screen = QGuiApplication::screenAt(pos) ? QGuiApplication::screenAt(pos) : this->screen();
    if (!screen)
        return MoveWindowFrame(this, pos);
    const QRect area = screen->availableGeometry();
    const QMargins frame = WindowFrameMargins(this);
    // Below the lowest control there is only margin, which a small screen may take.
    int lowest = 0;
    for (const QWidget *child : findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        if (!child->isHidden())
            lowest = qMax(lowest, child->geometry().bottom() + 1);
    const int room = area.height() - frame.top() - frame.bottom();
    // Of a fixed size: the desktop then offers no maximise button, as the
    // design's title bar has none.
    setFixedSize(width(), qMax(lowest + 8, qMin(room, DesignSize.height())));
    MoveWindowFrameInto(this, pos, area, frame);
}

// --- Word length ----------------------------------------------------------

QVector<int> TFParametry::PicturesInPlay() const
{
    return PicturesWithSyllables(ui->FileListBox1->items(), ui->ESylabyOd->value(), ui->ESylabyDo->value());
}

void TFParametry::SetWordLength(int from, int to)
{
    ui->ESylabyOd->setRange(1, MaxSyllables);
    ui->ESylabyDo->setRange(1, MaxSyllables);
    ui->ESylabyDo->setValue(to);
    ui->ESylabyOd->setValue(from);
    ESylabyChange();
}

void TFParametry::ESylabyChange() { ShowPictureCount(); }

bool TFParametry::WordLengthRefused()
{
    if (PictureCount() <= 0 || !PicturesInPlay().isEmpty())
        return false;
    platform().errorDialog(QStringLiteral("Żaden obrazek w wybranym katalogu nie ma od %1 do %2 sylab.\r\n"
                                          "Zmień długość wyrazów lub wybierz inny katalog.")
                               .arg(ui->ESylabyOd->value())
                               .arg(ui->ESylabyDo->value()));
    return true;
}

// --- Capitals and full screen ---------------------------------------------

void TFParametry::CBWielkieChange()
{
    const bool capitals = ui->CBWielkie->isChecked();
    ui->LLitera->setText(capitals ? QLocale(QLocale::Polish).toUpper(SampleText) : SampleText);
    ui->LLitera->adjustSize();
    emit capitalsChanged(capitals);
}

void TFParametry::ApplyFullScreen(bool onlyIfChanged)
{
    const bool full = ui->CBPelnyEkran->isChecked();
    // "OK" with the box as it was leaves the window as it is (F11 or
    // --pelny-ekran may have changed it for this run).
    if (onlyIfChanged && full == m_fullScreenApplied)
        return;
    m_fullScreenApplied = full;
    emit fullScreenWanted(full);
}

// --- The settings file ----------------------------------------------------

namespace {

const QString True = QStringLiteral("true");
const QString False = QStringLiteral("false");

// A choice of buttons, each under its own value in the file.
using Choices = QList<QPair<QString, QAbstractButton *>>;

QString Allowed(QStringList values)
{
    const QString last = values.takeLast();
    return QStringLiteral("dozwolone: ") + values.join(QStringLiteral(", ")) + QStringLiteral(" lub ") + last;
}

// A key the window only carries over, as the files hold it right now (the
// workshop may have changed it since the start): the user's file first,
// then the school's, the first value check takes.
QString ValueOnDisk(const QString &key, const std::function<QString(const QString &)> &check)
{
    QStringList files = SystemSettingsFiles();
    if (const QString own = UserSettingsFile(); !own.isEmpty())
        files.prepend(own);
    for (const SettingsLayer &layer : ReadSettingsFiles(files).layers) {
        const QString value = layer.values.value(key).trimmed();
        if (layer.values.contains(key) && check(value).isEmpty())
            return value;
    }
    return QString();
}

} // namespace

QList<TFParametry::SettingKey> TFParametry::SettingKeys() const
{
    const auto onOff = [](const QString &name, QAbstractButton *box) {
        return SettingKey{name, [box] { return box->isChecked() ? True : False; },
                          [](const QString &text) { return text == True || text == False ? QString() : Allowed({True, False}); },
                          [box](const QString &text) { box->setChecked(text == True); }};
    };
    const auto choice = [](const QString &name, const Choices &choices) {
        QStringList values;
        for (const auto &c : choices)
            values << c.first;
        return SettingKey{name,
                          [choices] {
                              for (const auto &[value, button] : choices)
                                  if (button->isChecked())
                                      return value;
                              return choices.first().first;
                          },
                          [values](const QString &text) { return values.contains(text) ? QString() : Allowed(values); },
                          [choices](const QString &text) {
                              for (const auto &[value, button] : choices)
                                  if (value == text)
                                      button->setChecked(true);
                          }};
    };
    QList<SettingKey> keys;
    keys << SettingKey{QStringLiteral("folder"), [this] { return ui->DEKatalog->directory(); },
                       [this](const QString &text) { return FolderProblem(ExpandHome(text)); },
                       [this](const QString &text) {
                           ui->DEKatalog->setDirectory(QDir::toNativeSeparators(ExpandHome(text)));
                       }};
    keys << onOff(QStringLiteral("nie_mow_wyrazu"), ui->CBNoGlos)
         << onOff(QStringLiteral("bez_obrazkow"), ui->CBNoObraz)
         << onOff(QStringLiteral("pelny_ekran"), ui->CBPelnyEkran)
         << onOff(QStringLiteral("podpowiedz_sylaby"), ui->CBNextLabel)
         << onOff(QStringLiteral("podpowiedz_glosowa"), ui->CBPodpGlos)
         << onOff(QStringLiteral("podpowiedz_pisemna"), ui->CBPodpPismo)
         << onOff(QStringLiteral("ukryj_podpowiedz"), ui->CBPodpZgas)
         << onOff(QStringLiteral("pomijanie"), ui->CBPomin);
    keys << SettingKey{QStringLiteral("pomijanie_od"), [this] { return ui->EPoziom->text(); },
                       [](const QString &text) {
                           bool ok = false;
                           const int n = text.toInt(&ok);
                           return ok && n >= 1 && n <= 10 ? QString() : QStringLiteral("dozwolona liczba od 1 do 10");
                       },
                       [this](const QString &text) { ui->EPoziom->setText(QString::number(text.toInt())); }};
    // The word length is taken as a pair, after the folder (see LoadSettings).
    keys << SettingKey{QStringLiteral("sylaby_od"), [this] { return QString::number(ui->ESylabyOd->value()); }, {}, {}}
         << SettingKey{QStringLiteral("sylaby_do"), [this] { return QString::number(ui->ESylabyDo->value()); }, {}, {}};
    keys << onOff(QStringLiteral("bez_powtorzen"), ui->CBNoRepeat)
         << choice(QStringLiteral("po_ostatnim"),
                   {{QStringLiteral("zakoncz"), ui->RBZakoncz}, {QStringLiteral("od_nowa"), ui->RBOdNowa}})
         << onOff(QStringLiteral("dociaganie"), ui->CBGrid) << onOff(QStringLiteral("sygnal"), ui->CBBeep)
         << choice(QStringLiteral("kolor"), {{QStringLiteral("czarny"), ui->RBBlack},
                                             {QStringLiteral("niebieski"), ui->RBBlue},
                                             {QStringLiteral("kasztanowy"), ui->RBMaroon},
                                             {QStringLiteral("zielony"), ui->RBGreen},
                                             {QStringLiteral("czerwony"), ui->RBRed}});
    // The triumph sound only where this computer has it.
    SettingKey reward = choice(QStringLiteral("nagroda"), {{QStringLiteral("okrzyk"), ui->RBOkrzyk},
                                                          {QStringLiteral("oklaski"), ui->RBOklaski},
                                                          {QStringLiteral("brak"), ui->RBNoAward}});
    reward.check = [check = reward.check](const QString &text) {
        if (text == QLatin1String("okrzyk") && !QFileInfo(SystemTriumphSound).isFile())
            return QStringLiteral("tego dźwięku nie ma na tym komputerze");
        return check(text);
    };
    keys << reward
         << choice(QStringLiteral("czcionka"), {{QStringLiteral("domyslna"), ui->RBDefault},
                                                {QStringLiteral("arial"), ui->RBArial},
                                                {QStringLiteral("arial_black"), ui->RBArialBlack},
                                                {QStringLiteral("century_gothic"), ui->RBCenturyGothic},
                                                {QStringLiteral("verdana"), ui->RBVerdana}})
         << choice(QStringLiteral("wielkosc"), {{QStringLiteral("male"), ui->RBSmall},
                                                {QStringLiteral("srednie"), ui->RBMedium},
                                                {QStringLiteral("duze"), ui->RBBig}})
         << onOff(QStringLiteral("wielkie_litery"), ui->CBWielkie);
    // One box, two words in the file: a teacher reads "dla_dziecka" better than "tak".
    const QString random = QStringLiteral("losowo"), forChild = QStringLiteral("dla_dziecka");
    keys << SettingKey{QStringLiteral("dobor"), [this, random, forChild] { return ui->CBDobor->isChecked() ? forChild : random; },
                       [random, forChild](const QString &text) {
                           return text == random || text == forChild ? QString() : Allowed({random, forChild});
                       },
                       [this, forChild](const QString &text) { ui->CBDobor->setChecked(text == forChild); }};
    // The children are named in the workshop, and the records folder is a
    // school's choice: this window shows neither, and keeps both as they are.
    const auto kept = [](const QString &name, const std::function<QString(const QString &)> &check) {
        return SettingKey{name, [name, check] { return ValueOnDisk(name, check); }, check, [](const QString &) {}, true};
    };
    keys << kept(QStringLiteral("dzieci"),
                 [](const QString &text) {
                     QString problem;
                     ChildrenFromText(text, &problem);
                     return problem;
                 })
         << kept(QStringLiteral("postepy"), [](const QString &text) {
                return text.isEmpty() || QDir::isAbsolutePath(text) ? QString()
                                                                    : QStringLiteral("potrzebna pełna ścieżka folderu");
            });
    return keys;
}

QString TFParametry::FolderProblem(const QString &folder) const
{
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return QStringLiteral("nie ma takiego folderu");
    const QStringList pictures = ListPictures(folder);
    if (pictures.isEmpty())
        return QStringLiteral("w tym folderze nie ma obrazków JPG");
    for (const QString &name : pictures)
        if (!PictureNameMessage(name).isEmpty())
            return QStringLiteral("błędna nazwa obrazka: ") + PrintableName(name);
    return QString();
}

bool TFParametry::WordLengthFits(int from, int to) const
{
    return from >= 1 && from <= to && to <= MaxSyllables
        && !PicturesWithSyllables(ui->FileListBox1->items(), from, to).isEmpty();
}

QList<QPair<QString, QString>> TFParametry::CurrentValues() const
{
    QList<QPair<QString, QString>> values;
    for (const SettingKey &key : SettingKeys())
        values.append({key.name, key.get()});
    return values;
}

QMap<QString, QString> TFParametry::BaseValues() const
{
    QMap<QString, QString> base = m_builtIn;
    for (auto it = m_schoolValues.cbegin(); it != m_schoolValues.cend(); ++it)
        base.insert(it.key(), it.value());
    return base;
}

namespace {

const QString FromKey = QStringLiteral("sylaby_od"), ToKey = QStringLiteral("sylaby_do");
constexpr int LongestLine = 120;

QString CutMiddle(const QString &text, int length)
{
    if (text.size() <= length)
        return text;
    const int head = std::max(0, (length - 1) / 2);
    return text.left(head) + u'…' + text.right(std::max(0, length - 1 - head));
}

// One line of the start-up message, at most LongestLine characters: the
// file's path gives way first (cut in its middle, so that both where it
// lies and its name stay), then what was read; the reason is cut only when
// it alone is too long for the line.
QString IgnoredLine(const QString &what, const QString &file, const QString &why)
{
    const QString path = QDir::toNativeSeparators(file);
    const auto line = [&](const QString &w, const QString &p) {
        return w.isEmpty() ? QStringLiteral("plik %1: %2").arg(p, why) : QStringLiteral("%1 (plik %2): %3").arg(w, p, why);
    };
    if (line(what, path).size() <= LongestLine)
        return line(what, path);
    const int room = LongestLine - int(line(QStringLiteral("x"), QString()).size()) + 1;
    // The path keeps enough to tell the user's file from a school's.
    const int whatRoom = what.isEmpty() ? 0 : std::min<int>(int(what.size()), std::max(16, room - 28));
    const int pathRoom = std::max(12, room - whatRoom);
    const QString shorter = line(CutMiddle(what, whatRoom), CutMiddle(path, pathRoom));
    return shorter.size() <= LongestLine ? shorter : shorter.left(LongestLine - 1) + u'…';
}

// Two spellings of one folder are one value.
bool SameValue(const QString &key, const QString &a, const QString &b)
{
    if (key == QLatin1String("folder")) {
        const auto clean = [](const QString &f) {
            return QDir::cleanPath(QDir::fromNativeSeparators(TFParametry::ExpandHome(f)));
        };
        return clean(a) == clean(b);
    }
    if (key == QLatin1String("dzieci"))
        return ChildrenFromText(a) == ChildrenFromText(b);
    // "05" in a school's file is the 5 the window shows.
    bool aNumber = false, bNumber = false;
    const int x = a.toInt(&aNumber), y = b.toInt(&bNumber);
    return aNumber && bNumber ? x == y : a == b;
}

} // namespace

void TFParametry::LoadSettings()
{
    m_builtIn.clear();
    for (const SettingKey &key : SettingKeys())
        m_builtIn.insert(key.name, key.kept ? QString() : key.get());
    m_schoolValues.clear();

    const QString own = UserSettingsFile();
    QStringList files = SystemSettingsFiles();
    if (!own.isEmpty())
        files.prepend(own);
    const SettingsRead read = ReadSettingsFiles(files);
    IgnoredSettings.clear();
    for (const QString &file : read.unreadable)
        IgnoredSettings << IgnoredLine(QString(), file, QStringLiteral("nie mogę go odczytać"));
    for (const QString &file : read.tooLarge)
        IgnoredSettings << IgnoredLine(QString(), file, QStringLiteral("jest za duży jak na plik ustawień (ma ponad 64 KB)"));
    for (const QString &file : read.withoutGroup)
        IgnoredSettings << IgnoredLine(QString(), file, QStringLiteral("ustawienia muszą stać pod nagłówkiem [ustawienia]"));
    const auto ignore = [this](const QString &what, const QString &file, const QString &why) {
        IgnoredSettings << IgnoredLine(what, file, why);
    };

    // The user's file first, when it was read; the school's below it, in order.
    QList<SettingsLayer> school = read.layers;
    SettingsLayer user;
    if (!school.isEmpty() && !own.isEmpty() && school.first().file == own)
        user = school.takeFirst();

    const QList<SettingKey> keys = SettingKeys();
    QSet<QString> known;
    for (const SettingKey &key : keys)
        known.insert(key.name);
    for (const SettingsLayer &layer : read.layers)
        for (auto it = layer.values.cbegin(); it != layer.values.cend(); ++it)
            if (!known.contains(it.key()))
                ignore(it.key() + u'=' + it.value(), layer.file, QStringLiteral("nie ma takiego ustawienia"));

    // Key by key, the first file whose value the game can take gives it.
    const auto firstGood = [&](const SettingKey &key, const QList<SettingsLayer> &layers, QString &text) {
        for (const SettingsLayer &layer : layers) {
            if (!layer.values.contains(key.name))
                continue;
            const QString value = layer.values.value(key.name).trimmed();
            const QString problem = key.check(value);
            if (problem.isEmpty()) {
                text = value;
                return true;
            }
            ignore(key.name + u'=' + layer.values.value(key.name), layer.file, problem);
        }
        return false;
    };
    for (const SettingKey &key : keys) {
        if (!key.check)
            continue;
        QString schoolText, userText;
        const bool bySchool = firstGood(key, school, schoolText);
        if (bySchool)
            m_schoolValues.insert(key.name, schoolText);
        if (firstGood(key, {user}, userText))
            key.apply(userText);
        else if (bySchool)
            key.apply(schoolText);
    }

    // The word length, once the folder is known: each end as any other
    // key, then the pair must make sense and have pictures.
    const auto end = [&](const QString &key, const QList<SettingsLayer> &layers, int &n, QString &file) {
        for (const SettingsLayer &layer : layers) {
            if (!layer.values.contains(key))
                continue;
            bool ok = false;
            const int v = layer.values.value(key).trimmed().toInt(&ok);
            if (ok && v >= 1 && v <= MaxSyllables) {
                n = v;
                file = layer.file;
                return true;
            }
            ignore(key + u'=' + layer.values.value(key), layer.file,
                   QStringLiteral("dozwolona liczba od 1 do %1").arg(MaxSyllables));
        }
        return false;
    };
    // The pair a set of files gives over the pair below it; false, said, when it cannot be taken.
    const auto pair = [&](const QList<SettingsLayer> &layers, int &from, int &to) {
        int f = from, t = to;
        QString fromFile, toFile;
        const bool hasFrom = end(FromKey, layers, f, fromFile);
        const bool hasTo = end(ToKey, layers, t, toFile);
        if (!hasFrom && !hasTo)
            return false;
        QStringList shown;
        if (hasFrom)
            shown << FromKey + u'=' + QString::number(f);
        if (hasTo)
            shown << ToKey + u'=' + QString::number(t);
        const QString file = hasTo ? toFile : fromFile;
        if (f > t) {
            ignore(shown.join(QStringLiteral(", ")), file, QStringLiteral("„od” jest większe niż „do”"));
            return false;
        }
        if (!WordLengthFits(f, t)) {
            ignore(shown.join(QStringLiteral(", ")), file,
                   QStringLiteral("żaden obrazek w folderze nie ma od %1 do %2 sylab").arg(f).arg(t));
            return false;
        }
        from = f;
        to = t;
        return true;
    };
    int from = 1, to = MaxSyllables;
    if (pair(school, from, to)) {
        m_schoolValues.insert(FromKey, QString::number(from));
        m_schoolValues.insert(ToKey, QString::number(to));
    }
    pair({user}, from, to);
    SetWordLength(from, to);
}

QString TFParametry::ExpandHome(const QString &folder)
{
    // As a shell would: a teacher writes "~/Obrazki" in the file by habit.
    if (folder == QLatin1String("~") || folder.startsWith(QLatin1String("~/")))
        return QDir::homePath() + folder.mid(1);
    return folder;
}

void TFParametry::ReportIgnoredSettings()
{
    if (IgnoredSettings.isEmpty())
        return;
    // A box no taller than a screen, whatever the file holds.
    constexpr int MostLines = 10;
    QStringList lines;
    for (const QString &line : std::as_const(IgnoredSettings)) {
        if (lines.size() == MostLines && IgnoredSettings.size() > MostLines + 1) {
            lines << QStringLiteral("… i %1 innych").arg(IgnoredSettings.size() - MostLines);
            break;
        }
        lines << CutMiddle(line, LongestLine);
    }
    platform().messageBox(QStringLiteral("Nie wszystko z pliku ustawień dało się przyjąć; w tych miejscach gra "
                                         "bierze ustawienie z pliku szkoły, a gdy go tam nie ma, wartość domyślną:"
                                         "\r\n\r\n")
                              + lines.join(QStringLiteral("\r\n")),
                          QStringLiteral("Wyrazogram"), Platform::MbWarning);
    IgnoredSettings.clear();
}

bool TFParametry::SaveSettings(QString &error)
{
    const QList<QPair<QString, QString>> now = CurrentValues();
    // Nothing chosen, nothing written: the file stays as the user left it.
    if (now == m_shownValues)
        return true;
    const QString path = UserSettingsFile();
    if (path.isEmpty()) {
        error = QStringLiteral("nie wiem, gdzie jest folder ustawień (brak zmiennej HOME)");
        return false;
    }
    // Only what differs from the layer below, so that the school's later
    // change reaches every user who did not choose otherwise.
    const QMap<QString, QString> base = BaseValues();
    QList<QPair<QString, QString>> own;
    for (const auto &[key, value] : now)
        if (!base.contains(key) || !SameValue(key, value, base.value(key)))
            own.append({key, value});
    if (!WriteSettingsFile(path, own, error))
        return false;
    m_shownValues = now;
    return true;
}

void TFParametry::AcceptSettings()
{
    accept();
    QString error;
    // Said once a run: the settings hold, and a parent is not asked again at every "OK".
    if (!SaveSettings(error) && !m_saveFailureSaid) {
        m_saveFailureSaid = true;
        platform().messageBox(QStringLiteral("Ustawienia obowiązują do końca tej gry, ale nie dało się ich "
                                             "zachować na następny raz:\r\n")
                                  + error,
                              QStringLiteral("Wyrazogram"), Platform::MbWarning);
    }
    ApplyFullScreen(true);
}
