/*
 * Carries out the system calls behind the command-line tools, with one branch for Windows and one
 * for POSIX systems. Stop requests on both branches go through the single pointer g_stop_handler.
 * On Windows, console control events are turned into SIGINT or SIGTERM. On POSIX, sigaction routes
 * SIGINT and SIGTERM to the handler. run_in_place either replaces the process with exec or runs a
 * child process on the same console.
 */
#include "platform/system.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <system_error>

#ifdef _WIN32
#include <QProcess>
#include <QStringList>

#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace platform {

namespace {
// The one stop handler. Each call to on_stop_request replaces it.
void (*g_stop_handler)(int) = nullptr;
} // namespace

#ifdef _WIN32

namespace {

BOOL WINAPI on_console_event(DWORD event)
{
    // Returning FALSE passes the event on to the next console handler, which ends up at the
    // system's default of ending the program.
    if (!g_stop_handler)
        return FALSE;
    switch (event) {
    case CTRL_C_EVENT:
        // Ctrl-C is passed on as SIGINT, and Ctrl-Break and window close as SIGTERM. The handler
        // therefore sees the same numbers as on POSIX systems.
        g_stop_handler(SIGINT);
        return TRUE;
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
        // After a close the system ends the program shortly whatever is answered.
        g_stop_handler(SIGTERM);
        return TRUE;
    default:
        // Other events, such as logoff or shutdown, are left to the other handlers.
        return FALSE;
    }
}

// The system's text of `from` as UTF-16: the program's 8-bit texts are in the process's
// code page (UTF-8 under the programs' manifest).
std::wstring wide(const std::string &s)
{
    if (s.empty())
        return {};
    // The first call measures the length and the second converts. A failed measure (n of 0) yields
    // an empty string.
    int n = MultiByteToWideChar(CP_ACP, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
    std::wstring w(static_cast<size_t>(n > 0 ? n : 0), L'\0');
    if (n > 0)
        MultiByteToWideChar(CP_ACP, 0, s.data(), static_cast<int>(s.size()), w.data(), n);
    return w;
}

} // namespace

void on_stop_request(void (*handler)(int))
{
    // The console handler is registered only once. Later calls just swap the pointer it calls.
    bool first = g_stop_handler == nullptr;
    g_stop_handler = handler;
    if (first)
        SetConsoleCtrlHandler(on_console_event, TRUE);
}

bool stdin_is_terminal()
{
    return _isatty(_fileno(stdin)) != 0;
}

bool stderr_is_terminal()
{
    return _isatty(_fileno(stderr)) != 0;
}

void console_utf8()
{
    SetConsoleOutputCP(CP_UTF8);
    SetConsoleCP(CP_UTF8);
}

bool rename_no_replace(const std::string &from, const std::string &to, std::string *reason, bool *exists)
{
    // Without MOVEFILE_REPLACE_EXISTING the move fails on a name that exists.
    bool done = MoveFileExW(wide(from).c_str(), wide(to).c_str(), 0) != 0;
    // The error is read at once, before any other call can overwrite it.
    DWORD error = done ? 0 : GetLastError();
    if (exists)
        *exists = error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS;
    if (reason)
        *reason = done ? std::string() : std::system_category().message(static_cast<int>(error));
    return done;
}

namespace {
// While the child runs, Ctrl-C reaches it (it shares the console) and not this program.
BOOL WINAPI leave_stop_to_child(DWORD event)
{
    // Console handlers run most recently added first, and TRUE stops the chain. So while this
    // handler is registered, on_console_event and the default exit do not see Ctrl-C or
    // Ctrl-Break, but a close still reaches them.
    return event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT;
}
} // namespace

int run_in_place(const std::string &program, const std::vector<std::string> &arguments, std::string *reason)
{
    QStringList list;
    for (const std::string &a : arguments)
        list << QString::fromLocal8Bit(a.c_str());
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.setInputChannelMode(QProcess::ForwardedInputChannel);
    // Flushes this program's buffered output first, so it appears before the child's output on the
    // shared streams.
    std::fflush(nullptr);
    // Stays registered from before the start until the child has ended.
    SetConsoleCtrlHandler(leave_stop_to_child, TRUE);
    child.start(QString::fromLocal8Bit(program.c_str()), list);
    // A wait of -1 has no time limit.
    bool started = child.waitForStarted(-1);
    bool finished = started && child.waitForFinished(-1);
    SetConsoleCtrlHandler(leave_stop_to_child, FALSE);
    // A child that crashes counts as not having ended normally and gives -1.
    if (!finished || child.exitStatus() != QProcess::NormalExit) {
        if (reason)
            *reason = child.errorString().toLocal8Bit().toStdString();
        return -1;
    }
    return child.exitCode();
}

#else

namespace {
void on_signal(int signal)
{
    if (g_stop_handler)
        g_stop_handler(signal);
}
} // namespace

void on_stop_request(void (*handler)(int))
{
    // sa_flags stays zero, so there is no SA_RESTART. A blocking call interrupted by the signal
    // returns with EINTR.
    g_stop_handler = handler;
    struct sigaction action {};
    action.sa_handler = on_signal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

bool stdin_is_terminal()
{
    return isatty(STDIN_FILENO) == 1;
}

bool stderr_is_terminal()
{
    return isatty(STDERR_FILENO) == 1;
}

void console_utf8()
{
}

bool rename_no_replace(const std::string &from, const std::string &to, std::string *reason, bool *exists)
{
    int r = ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
    // Used when the file system or kernel lacks renameat2. link fails with EEXIST on a taken name
    // just as the rename would, and the old name is removed only after the link succeeds.
    if (r != 0 && (errno == EINVAL || errno == ENOSYS || errno == ENOTSUP)) {
        // A file system without that rename: a hard link refuses an existing name too.
        r = ::link(from.c_str(), to.c_str());
        if (r == 0)
            ::unlink(from.c_str());
    }
    bool done = r == 0;
    if (exists)
        *exists = !done && errno == EEXIST;
    if (reason)
        *reason = done ? std::string() : std::generic_category().message(errno);
    return done;
}

int run_in_place(const std::string &program, const std::vector<std::string> &arguments, std::string *reason)
{
    // argv[0] is the program path. The strings in all outlive execv, which needs non-const char
    // pointers.
    std::vector<std::string> all = {program};
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::vector<char *> argv;
    for (std::string &s : all)
        argv.push_back(s.data());
    argv.push_back(nullptr);
    // exec discards this process's stdio buffers, so pending output is written out first.
    std::fflush(nullptr);
    // execv does not search PATH, so program must be a path. Returning from it always means
    // failure.
    execv(program.c_str(), argv.data());
    if (reason)
        *reason = std::strerror(errno);
    return -1;
}

#endif

} // namespace platform
