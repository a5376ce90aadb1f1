#include "worddialog.h"

#include "filechooser.h"
#include "catalogue.h"
#include "packcheck.h"
#include "packlayout.h"
#include "packrecording.h"
#include "photo.h"
#include "platform.h"
#include "recorder.h"
#include "soundengine.h"
#include "speech.h"
#include "spliteditor.h"
#include "squarecropper.h"
#include "syllables.h"
#include "userfolder.h"
#include "wavfile.h"
#include "wordfiles.h"
#include "wordname.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStandardPaths>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QString Caption = QStringLiteral("Wyrazogram – pracownia rodzica");

QString rowTitle(const QString &what, const QString &text)
{
    if (what == u"wyraz")
        return QStringLiteral("Wyraz „%1”").arg(text);
    if (what == u"sylabizacja")
        return QStringLiteral("Sylabami „%1”").arg(text);
    return QStringLiteral("Sylaba „%1”").arg(text);
}

} // namespace

RecordRow::RecordRow(WordDialog *dialog, const QString &what, const QString &text, const QString &path,
                     const QString &standIn)
    : m_dialog(dialog), m_what(what), m_text(text), m_path(path), m_standIn(standIn)
{
    setObjectName(what);
    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(0, 2, 0 , 2);
    auto *title = new QLabel(rowTitle(what, text));
    title->setToolTip(title->text());
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    title->setMinimumWidth(150);
    m_state = new QLabel;
    m_state->setWordWrap(true);
    m_meter = new QProgressBar;
    m_meter->setRange(0, 100);
    m_meter->setTextVisible(false);
    m_meter->setFixedHeight(8);
    m_meter->setToolTip(QStringLiteral("Poziom dźwięku z mikrofonu"));
    m_recordButton = new QPushButton(QStringLiteral("● Nagraj"));
    m_stopButton = new QPushButton(QStringLiteral("■ Stop"));
    m_playButton = new QPushButton(QStringLiteral("▶ Odtwórz"));
    m_synthButton = new QPushButton(QStringLiteral("Powiedz syntezatorem"));
    m_recordButton->setObjectName(QStringLiteral("nagraj"));
    m_stopButton->setObjectName(QStringLiteral("stop"));
    m_playButton->setObjectName(QStringLiteral("odtworz"));
    m_synthButton->setObjectName(QStringLiteral("syntezator"));
    // A click leaves the focus where it was: the rows never scroll under the mouse.
    for (QPushButton *b : {m_recordButton, m_stopButton, m_playButton, m_synthButton}) {
        b->setFocusPolicy(Qt::TabFocus);
        b->setAutoDefault(false);
    }
    m_stopButton->setEnabled(false);
    m_synthButton->setVisible(!dialog->espeak().isEmpty());
    layout->addWidget(title, 0, 0);
    layout->addWidget(m_recordButton, 0, 1);
    layout->addWidget(m_stopButton, 0, 2);
    layout->addWidget(m_playButton, 0, 3);
    layout->addWidget(m_synthButton, 0, 4);
    layout->addWidget(m_state, 1, 0, 1, 5);
    layout->addWidget(m_meter, 2, 0, 1, 5);
    layout->setColumnStretch(0, 1);
    connect(m_recordButton, &QPushButton::clicked, this, &RecordRow::record);
    connect(m_stopButton, &QPushButton::clicked, this, &RecordRow::stop);
    connect(m_playButton, &QPushButton::clicked, this, &RecordRow::play);
    connect(m_synthButton, &QPushButton::clicked, this, &RecordRow::synthesize);
    showState(QString());
}

bool RecordRow::existing() const
{
    const QFileInfo file(m_path);
    return file.exists() || file.isSymLink();
}

QString RecordRow::state() const { return m_state->text(); }

QString RecordRow::title() const { return rowTitle(m_what, m_text); }

void RecordRow::showState(const QString &text, bool bad)
{
    QString shown = text;
    if (shown.isEmpty()) {
        if (hasTake())
            shown = existing() ? QStringLiteral("Nowe nagranie (%1 s); zastąpi obecne po zapisaniu.")
                                     .arg(QLocale().toString(double(m_take.samples.size()) / std::max(1, m_take.rate), 'f', 1))
                               : QStringLiteral("Nowe nagranie (%1 s); zostanie zachowane po zapisaniu.")
                                     .arg(QLocale().toString(double(m_take.samples.size()) / std::max(1, m_take.rate), 'f', 1));
        else if (m_saved)
            shown = QStringLiteral("Zapisane.");
        else if (existing())
            shown = QFileInfo(m_path).isSymLink() ? QStringLiteral("Jest nagranie dołączone do gry.")
                                                  : QStringLiteral("Jest nagranie.");
        else if (!m_standIn.isEmpty() && QFileInfo::exists(m_standIn))
            shown = QStringLiteral("Gra użyje nagrania całego wyrazu.");
        else
            shown = QStringLiteral("Brak nagrania.");
    }
    m_state->setText(shown);
    m_state->setStyleSheet(bad ? QStringLiteral("color: #b00000;") : QString());
    m_asksForMicrophone = false;
    m_playButton->setEnabled(hasTake() || existing());
}

void RecordRow::setQuiet(bool quiet)
{
    // Another row listens: nothing here records, plays or speaks meanwhile.
    m_quiet = quiet;
    m_recordButton->setEnabled(!quiet && m_microphone);
    m_playButton->setEnabled(!quiet && (hasTake() || existing()));
    m_synthButton->setEnabled(!quiet);
}

void RecordRow::setMicrophone(bool available)
{
    m_microphone = available;
    if (m_dialog->recordingRow())
        return;
    m_recordButton->setEnabled(available && !m_quiet && !m_synthesizer);
    m_recordButton->setToolTip(available ? QString() : QStringLiteral("Nie znaleziono mikrofonu."));
    if (!available && !hasTake() && !existing()) {
        showState(QStringLiteral("Brak nagrania. Nie znaleziono mikrofonu: podłącz go")
                  + (m_dialog->espeak().isEmpty() ? QStringLiteral(".") : QStringLiteral(" albo użyj syntezatora.")));
        m_asksForMicrophone = true;
    } else if (available && m_asksForMicrophone) {
        showState(QString());
    }
}

void RecordRow::record() { m_dialog->startRecording(this); }

void RecordRow::stop()
{
    if (m_dialog->recordingRow() == this)
        m_dialog->stopRecording();
}

void RecordRow::setRecording(bool recording)
{
    m_stopButton->setEnabled(recording);
    m_recordButton->setEnabled(!recording);
    m_synthButton->setEnabled(!recording);
    m_meter->setValue(0);
    m_heard = false;
    m_speaking = false;
    ++m_takeNumber;
    if (recording)
        showState(QStringLiteral("Włączam mikrofon…"));
    // Nothing plays into the microphone while it listens.
    m_playButton->setEnabled(!recording && (hasTake() || existing()));
}

void RecordRow::setLevel(double level)
{
    m_meter->setValue(int(std::clamp(level, 0.0, 1.0) * 100));
    if (m_heard)
        return;
    // The microphone delivers: a second's countdown, and the first sound is never cut.
    m_heard = true;
    showState(QStringLiteral("Uwaga… za sekundę mów."));
    const int take = ++m_takeNumber;
    QTimer::singleShot(1000, this, [this, take] {
        if (m_dialog->recordingRow() == this && take == m_takeNumber) {
            m_speaking = true;
            showState(QStringLiteral("Mów teraz! Potem kliknij „Stop”."));
        }
    });
}

void RecordRow::recorded(Clip clip)
{
    showState(QString());
    m_state->setStyleSheet(QString());
    m_playButton->setEnabled(hasTake() || existing());
    QString error;
    if (!FinishTake(clip, error)) {
        if (!error.isEmpty())
            error[0] = error[0].toUpper();
        showState(error + (hasTake() ? QStringLiteral(" Poprzednie nagranie zostało.") : QString()), true);
        return;
    }
    setTake(clip);
    // A word or a syllable is said in well under this; the word read
    // syllable by syllable takes longer by nature.
    constexpr double LongestWord = 2.5;
    const double sounding = double(clip.samples.size()) / std::max(1, clip.rate) - MarginSeconds;
    if (m_what != u"sylabizacja" && hasTake() && sounding > LongestWord)
        showState(QStringLiteral("Nagranie trwa %1 s — czy to na pewno %2? Odsłuchaj je; jeśli jest w nim więcej, "
                                 "nagraj jeszcze raz.")
                      .arg(QLocale().toString(sounding, 'f', 1),
                           m_what == u"wyraz" ? QStringLiteral("jeden wyraz") : QStringLiteral("jedna sylaba")),
                  true);
}

void RecordRow::cancelled()
{
    showState(QStringLiteral("Nagrywanie przerwane.") + (hasTake() ? QStringLiteral(" Poprzednie nagranie zostało.") : QString()));
}

void RecordRow::recordingFailed(const QString &reason)
{
    showState(reason + (hasTake() ? QStringLiteral(" Poprzednie nagranie zostało.") : QString()), true);
    m_asksForMicrophone = reason == Recorder::NoMicrophone;
}

void RecordRow::setTake(const Clip &clip)
{
    const QByteArray wav = EncodeWav16(clip.samples, clip.rate);
    if (wav.isEmpty()) {
        showState(QStringLiteral("Nie udało się przygotować nagrania."), true);
        return;
    }
    // Played back from a file of its own, as the game plays recordings.
    const QString file = QDir(m_dialog->scratch()).filePath(QStringLiteral("%1.wav").arg(quintptr(this), 0, 16));
    QString error;
    QFile::remove(file);
    if (!WriteNewFile(file, wav, error)) {
        showState(error, true);
        return;
    }
    m_take = clip;
    m_wav = wav;
    m_playFile = file;
    m_saved = false;
    showState(QString());
    emit takeChanged();
}

void RecordRow::restore(const Clip &take) { setTake(take); }

void RecordRow::markSaved()
{
    m_take = Clip();
    m_wav.clear();
    m_saved = true;
    showState(QString());
    emit takeChanged();
}

void RecordRow::play()
{
    QString file = hasTake() ? m_playFile : m_path;
    if (!hasTake() && !existing())
        file = m_standIn;
    soundEngine().play([file] { return file; });
}

void RecordRow::synthesize()
{
    if (m_synthesizer)
        return;
    const QStringList pieces = m_what == u"sylabizacja" ? m_text.split(u'-') : QStringList{m_text};
    auto clip = std::make_shared<Clip>();
    clip->rate = PackRate;
    showState(QStringLiteral("Syntezator mówi…"));
    m_synthButton->setEnabled(false);
    m_recordButton->setEnabled(false);
    speakPiece(pieces, 0, clip);
}

// Piece after piece, each when the last is said: the window goes on meanwhile.
void RecordRow::speakPiece(const QStringList &pieces, int i, const std::shared_ptr<Clip> &clip)
{
    m_synthesizer = SpeakLater(this, m_dialog->espeak(), pieces[i], pieces[i],
                               [this, pieces, i, clip](bool ok, const Clip &spoken, const QString &error) {
        m_synthesizer = nullptr;
        if (ok) {
            Clip trimmed = spoken;
            TrimSilence(trimmed);
            Append(*clip, trimmed, 300);
            if (i + 1 < pieces.size()) {
                speakPiece(pieces, i + 1, clip);
                return;
            }
        }
        m_synthButton->setEnabled(!m_quiet);
        m_recordButton->setEnabled(!m_quiet && m_microphone && !m_dialog->recordingRow());
        if (ok)
            recorded(*clip);
        else
            showState(QStringLiteral("Syntezator nie zadziałał: ") + error, true);
    });
}

WordDialog::WordDialog(const QString &work, const QString &picture, QWidget *parent)
    : QDialog(parent), m_work(work), m_picture(picture), m_recorder(new Recorder(this))
{
    setWindowTitle(picture.isEmpty() ? QStringLiteral("Nowy wyraz") : QStringLiteral("Nagrania: ") + StripExtension(picture));
    m_espeak = QStandardPaths::findExecutable(QStringLiteral("espeak-ng"));
    auto *outer = new QHBoxLayout(this);

    auto *left = new QVBoxLayout;
    if (picture.isEmpty()) {
        m_photoButton = new QPushButton(QStringLiteral("Wybierz zdjęcie…"));
        m_photoButton->setObjectName(QStringLiteral("zdjecie"));
        m_cropper = new SquareCropper;
        m_cropper->setMinimumSize(300, 300);
        m_cropper->setPlaceholder(QStringLiteral("Tu pojawi się zdjęcie.\n\nKliknij „Wybierz zdjęcie…” i wybierz zdjęcie "
                                                 "JPG lub PNG, np. z telefonu."));
        left->addWidget(m_photoButton);
        left->addWidget(m_cropper, 1);
        left->addWidget(new QLabel(QStringLiteral("Przesuń ramkę i zmień jej wielkość (narożniki):\nto, co w ramce, zobaczy dziecko.")));
        connect(m_photoButton, &QPushButton::clicked, this, &WordDialog::choosePhoto);
    }
    else {
        auto *shown = new QLabel;
        QImage image;
        QString ignored;
        LoadPhoto(QDir(PackLayout::resourcesOf(work)).filePath(picture), image, ignored);
        if (!image.isNull())
            shown->setPixmap(QPixmap::fromImage(image.scaled(300, 300, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
        left->addWidget(shown);
        left->addStretch();
    }
    outer->addLayout(left, 1);

    auto *right = new QVBoxLayout;
    if (picture.isEmpty()) {
        right->addWidget(new QLabel(QStringLiteral("Wyraz (np. burek):")));
        m_word = new QLineEdit;
        m_word->setObjectName(QStringLiteral("wyraz"));
        QFont f = m_word->font();
        f.setPointSizeF(f.pointSizeF() * 1.5);
        m_word->setFont(f);
        right->addWidget(m_word);
        right->addWidget(new QLabel(QStringLiteral("Sylaby: kliknij między literami, aby podzielić albo połączyć.")));
        m_split = new SplitEditor;
        auto *splitScroll = new QScrollArea;
        splitScroll->setWidget(m_split);
        splitScroll->setFrameShape(QFrame::NoFrame);
        splitScroll->setFixedHeight(m_split->sizeHint().height() + 20);
        right->addWidget(splitScroll);
        m_verdict = new QLabel;
        m_verdict->setObjectName(QStringLiteral("ocena"));
        m_verdict->setWordWrap(true);
        right->addWidget(m_verdict);
        connect(m_word, &QLineEdit::textEdited, this, &WordDialog::wordEdited);
        connect(m_split, &SplitEditor::splitChanged, this, [this] {
            updateVerdict();
            rebuildRows();
        });
    }
    auto *mic = new QHBoxLayout;
    mic->addWidget(new QLabel(QStringLiteral("Mikrofon:")));
    m_microphones = new QComboBox;
    m_microphones->setObjectName(QStringLiteral("mikrofon"));
    mic->addWidget(m_microphones, 1);
    right->addLayout(mic);

    auto *rows = new QWidget;
    m_rowsLayout = new QVBoxLayout(rows);
    m_noRows = new QLabel(QStringLiteral("Gdy wpiszesz wyraz, tu pojawią się jego nagrania: cały wyraz, każda sylaba "
                                         "i wyraz czytany sylabami."));
    m_noRows->setWordWrap(true);
    m_noRows->setStyleSheet(QStringLiteral("color: #666;"));
    m_rowsLayout->addWidget(m_noRows);
    m_rowsLayout->addStretch();
    auto *rowsScroll = new QScrollArea;
    rowsScroll->setWidget(rows);
    rowsScroll->setWidgetResizable(true);
    right->addWidget(rowsScroll, 1);

    m_status = new QLabel;
    m_status->setWordWrap(true);
    m_status->setObjectName(QStringLiteral("stan"));
    right->addWidget(m_status);
    auto *buttons = new QHBoxLayout;
    auto *saveButton = new QPushButton(QStringLiteral("Zapisz"));
    saveButton->setObjectName(QStringLiteral("zapisz"));
    auto *closeButton = new QPushButton(QStringLiteral("Zamknij"));
    closeButton->setObjectName(QStringLiteral("zamknij"));
    buttons->addStretch();
    buttons->addWidget(saveButton);
    buttons->addWidget(closeButton);
    right->addLayout(buttons);
    outer->addLayout(right, 2);
    // Enter in the word's box must not open or save anything.
    for (QPushButton *b : {saveButton, closeButton})
        b->setAutoDefault(false);
    if (m_photoButton)
        m_photoButton->setAutoDefault(false);
    connect(saveButton, &QPushButton::clicked, this, [this] {
        if (save())
            accept();
    });
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);

    connect(m_recorder, &Recorder::level, this, [this](double level) {
        if (m_recordingRow)
            m_recordingRow->setLevel(level);
    });
    connect(m_recorder, &Recorder::failed, this, [this](const QString &reason) {
        RecordRow *row = m_recordingRow;
        m_recordingRow = nullptr;
        rowsListen();
        if (row) {
            row->setRecording(false);
            row->recordingFailed(reason);
        }
        refreshMicrophones();
    });
    connect(m_recorder, &Recorder::finished, this, [this] {
        RecordRow *row = m_recordingRow;
        m_recordingRow = nullptr;
        rowsListen();
        if (row) {
            const bool spoke = row->speaking();
            row->setRecording(false);
            // Stopped before the parent was asked to speak: no take, and no fault of theirs.
            if (spoke)
                row->recorded(m_recorder->packRateTake());
            else
                row->cancelled();
        }
    });
    // The recorder's thread asks the sound server, which may not answer.
    connect(m_recorder, &Recorder::inputsChanged, this,
            [this](const QList<QAudioDevice> &inputs, const QAudioDevice &preferred) {
        m_inputs = inputs;
        m_preferred = preferred;
        m_inputsKnown = true;
        refreshMicrophones();
    });
    connect(m_microphones, &QComboBox::activated, this, [this](int i) {
        if (i >= 0 && i < m_inputs.size())
            m_recorder->setDevice(m_inputs[i]);
    });
    refreshMicrophones();
    updateVerdict();
    rebuildRows();
    const QRect room = screen()->availableGeometry();
    resize(std::min(940, room.width() - 20), std::min(560, room.height() - 40));
}

WordDialog::~WordDialog()
{
    // Nothing records into a row that is gone.
    m_recordingRow = nullptr;
    m_recorder->stop();
}

void WordDialog::refreshMicrophones()
{
    const QList<QAudioDevice> &inputs = m_inputs;
    const QAudioDevice &preferred = m_preferred;
    m_microphones->clear();
    int chosen = 0;
    for (int i = 0; i < inputs.size(); ++i) {
        m_microphones->addItem(inputs[i].description());
        if (inputs[i] == preferred)
            chosen = i;
    }
    if (inputs.isEmpty() && m_inputsKnown)
        m_microphones->addItem(QStringLiteral("(nie znaleziono mikrofonu)"));
    else if (!inputs.isEmpty()) {
        m_microphones->setCurrentIndex(chosen);
        m_recorder->setDevice(inputs[chosen]);
    }
    m_microphones->setEnabled(!inputs.isEmpty());
    for (RecordRow *row : m_rows)
        row->setMicrophone(microphoneThere());
}

void WordDialog::choosePhoto()
{
    // Where the last photo came from, else the pictures folder, else home.
    static QString lastFolder;
    QString start = lastFolder;
    if (start.isEmpty() || !QFileInfo(start).isDir())
        start = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (!QFileInfo(start).isDir())
        start = QDir::homePath();
    auto *chooser = new QFileDialog(this, QStringLiteral("Wybierz zdjęcie"), start,
                                    QStringLiteral("Zdjęcia (*.jpg *.jpeg *.png *.JPG *.JPEG *.PNG);;Wszystkie pliki (*)"));
    chooser->setFileMode(QFileDialog::ExistingFile);
    MakeChooserSafe(chooser, QDir::homePath());
    chooser->setAttribute(Qt::WA_DeleteOnClose);
    connect(chooser, &QFileDialog::fileSelected, this, [this](const QString &path) {
        lastFolder = QFileInfo(path).absolutePath();
        loadPhoto(path);
    });
    chooser->open();
}

bool WordDialog::loadPhoto(const QString &path)
{
    QImage photo;
    QString error;
    if (!LoadPhoto(path, photo, error)) {
        platform().messageBox(error, Caption, Platform::MbWarning);
        return false;
    }
    m_photo = photo;
    m_cropper->setPhoto(photo);
    m_status->clear();
    updateVerdict();
    return true;
}

void WordDialog::setWord(const QString &typed)
{
    m_word->setText(typed);
    wordEdited();
}

void WordDialog::wordEdited()
{
    const QString typed = Composed(m_word->text().trimmed());
    // Hyphens typed in are the parent's own split.
    const QStringList split = typed.contains(u'-') ? typed.split(u'-', Qt::SkipEmptyParts) : SuggestSyllables(typed);
    m_split->setSyllables(typed.isEmpty() ? QStringList() : split);
    m_split->parentWidget()->parentWidget()->setFixedHeight(m_split->sizeHint().height() + 20);
    m_status->clear();
    updateVerdict();
    rebuildRows();
}

QString WordDialog::pictureName() const
{
    if (!m_picture.isEmpty())
        return m_picture;
    if (!m_verdictText.isEmpty() || m_split->syllables().join(QString()).isEmpty())
        return QString();
    return m_split->syllables().join(u'-') + QStringLiteral(".jpg");
}

QString WordDialog::verdict() const { return m_verdictText; }

void WordDialog::updateVerdict()
{
    if (!m_split)
        return;
    const QString letters = m_split->syllables().join(QString());
    const QString name = m_split->syllables().join(u'-') + QStringLiteral(".jpg");
    QString text;
    if (letters.isEmpty())
        text = QStringLiteral("Wpisz wyraz.");
    else
        text = NameRefusal(m_work, name);
    m_verdictText = text;
    m_verdict->setText(text.isEmpty() ? QStringLiteral("✓ Gra przyjmie ten wyraz: %1").arg(name) : text);
    m_verdict->setStyleSheet(text.isEmpty() ? QStringLiteral("color: #1e8232;") : QStringLiteral("color: #b00000;"));
}

void WordDialog::rebuildRows()
{
    if (m_rebuilding) {
        m_rebuildAgain = true;
        return;
    }
    m_rebuilding = true;
    do {
        m_rebuildAgain = false;
        rebuildRowsOnce();
    } while (m_rebuildAgain);
    m_rebuilding = false;
}

void WordDialog::rebuildRowsOnce()
{
    // Only a word the game takes has recordings to make.
    const QString picture = pictureName();
    QList<RecordRow *> kept;
    QList<RecordRow *> rows;
    if (!picture.isEmpty()) {
        const QString resources = PackLayout::resourcesOf(m_work);
        const QList<PackReport::Recording> recordings = RecordingsOf(picture, m_work, resources);
        const QStringList syllables = SplitSyllables(Composed(picture));
        for (const PackReport::Recording &r : recordings) {
            // A one-syllable word is all one recording: the game uses the word's.
            if (syllables.size() == 1 && r.what != u"wyraz")
                continue;
            const QString what = r.what.startsWith(QStringLiteral("sylaba ")) ? QStringLiteral("sylaba") : r.what;
            const QString text = r.what == u"wyraz" ? syllables.join(QString())
                : r.what == u"sylabizacja"          ? syllables.join(u'-')
                                                    : r.what.mid(7);
            RecordRow *same = nullptr;
            for (RecordRow *old : m_rows)
                if (old->path() == r.path && old->text() == text)
                    same = old;
            if (same) {
                rows << same;
                kept << same;
                continue;
            }
            auto *row = new RecordRow(this, what, text, r.path, r.standIn);
            // A take made before the word changed back is there again.
            const QString key = r.path + u'\n' + text;
            if (m_takes.contains(key))
                row->restore(m_takes.take(key));
            rows << row;
        }
    }
    // A copy: stopping a take may lead back here before the loop is done.
    const QList<RecordRow *> previous = m_rows;
    for (RecordRow *old : previous)
        if (!kept.contains(old)) {
            if (m_recordingRow == old)
                stopRecording();
            // Kept while the dialog lives: a click in the split must not cost a take.
            if (old->hasTake())
                m_takes.insert(old->path() + u'\n' + old->text(), old->take());
            old->deleteLater();
        }
    for (RecordRow *row : rows)
        m_rowsLayout->removeWidget(row);
    for (int i = 0; i < rows.size(); ++i)
        m_rowsLayout->insertWidget(i, rows[i]);
    m_rows = rows;
    if (m_noRows)
        m_noRows->setVisible(rows.isEmpty());
    for (RecordRow *row : m_rows)
        row->setMicrophone(microphoneThere());
}

RecordRow *WordDialog::row(const QString &what) const
{
    for (RecordRow *r : m_rows)
        if (r->objectName() == what || (r->objectName() == u"sylaba" && what == QStringLiteral("sylaba ") + r->text()))
            return r;
    return nullptr;
}

void WordDialog::startRecording(RecordRow *row)
{
    if (m_recordingRow)
        stopRecording();
    QString error;
    if (!m_recorder->start(error)) {
        row->recordingFailed(error);
        return;
    }
    m_recordingRow = row;
    row->setRecording(true);
    for (RecordRow *other : m_rows)
        if (other != row)
            other->setQuiet(true);
}

void WordDialog::rowsListen()
{
    for (RecordRow *row : m_rows)
        row->setQuiet(false);
}

void WordDialog::stopRecording() { m_recorder->stop(); }

bool WordDialog::unsaved() const
{
    if (m_picture.isEmpty() && !m_photo.isNull() && !m_pictureSaved)
        return true;
    if (!m_takes.isEmpty())
        return true;
    for (RecordRow *row : m_rows)
        if (row->hasTake())
            return true;
    return m_recordingRow != nullptr;
}

bool WordDialog::save()
{
    if (m_recordingRow)
        stopRecording();
    const QString picture = pictureName();
    if (picture.isEmpty()) {
        m_status->setText(QStringLiteral("Nie można zapisać: ") + m_verdictText);
        return false;
    }
    QByteArray jpg;
    if (m_picture.isEmpty() && !m_pictureSaved) {
        if (m_photo.isNull()) {
            m_status->setText(QStringLiteral("Nie można zapisać: wybierz zdjęcie."));
            return false;
        }
        jpg = EncodePicture(SquarePicture(m_photo, m_cropper->square()));
        if (jpg.isEmpty()) {
            m_status->setText(QStringLiteral("Nie udało się przygotować obrazka z tego zdjęcia; wybierz inne zdjęcie."));
            return false;
        }
    }
    QList<RecordingFile> files;
    QStringList replaced;
    for (RecordRow *row : m_rows)
        if (row->hasTake()) {
            files.append({row->path(), row->wav(), row->existing()});
            if (row->existing())
                replaced << QFileInfo(row->path()).fileName();
        }
    if (!replaced.isEmpty()
        && !platform().ask(QStringLiteral("Nowe nagrania zastąpią te, które już są: %1.\n"
                                          "Nagranie sylaby słychać we wszystkich wyrazach z tą sylabą. Nagrania dołączone "
                                          "do gry pozostaną w pakiecie; gra użyje Twoich. Zastąpić?")
                               .arg(replaced.join(QStringLiteral(", "))),
                           Caption)) {
        m_status->setText(QStringLiteral("Nic nie zapisano."));
        return false;
    }
    QStringList missing;
    for (RecordRow *row : m_rows)
        if (!row->hasTake() && !row->existing())
            missing << row->title();
    if (!missing.isEmpty()
        && !platform().ask(QStringLiteral("Brakuje nagrań: %1.\nW tych miejscach gra będzie milczeć. Zapisać mimo to?")
                               .arg(missing.join(QStringLiteral(", "))),
                           Caption)) {
        m_status->setText(QStringLiteral("Nic nie zapisano."));
        return false;
    }
    QStringList written;
    QString error;
    const bool ok = SaveWord(m_work, picture, jpg, files, written, error);
    for (RecordRow *row : m_rows)
        if (written.contains(row->path()))
            row->markSaved();
    if (written.contains(QDir(PackLayout::resourcesOf(m_work)).filePath(picture)))
        m_pictureSaved = true;
    // Recordings written under this name tie the word to it.
    if (m_word && !written.isEmpty()) {
        m_word->setEnabled(false);
        m_split->setEnabled(false);
        m_photoButton->setEnabled(!m_pictureSaved);
    }
    // The program is ending: nothing to ask, nothing to show.
    if (!ok && QuitRequested())
        return false;
    if (!ok) {
        m_status->setText(QStringLiteral("Nie udało się zapisać wszystkiego: %1\nTo, czego nie zapisano, nadal tu jest: "
                                         "zwolnij miejsce albo wybierz inny folder i kliknij „Zapisz” jeszcze raz.")
                              .arg(error));
        m_status->setStyleSheet(QStringLiteral("color: #b00000;"));
        platform().messageBox(QStringLiteral("Nie udało się zapisać wszystkiego:\n") + error, Caption, Platform::MbError);
        return false;
    }
    m_savedPicture = picture;
    m_status->setStyleSheet(QString());
    m_status->setText(QStringLiteral("Zapisano."));
    return true;
}

void WordDialog::done(int result)
{
    if (result != QDialog::Accepted && unsaved()
        && !platform().ask(m_picture.isEmpty() ? QStringLiteral("Zamknąć bez zapisywania? Nowe zdjęcie i nagrania przepadną.")
                                               : QStringLiteral("Zamknąć bez zapisywania? Nowe nagrania przepadną."),
                           Caption))
        return;
    if (m_recordingRow) {
        m_recordingRow = nullptr;
        m_recorder->stop();
    }
    QDialog::done(result);
}
