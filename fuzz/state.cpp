// The simulated meter's state file reader on any text: it takes the text or names the
// line it stops at, and what it takes is written out and read back the same.
#include "fuzz/check.h"
#include "meter/state_file.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);
    meter::LinkState state;
    std::string error;
    if (!meter::parse_state(text, 1, state, error)) {
        FUZZ_CHECK(error.rfind("line ", 0) == 0);
        return 0;
    }
    meter::LinkState again;
    FUZZ_CHECK(meter::parse_state(meter::format_state(state), 1, again, error));
    FUZZ_CHECK(again.size() == state.size());
    for (const auto &[address, kept] : state) {
        FUZZ_CHECK(address >= 1 && address <= 247);
        FUZZ_CHECK(again[address].clock_offset == kept.clock_offset);
        FUZZ_CHECK(again[address].registers == kept.registers);
    }
    return 0;
}
