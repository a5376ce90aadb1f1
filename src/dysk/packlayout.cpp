#include "packlayout.h"

#include "wordname.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {

QString join(const QString &folder, const QString &name)
{
    // The game's picture folder carries its separator, a typed one may.
    if (folder.isEmpty() || folder.endsWith(u'/') || folder.endsWith(QDir::separator()))
        return folder + name;
    return folder + QDir::separator() + name;
}

QString wav(const QString &name) { return name + QStringLiteral(".wav"); }

// A recording is found whichever Unicode form its name is in: as the word
// spells it (composed), or as a Mac wrote it (decomposed). Where neither is
// there, the composed name is where it belongs.
QString find(const QString &folder, const QString &name)
{
    // A name in plain ASCII is the same in both forms, so no file is checked for it.
    const bool plain = std::all_of(name.begin(), name.end(), [](QChar ch) { return ch.unicode() < 0x80; });
    if (plain)
        return join(folder, name);
    const QString composed = join(folder, Composed(name));
    const QString decomposed = join(folder, name.normalized(QString::NormalizationForm_D));
    if (QFileInfo::exists(composed))
        return composed;
    // The decomposed path is taken when that file exists or is a link. exists() follows links and
    // is false for a broken one, so a dangling decomposed link still counts as the file.
    return QFileInfo::exists(decomposed) || QFileInfo(decomposed).isSymLink() ? decomposed : composed;
}

} // namespace

PackLayout::PackLayout(const QString &workFolder, const QString &pictureFolder)
    : m_work(workFolder), m_pictures(pictureFolder)
{
}

// Static, so the resources folder can be found from a work folder alone, without a layout.
QString PackLayout::resourcesOf(const QString &workFolder) { return join(workFolder, QStringLiteral("Zasoby")); }

QString PackLayout::syllableFolder() const { return join(m_work, QStringLiteral("Sylaby")); }

QString PackLayout::syllabifiedFolder() const { return join(m_work, QStringLiteral("Sylabizacja")); }

QString PackLayout::word(const QString &word) const { return find(m_pictures, wav(word)); }

QString PackLayout::syllable(const QString &syllable) const { return find(syllableFolder(), wav(syllable)); }

QString PackLayout::syllabified(const QString &baseName) const { return find(syllabifiedFolder(), wav(baseName)); }

QString PackLayout::syllableStandIn(const QString &syllable) const { return find(m_pictures, wav(syllable)); }

QString PackLayout::syllabifiedStandIn(const QString &baseName) const { return find(m_pictures, wav(baseName)); }

QString PackLayout::wrong() const { return join(resources(), QStringLiteral("zle.wav")); }

QString PackLayout::applause() const { return join(resources(), QStringLiteral("oklaski.wav")); }

QString RecordingLabel(const Recording &recording)
{
    // Labels name a recording's kind in Polish. Only a syllable's label carries its text.
    switch (recording.kind) {
    case Recording::Kind::Word:
        return QStringLiteral("wyraz");
    case Recording::Kind::Syllable:
        return QStringLiteral("sylaba ") + recording.text;
    case Recording::Kind::Syllabified:
        return QStringLiteral("sylabizacja");
    }
    // Reached only for a kind outside the three cases, and gives an empty label.
    return QString();
}
