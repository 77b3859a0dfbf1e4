#include "meter/registers.h"

namespace meter::reg {

namespace {

struct Area {
    uint16_t first;
    uint16_t last;
    Access access;
};

constexpr Area areas[] = {
    {6, 149, Access::Read},          // live quantities, totals, energies
    {150, 150, Access::ReadWrite},   // output positions
    {166, 417, Access::Read},        // maximums and minimums, demand
    {528, 725, Access::Read},        // harmonics
    {1024, 1069, Access::Read},      // time counters, costs, emissions
    {2044, 2046, Access::ReadWrite}, // clock
    {2047, 2051, Access::Read},      // weekday, stored-record count
    {2052, 2093, Access::ReadWrite}, // display bytes, equipment settings, outputs
    {2096, 2236, Access::ReadWrite}, // tariffs, day profiles, holidays
    {2270, 2292, Access::ReadWrite}, // network, display items
    {2300, 2316, Access::ReadWrite}, // event fields
    {2320, 2343, Access::ReadWrite}, // cost and emission parameters
    {0xFF00, 0xFF0E, Access::Read},  // identification block
    {0xFFE0, 0xFFEF, Access::Read},  // identification text
};

} // namespace

Access access(uint16_t r)
{
    for (const Area &a : areas)
        if (r >= a.first && r <= a.last)
            return a.access;
    return Access::None;
}

bool allowed(uint16_t first, int count, Access need)
{
    if (count <= 0 || first + count > 0x10000)
        return false;
    for (int i = 0; i < count; ++i) {
        Access a = access(static_cast<uint16_t>(first + i));
        if (a == Access::None || (need == Access::ReadWrite && a != Access::ReadWrite))
            return false;
    }
    return true;
}

const std::vector<uint16_t> &kept_settings()
{
    static const std::vector<uint16_t> kept = [] {
        std::vector<uint16_t> out;
        for (const Area &a : areas)
            for (uint32_t r = a.first; r <= a.last; ++r)
                if (is_kept(static_cast<uint16_t>(r)))
                    out.push_back(static_cast<uint16_t>(r));
        return out;
    }();
    return kept;
}

} // namespace meter::reg
