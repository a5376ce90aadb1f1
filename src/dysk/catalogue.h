#pragma once

#include <QString>
#include <QStringList>

// The picture catalogue of a folder: bare names of its plain "*.jpg" files
// (letter case ignored, hidden files left out), in Polish alphabetical
// order with letter case ignored. A file named just ".jpg" has no word and is left out.
QStringList ListPictures(const QString &folder);

// Whether a comes before b in the catalogue's order.
bool PolishLess(const QString &a, const QString &b);
// A picture's file name: "*.jpg", letter case ignored.
bool IsPictureName(const QString &name);

// What the game says of a folder without pictures.
QString NoPicturesMessage();

// Names in folder that would be pictures but are not valid UTF-8, so that
// the game cannot name them and leaves them out: each as PrintableName.
QStringList UnreadablePictureNames(const QString &folder);

// A file name safe to print: valid UTF-8 as text, any other byte and any
// control character (a newline in a name) as \xNN.
QString PrintableName(const QByteArray &bytes);
QString PrintableName(const QString &name);
