#include "platform/backgroundwork.h"
#include "platform/nosettings.h"
#include "platform/pictureloader.h"
#include "platform/runtimefolder.h"
#include "widgets/qtdialogs.h"
#include "widgets/reportingapplication.h"
#include "window/commandline.h"
#include "window/tform1.h"

#include <QIcon>
#include <QLocale>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

// The arguments as the system gives them, read before Qt has taken any.
QStringList argumentsOf(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

} // namespace

int main(int argc, char *argv[])
{
    // The arguments are read before the application connects to a display, so
    // that --help, --version and wrong arguments need none and open no window.
    // Their texts speak Hungarian in a Hungarian session, English elsewhere.
    const std::uint8_t sessionLanguage = QLocale::system().language() == QLocale::Hungarian ? 0 : 1;
    const CommandLine commandLine =
        CommandLine::parse(argumentsOf(argc, argv), QStringLiteral(PLATKO_VERSION), sessionLanguage);
    if (commandLine.action == CommandLine::Action::Print) {
        const QByteArray output = commandLine.output.toLocal8Bit();
        std::FILE *stream = commandLine.toStandardError ? stderr : stdout;
        std::fwrite(output.constData(), 1, std::size_t(output.size()), stream);
        return std::fflush(stream) == 0 ? commandLine.exitStatus : 1;
    }

    provideRuntimeFolder();
    // Qt 6 scales windows to the screen's pixel density; keep the exact factor.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
    ReportingApplication application(argc, argv);
    applyPictureAllocationLimit();
    keepNoSettingsBetweenRuns();
    QGuiApplication::setDesktopFileName(QStringLiteral("net.platko.Platko"));

    QtDialogs dialogs;
    TForm1 window(dialogs);
    application.setErrorReporter([&dialogs, &window](const QString &text) {
        return dialogs.reportError(text, window.editorState().window.languageIndex);
    });
    application.setRefusalReporter([&dialogs, &window](const QString &text) { dialogs.inform(&window, text); });
    // Ending the program from the error report asks about unsaved work as closing the window does.
    application.setEndCheck([&window] { return window.mayEnd(); });
    window.show();
    // Decoding the icons, and the picture plugins it loads, waits until the window is up.
    QTimer::singleShot(0, &application, [] {
        QIcon icon;
        for (int size : {16, 32, 48, 64, 128, 256})
            icon.addFile(QStringLiteral(":/icons/platko-%1.png").arg(size), QSize(size, size));
        QApplication::setWindowIcon(icon);
    });
    // The file given opens once the window is up, as Ctrl+O would open it.
    if (!commandLine.file.isEmpty())
        QTimer::singleShot(0, &window, [&window, file = commandLine.file] { window.openFile(file); });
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
