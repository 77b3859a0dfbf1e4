// The INI reader on any text: every section and item it reports can be found again by
// its name and tag, a value's escapes translate to no more bytes than they take, and the
// three kinds of line end (LF, CR LF, CR) read the same.
#include "fuzz/check.h"
#include "platform/ini.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

// The same text with every line end written as LF.
std::string with_lf(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            out += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    // The kit's object is the reader checked below (one parse per input), and the text
    // is read again with LF line ends only when it has a CR.
    IniText kit = Ini_New(0);
    FUZZ_CHECK(kit != nullptr);
    kit->parse(text);
    const platform::IniFile &ini = *kit;
    const bool has_cr = text.find('\r') != std::string_view::npos;
    platform::IniFile lf_only;
    if (has_cr)
        lf_only.parse(with_lf(text));
    const platform::IniFile &lf = has_cr ? lf_only : ini;
    FUZZ_CHECK(ini.section_count() == lf.section_count());
    FUZZ_CHECK(ini.section_name(0) == nullptr && ini.section_name(ini.section_count() + 1) == nullptr);
    for (int s = 1; s <= ini.section_count(); ++s) {
        const std::string *name = ini.section_name(s);
        FUZZ_CHECK(name != nullptr && *name == *lf.section_name(s));
        FUZZ_CHECK(name->find_first_of("\r\n") == std::string::npos);
        FUZZ_CHECK(ini.has_section(*name));
        const int items = ini.item_count(*name);
        FUZZ_CHECK(items == lf.item_count(*name));
        FUZZ_CHECK(ini.item_tag(*name, items + 1) == nullptr);
        // Every lookup reads the whole section name: under a long one (which finds nothing
        // new, and would make the input cost its length times its items) only the first
        // and the last item are looked up.
        const bool every_item = name->size() <= 64;
        for (int i = 1; i <= items; ++i) {
            if (!every_item && i != 1 && i != items)
                continue;
            const std::string *tag = ini.item_tag(*name, i);
            FUZZ_CHECK(tag != nullptr && !tag->empty());
            FUZZ_CHECK(!has_cr || *tag == *lf.item_tag(*name, i));
            const std::string *raw = ini.raw_value(*name, *tag);
            FUZZ_CHECK(raw != nullptr);
            FUZZ_CHECK(!has_cr || *raw == *lf.raw_value(*name, *tag));
            FUZZ_CHECK(raw->find_first_of("\r\n") == std::string::npos);
            const std::string value = ini.string_value(*name, *tag).value();
            FUZZ_CHECK(value.size() <= raw->size());
            FUZZ_CHECK(value == platform::translate_escapes(*raw));
        }
    }
    // The kit's calls over the same reader.
    char *name = nullptr;
    for (int s = 1; Ini_NthSectionName(kit, s, &name); ++s) {
        // Names and tags travel as C strings there: one with a zero byte cannot.
        const std::string *whole = kit->section_name(s);
        const std::string *tag = kit->item_tag(*whole, 1);
        if (!tag || whole->find('\0') != std::string::npos || tag->find('\0') != std::string::npos)
            continue;
        char *copy = nullptr;
        FUZZ_CHECK(Ini_GetStringCopy(kit, name, tag->c_str(), &copy) == 1 && copy != nullptr);
        const std::string value = kit->string_value(*whole, *tag).value();
        FUZZ_CHECK(std::memcmp(copy, value.data(), value.size()) == 0 && copy[value.size()] == '\0');
        std::free(copy);
    }
    Ini_Dispose(kit);
    return 0;
}
