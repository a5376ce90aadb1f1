#pragma once
#include "wordfiles.h"

#include <QAbstractListModel>
#include <QImage>

#include <atomic>
#include <memory>

// The words of a game's folder for the workshop's grid. The names show at
// once; the thumbnails and the pack check's findings are made away from the
// window thread and fill in as they come.
class WordModel : public QAbstractListModel
{
    Q_OBJECT
public:
    // LevelRole: how hard the word is to read, 1 (ma-ma) to 5; 0 for a
    // name the game cannot read.
    enum Role { BundledRole = Qt::UserRole + 1, HiddenRole, ProblemsRole, CheckedRole, PictureRole, LevelRole };
    static constexpr int ThumbnailSize = 128;

    explicit WordModel(QObject *parent = nullptr);
    ~WordModel() override;

    // Shows the words of work; whatever the last folder was still loading is
    // cancelled, and the new one does not wait for it.
    void open(const QString &work);
    // The same folder again, after a change.
    void reload() { open(m_work); }
    QString work() const { return m_work; }
    const WorkshopWord &word(int row) const { return m_items.at(row).word; }
    QStringList problems(int row) const { return m_items.at(row).problems; }
    int rowOf(const QString &picture) const;
    bool thumbnailsDone() const { return m_thumbnailsLeft == 0; }
    bool checkDone() const { return m_checkDone; }
    // Recordings of the folder that no word uses, once checked.
    QStringList unusedRecordings() const { return m_unused; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;

signals:
    void thumbnailsFilled();
    void checked();

private:
    struct Item
    {
        WorkshopWord word;
        int level = 0;
        QImage thumbnail;
        QStringList problems;
    };
    struct Inbox;
    void stopLoading();
    void thumbnailsReady(int generation, int first, const QList<QImage> &images);
    void findingsReady(int generation, const QHash<QString, QStringList> &problems, const QStringList &unused);

    QList<Item> m_items;
    QString m_work;
    int m_generation = 0;
    int m_thumbnailsLeft = 0;
    bool m_checkDone = false;
    QStringList m_unused;
    std::shared_ptr<std::atomic<bool>> m_cancel;
    std::shared_ptr<Inbox> m_inbox;
};

// The pack check's findings for each picture of work, in a parent's words;
// incomplete once cancel is set (looked at before each file); unused, when
// given, gets the recordings no word uses that are the parent's own.
QHash<QString, QStringList> WordFindings(const QString &work, const QList<WorkshopWord> &words,
                                         const std::atomic<bool> *cancel = nullptr, QStringList *unused = nullptr);
