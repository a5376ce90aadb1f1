#pragma once

#include "clip.h"
#include "packlayout.h"
#include "scratchfolder.h"

#include <QAudioDevice>
#include <QDialog>
#include <QHash>
#include <QImage>
#include <QPointer>

#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QProcess;
class QProgressBar;
class QPushButton;
class QVBoxLayout;
class Recorder;
class SplitEditor;
class SquareCropper;
class WordDialog;
class WordNameEditor;

// One recording of a word (the whole word, a syllable, the word said
// syllable by syllable): recorded, played back, recorded again, or said by
// the speech synthesizer. A take stays in memory until the word is saved.
class RecordRow : public QWidget
{
    Q_OBJECT
public:
    // standIn: where the game looks when recording.path holds nothing (see PackReport).
    RecordRow(WordDialog *dialog, const Recording &recording, const QString &standIn);
    QString path() const { return m_path; }
    QString text() const { return m_text; }
    Recording::Kind kind() const { return m_kind; }
    // A take made and not yet saved.
    bool hasTake() const { return !m_wav.isEmpty(); }
    QByteArray wav() const { return m_wav; }
    const Clip &take() const { return m_take; }
    // A file there already: the pack's (a link) or the parent's own.
    bool existing() const;
    void markSaved();
    // A take made earlier for this same recording.
    void restore(const Clip &take);
    void setQuiet(bool quiet);
    void setMicrophone(bool available);
    QString state() const;

    // Recording through the dialog's one microphone.
    void record();
    void stop();
    void play();
    void synthesize();
    // What the recorder hands back; a failure keeps the take there was.
    void recorded(Clip clip);
    void recordingFailed(const QString &reason);
    // Stopped before the parent was asked to speak.
    void cancelled();
    bool speaking() const { return m_speaking; }
    QString title() const;
    void setLevel(double level);
    void setRecording(bool recording);

    QPushButton *recordButton() const { return m_recordButton; }
    QPushButton *stopButton() const { return m_stopButton; }
    QPushButton *playButton() const { return m_playButton; }
    QPushButton *synthButton() const { return m_synthButton; }
    QPushButton *restoreButton() const { return m_restoreButton; }

signals:
    void takeChanged();

private:
    void setTake(const Clip &clip);
    // The game's own recording back in place of the parent's.
    void restoreBundled();
    void showState(const QString &text, bool bad = false);
    void speakPiece(const QStringList &pieces, int i, const std::shared_ptr<Clip> &clip);

    WordDialog *m_dialog;
    Recording::Kind m_kind;
    QString m_text;
    QString m_path;
    QString m_standIn;
    Clip m_take;
    QByteArray m_wav;
    QString m_playFile;
    QLabel *m_state;
    QProgressBar *m_meter;
    QPushButton *m_recordButton;
    QPushButton *m_stopButton;
    QPushButton *m_playButton;
    QPushButton *m_synthButton;
    QPushButton *m_restoreButton;
    QString m_bundled;  // the pack's file the parent's own replaced
    bool m_saved = false;
    bool m_heard = false;
    bool m_speaking = false;
    bool m_quiet = false;
    bool m_microphone = false;
    // The state asks for a microphone: a new one found clears it.
    bool m_asksForMicrophone = false;
    int m_takeNumber = 0;
    QPointer<QProcess> m_synthesizer;  // the synthesizer speaking for this row
};

// The workshop's own settings, beside the game's but never read by it
// ("pracownia.conf"): the folder the last photo came from.
QString WorkshopSettingsFile();
QString LastPhotoFolder();
void KeepPhotoFolder(const QString &folder);

// Under this side (in the photo's pixels) a picture the game shows at
// PictureSide comes out blurred: the parent is told.
constexpr int MinimumPhotoSide = 400;

// A new word from a photo, or the recordings of a word that is there.
class WordDialog : public QDialog
{
    Q_OBJECT
public:
    // picture empty: a new word.
    WordDialog(const QString &work, const QString &picture, QWidget *parent = nullptr);
    ~WordDialog() override;

    // The photo to crop; false, with the reason shown, when it is none.
    bool loadPhoto(const QString &path);
    void setWord(const QString &typed);
    // The picture's name the word and its split make ("cho-in-ka.jpg"), or
    // empty with the reason in verdict().
    QString pictureName() const;
    QString verdict() const;
    QList<RecordRow *> rows() const { return m_rows; }
    RecordRow *row(const QString &what) const;
    SplitEditor *splitEditor() const;
    SquareCropper *cropper() const { return m_cropper; }
    QLineEdit *wordEdit() const;
    WordNameEditor *nameEditor() const { return m_name; }
    QComboBox *microphones() const { return m_microphones; }
    // Whatever was made and not saved: a photo or a take.
    bool unsaved() const;
    // Why the word of this window can no longer be changed (its picture
    // gone or hidden meanwhile); empty for a new word or one still there.
    QString wordGone() const;
    // Writes what there is; true when all of it is written.
    bool save();
    QString savedPicture() const { return m_savedPicture; }
    QString espeak() const { return m_espeak; }
    QString work() const { return m_work; }
    QString scratch() const { return m_scratch.path(); }

    // The one microphone, lent to a row at a time.
    void startRecording(RecordRow *row);
    void stopRecording();
    RecordRow *recordingRow() const { return m_recordingRow; }

public slots:
    void choosePhoto();
    void done(int result) override;

private:
    void rebuildRows();
    void rebuildRowsOnce();
    void refreshMicrophones();
    void showStatus(const QString &text, bool bad = false);
    void notePhotoSize();
    bool microphoneThere() const { return !m_inputsKnown || !m_inputs.isEmpty(); }
    void rowsListen();

    QString m_work;
    QString m_picture;  // the word's, when it is there already
    QString m_savedPicture;
    QImage m_photo;
    bool m_pictureSaved = false;
    QString m_espeak;
    ScratchFolder m_scratch;
    SquareCropper *m_cropper = nullptr;
    QPushButton *m_photoButton = nullptr;
    WordNameEditor *m_name = nullptr;
    QLabel *m_photoNote = nullptr;
    QComboBox *m_microphones = nullptr;
    QLabel *m_status = nullptr;
    QVBoxLayout *m_rowsLayout = nullptr;
    QLabel *m_noRows = nullptr;
    QList<RecordRow *> m_rows;
    Recorder *m_recorder = nullptr;
    RecordRow *m_recordingRow = nullptr;
    // As the recorder last found them; until it has, a microphone is assumed.
    QList<QAudioDevice> m_inputs;
    QAudioDevice m_preferred;
    bool m_inputsKnown = false;
    // Takes of rows a changed word took away, by path and text.
    QHash<QString, Clip> m_takes;
    // A take stopped while the rows are rebuilt lets events in; a rebuild
    // they ask for waits until this one is over.
    bool m_rebuilding = false;
    bool m_rebuildAgain = false;
};
