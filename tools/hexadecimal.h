// The request bytes the command-line tools take as words of hexadecimal digits.
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

// "01", "0x01", "010300060050" -> bytes appended to `bytes`; false for a word that is not
// hexadecimal (an odd count of digits takes a leading 0).
inline bool parse_hex(const std::string &word, std::vector<unsigned char> *bytes)
{
    std::string digits = word;
    if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X'))
        digits = digits.substr(2);
    if (digits.empty())
        return false;
    if (digits.size() % 2 == 1)
        digits = "0" + digits;
    for (size_t i = 0; i < digits.size(); i += 2) {
        char pair[3] = {digits[i], digits[i + 1], '\0'};
        char *end = nullptr;
        long v = std::strtol(pair, &end, 16);
        if (*end != '\0')
            return false;
        bytes->push_back(static_cast<unsigned char>(v));
    }
    return true;
}
