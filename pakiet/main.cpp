/*
 * Command-line helper for a picture-and-recording game's working folder: main takes the first
 * argument as the command, lets parse sort the rest into the options that command allows and its
 * plain arguments, and hands them to one handler per command. The check, fill, hide and show
 * commands first go through gameFolder, which settles the working folder and the picture folder.
 * Every handler returns one of the Exit codes, which main passes on as the process's exit status.
 * Normal output goes through say to standard output, and complaints about the call go to standard
 * error. The record command instead flushes everything and ends the process with std::_Exit.
 */
#include "clip.h"
#include "packcheck.h"
#include "packfill.h"
#include "packlayout.h"
#include "packrecording.h"
#include "progressfile.h"
#include "progressreader.h"
#include "recorder.h"
#include "speech.h"
#include "syllables.h"
#include "userfolder.h"
#include "wordname.h"
#include "catalogue.h"
#include "wavfile.h"
#include "wholefile.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QAudioDevice>
#include <QTextStream>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// Exit codes, as --help tells them.
enum Exit { Done = 0, Problems = 1, Usage = 2, NoFolder = 3 };

// Raw UTF-8 text read by main with QString::fromUtf8; its %1 and %2 are filled there with the
// working folder and the default progress folder, in that order, so moving either placeholder
// means changing that arg call too.
const char *const Help = R"(Użycie:
  wyrazogram-pakiet sprawdz [FOLDER] [--obrazki KATALOG]
  wyrazogram-pakiet uzupelnij [FOLDER] [--obrazki KATALOG]
  wyrazogram-pakiet podziel SŁOWO
  wyrazogram-pakiet wyrownaj NAGRANIE NOWE_NAGRANIE
  wyrazogram-pakiet nagraj NOWE_NAGRANIE [--sekundy N]
  wyrazogram-pakiet ukryj OBRAZEK [FOLDER]
  wyrazogram-pakiet pokaz OBRAZEK [FOLDER]
  wyrazogram-pakiet postepy [--dziecko IMIĘ] [--csv] [--folder POSTĘPY]

FOLDER to folder roboczy gry, w którym są foldery Zasoby, Sylaby
i Sylabizacja; domyślnie folder roboczy zainstalowanej gry:
  %1
--obrazki KATALOG wskazuje obrazki trzymane poza folderem Zasoby
(tak jak katalog wybrany w ustawieniach gry). Po -- każdy argument jest
nazwą pliku, nawet gdy zaczyna się od minusa.

sprawdz     sprawdza obrazki i nagrania tak, jak widzi je gra: nazwy, których
            gra nie przyjmie (z komunikatem gry), obrazki, których nie da się
            otworzyć, brakujące nagrania każdego wyrazu (wyraz, każda sylaba,
            sylabizacja), nagrania, których gra nie odtworzy, nagrania, których
            żaden wyraz nie używa, nagrania ucięte, nagrania o głośności różnej
            od pakietu o więcej niż 3 LU, nazwy, które nie wyglądają na polskie
            wyrazy, i wyrazy ukryte przed dzieckiem.
uzupelnij   nagrywa brakujące nagrania polskim głosem espeak-ng, tak jak
            dołączony pakiet; niczego nie nadpisuje i wypisuje, co utworzył.
podziel     podpowiada podział wyrazu na sylaby i nazwę pliku obrazka, jaką
            gra przyjmie (albo mówi, dlaczego gra takiej nazwy nie przyjmie).
wyrownaj    zapisuje nagranie (np. z telefonu) jako nowy plik WAV tak głośny,
            jak nagrania pakietu (-20 LUFS według normy EBU R128), i mówi,
            jak głośne było i jest; istniejącego pliku nie nadpisuje, a nagrania
            zbyt cichego (samego szumu) ani dłuższego niż 30 s nie przyjmuje.
            Zapisuje jeden kanał, 22050 Hz, i tylko
            w istniejącym folderze, np. Sylaby w folderze gry.
nagraj      nagrywa z mikrofonu (domyślnego w systemie) przez N sekund
            (domyślnie 3, najwyżej 30; zacznij mówić, gdy pojawi się
            „mów teraz”), obcina ciszę i szum pokoju przed słowem i po nim
            i zapisuje nagranie jako nowy plik WAV, tak jak wyrownaj:
            tak głośne, jak nagrania pakietu, bez nadpisywania, tylko
            w istniejącym folderze.
ukryj       ukrywa przed dzieckiem obrazek dołączony do gry (np. au-to): wpisuje
            go do pliku ukryte.txt w folderze gry; pokaz go przywraca. Plik
            ukryte.txt można też zmieniać w edytorze tekstu: jeden wyraz
            w wierszu.
postepy     wypisuje postępy dzieci zapisane przez grę: dla każdego dziecka
            i wyrazu, ile razy go dostało, ułożyło i pominęło, złe kolejności,
            podpowiedzi każdego rodzaju, czy czyta go bez pomocy („umie”:
            dwie ostatnie ułożone albo pominięte układanki tego wyrazu
            ułożyło bez podpowiedzi i bez złej kolejności) i pudełko, w którym
            wyraz jest (1–5: ułożony bez pomocy idzie o pudełko wyżej,
            z pomocą wraca do 1.; „5 ★”: w 5. pudełku ułożony znów bez
            pomocy).
            --dziecko IMIĘ tylko jedno dziecko; --csv jako CSV (UTF-8,
            przecinki, wiersz nagłówka) do arkusza; --folder POSTĘPY folder
            postępów, domyślnie ten z ustawień gry (postepy) albo:
              %2

Kod wyjścia:
  0  wszystko w porządku (brak nagrań to tylko ostrzeżenie: gra milczy)
  1  sprawdz: jest nazwa odrzucona przez grę, obrazek albo nagranie, którego
     nie da się otworzyć; uzupelnij, wyrownaj, nagraj: któregoś nagrania
     nie udało się utworzyć (nagraj: także brak mikrofonu); postepy:
     nie ma dziecka o podanym imieniu
  2  błędne wywołanie
  3  folderu nie ma albo nie jest folderem gry (postepy: folderu postępów)
)";

// A function-local static, built on first use and shared by every caller; QTextStream buffers, so
// text written here must be flushed before anything writes to stdout directly, as the CSV path
// does.
QTextStream &out()
{
    static QTextStream stream(stdout);
    return stream;
}

// Shared the same way as out(); callers that must show a message before going on flush it
// themselves.
QTextStream &err()
{
    static QTextStream stream(stderr);
    return stream;
}

// A line of output: whatever a file name holds, no control character
// reaches the terminal.
void say(const QString &line) { out() << PrintableName(line) << "\n"; }

// Always returns Usage (2), so callers can write return usage(...); the reason goes through
// PrintableName like any output line.
int usage(const QString &why)
{
    err() << PrintableName(why) << "\n" << "Pomoc: wyrazogram-pakiet --help\n";
    err().flush();
    return Usage;
}

// native only swaps separators; whole first makes the path absolute, so a message about a file
// read or created names it in full whatever the current folder is.
QString native(const QString &path) { return QDir::toNativeSeparators(path); }
QString whole(const QString &path) { return native(QFileInfo(path).absoluteFilePath()); }

// Filled by parse; a value option that is never given leaves its field a null QString, which
// progress (child) and main (seconds) test with isNull.
struct Arguments
{
    QStringList positional;
    QString pictures;
    QString seconds;
    QString child;
    QString records;
    bool csv = false;
};

// An option that takes a value, and what a call without one is told.
struct ValueOption
{
    // Matched against the argument exactly, with no prefixes or --name=value form.
    const char16_t *name;
    // Pointer to the Arguments field that receives the value, assigned through parsed.*value.
    QString Arguments::*value;
    // Message handed back as the parse error when the option is the last argument.
    const char16_t *needs;
};
// main passes each command only the options it accepts, so any other option is reported as
// "Nieznany argument".
const ValueOption Pictures{u"--obrazki", &Arguments::pictures, u"--obrazki potrzebuje katalogu."};
const ValueOption Seconds{u"--sekundy", &Arguments::seconds, u"--sekundy potrzebuje liczby sekund."};
const ValueOption Child{u"--dziecko", &Arguments::child, u"--dziecko potrzebuje imienia dziecka."};
const ValueOption Records{u"--folder", &Arguments::records, u"--folder potrzebuje folderu postępów."};

// An option that stands alone.
struct FlagOption
{
    // Matched exactly, like ValueOption::name.
    const char16_t *name;
    // Pointer to the bool field that parse sets to true; giving the flag twice changes nothing.
    bool Arguments::*value;
};
const FlagOption Csv{u"--csv", &Arguments::csv};

// "--" ends the options: a file may be named "--obrazki" or "-x".
bool parse(const QStringList &args, const QList<ValueOption> &allowed, Arguments &parsed, QString &error,
           const QList<FlagOption> &flags = {})
{
    // Cleared at the first "--"; from then on every argument, including a second "--", is
    // positional.
    bool options = true;
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        // Both lookups run for every argument, but their results are used only while options is
        // still true.
        const auto option = std::find_if(allowed.begin(), allowed.end(), [&](const ValueOption &o) { return a == o.name; });
        const auto flag = std::find_if(flags.begin(), flags.end(), [&](const FlagOption &o) { return a == o.name; });
        // The order of the tests matters: "--" first, then flags, then value options, and only
        // then any other dash argument counts as unknown.
        if (options && a == u"--") {
            options = false;
        } else if (options && flag != flags.end()) {
            parsed.*(flag->value) = true;
        } else if (options && option != allowed.end()) {
            // A value option with nothing after it fails the whole parse, for example "sprawdz
            // --obrazki".
            if (i + 1 >= args.size()) {
                error = QString::fromUtf16(option->needs);
                return false;
            }
            // The next argument is taken as the value whatever it looks like, so "--obrazki -x"
            // sets pictures to "-x"; a repeated option keeps its last value.
            parsed.*(option->value) = args[++i];
        } else if (options && a.startsWith(u'-') && a.size() > 1) {
            error = QStringLiteral("Nieznany argument: ") + a;
            return false;
        } else {
            // Plain arguments keep their order; main reads them by position.
            parsed.positional << a;
        }
    }
    return true;
}

// The working folder named (or the installed game's), when it is a game's.
bool gameFolder(const QString &given, const QString &pictures, QString &work, QString &pictureFolder)
{
    // An empty given means no folder was named on the command line, so the installed game's folder
    // is used.
    work = given.isEmpty() ? UserWorkingFolder() : given;
    if (work.isEmpty()) {
        // No home, no folder of the game's: say so rather than name nothing.
        err() << "Nie wiem, gdzie jest folder gry: nie ma folderu domowego (zmienna HOME nie jest ustawiona) "
                 "ani XDG_DATA_HOME.\n"
              << "Podaj folder gry w poleceniu, np.: wyrazogram-pakiet sprawdz ~/.local/share/wyrazogram\n";
        return false;
    }
    // --obrazki replaces only the picture folder; the test below still requires the working
    // folder's own Zasoby.
    pictureFolder = pictures.isEmpty() ? PackLayout::resourcesOf(work) : pictures;
    if (!QFileInfo(PackLayout::resourcesOf(work)).isDir()) {
        err() << "Nie ma takiego folderu gry: " << PrintableName(native(work)) << "\n"
              << "Folder roboczy gry zawiera folder Zasoby (oraz Sylaby i Sylabizacja).\n";
        // The hint about starting the game once only makes sense for the default folder, so it is
        // left out when a folder was named.
        if (given.isEmpty())
            err() << "Folder roboczy powstaje przy pierwszym uruchomieniu gry: uruchom grę choć raz.\n";
        return false;
    }
    if (!QFileInfo(pictureFolder).isDir()) {
        err() << "Nie ma takiego folderu z obrazkami: " << PrintableName(native(pictureFolder)) << "\n";
        return false;
    }
    // As the game will see it at its next start: the pack's links brought up
    // to date, a word taken off the hidden list back in place.
    const QString pack = InstalledPackFolder();
    // Only the installed game's working folder is prepared; any other folder named on the command
    // line is checked exactly as it lies on disk.
    if (IsInstalledWorkingFolder(work))
        PrepareUserFolder(InstalledPackFolder(), work);
    return true;
}

int check(const QString &work, const QString &pictures)
{
    // Each list in the report becomes one line per entry: BŁĄD for what the game refuses or cannot
    // open, UWAGA for warnings, INFO for notes.
    const PackReport report = CheckPack(work, pictures);
    // The game's message may contain CRLF line breaks; they are turned into spaces so the error
    // stays on one output line.
    if (report.noPictures)
        say(QStringLiteral("BŁĄD  ") + NoPicturesMessage().replace(QStringLiteral("\r\n"), QStringLiteral(" ")) + QStringLiteral(" (")
            + native(pictures) + u')');
    for (const QString &r : report.refused)
        say(QStringLiteral("BŁĄD  nazwa odrzucona: ") + r);
    for (const QString &p : report.undecodable)
        say(QStringLiteral("BŁĄD  obrazka nie da się otworzyć: ") + native(QDir(pictures).filePath(p)));
    for (const QString &p : report.cutPictures)
        say(QStringLiteral("BŁĄD  obrazek jest ucięty (plik kończy się przed końcem obrazka, np. po przerwanym "
                           "kopiowaniu), gra pokaże tylko jego część; skopiuj go jeszcze raz: ")
            + native(QDir(pictures).filePath(p)));
    for (const QString &b : report.broken)
        say(QStringLiteral("BŁĄD  nagrania nie da się odtworzyć: ") + b);
    for (const QString &c : report.cut)
        say(QStringLiteral("BŁĄD  nagranie jest ucięte (zapis przerwany, np. na pełnym dysku); usuń je i nagraj jeszcze raz: ") + c);
    // unreadable and otherPictures are joined with a bare separator instead of QDir::filePath; the
    // printed text is the same.
    for (const QString &u : report.unreadable)
        say(QStringLiteral("UWAGA nazwa obrazka nie jest zapisana w UTF-8, gra go pominie; nadaj mu nową nazwę: ")
            + native(pictures) + QDir::separator() + u);
    for (const QString &o : report.otherPictures)
        say(QStringLiteral("UWAGA gra czyta tylko obrazki JPG o nazwie kończącej się na .jpg; "
                           "zapisz ten obrazek jako JPG albo zmień rozszerzenie: ")
            + native(pictures) + QDir::separator() + o);
    for (const QString &s : report.strange)
        say(QStringLiteral("UWAGA nazwa nie wygląda na polski wyraz (są w niej znaki inne niż litery albo nie ma samogłoski): ") + s
            + QStringLiteral("; nazwę obrazka podpowie: wyrazogram-pakiet podziel WYRAZ"));
    // All missing recordings of one word go on a single line, each with its label and path, e.g.
    // "UWAGA au-to.jpg: brak nagrań: …, …".
    for (const PackReport::Word &w : report.words) {
        QStringList missing;
        for (const PackReport::Recording &r : w.recordings)
            if (!r.present)
                missing << RecordingLabel(r) + QStringLiteral(" (") + native(r.path) + u')';
        if (!missing.isEmpty())
            say(QStringLiteral("UWAGA ") + w.picture + QStringLiteral(": brak nagrań: ") + missing.join(QStringLiteral(", ")));
    }
    for (const QString &u : report.unused)
        say(QStringLiteral("UWAGA nagranie nieużywane przez żaden wyraz: ") + u);
    // unusedElsewhere is a count, printed only when it is not zero, and it is not part of the
    // summary line's count of unused recordings.
    if (report.unusedElsewhere)
        say(QStringLiteral("INFO  nagrania innych wyrazów (np. dołączonych do gry) w folderach Sylaby i Sylabizacja: %1")
                .arg(report.unusedElsewhere));
    for (const QString &o : report.offLevel)
        say(QStringLiteral("UWAGA głośność inna niż w pakiecie (") + LevelText(PackLevel)
            + QStringLiteral("), wyrównaj ją poleceniem wyrownaj: ") + o);
    // The hint names the word without its extension, the form the show command takes.
    for (const QString &h : report.hidden)
        say(QStringLiteral("INFO  wyraz ukryty przed dzieckiem (") + native(HiddenListPath(work)) + QStringLiteral("): ") + h
            + QStringLiteral("; wróci poleceniem: wyrazogram-pakiet pokaz ") + StripExtension(h));
    for (const QString &d : report.decomposed)
        say(QStringLiteral("INFO  nazwa zapisana z literami rozłożonymi na literę i znak (tak zapisuje Mac); "
                           "gra i to narzędzie i tak ją rozpoznają: ")
            + d);
    // Refused names count as pictures too: 3 accepted words and 1 refused name print "Obrazków: 4,
    // odrzuconych nazw: 1"; the damaged-file count adds the four lists of undecodable, cut
    // pictures, broken and cut recordings.
    say(QStringLiteral("Obrazków: %1, odrzuconych nazw: %2, uszkodzonych plików: %3, brakujących nagrań: %4, "
                       "nieużywanych nagrań: %5")
            .arg(report.words.size() + report.refused.size())
            .arg(report.refused.size())
            .arg(report.undecodable.size() + report.cutPictures.size() + report.broken.size() + report.cut.size())
            .arg(report.missing())
            .arg(report.unused.size()));
    // The closing sentence and the exit code both come from report.ok(), so they never disagree.
    say(report.ok() ? QStringLiteral("Gra przyjmie ten pakiet.") : QStringLiteral("Gra nie przyjmie tego pakietu w tej postaci."));
    return report.ok() ? Done : Problems;
}

int fill(const QString &work, const QString &pictures)
{
    // The bundled table of pronunciation fixes is read from the Qt resource and parsed by
    // ReadPronunciationFixes; FillMissing is called without an espeak argument, so its declared
    // default applies.
    QFile table(QStringLiteral(":/pack-words.tsv"));
    table.open(QIODevice::ReadOnly);
    const FillResult result = FillMissing(work, pictures, ReadPronunciationFixes(QString::fromUtf8(table.readAll())));
    // Only files actually written are listed, each with its absolute path; recordings already
    // present are passed over silently.
    for (const QString &m : result.made)
        say(QStringLiteral("utworzono ") + whole(m));
    for (const QString &f : result.failed)
        say(QStringLiteral("BŁĄD  ") + f);
    say(QStringLiteral("Utworzono nagrań: %1").arg(result.made.size()));
    // A single failed recording is enough to make the exit code 1, even when others were made.
    return result.failed.isEmpty() ? Done : Problems;
}

int split(const QString &word)
{
    // Hyphens are dropped after composing, so "au-to" and "auto" give the same letters and the
    // same suggestion.
    const QString letters = Composed(word).remove(u'-');
    // The suggestion is always built, even for input rejected just below; if SuggestSyllables
    // returns "au" and "to", name becomes "au-to.jpg".
    const QString name = SuggestSyllables(letters).join(u'-') + QStringLiteral(".jpg");
    QString message;
    // Anything but letters left after the hyphens are removed, for example a space or a digit, or
    // nothing at all as with "---", means this is not one word.
    if (letters.isEmpty() || std::any_of(letters.begin(), letters.end(), [](QChar c) { return !c.isLetter(); }))
        message = QStringLiteral("„%1” nie jest jednym wyrazem: nazwa obrazka to same litery wyrazu.").arg(word);
    else
        message = PictureNameMessage(name).replace(QStringLiteral("\r\n"), QStringLiteral(" ")).simplified();
    if (!message.isEmpty()) {
        say(QStringLiteral("BŁĄD  ") + message);
        return Problems;
    }
    // On success two lines are printed: the hyphenated syllables without the extension, then the
    // full picture file name.
    say(StripExtension(name));
    say(QStringLiteral("Nazwa obrazka: ") + name);
    return Done;
}

// Whether a new recording may be written at path, said when not.
bool placeForRecording(const QString &path)
{
    // The game plays only WAV files, by their name.
    if (QFileInfo(path).isDir() || !path.endsWith(QLatin1String(".wav"), Qt::CaseInsensitive)) {
        // The suffix test ignores case, so "bu.WAV" passes, while a folder that happens to be
        // named "x.wav" is refused by the isDir test.
        say(QStringLiteral("BŁĄD  nowe nagranie to plik o nazwie kończącej się na .wav, np. Sylaby/bu.wav; "
                           "podano: %1")
                .arg(native(path)));
        return false;
    }
    // Never a folder of its own making: a recording outside the game's
    // folders is one the game never plays.
    const QFileInfo target(path);
    // The parent folder is resolved against the current folder when the path is relative, and
    // nothing is created when it is missing.
    if (!target.absoluteDir().exists()) {
        say(QStringLiteral("BŁĄD  nie ma folderu %1; nagrania gry leżą w folderach Zasoby, Sylaby i Sylabizacja "
                           "folderu gry (%2)")
                .arg(native(target.absolutePath()), native(UserWorkingFolder())));
        return false;
    }
    return true;
}

// The checks run from the cheapest to the most costly (the input exists, is a regular file and is
// not cut short, then the output has a place), so nothing is decoded or written until all of them
// pass.
int equalize(const QString &in, const QString &outPath)
{
    QString error;
    if (!QFileInfo::exists(in)) {
        say(QStringLiteral("BŁĄD  nie ma takiego pliku: %1").arg(whole(in)));
        return Problems;
    }
    if (!QFileInfo(in).isFile()) {
        say(QStringLiteral("BŁĄD  %1 nie jest zwykłym plikiem z nagraniem").arg(whole(in)));
        return Problems;
    }
    // A non-zero result is the number of bytes the WAV header announces but the file lacks; zero
    // means nothing is missing and the branch is skipped.
    if (const qint64 missing = MissingWavBytes(in)) {
        say(QStringLiteral("BŁĄD  nagranie jest ucięte (brakuje %1 bajtów z tych, które zapowiada nagłówek); "
                           "zapisz je jeszcze raz: %2")
                .arg(missing)
                .arg(whole(in)));
        return Problems;
    }
    // Only the output's name and folder are checked here; an existing output file is refused later
    // by WriteNewWav inside EqualizeLoudness.
    if (!placeForRecording(outPath))
        return Problems;
    // Zeroed so the later message never reads garbage; EqualizeLoudness fills it only when it
    // succeeds.
    Levels levels{};
    if (!EqualizeLoudness(in, outPath, error, &levels)) {
        say(QStringLiteral("BŁĄD  ") + error);
        return Problems;
    }
    say(QStringLiteral("głośność nagrania: %1, po wyrównaniu: %2").arg(LevelText(levels.read), LevelText(levels.written)));
    say(QStringLiteral("utworzono ") + whole(outPath));
    return Done;
}

// A number of seconds over 0, up to MaxPackSeconds; "2,5" as a Pole writes it.
bool parseSeconds(const QString &text, double &seconds)
{
    // The comma is swapped for a dot first, so "2,5" reads as 2.5; isfinite rejects "inf" and
    // "nan", and 0, negative numbers and anything above MaxPackSeconds are refused.
    bool ok = false;
    seconds = QString(text).replace(u',', u'.').toDouble(&ok);
    return ok && std::isfinite(seconds) && seconds > 0 && seconds <= MaxPackSeconds;
}

// Steps go in this order: output place, existing file, signal wiring, start, stall timer, then the
// event loop; the loop returns on finished or failed.
int record(const QString &outPath, double seconds)
{
    if (!placeForRecording(outPath))
        return Problems;
    // Said before the parent speaks, not after: the write itself still
    // refuses whatever appears meanwhile.
    const QFileInfo target(outPath);
    // isSymLink also catches a dangling link, for which exists() reports false because it follows
    // the link.
    if (target.exists() || target.isSymLink()) {
        say(QStringLiteral("BŁĄD  nie mogę zapisać %1: %2").arg(native(outPath), WriteErrorText(EEXIST)));
        return Problems;
    }
    Recorder recorder;
    recorder.setMaxSeconds(seconds);
    QEventLoop loop;
    QString failure;
    bool heard = false;
    // Only the first level signal prints the prompt, since std::exchange returns false just once;
    // the flush shows it at once instead of when the buffer fills.
    QObject::connect(&recorder, &Recorder::level, &loop, [&] {
        if (!std::exchange(heard, true)) {
            say(QStringLiteral("mów teraz"));
            out().flush();
        }
    });
    // Every connection uses loop as its context, so all of them are cut when loop goes out of
    // scope on any return.
    QObject::connect(&recorder, &Recorder::finished, &loop, &QEventLoop::quit);
    // A failure is stored and checked only after exec returns, since the message cannot be
    // returned out of the slot.
    QObject::connect(&recorder, &Recorder::failed, &loop, [&](const QString &message) {
        failure = message;
        loop.quit();
    });
    // The chosen input device's description is shown once recording has actually begun.
    QObject::connect(&recorder, &Recorder::started, &loop, [&](const QAudioDevice &input) {
        say(QStringLiteral("nagrywam %1 s, mikrofon: %2").arg(QString::number(seconds), input.description()));
        out().flush();
    });
    // A take that delivers too little would keep the tool waiting for ever.
    QTimer stall;
    // Single-shot: on timeout it asks the recorder to stop once, as if the take had reached its
    // length.
    stall.setSingleShot(true);
    QObject::connect(&stall, &QTimer::timeout, &recorder, &Recorder::stop);
    QString error;
    // When start fails, the loop and the timer are never started, so the function returns at once.
    if (!recorder.start(error)) {
        say(QStringLiteral("BŁĄD  ") + error);
        return Problems;
    }
    // The timer allows ten seconds beyond the take, e.g. 13000 ms for a 3-second recording.
    stall.start(int(seconds * 1000) + 10000);
    loop.exec();
    if (!failure.isEmpty()) {
        say(QStringLiteral("BŁĄD  ") + failure);
        return Problems;
    }
    // The take is read only after the loop has ended; no samples at all means the microphone
    // delivered nothing.
    Clip take = recorder.packRateTake();
    if (take.samples.empty()) {
        say(QStringLiteral("BŁĄD  mikrofon nie przekazał żadnego dźwięku; sprawdź, czy jest włączony, i nagraj jeszcze raz"));
        return Problems;
    }
    Levels levels{};
    // The || stops early, so the file is written only when FinishTake succeeded, and error holds
    // the message of whichever step failed.
    if (!FinishTake(take, error, &levels) || !WriteNewWav(outPath, take.samples, take.rate, error)) {
        say(QStringLiteral("BŁĄD  ") + error);
        return Problems;
    }
    say(QStringLiteral("głośność nagrania: %1, po wyrównaniu: %2").arg(LevelText(levels.read), LevelText(levels.written)));
    say(QStringLiteral("utworzono ") + whole(outPath));
    return Done;
}

// Hiding and showing share one path: hidden is true for ukryj and false for pokaz.
int hide(const QString &name, const QString &work, bool hidden)
{
    const QString pictures = PackLayout::resourcesOf(work);
    const QString pack = InstalledPackFolder();
    // Without an installed pack only the working folder's pictures can be looked up by name.
    const QStringList bundled = pack.isEmpty() ? QStringList() : ListPictures(PackLayout::resourcesOf(pack));
    // Both lists are searched, so a bundled picture is found by name even if it is no longer in
    // the working folder; an unknown name gives an empty result.
    const QString picture = PictureNamed(ListPictures(pictures) + bundled, name);
    if (hidden) {
        const QFileInfo own(QDir(pictures).filePath(picture));
        if (picture.isEmpty()) {
            say(QStringLiteral("BŁĄD  nie ma takiego obrazka: ") + name);
            return Problems;
        }
        // Only bundled pictures can be hidden; the user's own picture file is refused and the user
        // is told to move it instead.
        if (own.exists() && !IsBundledPicture(own)) {
            say(QStringLiteral("BŁĄD  %1 to własny obrazek, nie dołączony do gry; aby dziecko go nie widziało, "
                               "przenieś go z folderu %2")
                    .arg(picture, native(pictures)));
            return Problems;
        }
    }
    // Showing needs the word on the hidden list, whether or not a picture by that name is still
    // found.
    if (!hidden && !IsHidden(ReadHiddenList(work), name)) {
        say(QStringLiteral("BŁĄD  %1 nie jest ukryty (ukryte: %2)")
                .arg(name, ReadHiddenList(work).isEmpty() ? QStringLiteral("żaden") : ReadHiddenList(work).join(QStringLiteral(", "))));
        return Problems;
    }
    QString error;
    // When no picture matched, the name as typed is passed on, so a hidden word whose picture is
    // gone can still be shown again.
    if (!HideWord(work, picture.isEmpty() ? name : picture, hidden, error)) {
        say(QStringLiteral("BŁĄD  ") + error);
        return Problems;
    }
    const QString shown = picture.isEmpty() ? name : picture;
    if (hidden)
        say(QStringLiteral("ukryto %1 (lista: %2); wróci poleceniem: wyrazogram-pakiet pokaz %3")
                .arg(shown, native(HiddenListPath(work)), StripExtension(shown)));
    else
        say(QStringLiteral("przywrócono %1%2").arg(shown, pack.isEmpty() ? QStringLiteral(" (wróci przy następnym uruchomieniu gry)") : QString()));
    return Done;
}

// The per-word table of the children's records, aligned for a terminal or
// as CSV for a spreadsheet.
int progress(const QString &given, const QString &child, bool csv)
{
    // An empty --folder value counts as not given, just as in gameFolder.
    const QString folder = given.isEmpty() ? ConfiguredProgressFolder() : given;
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        err() << "Nie ma folderu postępów: " << PrintableName(native(folder)) << "\n"
              << "Gra tworzy go, gdy zapisze pierwszą układankę; inny folder wskaże --folder.\n";
        err().flush();
        return NoFolder;
    }
    const ProgressSummary summary = ReadProgress(folder);
    // Problems met while reading are only warnings on standard error; they do not change the exit
    // code.
    for (const QString &p : summary.problems)
        err() << "UWAGA " << PrintableName(p) << "\n";
    err().flush();
    // A null child means every child; a name that matches nobody exits with 1 and lists the known
    // names.
    if (!child.isNull() && !summary.child(child)) {
        QStringList known;
        for (const ChildProgress &c : summary.children)
            known << c.name;
        err() << "Nie ma dziecka „" << PrintableName(child) << "” w postępach (" << PrintableName(native(folder))
              << ").\nZnane dzieci: "
              << PrintableName(known.isEmpty() ? QStringLiteral("żadne") : known.join(QStringLiteral(", "))) << "\n";
        return Problems;
    }
    // The header comes first, then one row per word of each child chosen, in the order
    // ReadProgress returned them.
    QList<QStringList> rows{WordTableHeader()};
    for (const ChildProgress &c : summary.children)
        if (child.isNull() || c.name == child)
            for (const WordProgress &w : c.words)
                rows << WordTableCells(c.name, w);
    if (csv) {
        // Text still buffered in the QTextStream must reach stdout before the raw bytes, or it
        // would appear after the CSV.
        out().flush();
        const QByteArray bytes = CsvText(rows);
        // The bytes are written as CsvText made them, bypassing QTextStream, so their encoding
        // stays UTF-8.
        std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
        std::fflush(stdout);
        return Done;
    }
    // Columns as wide as their widest cell; numbers to the right.
    QList<int> width(rows.first().size(), 0);
    for (QStringList &row : rows)
        for (int i = 0; i < row.size(); ++i) {
            // Cells are made printable before they are measured, so the widths match the text
            // actually printed.
            row[i] = PrintableName(row[i]);
            width[i] = std::max(width[i], int(row[i].size()));
        }
    for (int r = 0; r < rows.size(); ++r) {
        QString line;
        for (int i = 0; i < rows[r].size(); ++i) {
            // The counts; "Umie" and "Pudełko" start under their headings.
            const bool right = r > 0 && i >= 2 && i < rows[r].size() - 2;
            line += (right ? rows[r][i].rightJustified(width[i]) : rows[r][i].leftJustified(width[i]));
            if (i + 1 < rows[r].size())
                line += QStringLiteral("  ");
        }
        // trimmed drops the padding left after the last column, so no line ends in spaces.
        out() << line.trimmed() << "\n";
    }
    return Done;
}

} // namespace

int main(int argc, char *argv[])
{
    // QCoreApplication is needed for arguments() and for the event loop that record runs.
    QCoreApplication app(argc, argv);
    // The program's own name is dropped, so args starts at the command.
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty())
        return usage(QStringLiteral("Brak polecenia."));
    const QString command = args.takeFirst();
    if (command == u"--help" || command == u"-h" || command == u"pomoc") {
        out() << QString::fromUtf8(Help).arg(native(UserWorkingFolder()), native(DefaultProgressFolder()));
        return Done;
    }
    // Only these two commands take --obrazki and a folder argument, and both end in gameFolder.
    const bool folderCommand = command == u"sprawdz" || command == u"uzupelnij";
    Arguments parsed;
    QString error;
    if (command == u"postepy") {
        // postepy is parsed on its own because it is the only command with a flag; any plain
        // argument is refused.
        if (!parse(args, {Child, Records}, parsed, error, {Csv}))
            return usage(error);
        if (!parsed.positional.isEmpty())
            return usage(QStringLiteral("Nieznany argument: ") + parsed.positional.first());
        return progress(parsed.records, parsed.child, parsed.csv);
    }
    if (command != u"podziel" && command != u"wyrownaj" && command != u"ukryj" && command != u"pokaz"
        && command != u"nagraj" && !folderCommand)
        return usage(QStringLiteral("Nieznane polecenie: ") + command);
    // Each command gets only its own options: --obrazki for the two folder commands, --sekundy for
    // nagraj, and none for the rest, so there any dash argument before "--" is unknown.
    const QList<ValueOption> options = folderCommand ? QList<ValueOption>{Pictures}
        : command == u"nagraj"                       ? QList<ValueOption>{Seconds}
                                                     : QList<ValueOption>{};
    if (!parse(args, options, parsed, error))
        return usage(error);
    const QStringList &p = parsed.positional;
    if (command == u"podziel") {
        // An empty argument, such as "", is refused here rather than passed to split.
        if (p.size() != 1 || p[0].isEmpty())
            return usage(QStringLiteral("podziel potrzebuje jednego wyrazu."));
        return split(p[0]);
    }
    if (command == u"wyrownaj") {
        if (p.size() != 2)
            return usage(QStringLiteral("wyrownaj potrzebuje nagrania i nazwy nowego pliku."));
        return equalize(p[0], p[1]);
    }
    if (command == u"nagraj") {
        if (p.size() != 1 || p[0].isEmpty())
            return usage(QStringLiteral("nagraj potrzebuje nazwy nowego pliku, np. Sylaby/bu.wav."));
        double seconds = 3;
        // A null value means --sekundy was not given, so the default of 3 s stands.
        if (!parsed.seconds.isNull() && !parseSeconds(parsed.seconds, seconds))
            return usage(QStringLiteral("--sekundy potrzebuje liczby sekund większej od 0, najwyżej %1 "
                                        "(np. --sekundy 3); podano: %2")
                             .arg(MaxPackSeconds)
                             .arg(parsed.seconds));
        const int result = record(p[0], seconds);
        // Everything is written and said. The sound system's objects were
        // made on the recorder's thread, and one may still be held by a
        // stalled server: none is torn down at exit.
        Recorder::threadsEnded(500);
        out().flush();
        std::fflush(nullptr);
        // std::_Exit runs no destructors and no atexit handlers and flushes nothing itself, hence
        // both flushes before it.
        std::_Exit(result);
    }
    QString work, pictures;
    if (command == u"ukryj" || command == u"pokaz") {
        if (p.isEmpty() || p.size() > 2 || p[0].isEmpty())
            return usage(command + QStringLiteral(" potrzebuje nazwy obrazka (np. au-to)."));
        // These commands take the folder as their second plain argument and no --obrazki, so the
        // picture folder is always the working folder's own.
        if (!gameFolder(p.value(1), QString(), work, pictures))
            return NoFolder;
        return hide(p[0], work, command == u"ukryj");
    }
    // The folder commands take at most one plain argument: the working folder.
    if (p.size() > 1)
        return usage(QStringLiteral("Nieznany argument: ") + p[1]);
    if (!gameFolder(p.value(0), parsed.pictures, work, pictures))
        return NoFolder;
    // Only sprawdz and uzupelnij can reach this point, so anything that is not sprawdz is
    // uzupelnij.
    return command == u"sprawdz" ? check(work, pictures) : fill(work, pictures);
}
