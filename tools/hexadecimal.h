// The request bytes the command-line tools take as words of hexadecimal digits.
#pragma once

#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

// "01", "0x01", "010300060050" -> bytes appended to `bytes`; false (nothing appended) for
// a word that is not hexadecimal or has an odd count of digits: "010300060" could be
// meant as 01 03 00 06 00 or as 0x00 0x01 ..., so it is refused, never guessed.
inline bool parse_hex(const std::string &word, std::vector<unsigned char> *bytes)
{
    std::string digits = word;
    if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X'))
        digits = digits.substr(2);
    if (digits.empty() || digits.size() % 2 == 1)
        return false;
    std::vector<unsigned char> parsed;
    for (size_t i = 0; i < digits.size(); i += 2) {
        char pair[3] = {digits[i], digits[i + 1], '\0'};
        char *end = nullptr;
        long v = std::strtol(pair, &end, 16);
        if (*end != '\0' || !std::isxdigit(static_cast<unsigned char>(pair[0])))
            return false;
        parsed.push_back(static_cast<unsigned char>(v));
    }
    bytes->insert(bytes->end(), parsed.begin(), parsed.end());
    return true;
}
