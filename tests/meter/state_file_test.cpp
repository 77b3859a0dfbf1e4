// The state file's text: what it holds, and what a bad one is told.
#include <gtest/gtest.h>

#include "meter/state_file.h"

namespace {

using meter::LinkState;

// format_state writes the version line, then each meter with its clock offset and its registers,
// and parse_state, given meter 1 as the default, rebuilds both meters from that text.
TEST(StateFile, WrittenTextReadsBackTheSame)
{
    LinkState state;
    state[5].clock_offset = -3600;
    // The registers come out in ascending order, 150 before 2059, even though 2059 is given first.
    // The value 0x0100 is written in decimal as 256.
    state[5].registers = {{2059, 4321}, {150, 0x0100}};
    state[17].registers = {{2320, 65535}};
    std::string text = meter::format_state(state);
    // find rather than equality: only the text up to meter 17's line is pinned down, and that
    // meter's register line after it is checked through the read-back below.
    EXPECT_NE(text.find("zent4-meter-state 2\nmeter 5\nclock-offset -3600\n150 256\n2059 4321\nmeter 17\n"),
              std::string::npos)
        << text;
    LinkState again;
    std::string error;
    ASSERT_TRUE(meter::parse_state(text, 1, again, error)) << error;
    ASSERT_EQ(again.size(), 2u);
    EXPECT_EQ(again[5].clock_offset, -3600);
    EXPECT_EQ(again[5].registers, state[5].registers);
    EXPECT_EQ(again[17].registers, state[17].registers);
}

TEST(StateFile, TheFirstVersionIsTheFirstMeters)
{
    LinkState state;
    std::string error;
    // A text without a version line is read as the first version. Its settings go to the meter
    // passed in, 9 here, and the comment line, the CRLF line end and the blank line are all
    // skipped.
    ASSERT_TRUE(meter::parse_state("# comment\r\n\nclock-offset 60\n2059 777\n", 9, state, error)) << error;
    ASSERT_EQ(state.size(), 1u);
    EXPECT_EQ(state[9].clock_offset, 60);
    EXPECT_EQ(state[9].registers.at(2059), 777);
    // Empty text still parses, and it also empties state, which held meter 9 a moment ago, so
    // parse_state does not add to what it is given.
    EXPECT_TRUE(meter::parse_state("", 1, state, error));
    EXPECT_TRUE(state.empty());
}

TEST(StateFile, ABadFileIsToldByLine)
{
    struct Case {
        const char *text, *error;
    };
    // The messages cover the version line, meter addresses (1 to 247, each once), clock offsets
    // and register lines. 2044 is refused because the clock is kept as its offset. -1 and 0x10 are
    // refused as not plain decimal, while 65536 is a number out of range.
    const Case cases[] = {
        {"zent4-meter-state 3\n", "line 1: version 3 is not one this meter reads"},
        {"zent4-meter-state\n", "line 1: the version line is 'zent4-meter-state 2'"},
        {"meter 1\nzent4-meter-state 2\n", "line 2: the version line comes before everything else"},
        {"zent4-meter-state 2\nmeter 0\n", "line 2: 'meter' wants one address from 1 to 247"},
        {"meter 248\n", "line 1: 'meter' wants one address"},
        {"meter 5\nmeter 5\n", "line 2: meter 5 appears twice"},
        {"clock-offset soon\n", "line 1: 'clock-offset' wants a number of seconds"},
        {"garbage line\n", "line 1: 'garbage' is neither a register nor 'meter'"},
        {"# a comment\n6 12345\n", "line 2: register 6 is not a setting a master may write"},
        {"2044 6401\n", "line 1: register 2044 is not a setting"}, // the clock goes as its offset
        {"70000 1\n", "line 1: register 70000 is not a setting"},
        {"2053\n", "line 1: register 2053 has no value"},
        {"2053 1 2\n", "line 1: register 2053 has more than one value"},
        {"2053 65536\n", "line 1: the value of register 2053 is not a number from 0 to 65535"},
        {"2053 -1\n", "line 1: the value of register 2053 is not a number"},
        {"2053 0x10\n", "line 1: the value of register 2053 is not a number"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        LinkState state;
        std::string error;
        EXPECT_FALSE(meter::parse_state(c.text, 1, state, error));
        // rfind at position 0 is a prefix test: each error must begin with the expected text, and
        // it may carry more after it.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    }
}

} // namespace
