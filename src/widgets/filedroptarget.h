#pragma once

#include <QObject>
#include <QStringList>

class QMimeData;
class QWidget;

/// Takes drops of local files onto a widget: a drag is accepted only when it
/// carries a list of local files (text/uri-list) and may copy them; anything
/// else, such as remote addresses or text, is left alone. The files dropped
/// are reported once the drop event has returned, since what they start may
/// open modal dialogs, and the program that dragged them is told at once that
/// they were taken.
class FileDropTarget : public QObject
{
    Q_OBJECT

public:
    /// Takes the drops onto widget, which owns the target.
    explicit FileDropTarget(QWidget &widget);

    /// The paths of the local files data names, in their order; none when it
    /// names no file or anything that is not a local file. A name's bytes
    /// that are not UTF-8 are kept as pathFromNative keeps them.
    static QStringList localFiles(const QMimeData &data);

Q_SIGNALS:
    void filesDropped(const QStringList &paths);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool m_taking = false; // the drag over the widget is one to take
};
