#include "handleredge.h"

#include "reportingapplication.h"

#include <QCoreApplication>

bool reportErrorsOf(const std::function<void()> &work)
{
    try {
        work();
        return true;
    } catch (const std::exception &) {
        auto *application = qobject_cast<ReportingApplication *>(QCoreApplication::instance());
        // Without the application that reports them, errors go on as they came.
        if (!application)
            throw;
        application->reportCaught();
        return false;
    }
}
