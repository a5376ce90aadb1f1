/*
 * Lists a game folder's words for the workshop grid, then fills in each word's thumbnail and
 * pack-check findings from two tasks on a shared pool. open() resets the rows at once and starts
 * two tasks: one posts thumbnails in batches, the other posts all findings together. Each post
 * goes through the Inbox, which queues the call onto the model only while the model lives. A
 * cancel flag made for each open stops the previous tasks, and a generation number makes any
 * result they already queued land nowhere. WordFindings turns the pack report into per-picture
 * lines in a parent's words and can be called on its own.
 */
#include "wordmodel.h"

#include "packcheck.h"
#include "packlayout.h"
#include "pictureloader.h"
#include "userfolder.h"
#include "wordchoice.h"
#include "wordname.h"

#include <QColor>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QPointer>
#include <QThreadPool>

namespace {

// How the pack check names a recording, as a parent would.
QString recordingName(const Recording &r)
{
    // Gives the phrase that follows "nagrania" in the messages below; a syllable recording is
    // named by its own text in quotes.
    switch (r.kind) {
    case Recording::Kind::Word:
        return QStringLiteral("wyrazu");
    case Recording::Kind::Syllabified:
        return QStringLiteral("wyrazu czytanego sylabami");
    case Recording::Kind::Syllable:
        break;
    }
    return QStringLiteral("sylaby „%1”").arg(r.text);
}

bool names(const QString &finding, const PackReport::Recording &r)
{
    return finding.startsWith(r.path + u':') || (!r.standIn.isEmpty() && finding.startsWith(r.standIn + u':'));
}

// Thumbnails and the check side by side, the window thread left alone. The
// pool is the application's: no model waits for its workers, and at the
// program's end the application lets a cancelled one finish its file.
QThreadPool *loadingPool()
{
    // The QPointer goes null if the application deletes the pool, and the next call makes a new
    // one.
    static QPointer<QThreadPool> pool;
    if (!pool) {
        pool = new QThreadPool(QCoreApplication::instance());
        // Each open starts two tasks, thumbnails and the check, so two threads let both run at
        // once.
        pool->setMaxThreadCount(2);
    }
    return pool;
}

} // namespace

// Where workers hand in what they made: the model while it lives, nowhere
// after. The lock is held only while a result is posted.
struct WordModel::Inbox
{
    // Guards model. The destructor clears it under this lock, so a post either finishes queuing
    // while the model is alive or finds null and drops the result.
    QMutex mutex;
    WordModel *model = nullptr;
    template <typename F>
    void post(F f)
    {
        QMutexLocker lock(&mutex);
        // The call is queued to m, so f runs later on the model's own thread, not on the worker's.
        if (WordModel *m = model)
            QMetaObject::invokeMethod(m, [m, f = std::move(f)] { f(m); }, Qt::QueuedConnection);
    }
};

// Everything comes from one CheckPack run. Picture findings are filed under the picture's name,
// and recording findings under the word the recording belongs to.
QHash<QString, QStringList> WordFindings(const QString &work, const QList<WorkshopWord> &words,
                                         const std::atomic<bool> *cancel, QStringList *unused)
{
    const QString resources = PackLayout::resourcesOf(work);
    const PackReport report = CheckPack(work, resources, true, cancel);
    if (unused) {
        // Only what "Usuń je…" may take: not the pack's links or listed files.
        const QSet<QString> listed = BundledPackFiles(work);
        // Cleared first, so a list the caller reuses holds only this check's files.
        unused->clear();
        for (const QString &path : report.unused) {
            const QFileInfo file(path);
            // Links are skipped. A file counts as listed when "<its folder's name>/<Composed file
            // name>" is in the bundled set.
            if (!file.isSymLink() && !listed.contains(file.dir().dirName() + u'/' + Composed(file.fileName())))
                *unused << path;
        }
    }
    QHash<QString, QStringList> out;
    // section splits at the first ": ". For example, "kot.jpg: za duży" files "za duży" under
    // "kot.jpg", and any later ": " stays in the reason.
    for (const QString &refused : report.refused) {
        const QString picture = refused.section(QStringLiteral(": "), 0, 0);
        out[picture] << QStringLiteral("Gra nie pokaże tego obrazka: ") + refused.section(QStringLiteral(": "), 1);
    }
    for (const QString &picture : report.undecodable)
        out[picture] << QStringLiteral("Obrazka nie da się otworzyć: plik jest uszkodzony albo nie jest zdjęciem.");
    for (const QString &picture : report.cutPictures)
        out[picture] << QStringLiteral("Obrazek jest ucięty (plik kończy się przed końcem obrazka, np. po przerwanym "
                                       "kopiowaniu): dziecko zobaczy tylko jego część. Dodaj zdjęcie jeszcze raz.");
    for (const QString &picture : report.unreadable)
        out[picture] << QStringLiteral("Nazwa pliku nie jest zapisana w UTF-8 (tak zapisują ją niektóre stare programy), "
                                       "więc gra pominie ten obrazek. Zmień nazwę pliku w menedżerze plików na wyraz "
                                       "z łącznikami między sylabami, np. ża-ba.jpg.");
    for (const QString &picture : report.strange)
        out[picture] << QStringLiteral("Nazwa nie wygląda na polski wyraz (ma znaki inne niż litery albo nie ma samogłoski).");
    // A copy, since the report is const and hidden words are added to it.
    QList<PackReport::Word> checked = report.words;
    // Hidden words are not in the folder; their recordings are looked at all the same.
    for (const WorkshopWord &w : words)
        if (w.hidden)
            checked.append({w.picture, RecordingsOf(w.picture, work, resources)});
    for (const PackReport::Word &w : checked) {
        QStringList &problems = out[w.picture];
        QStringList files;
        for (const PackReport::Recording &r : w.recordings) {
            // A one-syllable word's recordings are one file: said once.
            const QString file = QFileInfo::exists(r.path) || r.standIn.isEmpty() ? r.path : r.standIn;
            if (files.contains(file))
                continue;
            files << file;
            // A recording that is not present gets only the missing-recording line; the damage
            // lists are not searched for it.
            if (!r.present) {
                problems << QStringLiteral("Brak nagrania %1.").arg(recordingName(r));
                continue;
            }
            // One recording may be named in several lists, and it gets a line from each one that
            // names it.
            for (const QString &b : report.broken)
                if (names(b, r))
                    problems << QStringLiteral("Nagranie %1 jest uszkodzone, gra go nie odtworzy.").arg(recordingName(r));
            for (const QString &c : report.cut)
                if (names(c, r))
                    problems << QStringLiteral("Nagranie %1 jest ucięte (zapis został przerwany).").arg(recordingName(r));
            for (const QString &o : report.offLevel)
                if (names(o, r))
                    problems << QStringLiteral("Nagranie %1 jest głośniejsze albo cichsze od innych.").arg(recordingName(r));
        }
        // Lines that read the same are kept once. This happens, for example, when a syllable
        // occurs twice in a word, since a syllable's message depends only on its text.
        problems.removeDuplicates();
    }
    return out;
}

WordModel::WordModel(QObject *parent) : QAbstractListModel(parent), m_inbox(std::make_shared<Inbox>())
{
    // The inbox exists from the initializer on; from here on, worker posts reach this model.
    m_inbox->model = this;
}

WordModel::~WordModel()
{
    // Cancels first, then clears the inbox under its lock. A post that already holds the lock
    // finishes queuing before the model goes, and any later post finds null.
    stopLoading();
    QMutexLocker lock(&m_inbox->mutex);
    m_inbox->model = nullptr;
}

// Never waits: a worker still busy stops at its next file, unheard.
void WordModel::stopLoading()
{
    // m_cancel stays null until the first open(), so there is nothing to stop before that.
    if (m_cancel)
        m_cancel->store(true);
}

void WordModel::open(const QString &work)
{
    stopLoading();
    // The bump makes anything the old tasks already queued fail the generation test in
    // thumbnailsReady and findingsReady.
    ++m_generation;
    beginResetModel();
    m_work = work;
    m_items.clear();
    const QList<WorkshopWord> words = ListWorkshopWords(work);
    for (const WorkshopWord &w : words)
        m_items.append({w, w.unreadable ? 0 : WordDifficulty(SplitSyllables(w.picture)).level, QImage(), {}});
    // Counts down as batches arrive; thumbnailsDone() becomes true again only when it reaches 0.
    m_thumbnailsLeft = int(m_items.size());
    m_checkDone = false;
    m_unused.clear();
    endResetModel();

    // A new flag for each open. The old tasks keep their own flag, which stopLoading has already
    // set.
    auto cancel = std::make_shared<std::atomic<bool>>(false);
    m_cancel = cancel;
    const int generation = m_generation;
    QStringList paths;
    for (const WorkshopWord &w : words)
        paths << w.path;
    QThreadPool *pool = loadingPool();
    const std::shared_ptr<Inbox> inbox = m_inbox;
    // The task gets its own copies of the paths, the inbox and the flag, and never touches the
    // model directly.
    pool->start([inbox, cancel, generation, paths] {
        // In small batches: the grid fills in order without a signal per picture.
        constexpr int Batch = 16;
        // For example, 40 pictures give batches at 0, 16 and 32 holding 16, 16 and 8 images. The
        // flag is looked at before each picture.
        for (int first = 0; first < paths.size() && !cancel->load(); first += Batch) {
            QList<QImage> images;
            for (int i = first; i < std::min<int>(first + Batch, int(paths.size())) && !cancel->load(); ++i)
                images << LoadPictureForBox(paths[i], {ThumbnailSize, ThumbnailSize});
            // A batch cut short by cancelling is not posted.
            if (!cancel->load())
                inbox->post([=](WordModel *m) { m->thumbnailsReady(generation, first, images); });
        }
    });
    // The check works on the work path and word list as they were at this open, copied in.
    pool->start([inbox, cancel, generation, work, words] {
        if (cancel->load())
            return;
        QStringList unused;
        const QHash<QString, QStringList> problems = WordFindings(work, words, cancel.get(), &unused);
        if (!cancel->load())
            inbox->post([=](WordModel *m) { m->findingsReady(generation, problems, unused); });
    });
    // With no rows, no batch ever arrives, so the signal that all thumbnails are in is sent here.
    if (m_items.isEmpty()) {
        emit thumbnailsFilled();
    }
}

void WordModel::thumbnailsReady(int generation, int first, const QList<QImage> &images)
{
    // A result from an earlier open, whose rows are gone.
    if (generation != m_generation)
        return;
    // Stops at the last row, in case the rows have changed since the batch was taken.
    for (int i = 0; i < images.size() && first + i < m_items.size(); ++i)
        m_items[first + i].thumbnail = images[i];
    // Clamped at 0, so thumbnailsDone() cannot be skipped by a negative count.
    m_thumbnailsLeft = std::max(0, m_thumbnailsLeft - int(images.size()));
    // Covers rows first to first + n − 1, for the picture role only.
    emit dataChanged(index(first), index(first + int(images.size()) - 1), {Qt::DecorationRole});
    if (m_thumbnailsLeft == 0)
        emit thumbnailsFilled();
}

void WordModel::findingsReady(int generation, const QHash<QString, QStringList> &problems, const QStringList &unused)
{
    if (generation != m_generation)
        return;
    m_unused = unused;
    // value() gives an empty list for pictures with no findings, so such rows show as ready.
    for (Item &item : m_items)
        item.problems = problems.value(item.word.picture);
    m_checkDone = true;
    // Skipped when there are no rows, since index(-1) would be invalid; checked() is still sent.
    if (!m_items.isEmpty())
        emit dataChanged(index(0), index(int(m_items.size()) - 1), {ProblemsRole, Qt::ToolTipRole});
    emit checked();
}

int WordModel::rowOf(const QString &picture) const
{
    // Linear search. Gives the first row with that picture name, or -1 when there is none.
    for (int i = 0; i < m_items.size(); ++i)
        if (m_items[i].word.picture == picture)
            return i;
    return -1;
}

// A flat list: only the invisible root has children.
int WordModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_items.size()); }

QVariant WordModel::data(const QModelIndex &index, int role) const
{
    // Out-of-range rows give an empty QVariant.
    if (!index.isValid() || index.row() >= m_items.size())
        return {};
    const Item &item = m_items.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        // The name without its extension, as Composed gives it.
        return Composed(StripExtension(item.word.picture));
    case Qt::DecorationRole:
        return item.thumbnail;
    case Qt::ToolTipRole:
        // The findings one per line, or an empty string before the check or when there are none.
        return item.problems.join(u'\n');
    case BundledRole:
        return item.word.bundled;
    case HiddenRole:
        return item.word.hidden;
    case ProblemsRole:
        return item.problems;
    case CheckedRole:
        // The same for every row; it turns true only when findingsReady has run for the current
        // open.
        return m_checkDone;
    case PictureRole:
        return item.word.picture;
    case LevelRole:
        return item.level;
    default:
        return {};
    }
}
