#include "clip.h"
#include "packcheck.h"
#include "packfill.h"
#include "packlayout.h"
#include "speech.h"
#include "syllables.h"
#include "userfolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

namespace {

// Exit codes, as --help tells them.
enum Exit { Done = 0, Problems = 1, Usage = 2, NoFolder = 3 };

const char *const Help = R"(Użycie:
  wyrazogram-pakiet sprawdz [FOLDER] [--obrazki KATALOG]
  wyrazogram-pakiet uzupelnij [FOLDER] [--obrazki KATALOG]
  wyrazogram-pakiet podziel SŁOWO
  wyrazogram-pakiet wyrownaj NAGRANIE NOWE_NAGRANIE

FOLDER to folder roboczy gry, w którym są foldery Zasoby, Sylaby
i Sylabizacja; domyślnie folder roboczy zainstalowanej gry:
  %1
--obrazki KATALOG wskazuje obrazki trzymane poza folderem Zasoby
(tak jak katalog wybrany w ustawieniach gry).

sprawdz     sprawdza obrazki i nagrania tak, jak widzi je gra: nazwy, których
            gra nie przyjmie (z komunikatem gry), obrazki, których nie da się
            otworzyć, brakujące nagrania każdego wyrazu (wyraz, każda sylaba,
            sylabizacja), nagrania, których gra nie odtworzy, nagrania, których
            żaden wyraz nie używa, i nagrania o głośności różnej od pakietu
            o więcej niż 3 LU.
uzupelnij   nagrywa brakujące nagrania polskim głosem espeak-ng, tak jak
            dołączony pakiet; niczego nie nadpisuje i wypisuje, co utworzył.
podziel     podpowiada podział wyrazu na sylaby i nazwę pliku obrazka.
wyrownaj    zapisuje nagranie (np. z telefonu) jako nowy plik WAV tak głośny,
            jak nagrania pakietu (-20 LUFS według normy EBU R128), i mówi,
            jak głośne było i jest; istniejącego pliku nie nadpisuje, a nagrania
            zbyt cichego (samego szumu) nie przyjmuje.

Kod wyjścia:
  0  wszystko w porządku (brak nagrań to tylko ostrzeżenie: gra milczy)
  1  sprawdz: jest nazwa odrzucona przez grę, obrazek albo nagranie, którego
     nie da się otworzyć; uzupelnij, wyrownaj: któregoś nagrania nie udało
     się utworzyć
  2  błędne wywołanie
  3  folderu nie ma albo nie jest folderem gry
)";

QTextStream &out()
{
    static QTextStream stream(stdout);
    return stream;
}

QTextStream &err()
{
    static QTextStream stream(stderr);
    return stream;
}

int usage(const QString &why)
{
    err() << why << "\n" << "Pomoc: wyrazogram-pakiet --help\n";
    err().flush();
    return Usage;
}

QString native(const QString &path) { return QDir::toNativeSeparators(path); }

int check(const QString &work, const QString &pictures)
{
    const PackReport report = CheckPack(work, pictures);
    for (const QString &r : report.refused)
        out() << "BŁĄD  nazwa odrzucona: " << r << "\n";
    for (const QString &p : report.undecodable)
        out() << "BŁĄD  obrazka nie da się otworzyć: " << native(QDir(pictures).filePath(p)) << "\n";
    for (const QString &b : report.broken)
        out() << "BŁĄD  nagrania nie da się odtworzyć: " << b << "\n";
    for (const PackReport::Word &w : report.words) {
        QStringList missing;
        for (const PackReport::Recording &r : w.recordings)
            if (!r.present)
                missing << r.what + QStringLiteral(" (") + native(r.path) + u')';
        if (!missing.isEmpty())
            out() << "UWAGA " << w.picture << ": brak nagrań: " << missing.join(QStringLiteral(", ")) << "\n";
    }
    for (const QString &u : report.unused)
        out() << "UWAGA nagranie nieużywane przez żaden wyraz: " << u << "\n";
    for (const QString &o : report.offLevel)
        out() << "UWAGA głośność inna niż w pakiecie (" << LevelText(PackLevel)
              << "), wyrównaj ją poleceniem wyrownaj: " << o << "\n";
    for (const QString &d : report.decomposed)
        out() << "INFO  nazwa zapisana z literami rozłożonymi na literę i znak (tak zapisuje Mac); "
                 "gra i to narzędzie i tak ją rozpoznają: "
              << d << "\n";
    out() << "Obrazków: " << report.words.size() + report.refused.size() << ", odrzuconych nazw: "
          << report.refused.size() << ", uszkodzonych plików: " << report.undecodable.size() + report.broken.size()
          << ", brakujących nagrań: " << report.missing() << ", nieużywanych nagrań: " << report.unused.size()
          << "\n";
    out() << (report.ok() ? "Gra przyjmie ten pakiet.\n" : "Gra nie przyjmie tego pakietu w tej postaci.\n");
    return report.ok() ? Done : Problems;
}

int fill(const QString &work, const QString &pictures)
{
    QFile table(QStringLiteral(":/pack-words.tsv"));
    table.open(QIODevice::ReadOnly);
    const FillResult result = FillMissing(work, pictures, ReadPronunciationFixes(QString::fromUtf8(table.readAll())));
    for (const QString &m : result.made)
        out() << "utworzono " << native(m) << "\n";
    for (const QString &f : result.failed)
        out() << "BŁĄD  " << f << "\n";
    out() << "Utworzono nagrań: " << result.made.size() << "\n";
    return result.failed.isEmpty() ? Done : Problems;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty())
        return usage(QStringLiteral("Brak polecenia."));
    const QString command = args.takeFirst();
    if (command == u"--help" || command == u"-h" || command == u"pomoc") {
        out() << QString::fromUtf8(Help).arg(native(UserWorkingFolder()));
        return Done;
    }
    if (command == u"podziel") {
        if (args.size() != 1 || args[0].isEmpty())
            return usage(QStringLiteral("podziel potrzebuje jednego wyrazu."));
        const QString split = SuggestSyllables(args[0]).join(u'-');
        out() << split << "\n" << "Nazwa obrazka: " << split << ".jpg\n";
        return Done;
    }
    if (command == u"wyrownaj") {
        if (args.size() != 2)
            return usage(QStringLiteral("wyrownaj potrzebuje nagrania i nazwy nowego pliku."));
        QString error;
        Levels levels{};
        if (!EqualizeLoudness(args[0], args[1], error, &levels)) {
            out() << "BŁĄD  " << error << "\n";
            return Problems;
        }
        out() << "głośność nagrania: " << LevelText(levels.read) << ", po wyrównaniu: " << LevelText(levels.written)
              << "\n";
        out() << "utworzono " << native(args[1]) << "\n";
        return Done;
    }
    if (command != u"sprawdz" && command != u"uzupelnij")
        return usage(QStringLiteral("Nieznane polecenie: ") + command);

    QString work, pictures;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == u"--obrazki") {
            if (i + 1 >= args.size())
                return usage(QStringLiteral("--obrazki potrzebuje katalogu."));
            pictures = args[++i];
        } else if (work.isEmpty() && !args[i].startsWith(u'-')) {
            work = args[i];
        } else {
            return usage(QStringLiteral("Nieznany argument: ") + args[i]);
        }
    }
    if (work.isEmpty())
        work = UserWorkingFolder();
    if (pictures.isEmpty())
        pictures = PackLayout::resourcesOf(work);
    if (!QFileInfo(work).isDir() || !QFileInfo(pictures).isDir()) {
        err() << "Nie ma takiego folderu gry: " << native(QFileInfo(pictures).isDir() ? work : pictures) << "\n"
              << "Folder roboczy gry zawiera folder Zasoby (oraz Sylaby i Sylabizacja).\n";
        return NoFolder;
    }
    return command == u"sprawdz" ? check(work, pictures) : fill(work, pictures);
}
