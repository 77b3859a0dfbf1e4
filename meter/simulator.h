// The simulated ZENT4 meter: a Modbus slave with the meter's register map, served over
// TCP (Modbus/TCP framing or RTU frames) and serial lines (a pseudo-terminal it creates,
// or a device it is given). It runs its own thread, so a test can drive the program's
// engine on the main thread against it in the same process.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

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
    int count = -1;             // how many replies it applies to; -1 for every reply
    uint8_t exception_code = 4; // for Exception
    int delay_ms = 500;         // for Late and the pause between Split segments
    int keep_bytes = 3;         // for Truncated and CloseMidReply: bytes sent before stopping
};

struct Options {
    uint8_t slave = 1;
    char type = '1';            // type code '1'..'4'
    std::string name = "ZENT4"; // model name in the identification text
    std::string state_file;     // written settings survive restarts when set
    bool history = true;        // start with 30 days of event records
    int history_days = 30;      // how many days of records the history holds
    bool trace = false;         // print every request and reply on stderr
};

class Simulator {
public:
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

    void set_fault(const FaultPlan &plan);

    // Register access for tests and tools; thread-safe.
    void set_register(uint16_t reg, uint16_t value);
    uint16_t get_register(uint16_t reg) const;
    void set_float(uint16_t reg, float value); // two registers, most significant first
    float get_float(uint16_t reg) const;
    void set_name(const std::string &name);
    void set_type(char type);
    void set_slave(uint8_t slave);
    // Stops the live values from moving (tests that compare exact values).
    void freeze(bool frozen);

    // The raw bytes of the last request frame received (as on the wire) and how many
    // requests were received in all.
    std::vector<uint8_t> last_request() const;
    int requests_seen() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace meter
