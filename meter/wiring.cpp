/*
 * Parses one --wiring-fault text of the form kind:argument into WiringFaults, checking each
 * number's range before anything is stored. Each kind sets only its own field, so several options
 * combine, and a second option of the same kind replaces the first.
 */
#include "meter/wiring.h"

#include <cerrno>
#include <cstdlib>

namespace meter {

namespace {

// A whole number from `low` to `high` filling all of `text`.
bool whole(const std::string &text, long low, long high, long &out)
{
    // strtol alone would turn "" into 0 without an error, so empty text is refused first.
    if (text.empty())
        return false;
    char *end = nullptr;
    errno = 0;
    long value = std::strtol(text.c_str(), &end, 10);
    // errno catches overflow (ERANGE) and *end catches trailing characters, so "2x" and
    // "99999999999999999999" both fail; strtol still accepts leading spaces and a sign, so " 2"
    // gives 2.
    if (errno != 0 || *end != '\0' || value < low || value > high)
        return false;
    out = value;
    return true;
}

} // namespace

bool add_wiring_fault(const std::string &text, WiringFaults &faults, std::string *error)
{
    // Text without a colon makes kind the whole text and arg empty, which whole refuses:
    // "ct-reversed" alone fails with the phase hint.
    size_t colon = text.find(':');
    std::string kind = text.substr(0, colon);
    std::string arg = colon == std::string::npos ? std::string() : text.substr(colon + 1);
    // `error` may be null; the lambda then only returns false.
    auto fail = [&](const std::string &message) {
        if (error)
            *error = message;
        return false;
    };
    long a = 0, b = 0;
    if (kind == "ct-reversed" || kind == "no-voltage") {
        if (!whole(arg, 1, 3, a))
            return fail(kind + " wants a phase 1..3, e.g. " + kind + ":2");
        (kind == "ct-reversed" ? faults.reversed_ct : faults.no_voltage) = static_cast<int>(a);
        return true;
    }
    if (kind == "swapped") {
        // "swapped:1-2" splits at the dash into 1 and 2; "swapped:2-2" fails on a == b, and
        // "swapped:1-2-3" fails because "2-3" is not a whole number.
        size_t dash = arg.find('-');
        if (dash == std::string::npos || !whole(arg.substr(0, dash), 1, 3, a) ||
            !whole(arg.substr(dash + 1), 1, 3, b) || a == b)
            return fail("swapped wants two different phases, e.g. swapped:1-2");
        faults.swapped[0] = static_cast<int>(a);
        faults.swapped[1] = static_cast<int>(b);
        return true;
    }
    if (kind == "current-imbalance" || kind == "voltage-imbalance") {
        bool current = kind == "current-imbalance";
        // The current may rise to 100 percent and the voltage only to 50; the whole number is
        // stored as a double.
        if (!whole(arg, 1, current ? 100 : 50, a))
            return fail(kind + " wants a percentage 1.." + (current ? "100" : "50") + ", e.g. " + kind +
                        (current ? ":40" : ":6"));
        (current ? faults.current_imbalance : faults.voltage_imbalance) = static_cast<double>(a);
        return true;
    }
    return fail("unknown wiring fault '" + kind +
                "' (ct-reversed, swapped, no-voltage, current-imbalance, voltage-imbalance)");
}

} // namespace meter
