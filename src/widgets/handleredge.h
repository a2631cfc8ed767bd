#pragma once

#include <QObject>

#include <functional>

/// Runs work, the whole of a handler or one piece of it that the rest goes on
/// after, and reports an error that ends it as the application reports
/// errors: a refusal as a plain message, any other error in the error report.
/// So no error goes on into Qt's dispatch of the signal or event that called
/// the handler. True when work ran to its end.
bool reportErrorsOf(const std::function<void()> &work);

/// Connects signal of sender to handler of receiver, with an error that ends
/// the handler reported at its edge (reportErrorsOf). The handler may take
/// fewer of the signal's arguments, as with connect().
template<typename Sender, typename Signal, typename Receiver, typename... Args>
QMetaObject::Connection connectHandler(const Sender *sender, Signal signal, Receiver *receiver,
                                       void (Receiver::*handler)(Args...))
{
    return QObject::connect(sender, signal, receiver, [receiver, handler](Args... args) {
        reportErrorsOf([&] { (receiver->*handler)(args...); });
    });
}
