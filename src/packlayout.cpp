/*
 * Turns the working and picture folders into the paths the game reads. Words and one-syllable
 * standIn files sit in the picture folder, syllables in Sylaby and syllabified words in
 * Sylabizacja under the working folder, and shared sounds in Zasoby. Only names are built; nothing
 * here looks at the disk.
 */
#include "packlayout.h"

#include <QDir>

namespace {

QString join(const QString &folder, const QString &name)
{
    // The game's picture folder carries its separator, a typed one may.
    if (folder.isEmpty() || folder.endsWith(u'/') || folder.endsWith(QDir::separator()))
        return folder + name;
    return folder + QDir::separator() + name;
}

QString wav(const QString &name) { return name + QStringLiteral(".wav"); }

} // namespace

PackLayout::PackLayout(const QString &workFolder, const QString &pictureFolder)
    : m_work(workFolder), m_pictures(pictureFolder)
{
}

QString PackLayout::resourcesOf(const QString &workFolder) { return join(workFolder, QStringLiteral("Zasoby")); }

QString PackLayout::syllableFolder() const { return join(m_work, QStringLiteral("Sylaby")); }

QString PackLayout::syllabifiedFolder() const { return join(m_work, QStringLiteral("Sylabizacja")); }

QString PackLayout::word(const QString &word) const { return join(m_pictures, wav(word)); }

QString PackLayout::syllable(const QString &syllable) const { return join(syllableFolder(), wav(syllable)); }

QString PackLayout::syllabified(const QString &baseName) const { return join(syllabifiedFolder(), wav(baseName)); }

QString PackLayout::syllableStandIn(const QString &syllable) const { return join(m_pictures, wav(syllable)); }

QString PackLayout::syllabifiedStandIn(const QString &baseName) const { return join(m_pictures, wav(baseName)); }

QString PackLayout::wrong() const { return join(resources(), QStringLiteral("zle.wav")); }

QString PackLayout::applause() const { return join(resources(), QStringLiteral("oklaski.wav")); }
