#pragma once

#include <QString>

// The pack installed with the game (holding "Zasoby", "Sylaby" and
// "Sylabizacja"), found beside the program; empty when the game runs from
// its build tree.
QString InstalledPackFolder();

// Each user's working folder for the installed game; empty when the user
// has no usable home to keep it in.
QString UserWorkingFolder();

// Makes work a working folder for the pack, or refreshes it: every file of
// the pack appears there as a link; what the user put there themselves
// (plain files, or links elsewhere) is never touched, and links to files
// the pack no longer has are removed. Returns an error text, empty on success.
QString PrepareUserFolder(const QString &pack, const QString &work);
