// The files the command-line tools write with -o: one rule for all of them. An existing
// file is replaced only when --force is given; "-" is standard output where the format
// is text (the meter file, CSV); the file is checked before the meter is asked anything,
// so a bad path costs no reading. Messages say the name, never a library's own text.
#pragma once

#include <string>

namespace cli_output {

// "" when `path` may be written now, else the message to print after "zent4-cli: "
// ("x.csv exists: give --force to replace it", "cannot write /a/b: no such folder").
// `dash` allows "-" (standard output).
std::string check(const std::string &path, bool force, bool dash);

// The exit status that goes with a refused output: bad usage.
constexpr int kRefused = 2;

// Writes `text` to `path` (standard output for "-"): atomically, over an existing file
// only with `force`. False with `message` set.
bool write_text(const std::string &path, const std::string &text, bool force, std::string *message);

// A file the caller has written at `temporary` (beside `path`) takes the name `path`:
// over an existing file only with `force`. The temporary file is gone after it.
bool put_in_place(const std::string &temporary, const std::string &path, bool force, std::string *message);

// A free temporary name beside `path`, for a writer that makes its own file.
std::string temporary_beside(const std::string &path);

// "cannot write PATH: REASON", the reason in lower case.
std::string cannot_write(const std::string &path, const std::string &reason);

} // namespace cli_output
