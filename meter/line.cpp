/*
 * Maps serial settings to and from terminal attributes, names the supported frame formats, and
 * simulates what a UART reads when the two ends of a line disagree. Only the speeds and formats in
 * the two tables are recognised; put_line falls back to 9600 baud, and format_mode falls back to 0
 * for anything outside them. received_as works bit by bit: it lays the sent bytes out as line
 * levels, then samples them at the receiver's bit times.
 */
#include "meter/line.h"

#include <termios.h>

#include <cctype>
#include <optional>

namespace meter {

namespace {

struct Speed {
    int baud;
    speed_t code;
};

constexpr Speed speeds[] = {{1200, B1200},   {2400, B2400},     {4800, B4800},
                            {9600, B9600},   {19200, B19200},   {38400, B38400},
                            {57600, B57600}, {115200, B115200}, {230400, B230400}};

struct Format {
    const char *name;
    Parity parity;
    int stop_bits;
    int mode;
};

constexpr Format formats[] = {{"8N1", Parity::None, 1, 0},
                              {"8O1", Parity::Odd, 1, 1},
                              {"8E1", Parity::Even, 1, 2},
                              {"8N2", Parity::None, 2, 3}};

// Bits per character: start, eight data bits, an optional parity bit and the stop bits, so 8E1
// gives 11.
int frame_bits(const LineSettings &line)
{
    return 1 + 8 + (line.parity == Parity::None ? 0 : 1) + line.stop_bits;
}

} // namespace

bool parse_format(const std::string &text, LineSettings &line)
{
    std::string upper;
    for (char c : text)
        upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (const Format &f : formats)
        if (upper == f.name) {
            line.parity = f.parity;
            line.stop_bits = f.stop_bits;
            return true;
        }
    return false;
}

std::string format_name(const LineSettings &line)
{
    std::string name = "8";
    name += line.parity == Parity::None ? 'N' : line.parity == Parity::Even ? 'E' : 'O';
    name += static_cast<char>('0' + line.stop_bits);
    return name;
}

int format_mode(const LineSettings &line)
{
    for (const Format &f : formats)
        if (f.parity == line.parity && f.stop_bits == line.stop_bits)
            return f.mode;
    return 0;
}

bool standard_baud(int baud)
{
    for (const Speed &s : speeds)
        if (s.baud == baud)
            return true;
    return false;
}

std::vector<uint8_t> received_as(const std::vector<uint8_t> &bytes, const LineSettings &sender,
                                 const LineSettings &receiver)
{
    // The line as the sender drives it, one level a bit: start, 8 data bits from the
    // lowest, parity, stop bits; idle (high) after the last.
    std::vector<uint8_t> levels;
    for (uint8_t b : bytes) {
        levels.push_back(0);
        int ones = 0;
        for (int i = 0; i < 8; ++i) {
            uint8_t bit = (b >> i) & 1;
            ones += bit;
            levels.push_back(bit);
        }
        if (sender.parity != Parity::None)
            levels.push_back(static_cast<uint8_t>((ones & 1) ^ (sender.parity == Parity::Odd ? 1 : 0)));
        for (int s = 0; s < sender.stop_bits; ++s)
            levels.push_back(1);
    }
    // Time in units of 1 / (2 * sender baud * receiver baud) seconds, so both bit times
    // and the middle of a receiver's bit are whole numbers.
    const int64_t sent_bit = 2 * static_cast<int64_t>(receiver.baud);
    // Example: sender at 9600 and receiver at 19200 give a sent bit of 38400 units, a read bit of
    // 19200 and half a read bit of 9600.
    const int64_t read_bit = 2 * static_cast<int64_t>(sender.baud);
    const int64_t half_read_bit = sender.baud;
    auto level = [&](int64_t at) {
        auto k = static_cast<size_t>(at / sent_bit);
        // Past the last bit the line idles high, so reading beyond the data sees ones.
        return k < levels.size() ? levels[k] : uint8_t{1};
    };
    auto next_low = [&](int64_t from) -> std::optional<int64_t> {
        auto k = static_cast<size_t>(from / sent_bit);
        if (k < levels.size() && levels[k] == 0)
            return from;
        for (++k; k < levels.size(); ++k)
            if (levels[k] == 0)
                return static_cast<int64_t>(k) * sent_bit;
        return std::nullopt;
    };
    // This is counted in the receiver's format, since the receiver decides where its byte ends;
    // for 8N1 it is index 9.
    const int stop_bit = frame_bits(receiver) - receiver.stop_bits; // index of the first stop bit
    std::vector<uint8_t> out;
    int64_t t = 0;
    while (auto start = next_low(t)) {
        if (level(*start + half_read_bit) != 0) { // gone by the middle of the start bit: noise
            t = *start + half_read_bit;
            continue;
        }
        uint8_t byte = 0;
        for (int i = 0; i < 8; ++i)
            if (level(*start + (1 + i) * read_bit + half_read_bit))
                byte = static_cast<uint8_t>(byte | (1 << i));
        out.push_back(byte);
        // The next start bit is searched for from the middle of the receiver's first stop bit; the
        // parity and stop levels are never checked.
        t = *start + stop_bit * read_bit + half_read_bit;
    }
    return out;
}

void put_line(termios &tio, const LineSettings &line, bool mark_parity)
{
    cfmakeraw(&tio);
    speed_t code = B9600;
    for (const Speed &s : speeds)
        if (s.baud == line.baud)
            code = s.code;
    cfsetispeed(&tio, code);
    cfsetospeed(&tio, code);
    tio.c_cflag |= CLOCAL | CREAD;
    tio.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
    tio.c_cflag |= CS8;
    if (line.parity != Parity::None)
        tio.c_cflag |= PARENB;
    if (line.parity == Parity::Odd)
        tio.c_cflag |= PARODD;
    if (line.stop_bits == 2)
        tio.c_cflag |= CSTOPB;
    if (mark_parity && line.parity != Parity::None)
        tio.c_iflag |= INPCK;
    else
        tio.c_iflag &= ~static_cast<tcflag_t>(INPCK);
    // VMIN and VTIME of 0 make read return at once with whatever bytes are waiting, possibly none.
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
}

LineSettings line_of(const termios &tio, bool &known)
{
    LineSettings line;
    speed_t code = cfgetospeed(&tio);
    known = false;
    // Without a match, baud keeps its default of 9600 and known stays false.
    for (const Speed &s : speeds)
        if (s.code == code) {
            line.baud = s.baud;
            known = true;
        }
    if ((tio.c_cflag & PARENB) || (tio.c_iflag & INPCK))
        line.parity = (tio.c_cflag & PARODD) ? Parity::Odd : Parity::Even;
    line.stop_bits = (tio.c_cflag & CSTOPB) ? 2 : 1;
    return line;
}

} // namespace meter
