#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

/// What the editor's arguments ask for: to start, with a file to open or
/// none, or to print a text and end at once with an exit status. The
/// arguments are read before any window exists, so that --help and --version
/// work without a display.
struct CommandLine
{
    enum class Action { Start, Print };

    Action action = Action::Start;
    QString file; // Start: the file to open, or empty
    QString output; // Print: the text
    bool toStandardError = false; // Print: stderr rather than stdout
    int exitStatus = 0; // Print: 0 for --help and --version, 2 for wrong arguments

    /// Reads arguments (the program's name first, as main gets them): at most
    /// one file, "--help" or "-h", "--version" or "-v"; after "--" every
    /// argument is a file. Texts are in the given language, 0 Hungarian, 1
    /// English.
    static CommandLine parse(const QStringList &arguments, const QString &version, std::uint8_t languageIndex);
};
