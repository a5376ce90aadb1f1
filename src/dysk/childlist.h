#pragma once

#include <QString>
#include <QStringList>

// The children who play on this computer, as the settings name them: the
// key "dzieci", names separated by commas, in the user's file over the
// school's (a class list). The names are what each child's record is kept
// under.

constexpr int LongestChildName = 24;
// The choice of a child from elsewhere, whose puzzles are not recorded.
inline const QString GuestName = QStringLiteral("Gość");

// A name as the list keeps it: no spaces at the ends, one space between words.
QString CleanChildName(const QString &name);
// Why a cleaned name cannot stand on the list beside others (in Polish, a
// phrase to put after a colon); empty when it can.
QString ChildNameProblem(const QString &name, const QStringList &others);
// The names a value of the key holds; problem says why it cannot be taken
// (then nothing is), empty when it can.
QStringList ChildrenFromText(const QString &text, QString *problem = nullptr);
// The value of the key for names.
QString ChildrenText(const QStringList &names);
// Where name stands on the list, letter case aside; -1 when it does not.
int FindChild(const QStringList &names, const QString &name);

struct ChildrenSetting
{
    QStringList names;        // the children in force
    bool own = false;         // the user's file names them
    bool bySchool = false;    // a school's file names children
    QStringList schoolNames;  // and these
};

// The first value of the key each layer can take, the user's file first.
ChildrenSetting ReadChildrenSetting();
// Makes names the user's children: the user's file keeps the key only when
// the list differs from the school's, every other key as it was. False with
// the reason, in Polish, when nothing was written.
bool WriteChildrenSetting(const QStringList &names, QString &error);
