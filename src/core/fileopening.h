#pragma once

#include <QString>

#include <cstdint>

class FileOpeningError;
enum class FileKind;

/// Why a file to read was not opened, as the editor says it in Hungarian
/// (language 0) or English (1); the system's own reason is given in its words.
QString fileOpeningMessage(const FileOpeningError &error, std::uint8_t languageIndex);

/// That name stands for kind rather than a regular file, in the language.
QString notRegularFileMessage(const QString &name, FileKind kind, std::uint8_t languageIndex);
