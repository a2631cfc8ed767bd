#include "runtimefolder.h"

#include <QByteArray>
#include <QDir>

#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Qt's own demand on the runtime folder: a folder of this user's, 0700.
bool isPrivateFolder(const QByteArray &path)
{
    struct stat status = {};
    return !path.isEmpty() && ::stat(path.constData(), &status) == 0 && S_ISDIR(status.st_mode)
        && status.st_uid == ::geteuid() && (status.st_mode & 0777) == 0700;
}

QByteArray userName()
{
    if (const passwd *entry = ::getpwuid(::geteuid()))
        return entry->pw_name;
    return QByteArray::number(::geteuid());
}

QByteArray privateFolder()
{
    QByteArray shared = QDir::tempPath().toLocal8Bit() + "/runtime-" + userName();
    ::mkdir(shared.constData(), 0700);
    if (isPrivateFolder(shared))
        return shared;
    // Someone else's folder under that name, or one open to others: a new one of our own.
    QByteArray pattern = QDir::tempPath().toLocal8Bit() + "/runtime-" + userName() + "-XXXXXX";
    if (::mkdtemp(pattern.data()))
        return pattern;
    return {};
}

} // namespace

void provideRuntimeFolder()
{
    const QByteArray current = qgetenv("XDG_RUNTIME_DIR");
    if (isPrivateFolder(current))
        return;
    const QByteArray folder = privateFolder();
    if (folder.isEmpty())
        return;
    const QByteArray display = qgetenv("WAYLAND_DISPLAY");
    if (!current.isEmpty() && !display.isEmpty() && !display.startsWith('/'))
        qputenv("WAYLAND_DISPLAY", current + '/' + display);
    qputenv("XDG_RUNTIME_DIR", folder);
}
