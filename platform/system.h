// What the command-line programs and the file writers need from the operating system,
// the same on Windows and POSIX systems: stop requests (Ctrl-C, SIGTERM, a closed console
// window), terminal checks, UTF-8 text on a console, and giving a finished file its name
// without replacing one.
#pragma once

#include <string>
#include <vector>

namespace platform {

// Calls `handler` when the user asks the program to stop: Ctrl-C or SIGTERM on POSIX
// systems; Ctrl-C, Ctrl-Break or the console window being closed on Windows (there the
// handler runs on a thread of its own, so it should only set a flag). The program is not
// ended: the handler decides. `handler` receives the signal number (SIGINT for Ctrl-C).
void on_stop_request(void (*handler)(int));

// Whether standard input or standard error is an interactive terminal (a console).
bool stdin_is_terminal();
bool stderr_is_terminal();

// Makes the console show the program's UTF-8 output as UTF-8 (Windows; elsewhere the
// terminal already does).
void console_utf8();

// Renames `from` to `to` in one step that refuses to replace an existing file: a file
// that took the name meanwhile is never overwritten. On failure `from` stays, `*exists`
// tells whether the name was taken and `*reason` says why in words.
bool rename_no_replace(const std::string &from, const std::string &to, std::string *reason, bool *exists);

// Runs `program` with `arguments` (each passed as it is, spaces and all) in this
// program's place, on the same standard streams, and returns its exit status. POSIX
// systems replace this process (exec: the function returns only on failure); Windows
// starts a child, waits for it (a Ctrl-C meanwhile is the child's to handle) and returns
// its status. -1 with `*reason` when it cannot be started or did not end normally.
int run_in_place(const std::string &program, const std::vector<std::string> &arguments, std::string *reason);

} // namespace platform
