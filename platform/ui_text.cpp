// Text at the layer's boundary: the program speaks single-byte Windows-1252, Qt speaks
// Unicode. A text that is valid UTF-8 and holds at least one multi-byte sequence is taken
// as UTF-8, so literals written in the program's UTF-8 sources ("Notificación") show
// as written; everything else is Windows-1252.
#include "platform/ui_internal.h"

namespace ui::detail {

namespace {

// Windows-1252 bytes 0x80..0x9F; 0 marks the five bytes the code page leaves undefined
// (they pass through as the C1 control of the same value).
constexpr char16_t kHigh[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0,
};

// True when `s` is well-formed UTF-8 with at least one multi-byte sequence.
bool looks_like_utf8(const unsigned char *s, size_t n)
{
    bool multi = false;
    size_t i = 0;
    while (i < n) {
        unsigned char c = s[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        int extra;
        unsigned min;
        if ((c & 0xE0) == 0xC0) {
            extra = 1;
            min = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            min = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            min = 0x10000;
        } else {
            return false;
        }
        unsigned cp = c & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k) {
            if (i + k >= n)
                return false;
            unsigned char t = s[i + k];
            if ((t & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (t & 0x3F);
        }
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        multi = true;
        i += extra + 1;
    }
    return multi;
}

} // namespace

QString from_program(const char *text)
{
    if (!text)
        return QString();
    const auto *s = reinterpret_cast<const unsigned char *>(text);
    size_t n = std::strlen(text);
    if (looks_like_utf8(s, n))
        return QString::fromUtf8(text, static_cast<qsizetype>(n));
    QString out;
    out.reserve(static_cast<qsizetype>(n));
    for (size_t i = 0; i < n; ++i) {
        unsigned char c = s[i];
        if (c >= 0x80 && c < 0xA0 && kHigh[c - 0x80] != 0)
            out.append(QChar(kHigh[c - 0x80]));
        else
            out.append(QChar(static_cast<char16_t>(c)));
    }
    return out;
}

QString from_program(const std::string &text)
{
    return from_program(text.c_str());
}

std::string to_program(const QString &text)
{
    std::string out;
    out.reserve(static_cast<size_t>(text.size()));
    for (QChar qc : text) {
        char16_t u = qc.unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            out.push_back(static_cast<char>(u));
            continue;
        }
        char c = '?';
        for (int k = 0; k < 32; ++k) {
            if (kHigh[k] == u) {
                c = static_cast<char>(0x80 + k);
                break;
            }
        }
        if (u >= 0x80 && u < 0xA0) // undefined bytes came in as their C1 control
            c = static_cast<char>(u);
        out.push_back(c);
    }
    return out;
}

} // namespace ui::detail

namespace ui {

std::string utf8_text(const std::string &programText)
{
    return detail::from_program(programText).toStdString();
}

} // namespace ui
