/*
 * Turns the argument list into a CommandLine in one pass from left to right, leaving the printing
 * and exiting to the caller. The first help, version or wrong argument decides the result and ends
 * the pass: after the program's name, "a --help b" prints the usage, while "a b --help" is refused
 * for its second file.
 */
#include "commandline.h"

#include "core/texts.h"

#include <QFileInfo>

CommandLine CommandLine::parse(const QStringList &arguments, const QString &version, std::uint8_t languageIndex)
{
    // The fallback covers an empty list, on which first() must not be called.
    const QString program = arguments.isEmpty() ? QStringLiteral("platko") : QFileInfo(arguments.first()).fileName();
    const auto refused = [&](TextId id, const QString &argument) {
        CommandLine wrong;
        wrong.action = Action::Print;
        // Both values go in with one arg call, so a %1 inside the argument is not replaced in
        // turn.
        wrong.output = text(id, languageIndex).arg(program, argument)
            + text(TextId::CommandLineTryHelp, languageIndex).arg(program);
        wrong.toStandardError = true;
        wrong.exitStatus = 2;
        return wrong;
    };

    CommandLine line;
    bool optionsEnded = false;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        // A lone - counts as a file, and so does whatever follows --, even -v or another --.
        const bool option = !optionsEnded && argument.startsWith(u'-') && argument != QLatin1StringView("-");
        if (option && argument == QLatin1StringView("--")) {
            optionsEnded = true;
            continue;
        }
        if (option && (argument == QLatin1StringView("--help") || argument == QLatin1StringView("-h"))) {
            line.action = Action::Print;
            line.output = text(TextId::CommandLineUsage, languageIndex).arg(program);
            return line;
        }
        if (option && (argument == QLatin1StringView("--version") || argument == QLatin1StringView("-v"))) {
            line.action = Action::Print;
            line.output = text(TextId::CommandLineVersion, languageIndex).arg(version);
            return line;
        }
        if (option)
            return refused(TextId::CommandLineUnknownOption, argument);
        if (!line.file.isEmpty())
            return refused(TextId::CommandLineSecondFile, argument);
        line.file = argument;
    }
    return line;
}
