/*
 * Reads INI text into sections and items that keep file order, and offers lookups that ignore
 * ASCII case, plus C-style Ini_ calls over the same object. parse splits the text into lines,
 * starts or reopens a section at each header and appends the items that follow it. Each section
 * keeps its items in a vector with a case-blind hash index beside it, and a second index maps
 * section names to their position in the sections vector. Values are stored as written, and
 * string_value translates escapes only when it is asked for a value.
 */
#include "platform/ini.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <new>

namespace platform {

namespace {

char fold(char c)
{
    // Only ASCII letters are folded; bytes above 127, such as Windows-1252 accented letters, must
    // match exactly.
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string_view trim(std::string_view s)
{
    // Line feeds are not in this set because lines have already been split before they are
    // trimmed.
    const char *blanks = " \t\r\f\v";
    size_t first = s.find_first_not_of(blanks);
    if (first == std::string_view::npos)
        return {};
    size_t last = s.find_last_not_of(blanks);
    return s.substr(first, last - first + 1);
}

int hex_digit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

size_t IniFile::NoCaseHash::operator()(std::string_view s) const
{
    // The hash folds bytes with the same fold as NoCaseEqual, so keys that compare equal always
    // hash equal, which the unordered_map needs.
    size_t h = 14695981039346656037ull; // FNV-1a over the folded bytes
    for (char c : s)
        h = (h ^ static_cast<unsigned char>(fold(c))) * 1099511628211ull;
    return h;
}

bool IniFile::NoCaseEqual::operator()(std::string_view a, std::string_view b) const
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (fold(a[i]) != fold(b[i]))
            return false;
    return true;
}

std::string translate_escapes(std::string_view raw)
{
    std::string out;
    out.reserve(raw.size());
    for (size_t i = 0; i < raw.size(); ++i) {
        char c = raw[i];
        if (c != '\\') {
            out += c;
            continue;
        }
        // Escapes are read left to right. For example, "a\\x41" becomes "aA" and "\\x4" becomes
        // "x4", because the 'x' with too few hex digits stays literal and the '4' follows as a
        // plain character.
        if (i + 1 >= raw.size()) { // a lone backslash at the end stays
            out += '\\';
            break;
        }
        char e = raw[++i];
        switch (e) {
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        case 't':
            out += '\t';
            break;
        case 'x':
            if (i + 2 < raw.size() && hex_digit(raw[i + 1]) >= 0 && hex_digit(raw[i + 2]) >= 0) {
                out += static_cast<char>(hex_digit(raw[i + 1]) * 16 + hex_digit(raw[i + 2]));
                i += 2;
            } else {
                out += 'x';
            }
            break;
        default:
            out += e;
            break;
        }
    }
    return out;
}

bool IniFile::read_file(const std::string &path)
{
    // Clearing first means that a file which cannot be opened or read leaves the object empty, not
    // holding the old contents.
    sections_.clear();
    section_index_.clear();
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        return false;
    parse(text);
    return true;
}

void IniFile::parse(std::string_view text)
{
    sections_.clear();
    section_index_.clear();
    // Only a UTF-8 byte-order mark at the very start is removed.
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    Section *current = nullptr;
    while (!text.empty()) {
        // A line ends at LF, CR LF or a CR alone.
        size_t eol = text.find_first_of("\r\n");
        std::string_view line = text.substr(0, eol);
        // A CR followed by LF counts as one line end, so a CR LF file does not gain an empty line
        // after each line.
        size_t next = eol == std::string_view::npos ? text.size() : eol + 1;
        if (eol != std::string_view::npos && text[eol] == '\r' && next < text.size() && text[next] == '\n')
            ++next;
        text.remove_prefix(next);
        line = trim(line);
        if (line.empty() || line[0] == ';' || line[0] == '#')
            continue;
        if (line[0] == '[') {
            // The last ']' closes the name, so "[a]b]" names the section "a]b". The header "[]"
            // gives a section with an empty name.
            size_t close = line.rfind(']');
            if (close == std::string_view::npos || close == 0)
                continue; // not a section header
            std::string_view name = trim(line.substr(1, close - 1));
            auto found = section_index_.find(name);
            if (found == section_index_.end()) {
                section_index_.emplace(std::string(name), sections_.size());
                sections_.push_back(Section{std::string(name), {}, {}});
                // The current pointer is taken only after the push_back, because growing the
                // vector could move the sections that earlier pointers referred to.
                current = &sections_.back();
            } else {
                current = &sections_[found->second];
            }
            continue;
        }
        // The first '=' splits the line, so a value may itself contain '='.
        size_t eq = line.find('=');
        if (eq == std::string_view::npos || current == nullptr)
            continue;
        std::string_view tag = trim(line.substr(0, eq));
        std::string_view value = trim(line.substr(eq + 1));
        if (tag.empty())
            continue;
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        // The quotes are removed before this check, so a quoted and an unquoted repeat of a tag
        // are treated alike, and the first one kept.
        if (current->index.contains(tag))
            continue; // the first value of a repeated tag counts
        current->index.emplace(std::string(tag), current->items.size());
        current->items.push_back(Item{std::string(tag), std::string(value)});
    }
}

const IniFile::Section *IniFile::find_section(std::string_view name) const
{
    auto found = section_index_.find(name);
    return found == section_index_.end() ? nullptr : &sections_[found->second];
}

const std::string *IniFile::section_name(int n) const
{
    // Section numbers count from 1, as the Ini_ calls use them.
    if (n < 1 || n > section_count())
        return nullptr;
    return &sections_[static_cast<size_t>(n - 1)].name;
}

int IniFile::item_count(std::string_view section) const
{
    const Section *s = find_section(section);
    return s ? static_cast<int>(s->items.size()) : 0;
}

const std::string *IniFile::item_tag(std::string_view section, int n) const
{
    const Section *s = find_section(section);
    if (!s || n < 1 || n > static_cast<int>(s->items.size()))
        return nullptr;
    return &s->items[static_cast<size_t>(n - 1)].tag;
}

const std::string *IniFile::raw_value(std::string_view section, std::string_view tag) const
{
    const Section *s = find_section(section);
    if (!s)
        return nullptr;
    auto found = s->index.find(tag);
    return found == s->index.end() ? nullptr : &s->items[found->second].value;
}

std::optional<std::string> IniFile::string_value(std::string_view section, std::string_view tag) const
{
    const std::string *raw = raw_value(section, tag);
    if (!raw)
        return std::nullopt;
    return translate_escapes(*raw);
}

} // namespace platform

IniText Ini_New(int /*automaticSorting*/)
{
    // With nothrow, running out of memory gives nullptr here and not an exception.
    return new (std::nothrow) platform::IniFile();
}

void Ini_Dispose(IniText ini)
{
    delete ini;
}

int Ini_ReadFromFile(IniText ini, const char *path)
{
    if (!ini || !path)
        return -1;
    try {
        return ini->read_file(path) ? 0 : -1;
    } catch (const std::bad_alloc &) {
        // An out-of-memory failure while reading is reported as -2, different from the -1 returned
        // when the file cannot be read.
        return -2;
    }
}

int Ini_NthSectionName(IniText ini, int n, char **name)
{
    if (name)
        *name = nullptr;
    if (!ini || !name)
        return 0;
    const std::string *found = ini->section_name(n);
    if (!found)
        return 0;
    *name = const_cast<char *>(found->c_str());
    return 1;
}

int Ini_NumberOfItems(IniText ini, const char *section)
{
    if (!ini || !section)
        return 0;
    return ini->item_count(section);
}

int Ini_GetStringCopy(IniText ini, const char *section, const char *tag, char **copy)
{
    if (copy)
        *copy = nullptr;
    if (!ini || !section || !tag || !copy)
        return 0;
    try {
        std::optional<std::string> value = ini->string_value(section, tag);
        if (!value)
            return 0;
        // The copy is made with malloc, not new, so that the caller can free it with free().
        char *out = static_cast<char *>(std::malloc(value->size() + 1));
        if (!out)
            return -2;
        std::memcpy(out, value->data(), value->size());
        out[value->size()] = '\0';
        *copy = out;
        return 1;
    } catch (const std::bad_alloc &) {
        return -2;
    }
}
