#pragma once

#include "widgets/dialogs.h"
#include "widgets/reportingapplication.h"

#include <QApplication>

/// While it lives, the application reports the errors that end handlers
/// through dialogs, and refusals as a plain message over refusalsOver, as the
/// program does; it counts the errors that reach the application's last
/// resort from its making on.
class ApplicationReports
{
public:
    explicit ApplicationReports(Dialogs &dialogs)
        : m_errorsAtLastResortBefore(application().errorsAtLastResort())
    {
        application().setErrorReporter([&dialogs](const QString &text) { return dialogs.reportError(text, 0); });
        application().setRefusalReporter([this, &dialogs](const QString &text) { dialogs.inform(refusalsOver, text); });
    }
    ~ApplicationReports()
    {
        application().setErrorReporter({});
        application().setRefusalReporter({});
    }
    ApplicationReports(const ApplicationReports &) = delete;
    ApplicationReports &operator=(const ApplicationReports &) = delete;

    /// How many errors have escaped a handler to the application's last
    /// resort, not reported at the handler's edge.
    int errorsAtLastResort() const { return application().errorsAtLastResort() - m_errorsAtLastResortBefore; }

    QWidget *refusalsOver = nullptr;

private:
    static ReportingApplication &application() { return *static_cast<ReportingApplication *>(qApp); }

    int m_errorsAtLastResortBefore;
};
