// Line settings and what a UART reads of bytes sent at other settings.
#include <gtest/gtest.h>

#include <termios.h>

#include <numeric>

#include "meter/line.h"

namespace {

using meter::LineSettings;
using meter::Parity;
using Bytes = std::vector<uint8_t>;

LineSettings line(int baud, const char *format)
{
    LineSettings l;
    l.baud = baud;
    EXPECT_TRUE(meter::parse_format(format, l)) << format;
    return l;
}

TEST(Line, Formats)
{
    struct Case {
        const char *text;
        bool ok;
        Parity parity;
        int stop_bits, mode;
    };
    const Case cases[] = {
        {"8N1", true, Parity::None, 1, 0},  {"8o1", true, Parity::Odd, 1, 1},
        {"8E1", true, Parity::Even, 1, 2},  {"8N2", true, Parity::None, 2, 3},
        {"8E2", false, Parity::None, 0, 0}, {"7E1", false, Parity::None, 0, 0},
        {"", false, Parity::None, 0, 0},    {"8N1 ", false, Parity::None, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        LineSettings l;
        ASSERT_EQ(meter::parse_format(c.text, l), c.ok);
        if (!c.ok)
            continue;
        EXPECT_EQ(l.parity, c.parity);
        EXPECT_EQ(l.stop_bits, c.stop_bits);
        EXPECT_EQ(meter::format_mode(l), c.mode);
        LineSettings again;
        ASSERT_TRUE(meter::parse_format(meter::format_name(l), again));
        EXPECT_EQ(again, l);
    }
    EXPECT_TRUE(meter::standard_baud(19200));
    EXPECT_FALSE(meter::standard_baud(12345));
}

TEST(Line, AtEqualSettingsEveryByteComesThrough)
{
    Bytes all(256);
    std::iota(all.begin(), all.end(), 0);
    for (const char *format : {"8N1", "8E1", "8O1", "8N2"})
        for (int baud : {1200, 9600, 19200, 230400}) {
            LineSettings l = line(baud, format);
            EXPECT_EQ(meter::received_as(all, l, l), all) << format << " " << baud;
        }
}

TEST(Line, AnotherBaudRateGarblesAsAUartReadsIt)
{
    struct Case {
        int sent_at, read_at;
        Bytes sent, read;
    };
    const Case cases[] = {
        // 0xFF at 9600 read at 19200: the start bit lasts two bits, so bit 0 reads low, the
        // rest high, and the stop bit is still high.
        {9600, 19200, {0xFF}, {0xFE}},
        // 0x00 at 19200 read at 9600: each bit read covers two sent bits; after the start,
        // data 0 0 0, the stop bit and the idle line.
        {19200, 9600, {0x00}, {0xF8}},
        // 0x01 0x03 at 19200 read at 9600: the first start bit is over by the middle of a
        // slow bit (noise); the next low level starts one byte read across both.
        {19200, 9600, {0x01, 0x03}, {0x8C}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(meter::received_as(c.sent, line(c.sent_at, "8N1"), line(c.read_at, "8N1")), c.read)
            << c.sent_at << " read at " << c.read_at;

    // A reply of the meter comes out garbled at every other rate, never whole.
    const Bytes reply{0x03, 0x03, 0x02, 0x04, 0xD2, 0x41, 0x3B};
    for (int baud : {1200, 2400, 4800, 9600, 38400, 57600, 115200, 230400})
        EXPECT_NE(meter::received_as(reply, line(19200, "8E1"), line(baud, "8E1")), reply) << baud;
}

TEST(Line, TerminalSettingsSayTheFormat)
{
    for (const char *format : {"8N1", "8E1", "8O1", "8N2"}) {
        LineSettings l = line(38400, format);
        termios tio{};
        meter::put_line(tio, l, true);
        // What a pseudo-terminal keeps: Linux clears PARENB on it.
        tio.c_cflag &= ~static_cast<tcflag_t>(PARENB);
        bool known = false;
        EXPECT_EQ(meter::line_of(tio, known), l) << format;
        EXPECT_TRUE(known);
    }
    // Qt leaves PARODD set when it turns parity off: that is no parity.
    termios tio{};
    meter::put_line(tio, line(9600, "8N1"), true);
    tio.c_cflag |= PARODD;
    bool known = false;
    EXPECT_EQ(meter::line_of(tio, known).parity, Parity::None);
    cfsetospeed(&tio, B50);
    meter::line_of(tio, known);
    EXPECT_FALSE(known);
}

} // namespace
