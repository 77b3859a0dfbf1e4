// The byte pipes the simulated meter serves: TCP listeners and their clients, a
// pseudo-terminal of its own, a serial device, and the wait for any of them to be ready.
// Everything here depends on the operating system; the rest of meter/ sees only these
// functions. transport_posix.cpp implements them on POSIX systems (a Windows one would
// implement the same header with sockets, a COM port and a named pipe for the terminal).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "meter/line.h"

namespace meter::transport {

// An open pipe: a descriptor on POSIX.
using Handle = int;
constexpr Handle kNoHandle = -1;

// Opening functions throw std::runtime_error naming what failed and why.

struct Listening {
    Handle handle = kNoHandle;
    uint16_t port = 0; // the port bound (the one chosen when 0 was asked for)
};
// A non-blocking TCP listener on `address` (dotted IPv4), `port`.
Listening listen_tcp(const std::string &address, uint16_t port);

enum class AcceptStatus {
    Accepted,       // `handle` is a new non-blocking client, `peer` its address:port
    Retry,          // an attempt that failed for a passing reason: try again at once
    None,           // nobody is waiting (or accepting failed): stop for this turn
    OutOfResources, // descriptors or memory ran out: the connection waits in the backlog
};
struct Accepted {
    AcceptStatus status = AcceptStatus::None;
    Handle handle = kNoHandle;
    std::string peer;
    std::string error; // the reason, for OutOfResources
};
Accepted accept_client(Handle listener);
// Small replies go out at once, and the kernel holds at most `send_buffer` bytes of them.
void tune_client(Handle client, size_t send_buffer);

struct Terminal {
    Handle master = kNoHandle; // the meter's side, non-blocking
    Handle held = kNoHandle;   // the far side, held open so the master never reads an end
    std::string name;          // the far side's path, for the program to open
};
// A pseudo-terminal set to `line`, its format marked so that it can be read back.
Terminal open_pty(const LineSettings &line);
// The line settings the master has given the far side of our pseudo-terminal now; false
// when they cannot be read. `known` is false for a speed outside the standard ones.
bool terminal_line(Handle master, LineSettings &line, bool &known);
// A serial device at `line`, non-blocking, its queues flushed.
Handle open_device(const std::string &path, const LineSettings &line);

enum class IoStatus {
    Done,        // `bytes` (more than 0) moved
    Interrupted, // a signal came first: try again
    WouldBlock,  // nothing to read now, or no room to write
    Closed,      // the far end closed (a read of nothing)
    Failed,      // any other failure
};
struct Io {
    IoStatus status = IoStatus::Failed;
    size_t bytes = 0;
};
Io read_some(Handle handle, uint8_t *buffer, size_t size);
// `socket`: a TCP client, written so that a closed peer is a failure, not a signal.
Io write_some(Handle handle, const uint8_t *bytes, size_t size, bool socket);
void close_handle(Handle handle);

// Wakes the serving loop's wait from another thread.
class Waker {
public:
    Waker();
    ~Waker();
    Waker(const Waker &) = delete;
    Waker &operator=(const Waker &) = delete;
    void poke();
    void drain(); // after the wait saw it readable
    Handle handle() const { return ends_[0]; }

private:
    Handle ends_[2] = {kNoHandle, kNoHandle};
};

// One pipe to wait on, and what the wait found.
struct Watch {
    Handle handle = kNoHandle;
    bool read = false;  // wait for bytes to read
    bool write = false; // wait for room to write
    bool readable = false;
    bool hung_up = false;
    bool failed = false;
    bool invalid = false; // not an open pipe
};
// Waits until one of `watches` is ready or `timeout_ms` passes, and fills in what each
// found. False when the wait itself failed (a signal is no failure).
bool wait_ready(std::vector<Watch> &watches, int timeout_ms);

} // namespace meter::transport
