#pragma once

#include <QString>

#include <stdexcept>

/// An error raised by one of our platform operations (a picture that cannot be
/// read, a text that is no number, a file that cannot be written). It escapes
/// the running handler and reaches the error report of the application.
class PlatformError : public std::runtime_error
{
public:
    explicit PlatformError(const QString &message)
        : std::runtime_error(message.toStdString())
    {
    }
};

/// A refusal of the editor's own: what the user asked for is not done, and
/// nothing has gone wrong (a malformed cell-value file, several files dropped
/// on the canvas, a text file chosen as a picture). It escapes the running
/// handler like a PlatformError, but the application shows it as a plain
/// message, since there is nothing to end the program for.
class RequestRefused : public std::runtime_error
{
public:
    explicit RequestRefused(const QString &message)
        : std::runtime_error(message.toStdString())
    {
    }
};
