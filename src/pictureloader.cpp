#include "pictureloader.h"

#include <QImageReader>

QImage LoadPictureForBox(const QString &path, QSize box)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    QSize stored = reader.size();
    if (!stored.isValid() || box.isEmpty())
        return QImage();
    // The scaled size applies before the orientation is, so fit the box as
    // the picture will stand and hand the reader the stored orientation.
    const bool turned = reader.transformation() & QImageIOHandler::TransformationRotate90;
    if (turned)
        stored.transpose();
    QSize target = stored.scaled(box, Qt::KeepAspectRatio);
    if (target.isEmpty())
        target = QSize(1, 1);
    if (turned)
        target.transpose();
    reader.setScaledSize(target);
    return reader.read();
}
