// The settings of a serial line (baud rate and frame format) and what a UART makes of
// bytes sent at other settings. A pseudo-terminal carries no bits, only the settings its
// master side gave it; the meter reads them and plays the line itself.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct termios;

namespace meter {

enum class Parity { None, Even, Odd };

// Always 8 data bits: the formats the meter knows are 8N1, 8E1, 8O1 and 8N2.
struct LineSettings {
    int baud = 9600;
    Parity parity = Parity::None;
    int stop_bits = 1;

    bool operator==(const LineSettings &) const = default;
    bool same_format(const LineSettings &other) const
    {
        return parity == other.parity && stop_bits == other.stop_bits;
    }
};

// "8N1", "8E1", "8O1", "8N2" (case does not matter); false for anything else.
bool parse_format(const std::string &text, LineSettings &line);
std::string format_name(const LineSettings &line);
// The format as the --mode number of a serial device: 0 8N1, 1 8O1, 2 8E1, 3 8N2.
int format_mode(const LineSettings &line);

// True for a baud rate a terminal can be set to (1200 .. 230400, the standard ones).
bool standard_baud(int baud);

// The bytes a UART set to `receiver` reads when `bytes` are sent, back to back, by one
// set to `sender`. Each received byte starts at the first low level after the middle of
// the previous byte's first stop bit, and its bits are read in their middles; a byte with
// a framing or parity error is kept as read. At equal settings the bytes come through
// unchanged; at another baud rate they come out as a real line garbles them.
std::vector<uint8_t> received_as(const std::vector<uint8_t> &bytes, const LineSettings &sender,
                                 const LineSettings &receiver);

// Puts `line` into terminal settings (raw, 8 data bits, no flow control). `mark_parity`
// also sets INPCK (check the parity of what arrives) for a parity format: Linux drops
// PARENB on a pseudo-terminal, and INPCK (with PARODD) is how the format stays visible
// there, as the program's serial port and libmodbus mark a parity line.
void put_line(termios &tio, const LineSettings &line, bool mark_parity);
// The line settings a terminal's settings describe: a parity format when PARENB or INPCK
// is set (odd with PARODD, else even). PARODD alone means nothing: Qt leaves it set when
// it turns parity off. `known` is false for a speed outside the standard ones.
LineSettings line_of(const termios &tio, bool &known);

} // namespace meter
