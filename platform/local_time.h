// The civil time of the machine's zone, the same call on every system (Windows has
// localtime_s with its arguments the other way round, POSIX localtime_r). Header only, so
// the Qt-free pieces (the simulated meter) use it without the rest of platform/.
#pragma once

#include <ctime>

namespace platform {

// Fills `out` with the local time of `t`; false (and `out` zeroed) when the system
// cannot convert it.
inline bool local_time(std::time_t t, std::tm *out)
{
#ifdef _WIN32
    bool ok = localtime_s(out, &t) == 0;
#else
    bool ok = localtime_r(&t, out) != nullptr;
#endif
    if (!ok)
        *out = std::tm{};
    return ok;
}

// The local time of `t` as a value.
inline std::tm local_time(std::time_t t)
{
    std::tm out{};
    local_time(t, &out);
    return out;
}

} // namespace platform
