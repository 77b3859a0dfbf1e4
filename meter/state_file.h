// The state file: the settings written to each simulated meter, kept across runs. One
// text file holds every meter of the link, by address (meter/README.md shows it):
//
//   # zent4-meter state: ...
//   zent4-meter-state 2
//   meter 1
//   clock-offset 0
//   150 0
//   2052 271
//   ...
//   meter 5
//   ...
//
// A file without the version line is the first version: one meter, no "meter" lines; its
// settings belong to the first address. Sections of addresses not on the link now are
// kept as they are.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace meter {

struct MeterState {
    int64_t clock_offset = 0;               // meter clock minus the machine's clock, in seconds
    std::map<uint16_t, uint16_t> registers; // every register a master may write, but the clock
};

// By Modbus address.
using LinkState = std::map<uint8_t, MeterState>;

constexpr int state_file_version = 2;

// Reads the text of a state file. False with `error` naming the line and what is wrong
// with it; `first_address` receives the settings of a first-version file.
bool parse_state(const std::string &text, uint8_t first_address, LinkState &state, std::string &error);
std::string format_state(const LinkState &state);

enum class StateRead { Loaded, Missing, Bad };
// Reads `path`: Missing when there is no such file; Bad with `error` ("PATH line N: ...",
// or why it cannot be read).
StateRead read_state(const std::string &path, uint8_t first_address, LinkState &state, std::string &error);
// Writes `path` atomically: a temporary file beside it, then renamed over it. False with
// `error` when it cannot.
bool write_state(const std::string &path, const LinkState &state, std::string &error);

} // namespace meter
