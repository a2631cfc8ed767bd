#include "filedroptarget.h"

#include "platform/nativepath.h"

#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

FileDropTarget::FileDropTarget(QWidget &widget)
    : QObject(&widget)
{
    widget.setAcceptDrops(true);
    widget.installEventFilter(this);
}

QStringList FileDropTarget::localFiles(const QMimeData &data)
{
    if (!data.hasUrls())
        return {};
    QStringList paths;
    for (const QUrl &url : data.urls()) {
        if (!url.isLocalFile())
            return {};
        // The name's own bytes, which need not be UTF-8: the decoded text
        // would lose those that are not.
        paths.append(url.host().isEmpty()
                         ? pathFromNative(QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()))
                         : url.toLocalFile());
    }
    return paths;
}

bool FileDropTarget::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
        return QObject::eventFilter(watched, event);
    auto *drop = static_cast<QDropEvent *>(event);
    // The files are read from the dragging program as the drag comes in and
    // when it is dropped, not at every move.
    QStringList paths;
    if (type != QEvent::DragMove) {
        paths = drop->mimeData() ? localFiles(*drop->mimeData()) : QStringList();
        // A move would have the dragging program delete the files it gave.
        m_taking = !paths.isEmpty() && (drop->possibleActions() & Qt::CopyAction);
    }
    if (!m_taking) {
        drop->ignore();
        return true;
    }
    drop->setDropAction(Qt::CopyAction);
    drop->accept();
    if (type == QEvent::Drop)
        QMetaObject::invokeMethod(
            this, [this, paths] { Q_EMIT filesDropped(paths); }, Qt::QueuedConnection);
    return true;
}
