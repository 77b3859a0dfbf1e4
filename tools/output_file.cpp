/*
 * Implements the shared -o rule. check is called before any reading and tests the path with a real
 * probe file; write_text and put_in_place do the later write and still catch a name taken in
 * between. Without force, a file takes its name only when the name is free; with force, it
 * replaces. Most refusals are worded by cannot_write or exists_message.
 */
#include "tools/output_file.h"

#include "platform/text_file.h"

#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace cli_output {

namespace {

std::string lowered(std::string reason)
{
    // Lowers only the first letter, and only when the second is not a capital: "No such file"
    // becomes "no such file", while "IO error" keeps its capitals.
    if (!reason.empty() && std::isupper(static_cast<unsigned char>(reason[0])) &&
        !(reason.size() > 1 && std::isupper(static_cast<unsigned char>(reason[1]))))
        reason[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(reason[0])));
    return reason;
}

std::string exists_message(const std::string &path)
{
    return path + " exists: give --force to replace it";
}

} // namespace

std::string cannot_write(const std::string &path, const std::string &reason)
{
    return "cannot write " + path + ": " + lowered(reason);
}

std::string temporary_beside(const std::string &path)
{
    // The process id and a per-process counter make each name unique across processes and calls,
    // such as ".a.pdf.part-4242-0" for a.pdf, and keep it in the target's own folder.
    static std::atomic<int> counter{0};
    fs::path p(path);
    std::string name =
        "." + p.filename().string() + ".part-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    return (p.parent_path() / name).string();
}

std::string check(const std::string &path, bool force, bool dash)
{
    if (path == "-")
        return dash ? "" : "this file cannot go to standard output (-o -): name a file";
    std::error_code ec;
    fs::file_status status = fs::status(path, ec);
    if (fs::is_directory(status))
        return cannot_write(path, "it is a folder");
    if (fs::exists(status) && !force)
        return exists_message(path);
    // The folder must exist and take a new file: one is made there and removed again.
    fs::path folder = fs::path(path).parent_path();
    if (folder.empty())
        folder = ".";
    if (!fs::is_directory(folder, ec))
        return cannot_write(path, fs::exists(folder, ec) ? "its folder is not a folder" : "no such folder");
    // The probe proves the folder takes a new file. "wx" fails when the name exists, and errno
    // then gives the reason; an existing target is further tested for write access.
    std::string probe = temporary_beside(path);
    std::FILE *f = std::fopen(probe.c_str(), "wx");
    if (!f)
        return cannot_write(path, std::strerror(errno));
    std::fclose(f);
    fs::remove(probe, ec);
    if (fs::exists(status) && ::access(path.c_str(), W_OK) != 0)
        return cannot_write(path, std::strerror(errno));
    return "";
}

bool put_in_place(const std::string &temporary, const std::string &path, bool force, std::string *message)
{
    std::error_code ec;
    // With force, a rename replaces any file at path. Without it, a hard link fails with
    // file_exists when the name is taken, which gives the --force hint.
    if (force) {
        fs::rename(temporary, path, ec);
    } else {
        // A hard link takes the name only when it is free.
        fs::create_hard_link(temporary, path, ec);
    }
    std::error_code ignored;
    // After a successful rename the temporary is already gone; in every other case it is removed
    // here, so no .part file is left behind.
    if (!force || ec)
        fs::remove(temporary, ignored);
    if (!ec)
        return true;
    *message = ec == std::errc::file_exists ? exists_message(path) : cannot_write(path, ec.message());
    return false;
}

bool write_text(const std::string &path, const std::string &text, bool force, std::string *message)
{
    if (path == "-") {
        if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0) {
            *message = cannot_write("standard output", std::strerror(errno));
            return false;
        }
        return true;
    }
    std::string error;
    bool taken = false;
    bool done = force ? platform::write_text_file_atomically(path, text, &error)
                      : platform::write_text_file_new(path, text, &error, &taken);
    if (done)
        return true;
    // The platform's error starts with the path.
    std::string reason = error.rfind(path + ": ", 0) == 0 ? error.substr(path.size() + 2) : error;
    *message = taken ? exists_message(path) : cannot_write(path, reason);
    return false;
}

} // namespace cli_output
