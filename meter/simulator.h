// The simulated ZENT4 meter: a Modbus slave with the meter's register map, served over
// TCP (Modbus/TCP framing or RTU frames) and serial lines (a pseudo-terminal it creates,
// or a device it is given). It runs its own thread, so a test can drive the program's
// engine on the main thread against it in the same process.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <string>
#include <vector>

#include "meter/civil_time.h"
#include "meter/line.h"
#include "meter/wiring.h"

namespace meter {

enum class Fault {
    None,
    Silent,        // no reply at all
    BadCrc,        // RTU reply with a wrong CRC (RTU framings only)
    Truncated,     // only the first bytes of the reply
    Split,         // TCP: the reply in several segments with a pause between them
    Late,          // the reply comes `delay_ms` late, after the master has given up
    Exception,     // exception reply with `exception_code`
    CloseMidReply, // TCP: part of the reply, then the connection is closed
};

struct FaultPlan {
    Fault kind = Fault::None;
    int count = -1;             // how many replies it applies to; -1 for every reply (set_fault only)
    uint8_t exception_code = 4; // for Exception
    int delay_ms = 500;         // for Late and the pause between Split segments
    int keep_bytes = 3;         // for Truncated and CloseMidReply: bytes sent before stopping
};

// Which request a fault from set_fault_at spoils. Only requests addressed to a meter of
// the link count (a broadcast, a frame for another slave or with a wrong CRC does not, nor
// one lost by Options::drop_percent or garbled by the line settings), and with `unit` only
// those addressed to that meter.
//   nth only:  the Nth such request from the call on (1 = the next one);
//   reg only:  the first read (functions 3, 4) or write (6, 16) whose registers include reg;
//   both:      the Nth of the requests that touch reg;
//   neither:   the next one.
struct Target {
    int nth = -1;
    int reg = -1;
    int unit = -1; // the address of one meter of the link; -1 for any of them
};

// One request frame as the meter received it, decoded as far as it goes.
struct Request {
    std::vector<uint8_t> frame;   // the bytes as on the wire: RTU with its CRC, or Modbus/TCP with its header
    bool rtu = true;              // RTU framing (serial lines, RTU over TCP); false: Modbus/TCP
    bool for_this_meter = false;  // CRC good (RTU) and addressed to a meter of the link, or broadcast
    uint8_t unit = 0;             // slave address or unit id
    int function = -1;            // function code; -1 for a frame too short to have one
    int first = -1;               // 3, 4, 6, 16: first register; 5: the coil; else -1
    int count = -1;               // 3, 4, 16: how many registers; 5, 6: 1; else -1
    std::vector<uint16_t> values; // 6, 16: the values written, in order; 5: the coil value (0xFF00 or 0)
    uint32_t address = 0;         // 20: the four addressing bytes b6..b9 as one number (energy layout:
                                  // area << 16 | slot; field layout: index << 8 | registers wanted)
    Fault fault = Fault::None;    // the fault that spoiled the reply to it, if any
    bool dropped = false;         // lost on the line (Options::drop_percent): not carried out, no reply
    bool garbled = false;         // sent at other line settings (Options::line): not carried out, the
                                  // reply garbled

    // True for a read (3, 4) or write (6, 16) whose registers include `reg`.
    bool touches(uint16_t reg) const
    {
        return (function == 3 || function == 4 || function == 6 || function == 16) && first >= 0 &&
               reg >= first && reg < first + count;
    }
};

struct Options {
    uint8_t slave = 1;
    // Several meters on the link, each with its own registers and answering its own
    // address (1..247, no repeats); empty: one meter at `slave`. The other options apply
    // to each. On Modbus/TCP the unit id picks the meter (0 and 255: the first).
    std::vector<uint8_t> addresses;
    char type = '1';            // type code '1'..'4'
    std::string name = "ZENT4"; // model name in the identification text
    // Written settings survive restarts when set: every meter's settings in this one file
    // (meter/state_file.h), read at start (missing: created from the defaults; bad: the
    // constructor throws std::runtime_error naming the line) and written again, atomically,
    // after every request that changes one.
    std::string state_file;
    bool history = true;   // start with 30 days of event records
    int history_days = 30; // how many days of records the history holds
    bool trace = false;    // print every request and reply on stderr
    // The meter clock at start (it runs on from there, and it wins over the clock setting
    // of the state file); unset: the machine's local time, moved by that setting. A fixed
    // start makes the event history, its slots and its values the same on every run.
    std::optional<CivilTime> start_clock;
    size_t request_history = 10000; // requests() keeps at most the last this many
    // Wiring faults of the installation: the live values, and the history made at start,
    // are what the meter measures through them.
    WiringFaults wiring;
    // The line settings of the meters on a pseudo-terminal (open_pty). When set, a request
    // is taken only from a master whose side of the terminal has the same settings; at
    // another baud rate the reply comes garbled as a UART at that rate reads it, at the
    // same baud rate in another format it comes with a wrong CRC (meter/README.md). The
    // terminal starts at these settings. Unset: any settings are taken.
    std::optional<LineSettings> line;
    // The share of requests (0..100 %) to a meter that are lost on the line: not carried
    // out, not answered. Which ones follows from `drop_seed` alone, so runs repeat.
    double drop_percent = 0;
    uint64_t drop_seed = 1;
    // Registers (first, last) that do not keep what a master writes there: the write is
    // answered as done and a read shows what they held, as on a meter whose setting is
    // locked. For testing a master's read-back.
    std::vector<std::pair<uint16_t, uint16_t>> ignored_writes;
    // Registers (first, last) a master may not write: a write touching them gets exception
    // 02, as a read-only register does, and is not carried out.
    std::vector<std::pair<uint16_t, uint16_t>> refused_writes;

    // Limits that keep one client from hurting the others.
    int max_clients = 64;               // TCP connections beyond this are closed at once, with a log line
    size_t client_backlog_bytes = 4096; // a client with this many unsent reply bytes is not read
    int stalled_client_ms = 5000;       // a TCP client that takes none of its ready replies for this
                                        // long is dropped (a terminal loses those replies instead)
    int idle_client_ms = 120000;        // a TCP client that sends nothing (and waits for no reply) for
                                        // this long is closed, with a log line; 0: never
};

class Simulator {
    struct Impl;

public:
    // Throws std::runtime_error when the state file is there but cannot be read, or
    // when the addresses are not 1..247 without repeats.
    explicit Simulator(Options options = {});
    ~Simulator(); // stops serving

    Simulator(const Simulator &) = delete;
    Simulator &operator=(const Simulator &) = delete;

    // Listens on address:port (0 picks a free port); returns the bound port.
    // Throws std::runtime_error on failure.
    uint16_t listen_tcp(uint16_t port, bool rtu_framing, const std::string &address = "127.0.0.1");
    // Creates a pseudo-terminal and serves RTU on it; returns the path a master opens.
    // The meter keeps the terminal's other side open, so a master may close and reopen it.
    // Throws std::runtime_error on failure.
    std::string open_pty();
    // Serves RTU on an existing serial device. `mode`: 0 8N1, 1 8O1, 2 8E1, 3 8N2.
    // Throws std::runtime_error on failure.
    void open_device(const std::string &path, int baud, int mode = 0);

    void start();
    void stop();

    // Spoils the next `plan.count` replies (every reply with -1; Fault::None clears it).
    // Targeted faults are not touched.
    void set_fault(const FaultPlan &plan);
    // Spoils the one request `target` picks (plan.count is not used). Several may wait at
    // once; each counts from its own call. When one request is picked by several, the
    // earliest set wins and all of them are used up; a targeted fault wins over set_fault's
    // plan, which then is not used up. Exception faults leave the request not carried out;
    // the others carry it out (Silent too: the write happens, the reply is lost).
    void set_fault_at(const FaultPlan &plan, Target target);
    int pending_faults() const; // targeted faults not yet used
    void clear_faults();        // the set_fault plan and every targeted fault

    // One meter of the link, by its address: what tests and tools see of it. Thread-safe.
    // Its calls throw std::out_of_range when no meter of the link has the address.
    class Unit {
    public:
        // The event log. Records are known by their time stamp, so one stays blank while
        // newer ones arrive. A blank record reads as an empty one (all 0xFF) in both layouts
        // and still counts in the stored-record count. Index: counted back from the newest
        // (0), as the field layout addresses them. False (or nothing) when there is no such
        // record.
        bool blank_event(const CivilTime &when);
        bool blank_event_index(uint32_t index);
        // Sets variable `code` (0..60, the meter's variable codes) of the record at `index`.
        bool set_event_value(uint32_t index, int code, float value);
        std::optional<CivilTime> event_time(uint32_t index) const;
        int event_count() const;
        // The meter clock now.
        CivilTime clock() const;

        // Register access; a register set so is not written to the state file.
        void set_register(uint16_t reg, uint16_t value);
        uint16_t get_register(uint16_t reg) const;
        void set_float(uint16_t reg, float value); // two registers, most significant first
        float get_float(uint16_t reg) const;
        void set_name(const std::string &name);
        void set_type(char type);
        // Stops the live values from moving (tests that compare exact values).
        void freeze(bool frozen);

    private:
        friend class Simulator;
        Unit(Impl *impl, uint8_t address) : impl_(impl), address_(address) {}
        Impl *impl_;
        uint8_t address_;
    };
    Unit unit(uint8_t address);
    // The addresses of the link's meters, the first one first.
    std::vector<uint8_t> addresses() const;

    // The same for the first meter of the link (freeze: for every meter).
    bool blank_event(const CivilTime &when);
    bool blank_event_index(uint32_t index);
    // Sets variable `code` (0..60, the meter's variable codes) of the record at `index`.
    bool set_event_value(uint32_t index, int code, float value);
    std::optional<CivilTime> event_time(uint32_t index) const;
    int event_count() const;
    CivilTime clock() const;
    void set_register(uint16_t reg, uint16_t value);
    uint16_t get_register(uint16_t reg) const;
    void set_float(uint16_t reg, float value);
    float get_float(uint16_t reg) const;
    void set_name(const std::string &name);
    void set_type(char type);
    // Gives the first meter another address (ignored when another meter has it).
    void set_slave(uint8_t slave);
    void freeze(bool frozen);

    // The raw bytes of the last request frame received (as on the wire) and how many
    // requests were received in all (clear_requests does not reset it).
    std::vector<uint8_t> last_request() const;
    int requests_seen() const;
    // Every request frame received since the start or the last clear_requests, oldest
    // first (at most Options::request_history of them: the oldest go first). A request
    // is in the history before its reply leaves, so once a master has its answer the
    // request is there.
    std::vector<Request> requests() const;
    void clear_requests();

    // TCP clients connected now, and bytes the meter holds for all clients (received and
    // not yet handled, or replies not yet sent).
    int clients() const;
    size_t buffered_bytes() const;

private:
    Unit first() const;
    std::unique_ptr<Impl> impl_;
};

} // namespace meter
