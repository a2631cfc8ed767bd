/*
 * Words a failed opening of a file for the user in the chosen language. An error that carries a
 * file kind names that kind; one without gives the system's reason.
 */
#include "fileopening.h"

#include "texts.h"

#include "platform/inputfile.h"

#include <QDir>

namespace {

TextId kindText(FileKind kind)
{
    switch (kind) {
    case FileKind::Directory:
        return TextId::FileKindDirectory;
    case FileKind::Fifo:
        return TextId::FileKindFifo;
    case FileKind::CharacterDevice:
        return TextId::FileKindCharacterDevice;
    case FileKind::BlockDevice:
        return TextId::FileKindBlockDevice;
    case FileKind::Socket:
        return TextId::FileKindSocket;
    case FileKind::Other:
        break;
    }
    return TextId::FileKindOther;
}

} // namespace

QString fileOpeningMessage(const FileOpeningError &error, std::uint8_t languageIndex)
{
    const QString name = QDir::toNativeSeparators(error.path());
    if (const std::optional<FileKind> kind = error.notRegularKind())
        return notRegularFileMessage(name, *kind, languageIndex);
    // One call fills both places, so a %1 inside a file name stays as it is, where a second
    // chained arg would replace it.
    return text(TextId::PictureCannotOpen, languageIndex).arg(name, error.reason());
}

QString notRegularFileMessage(const QString &name, FileKind kind, std::uint8_t languageIndex)
{
    return text(TextId::NotRegularFile, languageIndex).arg(name, text(kindText(kind), languageIndex));
}
