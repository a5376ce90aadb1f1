/*
 * Turns a record's outcome and input flags into the Polish names the record stores, and turns an
 * outcome name back into an outcome.
 */
#include "puzzlerecord.h"

#include <QStringList>

QString OutcomeName(PuzzleRecord::Outcome outcome)
{
    switch (outcome) {
    case PuzzleRecord::Outcome::Solved:
        return QStringLiteral("rozwiazany");
    case PuzzleRecord::Outcome::Skipped:
        return QStringLiteral("pominiety");
    case PuzzleRecord::Outcome::Left:
        break;
    }
    return QStringLiteral("przerwany");
}

bool OutcomeFromName(const QString &name, PuzzleRecord::Outcome &outcome)
{
    // Compares against OutcomeName of each outcome, so the names are written in one place only.
    for (const auto o : {PuzzleRecord::Outcome::Solved, PuzzleRecord::Outcome::Skipped, PuzzleRecord::Outcome::Left})
        if (name == OutcomeName(o)) {
            outcome = o;
            return true;
        }
    return false;
}

QString InputName(const PuzzleRecord &record)
{
    QStringList used;
    if (record.mouse)
        used << QStringLiteral("mysz");
    if (record.keyboard)
        used << QStringLiteral("klawiatura");
    if (record.touch)
        used << QStringLiteral("dotyk");
    // Empty when no flag is set; mouse and touch give "mysz+dotyk".
    return used.join(u'+');
}
