/*
 * A dialog for adding a word with its photo, or for re-recording an existing word: the new word's
 * square picture plus one RecordRow per recording the word needs. The dialog owns one Recorder
 * shared by all rows. A row asks startRecording, the dialog remembers it in m_recordingRow, quiets
 * the other rows, and passes the recorder's level, finished and failed signals back to that row.
 * Rows are rebuilt on each change in the name editor: rows with the same path and text are kept,
 * and takes of dropped rows are parked in m_takes under path and text. save() checks the name,
 * photo and folder, asks about replaced or missing recordings, writes through SaveWord, and marks
 * the rows whose files were written as saved.
 */
#include "worddialog.h"

#include "filechooser.h"
#include "catalogue.h"
#include "packcheck.h"
#include "packlayout.h"
#include "packrecording.h"
#include "photo.h"
#include "platform.h"
#include "recorder.h"
#include "settingsfile.h"
#include "soundengine.h"
#include "speech.h"
#include "spliteditor.h"
#include "squarecropper.h"
#include "syllables.h"
#include "userfolder.h"
#include "wavfile.h"
#include "wholefile.h"
#include "wordfiles.h"
#include "wordname.h"
#include "wordnameeditor.h"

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

// The title of every message box and question in this file.
const QString Caption = QStringLiteral("Wyrazogram – pracownia rodzica");

QString rowTitle(Recording::Kind kind, const QString &text)
{
    switch (kind) {
    case Recording::Kind::Word:
        return QStringLiteral("Wyraz „%1”").arg(text);
    case Recording::Kind::Syllabified:
        return QStringLiteral("Sylabami „%1”").arg(text);
    case Recording::Kind::Syllable:
        break;
    }
    // Any kind not matched above is titled as a syllable.
    return QStringLiteral("Sylaba „%1”").arg(text);
}

// The row's name, by which the tests find it.
QString rowName(Recording::Kind kind)
{
    switch (kind) {
    case Recording::Kind::Word:
        return QStringLiteral("wyraz");
    case Recording::Kind::Syllabified:
        return QStringLiteral("sylabizacja");
    case Recording::Kind::Syllable:
        break;
    }
    return QStringLiteral("sylaba");
}

} // namespace

QString WorkshopSettingsFile()
{
    const QString game = UserSettingsFile();
    // The workshop's own settings sit next to the game's file. Without a game settings path this
    // is empty, and nothing is read or written.
    return game.isEmpty() ? QString() : QFileInfo(game).dir().filePath(QStringLiteral("pracownia.conf"));
}

QString LastPhotoFolder()
{
    const SettingsRead read = ReadSettingsFiles({WorkshopSettingsFile()});
    // Empty when no settings layer was read.
    return read.layers.isEmpty() ? QString() : read.layers.first().values.value(QStringLiteral("zdjecia"));
}

void KeepPhotoFolder(const QString &folder)
{
    const QString file = WorkshopSettingsFile();
    QString ignored;
    // Only a convenience: a folder that cannot be kept is chosen again next time.
    if (!file.isEmpty() && folder != LastPhotoFolder())
        WriteSettingsFile(file, {{QStringLiteral("zdjecia"), folder}}, ignored);
}

RecordRow::RecordRow(WordDialog *dialog, const Recording &recording, const QString &standIn)
    : m_dialog(dialog), m_kind(recording.kind), m_text(recording.text), m_path(recording.path), m_standIn(standIn)
{
    setObjectName(rowName(m_kind));
    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(0, 2, 0 , 2);
    auto *title = new QLabel(rowTitle(m_kind, m_text));
    title->setObjectName(QStringLiteral("tytul"));
    title->setTextFormat(Qt::PlainText);
    // A long word goes on to a second line (after a space or a hyphen) rather than lose its end.
    title->setWordWrap(true);
    title->setToolTip(title->text());
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    // A minimum width keeps the title readable when the row is narrow.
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
    // The synthesizer button exists only when espeak-ng was found.
    m_synthButton->setVisible(!dialog->espeak().isEmpty());
    // Where the parent's own file took the place of the game's.
    m_restoreButton = new QPushButton(QStringLiteral("Przywróć nagranie dołączone do gry"));
    m_restoreButton->setObjectName(QStringLiteral("przywroc"));
    m_restoreButton->setFocusPolicy(Qt::TabFocus);
    m_restoreButton->setAutoDefault(false);
    connect(m_restoreButton, &QPushButton::clicked, this, &RecordRow::restoreBundled);
    // showState and the restore button treat a non-empty result as a game recording that the
    // parent's own file has replaced.
    m_bundled = BundledRecording(dialog->work(), m_path);
    layout->addWidget(title, 0, 0);
    layout->addWidget(m_recordButton, 0, 1);
    layout->addWidget(m_stopButton, 0, 2);
    layout->addWidget(m_playButton, 0, 3);
    layout->addWidget(m_synthButton, 0, 4);
    // State, meter and restore button run across all five columns under the title and buttons.
    layout->addWidget(m_state, 1, 0, 1, 5);
    layout->addWidget(m_meter, 2, 0, 1, 5);
    layout->addWidget(m_restoreButton, 3, 0, 1, 5, Qt::AlignLeft);
    layout->setColumnStretch(0, 1);
    connect(m_recordButton, &QPushButton::clicked, this, &RecordRow::record);
    connect(m_stopButton, &QPushButton::clicked, this, &RecordRow::stop);
    connect(m_playButton, &QPushButton::clicked, this, &RecordRow::play);
    connect(m_synthButton, &QPushButton::clicked, this, &RecordRow::synthesize);
    // An empty text lets showState derive the message from the row's state.
    showState(QString());
}

bool RecordRow::existing() const
{
    const QFileInfo file(m_path);
    // isSymLink also counts a link whose target is missing, which exists() alone would not, since
    // exists() follows the link.
    return file.exists() || file.isSymLink();
}

QString RecordRow::state() const { return m_state->text(); }

QString RecordRow::title() const { return rowTitle(m_kind, m_text); }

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
                    : m_bundled.isEmpty()         ? QStringLiteral("Jest nagranie.")
                                                  : QStringLiteral("Jest Twoje nagranie, zamiast dołączonego do gry.");
        else if (!m_standIn.isEmpty() && QFileInfo::exists(m_standIn))
            shown = QStringLiteral("Gra użyje nagrania całego wyrazu.");
        else
            shown = QStringLiteral("Brak nagrania.");
    }
    m_state->setText(shown);
    m_state->setStyleSheet(bad ? QStringLiteral("color: #b00000;") : QString());
    // Any new message clears the flag; setMicrophone sets it again right after showing its own.
    m_asksForMicrophone = false;
    m_playButton->setEnabled(hasTake() || existing());
    // Restoring the bundled recording is offered only when no new take waits to be saved.
    m_restoreButton->setVisible(!hasTake() && !m_bundled.isEmpty());
}

void RecordRow::restoreBundled()
{
    // A word changed or removed on disk is not touched.
    const QString gone = m_dialog->wordGone();
    if (!gone.isEmpty()) {
        platform().messageBox(gone + QStringLiteral("\nNic nie zmieniono."), Caption, Platform::MbWarning);
        return;
    }
    if (!platform().ask(QStringLiteral("Twoje nagranie (%1) zostanie usunięte, a gra znów użyje nagrania dołączonego "
                                       "do gry. Przywrócić?")
                            .arg(title()),
                        Caption))
        return;
    QString error;
    const bool ok = RestoreBundledRecording(m_dialog->work(), m_path, error);
    // Whether it worked or not, m_bundled is read again, so the button matches what is on disk.
    m_bundled = BundledRecording(m_dialog->work(), m_path);
    m_saved = false;
    showState(ok ? QString() : QStringLiteral("Nie udało się przywrócić nagrania: ") + error, !ok);
}

void RecordRow::setQuiet(bool quiet)
{
    // Another row listens: nothing here records, plays or speaks meanwhile.
    m_quiet = quiet;
    // Recording also needs a microphone; playing needs a take or a file.
    m_recordButton->setEnabled(!quiet && m_microphone);
    m_playButton->setEnabled(!quiet && (hasTake() || existing()));
    m_synthButton->setEnabled(!quiet);
}

void RecordRow::setMicrophone(bool available)
{
    m_microphone = available;
    // While any row records, its buttons follow setRecording and rowsListen instead.
    if (m_dialog->recordingRow())
        return;
    // m_synthesizer is set while the synthesizer is speaking for this row, which also blocks
    // recording.
    m_recordButton->setEnabled(available && !m_quiet && !m_synthesizer);
    m_recordButton->setToolTip(available ? QString() : QStringLiteral("Nie znaleziono mikrofonu."));
    // The microphone hint appears only when the row has nothing to play.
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
    // A stop from a row that is not recording does nothing.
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
    // A new number makes any countdown timer still pending from setLevel do nothing.
    ++m_takeNumber;
    if (recording)
        showState(QStringLiteral("Włączam mikrofon…"));
    // Nothing plays into the microphone while it listens.
    m_playButton->setEnabled(!recording && (hasTake() || existing()));
}

void RecordRow::setLevel(double level)
{
    m_meter->setValue(int(std::clamp(level, 0.0, 1.0) * 100));
    // The first level report starts the countdown; later ones only move the meter.
    if (m_heard)
        return;
    // The microphone delivers: a second's countdown, and the first sound is never cut.
    m_heard = true;
    showState(QStringLiteral("Uwaga… za sekundę mów."));
    const int take = ++m_takeNumber;
    QTimer::singleShot(1000, this, [this, take] {
        // The timer speaks only if this row still records the same take. A stop or a new start
        // within the second changes m_takeNumber through setRecording.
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
    // On failure an earlier take stays, and the error is shown with a capital first letter.
    if (!FinishTake(clip, error, nullptr, Quiet::Room, Reason::Plain)) {
        // The error may be empty, and an empty string has no first letter to change.
        if (!error.isEmpty())
            error[0] = error[0].toUpper();
        showState(error + (hasTake() ? QStringLiteral(" Poprzednie nagranie zostało.") : QString()), true);
        return;
    }
    setTake(clip);
    // A word or a syllable is said in well under this; the word read
    // syllable by syllable takes longer by nature.
    constexpr double LongestWord = 2.5;
    // The length without the margin added around the sound. Example: if that is 3.1 s on a word
    // row, the warning below appears, but the take is kept.
    const double sounding = double(clip.samples.size()) / std::max(1, clip.rate) - MarginSeconds;
    if (m_kind != Recording::Kind::Syllabified && hasTake() && sounding > LongestWord)
        showState(QStringLiteral("Nagranie trwa %1 s — czy to na pewno %2? Odsłuchaj je; jeśli jest w nim więcej, "
                                 "nagraj jeszcze raz.")
                      .arg(QLocale().toString(sounding, 'f', 1),
                           m_kind == Recording::Kind::Word ? QStringLiteral("jeden wyraz") : QStringLiteral("jedna sylaba")),
                  true);
}

void RecordRow::cancelled()
{
    showState(QStringLiteral("Nagrywanie przerwane.") + (hasTake() ? QStringLiteral(" Poprzednie nagranie zostało.") : QString()));
}

void RecordRow::recordingFailed(const QString &reason)
{
    showState(reason + (hasTake() ? QStringLiteral(" Poprzednie nagranie zostało.") : QString()), true);
    // The flag lets setMicrophone clear this message once a microphone appears.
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
    // The members change only after the file is written, so a failure leaves the previous take in
    // place and playable.
    m_take = clip;
    m_wav = wav;
    m_playFile = file;
    m_saved = false;
    showState(QString());
    emit takeChanged();
}

// Used by the dialog for a take parked in m_takes.
void RecordRow::restore(const Clip &take) { setTake(take); }

void RecordRow::markSaved()
{
    // The take and its WAV bytes go, and m_saved makes showState report "saved" until the next
    // take.
    m_take = Clip();
    m_wav.clear();
    m_saved = true;
    // The save may have replaced a bundled recording, so m_bundled is read again.
    m_bundled = BundledRecording(m_dialog->work(), m_path);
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
    // Only one synthesis runs per row at a time.
    if (m_synthesizer)
        return;
    // A word read syllable by syllable is said one hyphen-separated piece at a time and joined,
    // e.g. "ko-ta" as "ko" then "ta".
    const QStringList pieces = m_kind == Recording::Kind::Syllabified ? m_text.split(u'-') : QStringList{m_text};
    auto clip = std::make_shared<Clip>();
    // The joined clip starts empty at the pack's rate, and each spoken piece is appended to it.
    clip->rate = PackRate;
    showState(QStringLiteral("Syntezator mówi…"));
    m_synthButton->setEnabled(false);
    m_recordButton->setEnabled(false);
    speakPiece(pieces, 0, clip);
}

// Piece after piece, each when the last is said: the window goes on meanwhile.
void RecordRow::speakPiece(const QStringList &pieces, int i, const std::shared_ptr<Clip> &clip)
{
    // The callback gets its own copies of pieces and i, while clip is shared through the pointer,
    // so each step adds to the same clip.
    m_synthesizer = SpeakLater(this, m_dialog->espeak(), pieces[i], pieces[i],
                               [this, pieces, i, clip](bool ok, const Clip &spoken, const QString &error) {
        m_synthesizer = nullptr;
        if (ok) {
            Clip trimmed = spoken;
            TrimSilence(trimmed);
            Append(*clip, trimmed, 300);
            // More pieces: the next is spoken and the buttons stay off until the last.
            if (i + 1 < pieces.size()) {
                speakPiece(pieces, i + 1, clip);
                return;
            }
        }
        m_synthButton->setEnabled(!m_quiet);
        // Recording stays off while another row records.
        m_recordButton->setEnabled(!m_quiet && m_microphone && !m_dialog->recordingRow());
        // The joined clip goes through recorded like a microphone take, with the same checks and
        // length warning.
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
    // An empty path hides every row's synthesizer button.
    m_espeak = QStandardPaths::findExecutable(QStringLiteral("espeak-ng"));
    auto *outer = new QHBoxLayout(this);

    auto *left = new QVBoxLayout;
    // Only a new word gets the photo chooser, the cropper and the name editor; for an existing
    // word m_name, m_cropper and m_photoButton stay null.
    if (picture.isEmpty()) {
        m_photoButton = new QPushButton(QStringLiteral("Wybierz zdjęcie…"));
        m_photoButton->setObjectName(QStringLiteral("zdjecie"));
        m_cropper = new SquareCropper;
        m_cropper->setMinimumSize(300, 300);
        m_cropper->setPlaceholder(QStringLiteral("Tu pojawi się zdjęcie.\n\nKliknij „Wybierz zdjęcie…” i wybierz zdjęcie "
                                                 "JPG lub PNG, np. z telefonu."));
        m_photoNote = new QLabel;
        m_photoNote->setObjectName(QStringLiteral("uwaga-zdjecie"));
        m_photoNote->setWordWrap(true);
        m_photoNote->setStyleSheet(QStringLiteral("color: #b45000; font-weight: bold;"));
        m_photoNote->hide();
        left->addWidget(m_photoButton);
        left->addWidget(m_cropper, 1);
        left->addWidget(m_photoNote);
        // Every frame change checks again whether the picture will be too small.
        connect(m_cropper, &SquareCropper::squareChanged, this, &WordDialog::notePhotoSize);
        left->addWidget(new QLabel(QStringLiteral("Przesuń ramkę i zmień jej wielkość (narożniki):\nto, co w ramce, zobaczy dziecko.")));
        connect(m_photoButton, &QPushButton::clicked, this, &WordDialog::choosePhoto);
    }
    else {
        auto *shown = new QLabel;
        QImage image;
        QString ignored;
        // A picture that cannot be loaded leaves the label empty; the recordings can still be
        // made.
        LoadPhoto(QDir(PackLayout::resourcesOf(work)).filePath(picture), image, ignored);
        if (!image.isNull())
            shown->setPixmap(QPixmap::fromImage(image.scaled(300, 300, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
        left->addWidget(shown);
        left->addStretch();
    }
    outer->addLayout(left, 1);

    auto *right = new QVBoxLayout;
    if (picture.isEmpty()) {
        m_name = new WordNameEditor(work);
        right->addWidget(m_name);
        // Every edit of the name clears the status and rebuilds the rows for the new word.
        connect(m_name, &WordNameEditor::changed, this, [this] {
            showStatus(QString());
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
    // The stretch sits below the rows, which keeps them at the top of the scroll area.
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
    // The dialog closes only when everything was saved; otherwise it stays open with its status.
    connect(saveButton, &QPushButton::clicked, this, [this] {
        if (save())
            accept();
    });
    // reject goes through done(), which asks before unsaved work is lost.
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);

    connect(m_recorder, &Recorder::level, this, [this](double level) {
        if (m_recordingRow)
            m_recordingRow->setLevel(level);
    });
    connect(m_recorder, &Recorder::failed, this, [this](const QString &reason) {
        // m_recordingRow is cleared before rowsListen, so the rows' buttons are set with no
        // recording in progress.
        RecordRow *row = m_recordingRow;
        m_recordingRow = nullptr;
        rowsListen();
        if (row) {
            row->setRecording(false);
            row->recordingFailed(reason);
        }
        // The device may have gone, so the list is read again.
        refreshMicrophones();
    });
    connect(m_recorder, &Recorder::finished, this, [this] {
        RecordRow *row = m_recordingRow;
        m_recordingRow = nullptr;
        rowsListen();
        if (row) {
            // Read before setRecording(false), which resets it.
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
        // m_inputsKnown tells an empty list reported by the recorder from one not yet received.
        m_inputsKnown = true;
        refreshMicrophones();
    });
    connect(m_microphones, &QComboBox::activated, this, [this](int i) {
        // The combo's indexes match m_inputs, because refreshMicrophones adds them in that order.
        if (i >= 0 && i < m_inputs.size())
            m_recorder->setDevice(m_inputs[i]);
    });
    // Before the recorder answers the list is empty, so the combo is left empty and disabled.
    refreshMicrophones();
    rebuildRows();
    const QRect room = screen()->availableGeometry();
    // 940×560, or smaller to fit the screen's free area.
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
    // The first microphone is chosen when the preferred one is not in the list.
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
        // The recorder is set to the device shown, on every refresh.
        m_recorder->setDevice(inputs[chosen]);
    }
    m_microphones->setEnabled(!inputs.isEmpty());
    for (RecordRow *row : m_rows)
        row->setMicrophone(microphoneThere());
}

void WordDialog::choosePhoto()
{
    // Where the last photo came from, else the pictures folder, else home.
    const QString last = LastPhotoFolder();
    const QString start = ChooserStart(QFileInfo(last).isDir() ? last
                                                               : QStandardPaths::writableLocation(QStandardPaths::PicturesLocation),
                                       QDir::homePath());
    // Both letter cases are listed for file systems that tell them apart.
    auto *chooser = new QFileDialog(this, QStringLiteral("Wybierz zdjęcie"), start,
                                    QStringLiteral("Zdjęcia (*.jpg *.jpeg *.png *.JPG *.JPEG *.PNG);;Wszystkie pliki (*)"));
    chooser->setObjectName(QStringLiteral("wybor-zdjecia"));
    chooser->setFileMode(QFileDialog::ExistingFile);
    MakeChooserSafe(chooser, QDir::homePath());
    // open() does not block, and the chooser deletes itself once closed.
    chooser->setAttribute(Qt::WA_DeleteOnClose);
    connect(chooser, &QFileDialog::fileSelected, this, [this](const QString &path) {
        // The folder is kept even when the photo then fails to load.
        KeepPhotoFolder(QFileInfo(path).absolutePath());
        loadPhoto(path);
    });
    chooser->open();
}

bool WordDialog::loadPhoto(const QString &path)
{
    QImage photo;
    QString error;
    // On failure the earlier photo and frame stay.
    if (!LoadPhoto(path, photo, error)) {
        platform().messageBox(error, Caption, Platform::MbWarning);
        return false;
    }
    // The full photo is kept for the picture saved; the cropper works on it only for the frame.
    m_photo = photo;
    m_cropper->setPhoto(photo);
    showStatus(QString());
    // Called directly as well, since setPhoto emits squareChanged only when the frame differs from
    // before.
    notePhotoSize();
    return true;
}

void WordDialog::setWord(const QString &typed)
{
    if (m_name)
        m_name->setWord(typed);
}

QString WordDialog::pictureName() const
{
    // m_name exists whenever m_picture is empty, since both follow from the constructor's picture
    // argument.
    return !m_picture.isEmpty() ? m_picture : m_name->pictureName();
}

QString WordDialog::verdict() const { return m_name ? m_name->verdict() : QString(); }

SplitEditor *WordDialog::splitEditor() const { return m_name ? m_name->splitEditor() : nullptr; }

QLineEdit *WordDialog::wordEdit() const { return m_name ? m_name->wordEdit() : nullptr; }

void WordDialog::showStatus(const QString &text, bool bad)
{
    m_status->setText(text);
    // Why nothing was saved is said where the parent looks after "Zapisz", in the verdict's red.
    m_status->setStyleSheet(bad ? QStringLiteral("color: #b00000; font-weight: bold;") : QString());
}

void WordDialog::notePhotoSize()
{
    // The game shows a picture PictureSide wide: a small photo comes out blurred.
    const int side = m_cropper->square().width();
    // Without a photo the side is 0 and the note stays hidden.
    m_photoNote->setVisible(side > 0 && side < MinimumPhotoSide);
    // isVisibleTo also holds before the dialog itself is shown, so the text is set then too.
    if (m_photoNote->isVisibleTo(this))
        m_photoNote->setText(QStringLiteral("⚠ To zdjęcie jest małe (%1 × %1 px w ramce): w grze będzie rozmyte. "
                                            "Lepiej wybrać zdjęcie, w którym ramka ma co najmniej %2 px.")
                                 .arg(side)
                                 .arg(MinimumPhotoSide));
}

void WordDialog::rebuildRows()
{
    // A call made while rebuilding only asks for another pass, so no two rebuilds interleave and
    // the last state of the name wins.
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
            if (syllables.size() == 1 && r.kind != Recording::Kind::Word)
                continue;
            const QString &text = r.text;
            RecordRow *same = nullptr;
            // A row with the same path and text is kept whole, with its take and its state.
            for (RecordRow *old : m_rows)
                if (old->path() == r.path && old->text() == text)
                    same = old;
            if (same) {
                rows << same;
                kept << same;
                continue;
            }
            auto *row = new RecordRow(this, r, r.standIn);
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
            // A row that is recording is stopped before it goes.
            if (m_recordingRow == old)
                stopRecording();
            // Kept while the dialog lives: a click in the split must not cost a take.
            if (old->hasTake())
                m_takes.insert(old->path() + u'\n' + old->text(), old->take());
            // deleteLater, since this may run inside a chain of signals from that same row.
            old->deleteLater();
        }
    for (RecordRow *row : rows)
        m_rowsLayout->removeWidget(row);
    for (int i = 0; i < rows.size(); ++i)
        m_rowsLayout->insertWidget(i, rows[i]);
    m_rows = rows;
    if (m_noRows)
        m_noRows->setVisible(rows.isEmpty());
    // New rows learn about the microphone too.
    for (RecordRow *row : m_rows)
        row->setMicrophone(microphoneThere());
}

RecordRow *WordDialog::row(const QString &what) const
{
    // The first row matching either its object name (its kind) or its recording label is returned.
    for (RecordRow *r : m_rows)
        if (r->objectName() == what || RecordingLabel({r->kind(), r->text(), r->path()}) == what)
            return r;
    return nullptr;
}

void WordDialog::startRecording(RecordRow *row)
{
    // Only one row records at a time.
    if (m_recordingRow)
        stopRecording();
    QString error;
    // If the recorder cannot start, only that row hears of it, and m_recordingRow stays null.
    if (!m_recorder->start(error)) {
        row->recordingFailed(error);
        return;
    }
    // Set before setRecording, so the row's checks of recordingRow() see itself.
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
    // Unsaved work: a new photo not yet written, parked takes, takes in rows, or a recording under
    // way.
    if (m_picture.isEmpty() && !m_photo.isNull() && !m_pictureSaved)
        return true;
    if (!m_takes.isEmpty())
        return true;
    for (RecordRow *row : m_rows)
        if (row->hasTake())
            return true;
    return m_recordingRow != nullptr;
}

QString WordDialog::wordGone() const
{
    // An unsaved new word has nothing on disk yet and gets no check.
    const QString picture = !m_picture.isEmpty() ? m_picture : m_pictureSaved ? m_savedPicture : QString();
    return picture.isEmpty() ? QString() : WordChangedOnDisk(m_work, picture, false);
}

bool WordDialog::save()
{
    // A recording under way is stopped before the files are gathered.
    if (m_recordingRow)
        stopRecording();
    const QString picture = pictureName();
    if (picture.isEmpty()) {
        QString why = verdict();
        // The verdict's first letter is made lower case to follow the "cannot save:" prefix.
        if (!why.isEmpty())
            why[0] = why[0].toLower();
        showStatus(QStringLiteral("Nie można zapisać: ") + why, true);
        return false;
    }
    QByteArray jpg;
    // The picture is encoded only for a new word whose picture is not written yet; later saves
    // from the same dialog pass an empty jpg.
    if (m_picture.isEmpty() && !m_pictureSaved) {
        if (m_photo.isNull()) {
            showStatus(QStringLiteral("Nie można zapisać: wybierz zdjęcie (przycisk „Wybierz zdjęcie…”)."), true);
            return false;
        }
        jpg = EncodePicture(SquarePicture(m_photo, m_cropper->square()));
        if (jpg.isEmpty()) {
            showStatus(QStringLiteral("Nie udało się przygotować obrazka z tego zdjęcia; wybierz inne zdjęcie."), true);
            return false;
        }
    }
    QList<RecordingFile> files;
    QStringList replaced;
    bool bundled = false;
    for (RecordRow *row : m_rows)
        if (row->hasTake()) {
            files.append({row->path(), row->wav(), row->existing()});
            // Only recordings that will replace a file are listed for the question.
            if (!row->existing())
                continue;
            QString line = QStringLiteral("• ") + row->title();
            // A syllable's recording is heard in every word with that syllable.
            QStringList words = row->objectName() == u"sylaba" ? WordsWithSyllable(m_work, row->text(), picture)
                                                                 : QStringList();
            // Example: eleven words give the first eight followed by "…".
            if (words.size() > 8)
                words = words.mid(0, 8) << QStringLiteral("…");
            if (!words.isEmpty())
                line += QStringLiteral(" – słychać ją też w: ") + words.join(QStringLiteral(", "));
            replaced << line;
            // A symbolic link at the path is a bundled recording being replaced.
            bundled = bundled || QFileInfo(row->path()).isSymLink();
        }
    // The folder as it is now, not as this window found it: one question
    // for a word that appeared meanwhile, and nothing for a word now gone.
    const bool isNew = m_picture.isEmpty() && !m_pictureSaved;
    const QString changed = WordChangedOnDisk(m_work, picture, isNew);
    bool replaceWord = false;
    if (!changed.isEmpty()) {
        const QString there = isNew ? WordOnDisk(m_work, picture) : QString();
        // An existing word that changed, or a new name that clashes with a word that is not the
        // parent's own, is refused; a clash with the parent's own word may be replaced.
        if (!isNew || !IsOwnWord(m_work, there)) {
            platform().messageBox(changed
                                      + (isNew ? QStringLiteral(" Ten wyraz jest dołączony do gry, więc zostaje.") : QString())
                                      + QStringLiteral("\nNic nie zapisano."),
                                  Caption, Platform::MbWarning);
            showStatus(QStringLiteral("Nic nie zapisano."));
            return false;
        }
        // Replaced whole: the other word's own recordings this window has no
        // take for go, and a syllable's recording is everyone's.
        QStringList silent;
        for (RecordRow *row : m_rows)
            if (!row->hasTake() && (row->objectName() != u"sylaba" || !row->existing()))
                silent << row->title();
        QString question = changed + QStringLiteral("\nZastąpić go w całości Twoim zdjęciem i nagraniami?");
        if (!replaced.isEmpty())
            question += QStringLiteral("\nNowe nagrania zastąpią też te, które już są:\n") + replaced.join(u'\n')
                + (bundled ? QStringLiteral("\nNagrania dołączone do gry zostaną w pakiecie; wrócisz do nich przyciskiem "
                                            "„Przywróć nagranie dołączone do gry”.")
                           : QString());
        if (!silent.isEmpty())
            question += QStringLiteral("\nBez nagrania (gra będzie tu milczeć): %1.").arg(silent.join(QStringLiteral(", ")));
        if (!platform().ask(question + QStringLiteral("\nJeśli nie, nic nie zostanie zapisane."), Caption)) {
            showStatus(QStringLiteral("Nic nie zapisano."));
            return false;
        }
        replaceWord = true;
    }
    // Without whole replacement, replacing existing recordings is asked separately.
    if (!replaceWord && !replaced.isEmpty()
        && !platform().ask(QStringLiteral("Nowe nagrania zastąpią te, które już są:\n%1\n%2Zastąpić?")
                               .arg(replaced.join(u'\n'),
                                    bundled ? QStringLiteral("Nagrania dołączone do gry zostaną w pakiecie; wrócisz do nich "
                                                             "przyciskiem „Przywróć nagranie dołączone do gry”.\n")
                                            : QString()),
                           Caption)) {
        showStatus(QStringLiteral("Nic nie zapisano."));
        return false;
    }
    QStringList missing;
    for (RecordRow *row : m_rows)
        if (!row->hasTake() && !row->existing())
            missing << row->title();
    // When replacing whole, the silent rows were already named in that question.
    if (!replaceWord && !missing.isEmpty()
        && !platform().ask(QStringLiteral("Brakuje nagrań: %1.\nW tych miejscach gra będzie milczeć. Zapisać mimo to?")
                               .arg(missing.join(QStringLiteral(", "))),
                           Caption)) {
        showStatus(QStringLiteral("Nic nie zapisano."));
        return false;
    }
    QStringList written;
    QString error;
    const bool ok = SaveWord(m_work, picture, jpg, files, written, error, QuitRequested, replaceWord);
    // Only rows whose file was written lose their take; the rest keep it for another try.
    for (RecordRow *row : m_rows)
        if (written.contains(row->path()))
            row->markSaved();
    // Once the picture is written, later saves do not encode it again.
    if (written.contains(QDir(PackLayout::resourcesOf(m_work)).filePath(picture)))
        m_pictureSaved = true;
    // Recordings written under this name tie the word to it.
    if (m_name && !written.isEmpty()) {
        // After anything is written under this name, the name and the photo can no longer change.
        m_name->setEnabled(false);
        m_photoButton->setEnabled(!m_pictureSaved);
    }
    // The program is ending: nothing to ask, nothing to show.
    if (!ok && QuitRequested())
        return false;
    // Nothing written, and the word on disk now differs from what the questions assumed.
    if (!ok && written.isEmpty() && !WordChangedOnDisk(m_work, picture, isNew).isEmpty()) {
        // Changed in the moment between the question and the write.
        showStatus(QStringLiteral("Nic nie zapisano."));
        platform().messageBox(error, Caption, Platform::MbWarning);
        return false;
    }
    // A partial save keeps every unsaved take in place, so "Zapisz" can try again.
    if (!ok) {
        showStatus(QStringLiteral("Nie udało się zapisać wszystkiego: %1\nTo, czego nie zapisano, nadal tu jest: "
                                  "zwolnij miejsce albo wybierz inny folder i kliknij „Zapisz” jeszcze raz.")
                       .arg(error),
                   true);
        platform().messageBox(QStringLiteral("Nie udało się zapisać wszystkiego:\n") + error, Caption, Platform::MbError);
        return false;
    }
    // wordGone() then checks this saved word.
    m_savedPicture = picture;
    showStatus(QStringLiteral("Zapisano."));
    return true;
}

void WordDialog::done(int result)
{
    // Asked only when closing without saving with work pending; the question mentions the photo
    // when a new one is unsaved.
    if (result != QDialog::Accepted && unsaved()
        && !platform().ask(m_picture.isEmpty() && !m_photo.isNull() && !m_pictureSaved
                               ? QStringLiteral("Zamknąć bez zapisywania? Nowe zdjęcie i nagrania przepadną.")
                                               : QStringLiteral("Zamknąć bez zapisywania? Nowe nagrania przepadną."),
                           Caption))
        return;
    if (m_recordingRow) {
        // Cleared before stop, so the recorder's signals no longer reach a row.
        m_recordingRow = nullptr;
        m_recorder->stop();
    }
    QDialog::done(result);
}
