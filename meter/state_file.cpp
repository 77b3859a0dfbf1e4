/*
 * Converts between a state file's text and a LinkState, and moves that text to and from disk.
 * parse_state reads line by line: a "meter" line opens an address's section, and settings before
 * any such line go to `first_address`, which is how a first-version file lands. format_state
 * writes the reverse, in ascending address and register order because both levels are std::map.
 * read_state checks the path before handing its whole contents to parse_state. write_state writes
 * format_state's text beside the target and renames it over it.
 */
#include "meter/state_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

#include "meter/registers.h"

namespace meter {

namespace {

// A register the state file keeps.
bool kept(long long r)
{
    // The range is checked before the cast, so a number such as 65536 or -1 is refused rather than
    // wrapped onto a kept register.
    return r >= 0 && r <= 0xFFFF && reg::is_kept(static_cast<uint16_t>(r));
}

// A whole decimal number (a sign allowed), or false.
bool whole_number(const std::string &text, long long &value)
{
    if (text.empty())
        return false;
    char *end = nullptr;
    // strtoll sets errno only on failure, so it is cleared first; an out-of-range number gives
    // ERANGE, and text like "12x" leaves `end` short of the terminator, both false.
    errno = 0;
    value = std::strtoll(text.c_str(), &end, 10);
    return errno == 0 && *end == '\0';
}

} // namespace

bool parse_state(const std::string &text, uint8_t first_address, LinkState &state, std::string &error)
{
    // Cleared first so entries the caller's map already held do not mix with the file's.
    state.clear();
    std::istringstream in(text);
    std::string line;
    int number = 0;
    bool anything = false; // a line other than comments and blanks seen
    MeterState *current = nullptr;
    auto bad = [&](const std::string &what) {
        error = "line " + std::to_string(number) + ": " + what;
        return false;
    };
    while (std::getline(in, line)) {
        ++number;
        // Drops the carriage return, so a file with CRLF line endings reads the same.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::istringstream fields(line);
        std::vector<std::string> words;
        for (std::string w; fields >> w;)
            words.push_back(w);
        // Extracted words are never empty, so words[0][0] is safe; a comment is any line whose
        // first word starts with '#'.
        if (words.empty() || words[0][0] == '#')
            continue;
        const std::string &key = words[0];
        long long value = 0;
        if (key == "zent4-meter-state") {
            // `anything` is set after the version line too, so a second version line is refused as
            // well.
            if (anything)
                return bad("the version line comes before everything else");
            if (words.size() != 2 || !whole_number(words[1], value))
                return bad("the version line is 'zent4-meter-state " + std::to_string(state_file_version) +
                           "'");
            if (value < 1 || value > state_file_version)
                return bad("version " + words[1] + " is not one this meter reads (1 or 2)");
            anything = true;
            continue;
        }
        anything = true;
        if (key == "meter") {
            if (words.size() != 2 || !whole_number(words[1], value) || value < 1 || value > 247)
                return bad("'meter' wants one address from 1 to 247");
            auto address = static_cast<uint8_t>(value);
            if (state.count(address))
                return bad("meter " + words[1] + " appears twice");
            current = &state[address];
            continue;
        }
        // Settings before any "meter" line belong to `first_address`.
        if (!current)
            current = &state[first_address];
        if (key == "clock-offset") {
            // Limits the offset to under 2^40 seconds either way.
            if (words.size() != 2 || !whole_number(words[1], value) || value <= -(1ll << 40) ||
                value >= (1ll << 40))
                return bad("'clock-offset' wants a number of seconds");
            current->clock_offset = value;
            continue;
        }
        long long r = 0;
        if (!whole_number(key, r))
            return bad("'" + key + "' is neither a register nor 'meter', 'clock-offset' or the version line");
        if (!kept(r))
            return bad("register " + key + " is not a setting a master may write");
        if (words.size() < 2)
            return bad("register " + key + " has no value");
        if (words.size() > 2)
            return bad("register " + key + " has more than one value");
        if (!whole_number(words[1], value) || value < 0 || value > 0xFFFF)
            return bad("the value of register " + key + " is not a number from 0 to 65535");
        // A register listed twice in one section keeps its later value.
        current->registers[static_cast<uint16_t>(r)] = static_cast<uint16_t>(value);
    }
    return true;
}

std::string format_state(const LinkState &state)
{
    std::ostringstream out;
    out << "# zent4-meter state: the settings written to each simulated meter, a register and\n"
           "# its value a line (meter/README.md)\n";
    out << "zent4-meter-state " << state_file_version << '\n';
    for (const auto &[address, meter] : state) {
        out << "meter " << static_cast<int>(address) << '\n';
        out << "clock-offset " << meter.clock_offset << '\n';
        for (const auto &[r, value] : meter.registers)
            out << r << ' ' << value << '\n';
    }
    return out.str();
}

StateRead read_state(const std::string &path, uint8_t first_address, LinkState &state, std::string &error)
{
    struct stat info {};
    // stat tells a missing file (ENOENT) apart from other failures, which are Bad.
    if (stat(path.c_str(), &info) != 0) {
        if (errno == ENOENT)
            return StateRead::Missing;
        error = path + ": " + std::strerror(errno);
        return StateRead::Bad;
    }
    // A directory or device at the path is refused before it is opened.
    if (!S_ISREG(info.st_mode)) {
        error = path + ": not a file";
        return StateRead::Bad;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": " + std::strerror(errno);
        return StateRead::Bad;
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) {
        error = path + ": cannot be read";
        return StateRead::Bad;
    }
    if (!parse_state(text.str(), first_address, state, error)) {
        // `error` already reads "line N: ...", so the result is "PATH line N: ...".
        error = path + " " + error;
        return StateRead::Bad;
    }
    return StateRead::Loaded;
}

bool write_state(const std::string &path, const LinkState &state, std::string &error)
{
    // The temporary sits in the same directory, so the rename stays within one filesystem; the pid
    // keeps two processes from sharing a temporary.
    std::string temporary = path + ".tmp." + std::to_string(getpid());
    bool written = false;
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (out) {
            out << format_state(state);
            out.flush();
            // The flush comes before the stream is tested, so a failed write counts; the block
            // then closes the file before the rename.
            written = static_cast<bool>(out);
        }
    }
    if (written && std::rename(temporary.c_str(), path.c_str()) == 0)
        return true;
    error = path + ": " + std::strerror(errno);
    std::remove(temporary.c_str());
    return false;
}

} // namespace meter
