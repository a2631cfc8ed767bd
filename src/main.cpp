#include "platform/backgroundwork.h"
#include "platform/nosettings.h"
#include "platform/pictureloader.h"
#include "platform/runtimefolder.h"
#include "widgets/qtdialogs.h"
#include "widgets/reportingapplication.h"
#include "window/tform1.h"

#include <QIcon>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstdlib>

int main(int argc, char *argv[])
{
    provideRuntimeFolder();
    // Qt 6 scales windows to the screen's pixel density; keep the exact factor.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
    ReportingApplication application(argc, argv);
    applyPictureAllocationLimit();
    keepNoSettingsBetweenRuns();
    QGuiApplication::setDesktopFileName(QStringLiteral("net.platko.Platko"));

    QtDialogs dialogs;
    application.setErrorReporter([&dialogs](const QString &text) { return dialogs.reportError(text); });

    TForm1 window(dialogs);
    application.setRefusalReporter([&dialogs, &window](const QString &text) { dialogs.inform(&window, text); });
    window.show();
    // Decoding the icons, and the picture plugins it loads, waits until the window is up.
    QTimer::singleShot(0, &application, [] {
        QIcon icon;
        for (int size : {16, 32, 48, 64, 128, 256})
            icon.addFile(QStringLiteral(":/icons/platko-%1.png").arg(size), QSize(size, size));
        QApplication::setWindowIcon(icon);
    });
    const int exitCode = application.exec();
    // Every read still running was cancelled, and ends at its next row; one
    // that the system holds in a call is left behind, with the process. A
    // save never runs here: it ends before the window can close.
    if (!waitForBackgroundWork(std::chrono::milliseconds(500))) {
        std::fflush(nullptr);
        std::_Exit(exitCode);
    }
    return exitCode;
}
