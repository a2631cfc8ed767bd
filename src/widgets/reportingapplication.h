#pragma once

#include "dialogs.h"

#include <QApplication>

#include <functional>

/// The application object, which reports the errors that end handlers: the
/// user then goes on or ends the program, after the end check agrees (which
/// asks about unsaved changes). A RequestRefused is shown as
/// a plain message instead, after which the program goes on. Handlers report
/// their errors at their own edge (reportErrorsOf); one that escapes a handler
/// all the same is caught and reported here, at the one place every event
/// passes through, as a last resort.
class ReportingApplication : public QApplication
{
    Q_OBJECT

public:
    using ErrorReporter = std::function<ErrorChoice(const QString &text)>;
    using RefusalReporter = std::function<void(const QString &text)>;
    using EndCheck = std::function<bool()>;

    ReportingApplication(int &argc, char **argv);

    void setErrorReporter(ErrorReporter reporter);
    /// Without one, a refusal is reported as an error.
    void setRefusalReporter(RefusalReporter reporter);
    /// Asked when the user chooses to end the program in the error report:
    /// false keeps it running. Without one, the program ends at once.
    void setEndCheck(EndCheck check);

    bool notify(QObject *receiver, QEvent *event) override;

    /// Reports the error being handled; called inside a catch block, for a
    /// std::exception.
    void reportCaught();
    /// How many errors have escaped a handler to notify since the start.
    int errorsAtLastResort() const { return m_errorsAtLastResort; }

private:
    void report(const QString &text);

    ErrorReporter m_reporter;
    RefusalReporter m_refusalReporter;
    EndCheck m_endCheck;
    int m_errorsAtLastResort = 0;
};
