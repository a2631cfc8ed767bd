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
