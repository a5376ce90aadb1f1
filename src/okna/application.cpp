#include "application.h"

#include <QCoreApplication>
#include <QStringList>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QMargins>
#include <QRect>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QTranslator>
#include <QWidget>

#include "childchooser.h"
#include "childlist.h"
#include "u_operacje.h"
#include "u_oprogramie.h"
#include "u_parametry.h"
#include "filelistbox.h"
#include "platform.h"
#include "progressfile.h"
#include "progressreader.h"
#include "progresswriter.h"

#include <algorithm>
#include <cstring>
#include <functional>

#ifdef WYRAZOGRAM_XCB
#include <xcb/xcb.h>
#endif

namespace {

// Qt's own dialogs (the folder chooser, the message boxes' buttons) speak Polish.
void LoadTranslations()
{
    static QTranslator *qtbase = nullptr;
    if (qtbase)
        return;
    qtbase = new QTranslator(QCoreApplication::instance());
    if (qtbase->load(QLocale(QLocale::Polish, QLocale::Poland), QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qtbase);
    QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
}

} // namespace

void SetUpProgram()
{
    // The windows are laid out for "MS Sans Serif"; the metric twin of Arial
    // is the nearest face in width, so the captions fit their controls.
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
    // Where the named faces are missing, the nearest free ones, each unlike
    // the others and unlike the desktop's own face.
    QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("Arial Black"), QStringLiteral("Lato"));
    QFont::insertSubstitution(QStringLiteral("Century Gothic"), QStringLiteral("URW Gothic"));
    QFont::insertSubstitution(QStringLiteral("Verdana"), QStringLiteral("Open Sans"));
    LoadTranslations();
}

namespace {

// "--dziecko NAME": who plays, asked for on the command line.
bool ChildNamed = false;
QString NamedChild;

// "Kto gra?" over the game's window; whenChosen runs once it is answered
// (or closed: a guest at the start, no change later).
void AskWhoPlays(TFOperacje *game, TFParametry *settings, const QStringList &names,
                 const std::function<void()> &whenChosen)
{
    auto *chooser = new ChildChooser(names, settings->LetterFace(), settings->Settings().CBWielkie, game->Child(), game);
    chooser->setAttribute(Qt::WA_DeleteOnClose);
    chooser->setWindowModality(Qt::WindowModal);
    QObject::connect(chooser, &ChildChooser::chosen, game, [game](const QString &child) { game->SetChild(child); });
    QObject::connect(chooser, &QDialog::finished, game, [whenChosen](int) {
        if (whenChosen)
            whenChosen();
    });
    // Opened once the game's window is up: shown from inside its first
    // showing, the question would lose the keys to it.
    QTimer::singleShot(0, chooser, [chooser, game] {
        // In the middle of the game's screen, whatever the window's state.
        const QRect area = game->screen() ? game->screen()->availableGeometry() : QRect();
        const QMargins frame = WindowFrameMargins(chooser);
        const QSize outer = chooser->size().grownBy(frame);
        MoveWindowFrameInto(chooser, area.center() - QPoint(outer.width() / 2, outer.height() / 2),
                            area, frame);
        chooser->open();
        chooser->raise();
        chooser->activateWindow();
    });
}

// Who plays, once the game can start: the child named on the command line,
// or the one "Kto gra?" is answered with; nobody when no children are named.
void StartWithChild(TFOperacje *game, TFParametry *settings, const std::function<void()> &start)
{
    const QStringList names = ReadChildrenSetting().names;
    game->ShowChildMenu(!names.isEmpty());
    if (ChildNamed) {
        if (names.isEmpty()) {
            platform().messageBox(QStringLiteral("Podano, kto gra (--dziecko), ale w ustawieniach nie ma listy dzieci, "
                                                 "więc gra niczego nie zapisuje. Dzieci dopisuje się w pracowni "
                                                 "rodzica (przycisk „Dzieci”)."),
                                  QStringLiteral("Wyrazogram"), Platform::MbInformation);
            start();
            return;
        }
        const int at = FindChild(names, NamedChild);
        if (at >= 0) {
            game->SetChild(names.at(at));
            start();
            return;
        }
        platform().messageBox(NamedChild.isEmpty()
                                  ? QStringLiteral("Po --dziecko brakuje imienia. Wybierz, kto gra.")
                                  : QStringLiteral("Na liście dzieci nie ma imienia „%1”. Wybierz, kto gra.").arg(NamedChild),
                              QStringLiteral("Wyrazogram"), Platform::MbWarning);
    }
    if (names.isEmpty()) {
        start();
        return;
    }
    AskWhoPlays(game, settings, names, start);
}

// The two windows hear each other only through the settings and signals.
void ConnectForms(TFOperacje *game, TFParametry *settings)
{
    game->SetCatalogue(settings->Catalogue());
    QObject::connect(settings, &TFParametry::settingsChanged, game, &TFOperacje::SetSettings);
    QObject::connect(settings, &TFParametry::settingChanged, game, &TFOperacje::SettingChanged);
    QObject::connect(settings, &TFParametry::pictureFolderChosen, game, &TFOperacje::PictureFolderChosen);
    QObject::connect(settings, &TFParametry::wordLengthChanged, game, &TFOperacje::WordLengthChanged);
    QObject::connect(settings, &TFParametry::newPuzzleWanted, game, &TFOperacje::NewPuzzle);
    QObject::connect(settings, &TFParametry::hoverColorChanged, game, [game](const QColor &color) { game->HoverColor = color; });
    QObject::connect(settings, &TFParametry::letterSizeChanged, game, &TFOperacje::ChangeLetterSize);
    QObject::connect(settings, &TFParametry::letterFaceChanged, game, &TFOperacje::ChangeLetterFace);
    QObject::connect(settings, &TFParametry::capitalsChanged, game, &TFOperacje::ChangeLetterCase);
    QObject::connect(settings, &TFParametry::fullScreenWanted, game, [game](bool full) {
        if (full && (game->isHidden() || !game->isFullScreen()))
            game->EnterFullScreen();
        else if (!full && (game->isHidden() || game->isFullScreen()))
            game->LeaveFullScreen();
    });
    QObject::connect(game, &TFOperacje::fullScreenToggled, settings, &TFParametry::NoteFullScreen);
    QObject::connect(game, &TFOperacje::closing, settings, &QWidget::hide);
    // The child's record: written on a thread of its own, the file opened at
    // the first puzzle a child ends; the game's window owns the writer, which
    // waits a little for the last puzzle when it goes.
    bool chosen = false;
    const QString records = ProgressFolderSetting(chosen);
    if (!records.isEmpty()) {
        auto *writer = new ProgressWriter(records, chosen, game);
        QObject::connect(game, &TFOperacje::puzzleEnded, writer, &ProgressWriter::record);
        // The words chosen for a child start from the child's past, every
        // machine's of a school's folder.
        game->ReadPast = [records](const QString &child) { return ReadChildPast(records, child); };
    }
    QObject::connect(game, &TFOperacje::settingsWanted, settings, [game, settings](QPoint pos) {
        settings->PlaceOnScreen(pos, game->screen());
        settings->exec();
    });
    QObject::connect(game, &TFOperacje::firstShown, settings, [game, settings] {
        bool namesOk = true;
        QString badName;
        settings->SprawdzPoprawnoscZasobow(namesOk, badName);
        if (!namesOk) {
            platform().messageBox(QStringLiteral("Program kończy pracę."), QStringLiteral("Wyrazogram"),
                                  Platform::MbError);
            platform().endProgram(0);
            return;
        }
        settings->ReportIgnoredSettings();
        game->SetSettings(settings->Settings());
        // The first puzzle is dealt once it is known whose it is.
        StartWithChild(game, settings, [game, settings] {
            game->FormShow();
            settings->ApplyToBoard();
        });
    });
    // Another child: the puzzle on the board ends as left, and a new one is
    // dealt for the child chosen. The list as the workshop has it now.
    QObject::connect(game, &TFOperacje::childChangeWanted, settings, [game, settings] {
        const QStringList names = ReadChildrenSetting().names;
        AskWhoPlays(game, settings, names, {});
    });
}

} // namespace

void ChildFromArguments(const QStringList &arguments)
{
    ChildNamed = false;
    NamedChild.clear();
    for (int i = 1; i < arguments.size(); ++i) {
        const QString &a = arguments.at(i);
        if (a == QLatin1String("--dziecko") || a.startsWith(QLatin1String("--dziecko="))) {
            ChildNamed = true;
            // "--dziecko --pelny-ekran" names no child.
            const QString next = arguments.value(i + 1);
            NamedChild = CleanChildName(a.contains(u'=') ? a.section(u'=', 1)
                                                         : next.startsWith(QLatin1String("--")) ? QString() : next);
        }
    }
}

bool CreateForms()
{
    FOperacje = new TFOperacje;
    if (!FOperacje->created())
        return false;
    FParametry = new TFParametry;
    ConnectForms(FOperacje, FParametry);
    FParametry->FormCreate();
    // The about window is made when first opened; it names the start-up count.
    StartupPictureCount = FParametry->PicturesInPlay().size();
    return true;
}

void DestroyForms()
{
    delete FOprogramie;
    FOprogramie = nullptr;
    // The game deals from the settings window's catalogue: not after it is gone.
    if (FOperacje) {
        // Ended by a signal or the desktop's logout, with no window closed:
        // the puzzle on the board still goes into the record.
        FOperacje->LeavePuzzle();
        FOperacje->SetCatalogue(nullptr);
    }
    delete FParametry;
    FParametry = nullptr;
    delete FOperacje;
    FOperacje = nullptr;
}

void MoveWindowFrame(QWidget *window, const QPoint &pos)
{
    // A window's pos() is its frame's. Moved before it is first shown, the
    // frame goes there once the desktop has framed it; a move made while it
    // is being shown, frame still unknown, would put its inside there and
    // the title bar above it, so a window already in place is left alone.
    if (window->pos() != pos)
        window->move(pos);
}

QMargins WindowFrameMargins(const QWidget *window)
{
    const auto margins = [](const QWidget *w) {
        const QRect f = w->frameGeometry(), g = w->geometry();
        return QMargins(g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom());
    };
    QMargins frame = margins(window);
    if (frame.isNull() && FOperacje && window != FOperacje && !FOperacje->isFullScreen())
        frame = margins(FOperacje);
    if (frame.isNull())
        frame = QMargins(1, window->style()->pixelMetric(QStyle::PM_TitleBarHeight), 1, 1);
    return frame;
}

void MoveWindowFrameInto(QWidget *window, const QPoint &pos, const QRect &area, const QMargins &frame)
{
    const QSize outer = window->size().grownBy(frame);
    QPoint at = pos;
    at.setX(qMax(area.left(), qMin(at.x(), area.right() + 1 - outer.width())));
    at.setY(qMax(area.top(), qMin(at.y(), area.bottom() + 1 - outer.height())));
    MoveWindowFrame(window, at);
}

bool DesktopReachable(int argc, char *argv[], QString &why)
{
    QString platform = qEnvironmentVariable("QT_QPA_PLATFORM");
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
            platform = QString::fromLocal8Bit(argv[i + 1]);
    // Qt tries a list in its order ("wayland;xcb").
    const QStringList wanted = platform.split(u';', Qt::SkipEmptyParts);
    const auto asks = [&](const char *name) {
        return std::any_of(wanted.begin(), wanted.end(), [name](const QString &p) { return p.startsWith(QLatin1String(name)); });
    };
    // Offscreen, VNC and the like need no desktop of ours to check.
    if (std::any_of(wanted.begin(), wanted.end(), [](const QString &p) {
            return !p.startsWith(QLatin1String("xcb")) && !p.startsWith(QLatin1String("wayland"));
        }))
        return true;
    const bool x11 = wanted.isEmpty() || asks("xcb");
    // Wayland asked for by name finds its socket without the variable.
    if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") || asks("wayland"))
        return true;
    if (!x11 || qEnvironmentVariableIsEmpty("DISPLAY")) {
        why = QStringLiteral("nie ma tu ekranu (zmienne DISPLAY i WAYLAND_DISPLAY nie są ustawione)");
        return false;
    }
#ifdef WYRAZOGRAM_XCB
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    const bool connected = connection && !xcb_connection_has_error(connection);
    if (connection)
        xcb_disconnect(connection);
    if (!connected) {
        why = QStringLiteral("nie mogę połączyć się z ekranem %1").arg(qEnvironmentVariable("DISPLAY"));
        return false;
    }
#endif
    return true;
}

QString NoDesktopMessage(const QString &program, const QString &why)
{
    return QStringLiteral("%1 to program z oknami i potrzebuje pulpitu graficznego, a %2.\n"
                          "Uruchom go z menu pulpitu albo w terminalu otwartym na pulpicie.\n")
        .arg(program, why);
}
