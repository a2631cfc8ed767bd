/*
 * Catches a std::exception that escapes an event handler and turns it into a message or the end of
 * the program. notify hands it to reportCaught, which picks the wording by type and passes it to
 * the refusal reporter or to report; the latter ends the process if that is the choice and the end
 * check agrees.
 */
#include "reportingapplication.h"

#include "platform/platformerror.h"

#include <cstdlib>
#include <exception>
#include <new>

ReportingApplication::ReportingApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
}

void ReportingApplication::setErrorReporter(ErrorReporter reporter)
{
    m_reporter = std::move(reporter);
}

void ReportingApplication::setRefusalReporter(RefusalReporter reporter)
{
    m_refusalReporter = std::move(reporter);
}

void ReportingApplication::setEndCheck(EndCheck check)
{
    m_endCheck = std::move(check);
}

bool ReportingApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &) {
        // Counted first, since the report may end the process.
        ++m_errorsAtLastResort;
        reportCaught();
    }
    return true;
}

void ReportingApplication::reportCaught()
{
    // Rethrowing recovers the type; with no exception being handled, it would call std::terminate.
    // bad_alloc must stand before its base std::exception.
    try {
        throw;
    } catch (const RequestRefused &refusal) {
        if (m_refusalReporter)
            m_refusalReporter(QString::fromUtf8(refusal.what()));
        else
            report(QString::fromUtf8(refusal.what()));
    } catch (const std::bad_alloc &) {
        report(QStringLiteral("Not enough memory to finish the operation."));
    } catch (const std::exception &error) {
        report(QString::fromUtf8(error.what()));
    }
}

void ReportingApplication::report(const QString &text)
{
    // Without a reporter the choice is to end. _Exit then runs no destructors or atexit handlers.
    const ErrorChoice choice = m_reporter ? m_reporter(text) : ErrorChoice::EndProgram;
    if (choice == ErrorChoice::EndProgram && (!m_endCheck || m_endCheck()))
        std::_Exit(EXIT_FAILURE);
}
