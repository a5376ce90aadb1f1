#pragma once

#include <QStringList>

// A suggested split of a Polish word into syllables, the spoken one a
// first-grade teacher writes ("truskawka" -> tru, skaw, ka): the consonants
// between two vowels go to the second as far as they can begin a syllable
// (sta-cja, brzo-skwi-nia), except clusters a speaker splits (dziew-czyn-ka,
// grusz-ka, gwiaz-da) and after a prefix that keeps its consonant
// (przed-szko-le, roz-ryw-ka); the tables are in syllables.cpp. ch, cz, dz,
// dź, dż, rz and sz count as one consonant; i before a vowel only softens
// (it is no vowel of its own); "au" and "eu" are one vowel. A word with no
// vowel is one syllable.
// Hyphens typed in are ignored: "ma-ma" is split as "mama".
QStringList SuggestSyllables(const QString &word);
