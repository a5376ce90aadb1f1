#include "pictureloader.h"

#include <QImageReader>
#include <QStringList>

#include <atomic>
#include <mutex>

namespace {

// The decoders speak through Qt's messages (libjpeg's "Premature end of
// JPEG file"); while a check reads a picture, its thread's messages are
// caught here and the others go on as before.
thread_local QStringList *t_caught = nullptr;
std::atomic<QtMessageHandler> g_previous{nullptr};

void CatchingHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (t_caught && type == QtWarningMsg) {
        t_caught->append(message);
        return;
    }
    if (const QtMessageHandler previous = g_previous.load())
        previous(type, context, message);
}

} // namespace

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

PictureState CheckPictureDecodes(const QString &path)
{
    static std::once_flag installed;
    std::call_once(installed, [] { g_previous = qInstallMessageHandler(CatchingHandler); });
    QStringList caught;
    t_caught = &caught;
    QImageReader reader(path);
    const QSize size = reader.size();
    if (size.isValid())
        reader.setScaledSize(size.scaled(64, 64, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    const QImage image = reader.read();
    t_caught = nullptr;
    if (image.isNull())
        return PictureState::Unreadable;
    for (const QString &message : caught)
        if (message.contains(QLatin1String("Premature end"), Qt::CaseInsensitive))
            return PictureState::Cut;
    return PictureState::Whole;
}
