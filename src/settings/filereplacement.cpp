#include "filereplacement.h"

#include "platform/platformerror.h"

#include <QDir>

FileReplacement::FileReplacement(const QString &path)
    : m_file(path)
{
    if (!m_file.open(QIODevice::WriteOnly))
        throw PlatformError(
            QStringLiteral("Cannot create \"%1\": %2").arg(QDir::toNativeSeparators(path), m_file.errorString()));
}

void FileReplacement::commit()
{
    // Data still in Qt's buffer is written by the flush; commit() alone would not
    // notice that this write fails and could put an empty file in place.
    if (!m_file.flush() || !m_file.commit())
        throw PlatformError(QStringLiteral("Cannot write \"%1\": %2")
                                .arg(QDir::toNativeSeparators(m_file.fileName()), m_file.errorString()));
}
