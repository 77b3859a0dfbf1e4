// The whole numbers the command-line tools take as arguments.
#pragma once

#include <cstdlib>

// A decimal integer from `minimum` to `maximum`, the whole word and nothing else.
inline bool parse_int(const char *text, int minimum, int maximum, int *value)
{
    char *end = nullptr;
    long v = std::strtol(text, &end, 10);
    if (!*text || *end || v < minimum || v > maximum)
        return false;
    *value = static_cast<int>(v);
    return true;
}
