// The INI reader: syntax, order of sections and items, escapes, and the kit's calls.
#include "platform/ini.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

// One escape case: the raw text and what translate_escapes must give for it.
struct EscapeCase {
    const char *raw;
    std::string expected;
};

TEST(IniEscapes, TranslatesEveryKind)
{
    // \x needs exactly two hex digits; with fewer, the backslash is dropped and the rest stays as
    // written, so "\x4" gives "x4". An unknown escape such as \q gives the letter itself, and a
    // backslash at the very end is kept.
    const std::vector<EscapeCase> cases = {
        {"plain text", "plain text"},
        {"one\\ntwo", "one\ntwo"},
        {"a\\rb\\tc", "a\rb\tc"},
        {"\\x41\\x62", "Ab"},
        {"\\xfF", "\xff"},
        {"back\\\\slash", "back\\slash"},
        {"\\q\\\"", "q\""},
        {"\\x4", "x4"},               // one hexadecimal digit only
        {"\\xZZ", "xZZ"},             // no hexadecimal digits
        {"end\\", "end\\"},           // a lone backslash at the end stays
        {"Espa\xf1ol", "Espa\xf1ol"}, // single-byte texts pass untouched
    };
    for (const auto &c : cases)
        EXPECT_EQ(platform::translate_escapes(c.raw), c.expected) << "raw: " << c.raw;
}

TEST(IniSyntax, SectionsAndItemsKeepFileOrder)
{
    platform::IniFile ini;
    // Sections and items keep file order, not sorted order, and a section without items still
    // counts. section_name is 1-based and returns nullptr outside 1 to section_count; an unknown
    // section has zero items.
    ini.parse("[Zeta]\n0001 = z1\n0000 = z0\n[Alpha]\nb = 2\na = 1\n[Mu]\n");
    ASSERT_EQ(ini.section_count(), 3);
    EXPECT_EQ(*ini.section_name(1), "Zeta");
    EXPECT_EQ(*ini.section_name(2), "Alpha");
    EXPECT_EQ(*ini.section_name(3), "Mu");
    EXPECT_EQ(ini.section_name(0), nullptr);
    EXPECT_EQ(ini.section_name(4), nullptr);
    EXPECT_EQ(*ini.item_tag("Zeta", 1), "0001");
    EXPECT_EQ(*ini.item_tag("Alpha", 2), "a");
    EXPECT_EQ(ini.item_count("Mu"), 0);
    EXPECT_EQ(ini.item_count("Nowhere"), 0);
}

struct SyntaxCase {
    const char *what;
    const char *text;
    const char *section;
    const char *tag;
    const char *expected; // nullptr: the item is absent
};

TEST(IniSyntax, ReadsValuesAsWritten)
{
    // Each case parses its own text and looks one value up with raw_value, which gives the text
    // before escape translation, or nullptr when absent.
    const std::vector<SyntaxCase> cases = {
        {"blanks around tag and value", "[S]\n  t   =   v w  \n", "S", "t", "v w"},
        {"quotes keep inner blanks", "[S]\nt = \"  v  \"\n", "S", "t", "  v  "},
        {"CR LF line ends", "[S]\r\nt = v\r\nu = w\r\n", "S", "u", "w"},
        {"CR line ends", "[S]\rt = v\ru = w\r", "S", "u", "w"},
        {"a CR alone ends the value", "[S]\rt = v\r\r\nu = w", "S", "t", "v"},
        {"byte-order mark", "\xEF\xBB\xBF[S]\nt = v\n", "S", "t", "v"},
        {"comments skipped", "[S]\n; t = no\n# u = no\nt = yes\n", "S", "t", "yes"},
        {"'=' inside the value", "[S]\nt = a = b\n", "S", "t", "a = b"},
        {"empty value", "[S]\nt =\n", "S", "t", ""},
        {"case of section and tag ignored", "[Sec]\nTag = v\n", "sEC", "tAG", "v"},
        {"first of a repeated tag", "[S]\nt = one\nt = two\n", "S", "t", "one"},
        {"repeated section is one section", "[S]\na = 1\n[T]\n[S]\nb = 2\n", "S", "b", "2"},
        {"repeated in another case", "[Sec]\nTAG = one\n[sEC]\ntag = two\n", "SEC", "Tag", "one"},
        {"only ASCII letters fold", "[\xC9]\nt = v\n", "\xE9", "t", nullptr},
        {"item before any section ignored", "t = v\n[S]\n", "S", "t", nullptr},
        {"line without '=' ignored", "[S]\njust words\nt = v\n", "S", "just words", nullptr},
        {"tags matched as written", "[S]\n5 = five\n", "S", "0005", nullptr},
        {"escapes kept raw", "[S]\nt = a\\nb\n", "S", "t", "a\\nb"},
    };
    for (const auto &c : cases) {
        platform::IniFile ini;
        ini.parse(c.text);
        // The lookup folds only ASCII letters, so É and é name different sections.
        const std::string *value = ini.raw_value(c.section, c.tag);
        if (c.expected == nullptr) {
            EXPECT_EQ(value, nullptr) << c.what;
        } else {
            ASSERT_NE(value, nullptr) << c.what;
            EXPECT_EQ(*value, c.expected) << c.what;
        }
    }
    // Two [S] headers with another section between them make one section holding both items, so
    // the file has two sections, not three.
    platform::IniFile merged;
    merged.parse("[S]\na = 1\n[T]\n[S]\nb = 2\n");
    EXPECT_EQ(merged.section_count(), 2);
    EXPECT_EQ(merged.item_count("S"), 2);
}

TEST(IniSyntax, EveryKindOfLineEndReadsTheSame)
{
    const std::string lines[] = {"; languages", "[Uno]", "0000 = a", "", "0001 = b c", "[Dos]", "0000 = d"};
    // Builds the same seven lines with each kind of line end, so sections, items and values must
    // read the same whichever end is used.
    for (const char *end : {"\n", "\r\n", "\r"}) {
        std::string text;
        for (const std::string &line : lines)
            text += line + end;
        text.resize(text.size() - std::string(end).size()); // the last line without its end
        platform::IniFile ini;
        ini.parse(text);
        // Label for failure messages: "\r\n" has a second character, while "\r" ends after its
        // first.
        const std::string shown = end[0] == '\r' ? (end[1] ? "CR LF" : "CR") : "LF";
        ASSERT_EQ(ini.section_count(), 2) << shown;
        EXPECT_EQ(*ini.section_name(2), "Dos") << shown;
        EXPECT_EQ(ini.item_count("Uno"), 2) << shown;
        EXPECT_EQ(*ini.raw_value("Uno", "0001"), "b c") << shown;
        EXPECT_EQ(*ini.raw_value("Dos", "0000"), "d") << shown;
    }
}

// Writes a two-section Windows-1252 file with escaped values for the C-style Ini_ calls, and
// removes it after each test.
class IniKit : public ::testing::Test {
protected:
    void SetUp() override
    {
        path_ = ::testing::TempDir() + "ini_kit_test.ini";
        std::ofstream out(path_, std::ios::binary);
        out << "[Espa\xf1ol]\n0000 = Hola\\nmundo\n0001 = \\x41\n[English]\n0000 = Hello\n";
    }
    void TearDown() override { std::remove(path_.c_str()); }
    std::string path_;
};

// The Ini_ calls return 1 when found and 0 when not. Ini_GetStringCopy gives a copy with escapes
// translated, which the caller frees with std::free, and sets the pointer to null when the item is
// absent.
TEST_F(IniKit, CallsBehaveAsTheLanguageCodeExpects)
{
    IniText ini = Ini_New(0);
    ASSERT_NE(ini, nullptr);
    ASSERT_EQ(Ini_ReadFromFile(ini, path_.c_str()), 0);

    // Starts as a non-null pointer, so the test can see that a miss sets it to nullptr.
    char *name = reinterpret_cast<char *>(1);
    EXPECT_EQ(Ini_NthSectionName(ini, 1, &name), 1);
    EXPECT_STREQ(name, "Espa\xf1ol");
    EXPECT_EQ(Ini_NthSectionName(ini, 2, &name), 1);
    EXPECT_STREQ(name, "English");
    EXPECT_EQ(Ini_NthSectionName(ini, 3, &name), 0);
    EXPECT_EQ(name, nullptr);
    // Section numbers start at 1, so 0 finds nothing.
    EXPECT_EQ(Ini_NthSectionName(ini, 0, &name), 0);

    EXPECT_EQ(Ini_NumberOfItems(ini, "Espa\xf1ol"), 2);
    EXPECT_EQ(Ini_NumberOfItems(ini, "Deutsch"), 0);

    char *copy = nullptr;
    ASSERT_EQ(Ini_GetStringCopy(ini, "Espa\xf1ol", "0000", &copy), 1);
    EXPECT_STREQ(copy, "Hola\nmundo");
    std::free(copy);
    ASSERT_EQ(Ini_GetStringCopy(ini, "Espa\xf1ol", "0001", &copy), 1);
    EXPECT_STREQ(copy, "A");
    std::free(copy);
    EXPECT_EQ(Ini_GetStringCopy(ini, "Espa\xf1ol", "0002", &copy), 0);
    EXPECT_EQ(copy, nullptr);
    EXPECT_EQ(Ini_GetStringCopy(ini, "Deutsch", "0000", &copy), 0);
    Ini_Dispose(ini);
}

TEST_F(IniKit, MissingFileFailsAndLeavesNothing)
{
    IniText ini = Ini_New(1);
    ASSERT_EQ(Ini_ReadFromFile(ini, path_.c_str()), 0);
    // A failed read returns a negative value and drops the sections read before, instead of
    // keeping them.
    EXPECT_LT(Ini_ReadFromFile(ini, (path_ + ".missing").c_str()), 0);
    char *name = nullptr;
    EXPECT_EQ(Ini_NthSectionName(ini, 1, &name), 0);
    Ini_Dispose(ini);
}

} // namespace
