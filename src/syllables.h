#pragma once

#include <QStringList>

// A suggested split of a Polish word into syllables ("truskawka" -> trus,
// kaw, ka), by the rule the bundled pack follows: the consonants between
// two vowels are split before the last of them, except that a consonant
// before r, l or ł goes with it ("bie-dron-ka"); ch, cz, dz, dź, dż, rz and
// sz count as one consonant; i before a vowel only softens (it is no vowel
// of its own); "au" and "eu" are one vowel. A word with no vowel is one
// syllable.
// Hyphens typed in are ignored: "ma-ma" is split as "mama".
QStringList SuggestSyllables(const QString &word);
