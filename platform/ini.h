// INI files as the program's language file uses them: sections kept in file order,
// items kept in file order inside each section, texts kept as single-byte strings
// (Windows-1252 in our files; no conversion is made here).
//
// Syntax read:
//   [Section name]
//   tag = value
//   ; a comment line (also lines starting with '#')
// Blank lines and lines without '=' are ignored, as are items before the first section.
// Section names and tags are matched without regard to ASCII case. A section that
// appears twice is one section (its items are added to the first one); a tag that
// appears twice in a section keeps its first value. Blanks around names, tags and values
// are dropped; a value written between double quotes keeps its inner blanks and loses
// the quotes. Line ends may be LF, CR LF or CR alone; a UTF-8 byte-order mark at the
// start is skipped.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform {

// Backslash escapes of a stored value: \n line feed, \r carriage return, \t tab,
// \xHH the byte of two hexadecimal digits, a backslash before any other character
// gives that character (so "\\" gives one backslash). A backslash at the very end
// stays a backslash; "\x" without two hexadecimal digits gives "x".
std::string translate_escapes(std::string_view raw);

class IniFile {
public:
    // Replaces the contents with the file at `path`; false when it cannot be read
    // (the contents are then empty).
    bool read_file(const std::string &path);
    // Replaces the contents with the text given.
    void parse(std::string_view text);

    int section_count() const { return static_cast<int>(sections_.size()); }
    // Name of section n, counted from 1 in file order; nullptr when there is none.
    const std::string *section_name(int n) const;
    bool has_section(std::string_view section) const { return find_section(section) != nullptr; }
    // Items of a section (0 for a section that does not exist).
    int item_count(std::string_view section) const;
    // Tag of item n (from 1) of a section; nullptr when there is none.
    const std::string *item_tag(std::string_view section, int n) const;
    // The value as written in the file; nullptr when the section or tag is missing.
    const std::string *raw_value(std::string_view section, std::string_view tag) const;
    // The value with its escapes translated; nothing when missing.
    std::optional<std::string> string_value(std::string_view section, std::string_view tag) const;

private:
    // Names and tags are looked up without regard to ASCII case and without a lower-cased
    // copy: the reader and its fuzzing spend their time on the text, not on allocations.
    struct NoCaseHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const;
    };
    struct NoCaseEqual {
        using is_transparent = void;
        bool operator()(std::string_view a, std::string_view b) const;
    };
    using Index = std::unordered_map<std::string, size_t, NoCaseHash, NoCaseEqual>;

    struct Item {
        std::string tag;
        std::string value;
    };
    struct Section {
        std::string name;
        std::vector<Item> items;
        Index index; // tag (any case) -> item
    };
    const Section *find_section(std::string_view name) const;

    std::vector<Section> sections_;
    Index section_index_; // name (any case) -> section
};

} // namespace platform

// The INI kit's calls, as the language code uses them, over platform::IniFile.
using IniText = platform::IniFile *;

// A new empty object. Sections always keep file order here, so the sorting flag is
// accepted and ignored. nullptr when out of memory.
IniText Ini_New(int automaticSorting);
void Ini_Dispose(IniText ini);
// 0 on success, negative when the file cannot be read.
int Ini_ReadFromFile(IniText ini, const char *path);
// Sets *name to the name of section n (from 1; owned by the object) and returns 1, or
// returns 0 (and sets *name to nullptr) when there is no such section.
int Ini_NthSectionName(IniText ini, int n, char **name);
// Number of items of a section; 0 when it does not exist.
int Ini_NumberOfItems(IniText ini, const char *section);
// Sets *copy to a malloc'ed copy of the value with its escapes translated and returns
// 1; returns 0 (and *copy nullptr) when the item does not exist, negative when out of
// memory. The caller frees the copy with free().
int Ini_GetStringCopy(IniText ini, const char *section, const char *tag, char **copy);
