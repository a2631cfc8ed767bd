#pragma once

#include "dialogs.h"

#include <QApplication>

#include <functional>

/// The application object. An error that escapes any event handler ends that
/// handler and is reported here, at the one place every event passes through;
/// the user then goes on or ends the program at once. A RequestRefused is shown as
/// a plain message instead, after which the program goes on.
class ReportingApplication : public QApplication
{
    Q_OBJECT

public:
    using ErrorReporter = std::function<ErrorChoice(const QString &text)>;
    using RefusalReporter = std::function<void(const QString &text)>;

    ReportingApplication(int &argc, char **argv);

    void setErrorReporter(ErrorReporter reporter);
    /// Without one, a refusal is reported as an error.
    void setRefusalReporter(RefusalReporter reporter);

    bool notify(QObject *receiver, QEvent *event) override;

private:
    void report(const QString &text);

    ErrorReporter m_reporter;
    RefusalReporter m_refusalReporter;
};
