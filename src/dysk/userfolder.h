#pragma once

#include <QFileInfo>
#include <QSet>
#include <QString>

// The pack installed with the game (holding "Zasoby", "Sylaby" and
// "Sylabizacja"), found beside the program; empty when the game runs from
// its build tree.
QString InstalledPackFolder();

// Each user's working folder for the installed game; empty when the user
// has no usable home to keep it in.
QString UserWorkingFolder();

// The bundled words a parent took out of the child's set: a plain UTF-8
// file "ukryte.txt" in the working folder, a word a line (the picture's
// name, with or without its hyphens and ".jpg"; "#" starts a comment).
QString HiddenListPath(const QString &work);
// Whether picture (a file name) is one of them.
bool IsHidden(const QStringList &hiddenList, const QString &picture);
// The first of pictures that entry names (as IsHidden matches it); empty for none.
QString PictureNamed(const QStringList &pictures, const QString &entry);
// The list's entries, as written.
QStringList ReadHiddenList(const QString &work);
// Adds picture's word to the list, or takes it out: the file is replaced
// whole or not at all. False, with a reason in Polish, when it cannot be.
bool SetHidden(const QString &work, const QString &picture, bool hidden, QString &error);

// names (pictures of pictureFolder) less the bundled words on the hidden
// list of the game folder that holds pictureFolder as its Zasoby (the
// working folder, or a copied pack chosen in the settings): there a copied
// pack's picture stays on disk when hidden.
QStringList WithoutHiddenWords(const QString &pictureFolder, const QStringList &names);

// Takes picture's word out of the child's set, or gives it back, for good:
// the hidden list changes and the folder follows it (in the installed
// game's folder at once; elsewhere a bundled picture's link is removed,
// and comes back with the game's next refresh). False, with a reason in
// Polish, when the list cannot be written.
bool HideWord(const QString &work, const QString &picture, bool hidden, QString &error);
// A picture of the bundled pack: a link into it (or, with no pack to ask,
// any link the parent did not point elsewhere in their own folders).
bool IsBundledPicture(const QFileInfo &picture);
// The bundled pack's own files as its folder lists them ("pakiet-gry.txt",
// written with the pack: "Zasoby/au-to.jpg", a file a line), so that the
// pack is known wherever it was copied. Empty when folder has no list.
QSet<QString> BundledPackFiles(const QString &folder);
// Whether path (a file in a pack's Zasoby, Sylaby or Sylabizacja) is on
// its folder's list: a file of the bundled pack, never a parent's to remove.
bool IsListedPackFile(const QString &path);
// Whether work is the installed game's own working folder, which its pack
// keeps in links.
bool IsInstalledWorkingFolder(const QString &work);
// Makes work a working folder for the pack, or refreshes it: every file of
// the pack appears there as a link; what the user put there themselves
// (plain files, or links elsewhere) is never touched, and links to files
// the pack no longer has are removed; so are the links of pictures on the
// hidden list, which is never undone by a refresh. Returns an error text,
// empty on success.
QString PrepareUserFolder(const QString &pack, const QString &work);
