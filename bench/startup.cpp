// The editor's start-up beside a minimal Qt window's.
#include "paths.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QList>

#include <X11/Xlib.h>

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// POSIX leaves it to the program to declare this variable.
extern char **environ;

namespace {

/// A private X server for the start-up figures; isRunning() is false when
/// Xvfb cannot be started here.
class XServer
{
public:
    // Starts Xvfb and connects to it. With -displayfd the server picks a free display itself and
    // writes its number to the given descriptor once it is ready. Any failure on the way leaves
    // m_connection null, which is what isRunning() reports.
    XServer()
    {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The child gets the pipe's write end as descriptor 3, the number named in its arguments.
        posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        const char *argv[] = {"Xvfb", "-displayfd", "3", "-screen", "0", "1280x800x24", "-nolisten", "tcp", nullptr};
        const bool spawned = posix_spawnp(&m_pid, "Xvfb", &actions, nullptr, const_cast<char **>(argv), environ) == 0;
        posix_spawn_file_actions_destroy(&actions);
        // With the parent's copy closed, the pipe ends as soon as Xvfb exits, so a server that
        // fails early ends the poll at once instead of after 10 s.
        close(fds[1]);
        if (spawned) {
            pollfd ready{fds[0], POLLIN, 0};
            // Zero-filled and read one byte short, so the text stays terminated: "99" and a
            // newline become ":99".
            char number[16] = {};
            if (poll(&ready, 1, 10000) == 1 && read(fds[0], number, sizeof number - 1) > 0)
                m_display = QByteArray(":") + QByteArray(number).trimmed();
        } else {
            // A failed spawn leaves the pid unspecified; 0 keeps the destructor from signalling a
            // process that is not ours.
            m_pid = 0;
        }
        close(fds[0]);
        if (!m_display.isEmpty())
            m_connection = XOpenDisplay(m_display.constData());
    }

    ~XServer()
    {
        // Closed while the server still lives, since Xlib ends the whole program when it finds its
        // connection broken.
        if (m_connection)
            XCloseDisplay(m_connection);
        // This also ends a server that started but never reported its display.
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }

    bool isRunning() const { return m_connection != nullptr; }

    /// Seconds from starting program to its first top-level window being mapped.
    double timeToWindow(const QString &program)
    {
        double seconds = 0;
        const pid_t child = startShowingWindow(program, seconds);
        // Waiting after the signal reaps the child and makes sure it is gone before the next
        // program is timed.
        kill(child, SIGTERM);
        waitpid(child, nullptr, 0);
        return seconds;
    }

    /// How often program's threads are woken over seconds while its window
    /// stands idle, from a second after it is mapped: their context switches.
    qint64 idleWakeups(const QString &program, int seconds)
    {
        double shown = 0;
        const pid_t child = startShowingWindow(program, shown);
        // Lets the work that follows the first showing settle, so that it is not counted as idle
        // wake-ups.
        sleep(1);
        const qint64 before = contextSwitches(child);
        sleep(unsigned(seconds));
        const qint64 after = contextSwitches(child);
        kill(child, SIGTERM);
        waitpid(child, nullptr, 0);
        return after - before;
    }

private:
    // The context switches of every thread of process so far.
    static qint64 contextSwitches(pid_t process)
    {
        qint64 total = 0;
        const QDir tasks(QStringLiteral("/proc/%1/task").arg(process));
        // Linux lists each thread of a process as a folder under task, the main thread among them.
        for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile status(tasks.filePath(task + QStringLiteral("/status")));
            // A thread may end between the listing and this open; it is then left out.
            if (!status.open(QIODevice::ReadOnly))
                continue;
            for (const QByteArray &line : status.readAll().split('\n')) {
                // Both kinds count: 150 voluntary and 7 nonvoluntary switches add 157 to the
                // total.
                if (line.startsWith("voluntary_ctxt_switches:") || line.startsWith("nonvoluntary_ctxt_switches:"))
                    total += line.mid(line.indexOf(':') + 1).trimmed().toLongLong();
            }
        }
        return total;
    }

    // Starts program and waits for its first top-level window to be mapped,
    // shownAfter seconds after its start; the caller ends it.
    pid_t startShowingWindow(const QString &program, double &shownAfter)
    {
        // Selected on the root window before the program starts, so that the mapping of its
        // children cannot be missed. The sync then discards queued events, or a window of the
        // program before could be taken for this one's.
        XSelectInput(m_connection, DefaultRootWindow(m_connection), SubstructureNotifyMask);
        XSync(m_connection, True);

        QList<QByteArray> variables;
        // The child must open its window on the private server. The bench itself may run with
        // QT_QPA_PLATFORM=offscreen, set in main, and a program that inherited it would never map
        // an X window; so these variables are left out here and the needed ones added below.
        for (char **variable = environ; *variable; ++variable) {
            const QByteArray text(*variable);
            if (!text.startsWith("DISPLAY=") && !text.startsWith("QT_QPA_PLATFORM=")
                && !text.startsWith("WAYLAND_DISPLAY="))
                variables.append(text);
        }
        variables.append("DISPLAY=" + m_display);
        variables.append("QT_QPA_PLATFORM=xcb");
        std::vector<char *> envp;
        // By reference, because envp keeps pointers into the list's own arrays; the list must stay
        // unchanged until the spawn.
        for (QByteArray &variable : variables)
            envp.push_back(variable.data());
        envp.push_back(nullptr);
        QByteArray path = program.toLocal8Bit();
        char *argv[] = {path.data(), nullptr};

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        using Clock = std::chrono::steady_clock;
        // Taken right before the spawn, so that creating the process and loading its libraries
        // count as start-up.
        const auto start = Clock::now();
        pid_t child = 0;
        if (posix_spawn(&child, path.constData(), &actions, nullptr, argv, envp.data()) != 0)
            qFatal("cannot start %s", path.constData());
        posix_spawn_file_actions_destroy(&actions);
        double seconds = -1;
        while (seconds < 0) {
            // XPending comes first because Xlib may already have read events into its queue, where
            // polling the socket would not see them.
            if (!XPending(m_connection)) {
                pollfd ready{ConnectionNumber(m_connection), POLLIN, 0};
                // The 20 s limit holds for each wait for events, not for the whole start.
                if (poll(&ready, 1, 20000) != 1)
                    qFatal("%s showed no window", path.constData());
                continue;
            }
            XEvent event;
            XNextEvent(m_connection, &event);
            // Override-redirect windows, such as popups and tooltips, are not the program's
            // top-level window and do not stop the clock.
            if (event.type == MapNotify && !event.xmap.override_redirect)
                seconds = std::chrono::duration<double>(Clock::now() - start).count();
        }
        // Ends the reporting, so later events of the program do not pile up in the queue while it
        // idles.
        XSelectInput(m_connection, DefaultRootWindow(m_connection), NoEventMask);
        shownAfter = seconds;
        return child;
    }

    // 0 while there is no server process to end.
    pid_t m_pid = 0;
    QByteArray m_display;
    Display *m_connection = nullptr;
};

// A row that says why a path could not be measured.
TableRow notRunRow(const QString &path, const QString &why, const QString &target)
{
    // The false makes the row count as missing its target, so a path that could not run does not
    // pass unnoticed.
    return {path, QStringLiteral("not run: %1").arg(why), {}, {}, {}, 0, target, false};
}

// Both programs of a path started in Xvfb run with a session bus, as on a
// desktop. Without one libdbus would start a bus of its own for each, which
// writes into the home folder and is no desktop's start-up.
bool hasSessionBus()
{
    return !qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS");
}

} // namespace

void measureStartup(std::vector<TableRow> &rows)
{
    progress(QStringLiteral("start-up"));
    const QString path = QStringLiteral("start-up");
    const QString target = QStringLiteral("≤ 1.5");
    if (!hasSessionBus()) {
        rows.push_back(notRunRow(path, QStringLiteral("no session bus (make bench gives one)"), target));
        return;
    }
    XServer server;
    if (!server.isRunning()) {
        rows.push_back(notRunRow(path, QStringLiteral("Xvfb cannot be started"), target));
        return;
    }
    const QString folder = QCoreApplication::applicationDirPath();
    const QString editor = folder + QStringLiteral("/platko");
    const QString minimal = folder + QStringLiteral("/minimalwindow");
    // An odd count has a true middle: of 21 sorted times, index 10 has ten on each side.
    const int runs = smoke ? 1 : 21;
    if (!smoke) {
        // Once each untimed, so both start from a warm page cache.
        server.timeToWindow(editor);
        server.timeToWindow(minimal);
    }
    // The spawn is timed from inside; the rounds only take the two in turns.
    std::vector<double> editorTimes;
    std::vector<double> minimalTimes;
    // The medians this returns are ignored, since they would include ending each program; the
    // times collected inside stop at the mapped window.
    medianSecondsInTurns({{[&] { editorTimes.push_back(server.timeToWindow(editor)); }},
                          {[&] { minimalTimes.push_back(server.timeToWindow(minimal)); }}},
                         Budget{runs, runs, 0});
    std::ranges::sort(editorTimes);
    std::ranges::sort(minimalTimes);
    const double editorTime = editorTimes[editorTimes.size() / 2];
    const double minimalTime = minimalTimes[minimalTimes.size() / 2];
    // 180 ms against 120 ms gives 1.5, which still meets the target.
    const double ratio = editorTime / minimalTime;
    rows.push_back({path, QStringLiteral("start to window mapped in Xvfb, with a session bus"),
                    milliseconds(editorTime), QStringLiteral("minimal Qt window program, with the same bus"),
                    milliseconds(minimalTime), ratio, target, ratio <= 1.5});
}

void measureIdle(std::vector<TableRow> &rows)
{
    progress(QStringLiteral("idle wake-ups"));
    const int seconds = smoke ? 1 : 10;
    const QString path = QStringLiteral("idle");
    const QString target = QStringLiteral("≤ minimal + 10");
    if (!hasSessionBus()) {
        rows.push_back(notRunRow(path, QStringLiteral("no session bus (make bench gives one)"), target));
        return;
    }
    XServer server;
    if (!server.isRunning()) {
        rows.push_back(notRunRow(path, QStringLiteral("Xvfb cannot be started"), target));
        return;
    }
    const QString folder = QCoreApplication::applicationDirPath();
    // The two programs run one after the other on the same server, so neither is counted while the
    // other is running.
    const qint64 editor = server.idleWakeups(folder + QStringLiteral("/platko"), seconds);
    const qint64 minimal = server.idleWakeups(folder + QStringLiteral("/minimalwindow"), seconds);
    // The verdict is on the difference, as small counts make ratios jump: 11 against 2 passes at a
    // ratio of 5.5. When the minimal window has no wake-ups, the editor's own count stands in for
    // the ratio and avoids dividing by zero.
    rows.push_back({path, QStringLiteral("wake-ups over %1 s, window idle in Xvfb").arg(seconds),
                    QString::number(editor), QStringLiteral("minimal Qt window program"), QString::number(minimal),
                    minimal > 0 ? double(editor) / double(minimal) : double(editor), target, editor <= minimal + 10});
}
