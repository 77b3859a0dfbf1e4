// The simulated meter's pipes on POSIX systems: sockets, poll, termios and a
// pseudo-terminal.
#include "meter/transport.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace meter::transport {

namespace {

// Each failure becomes a std::runtime_error whose text is the caller's words followed by the
// system's description of errno, so errno must still hold the failing call's code when this runs.
[[noreturn]] void fail(const std::string &what)
{
    throw std::runtime_error(what + ": " + std::strerror(errno));
}

// Closes `handle` without losing the errno of the failure that led to it.
[[noreturn]] void close_and_fail(Handle handle, const std::string &what)
{
    // close can itself change errno; saving and restoring it keeps the message about the call that
    // actually failed.
    int saved = errno;
    close(handle);
    errno = saved;
    fail(what);
}

void set_nonblocking(int fd)
{
    // The current status flags are read and O_NONBLOCK is added to them, so the flags the
    // descriptor was opened with are kept.
    int flags = fcntl(fd, F_GETFL);
    fcntl(fd, F_SETFL, flags | O_NONBLOCK);
}

// The termios record starts from the device's current settings, so whatever put_line leaves alone
// stays as it was; mark_parity is passed straight to put_line.
void make_raw(int fd, const LineSettings &line, bool mark_parity)
{
    termios tio{};
    if (tcgetattr(fd, &tio) != 0)
        fail("tcgetattr");
    // A baud rate standard_baud refuses fails with EINVAL before anything is changed, so the
    // device keeps its old settings.
    if (!standard_baud(line.baud)) {
        errno = EINVAL;
        fail("baud rate " + std::to_string(line.baud));
    }
    put_line(tio, line, mark_parity);
    if (tcsetattr(fd, TCSANOW, &tio) != 0)
        fail("tcsetattr");
}

// Maps the return of read, write or send: a positive count is Done with that many bytes, 0 is
// Closed, and for -1 errno decides (EINTR Interrupted, EAGAIN or EWOULDBLOCK WouldBlock, any other
// Failed). It must run right after the call, before errno can change.
Io io_result(ssize_t n)
{
    if (n > 0)
        return {IoStatus::Done, static_cast<size_t>(n)};
    if (n == 0)
        return {IoStatus::Closed, 0};
    if (errno == EINTR)
        return {IoStatus::Interrupted, 0};
    if (errno == EAGAIN || errno == EWOULDBLOCK)
        return {IoStatus::WouldBlock, 0};
    return {IoStatus::Failed, 0};
}

} // namespace

// Port 0 lets the system pick a free port; getsockname reads back the bound address, so the
// returned port is always the real one.
Listening listen_tcp(const std::string &address, uint16_t port)
{
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        fail("socket");
    int one = 1;
    // SO_REUSEADDR lets a restarted meter bind the same port while connections from an earlier run
    // are still in TIME_WAIT.
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in where{};
    where.sin_family = AF_INET;
    where.sin_port = htons(port);
    if (inet_pton(AF_INET, address.c_str(), &where.sin_addr) != 1) {
        close(fd);
        errno = EINVAL;
        fail("address " + address);
    }
    if (bind(fd, reinterpret_cast<sockaddr *>(&where), sizeof where) != 0 || listen(fd, 16) != 0)
        close_and_fail(fd, "listen on " + address + ":" + std::to_string(port));
    socklen_t length = sizeof where;
    getsockname(fd, reinterpret_cast<sockaddr *>(&where), &length);
    // Non-blocking, so an accept after poll reports the listener readable does not stall if that
    // client has already gone.
    set_nonblocking(fd);
    return {fd, ntohs(where.sin_port)};
}

Accepted accept_client(Handle listener)
{
    Accepted a;
    sockaddr_in from{};
    socklen_t length = sizeof from;
    // accept4 makes the client socket non-blocking and close-on-exec in the same call.
    int fd = accept4(listener, reinterpret_cast<sockaddr *>(&from), &length, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
        // These errors concern one aborted connection or a signal, so the caller may simply accept
        // again; running out of descriptors or memory is reported with its text.
        if (errno == EINTR || errno == ECONNABORTED || errno == EPROTO) {
            a.status = AcceptStatus::Retry;
        } else if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
            a.status = AcceptStatus::OutOfResources;
            a.error = std::strerror(errno);
        }
        return a;
    }
    char text[INET_ADDRSTRLEN] = "?";
    inet_ntop(AF_INET, &from.sin_addr, text, sizeof text);
    a.status = AcceptStatus::Accepted;
    a.handle = fd;
    a.peer = std::string(text) + ":" + std::to_string(ntohs(from.sin_port));
    return a;
}

void tune_client(Handle client, size_t send_buffer)
{
    int one = 1;
    // TCP_NODELAY sends each short reply at once instead of holding it back to merge with later
    // bytes.
    setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    int room = static_cast<int>(send_buffer);
    setsockopt(client, SOL_SOCKET, SO_SNDBUF, &room, sizeof room);
}

Terminal open_pty(const LineSettings &line)
{
    // grantpt, unlockpt and ptsname_r must succeed in this order before the slave side named by
    // `name` can be opened.
    int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0)
        fail("posix_openpt");
    char name[128];
    if (grantpt(master) != 0 || unlockpt(master) != 0 || ptsname_r(master, name, sizeof name) != 0)
        close_and_fail(master, "pseudo-terminal");
    // The slave stays open here so the terminal's line settings can be applied to it and the
    // pseudo-terminal does not look hung up while no other program has it open.
    int held = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (held < 0)
        close_and_fail(master, name);
    try {
        make_raw(held, line, true);
    } catch (...) {
        close(held);
        close(master);
        throw;
    }
    set_nonblocking(master);
    return {master, held, name};
}

// Reads the settings another program put on the terminal; on a tcgetattr failure it returns false
// and leaves `line` and `known` untouched.
bool terminal_line(Handle master, LineSettings &line, bool &known)
{
    termios tio{};
    if (tcgetattr(master, &tio) != 0)
        return false;
    line = line_of(tio, known);
    return true;
}

Handle open_device(const std::string &path, const LineSettings &line)
{
    // O_NONBLOCK also keeps open from waiting for the modem's carrier-detect line.
    int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        fail(path);
    try {
        make_raw(fd, line, false);
    } catch (...) {
        close(fd);
        throw;
    }
    // Drops bytes queued in either direction before the new settings took effect.
    tcflush(fd, TCIOFLUSH);
    return fd;
}

Io read_some(Handle handle, uint8_t *buffer, size_t size)
{
    return io_result(read(handle, buffer, size));
}

Io write_some(Handle handle, const uint8_t *bytes, size_t size, bool socket)
{
    // MSG_NOSIGNAL makes a write to a closed socket fail with EPIPE instead of raising SIGPIPE;
    // send works only on sockets, so terminals use write.
    return io_result(socket ? send(handle, bytes, size, MSG_NOSIGNAL) : write(handle, bytes, size));
}

void close_handle(Handle handle)
{
    close(handle);
}

Waker::Waker()
{
    // A self-pipe: poke writes into ends_[1] so that a wait_ready watching ends_[0] returns early.
    if (pipe(ends_) != 0)
        fail("pipe");
    set_nonblocking(ends_[0]);
    set_nonblocking(ends_[1]);
}

Waker::~Waker()
{
    close(ends_[0]);
    close(ends_[1]);
}

void Waker::poke()
{
    char c = 1;
    // The result is ignored: if the pipe is full it already holds bytes that wake the waiter.
    [[maybe_unused]] ssize_t n = write(ends_[1], &c, 1);
}

void Waker::drain()
{
    char drain[64];
    // With the read end non-blocking, the loop ends with -1 (EAGAIN) once the pipe is empty
    // instead of blocking.
    while (read(ends_[0], drain, sizeof drain) > 0) {
    }
}

// fds is built in the order of `watches`, so fds[i] reports on watches[i].
bool wait_ready(std::vector<Watch> &watches, int timeout_ms)
{
    std::vector<pollfd> fds;
    fds.reserve(watches.size());
    for (const Watch &w : watches)
        fds.push_back({w.handle, static_cast<short>((w.read ? POLLIN : 0) | (w.write ? POLLOUT : 0)), 0});
    int ready = poll(fds.data(), fds.size(), timeout_ms);
    // Only a real poll failure returns false; after EINTR every flag is cleared and true is
    // returned, so the caller just waits again.
    if (ready < 0 && errno != EINTR)
        return false;
    for (size_t i = 0; i < watches.size(); ++i) {
        short r = ready < 0 ? 0 : fds[i].revents;
        watches[i].readable = r & POLLIN;
        watches[i].hung_up = r & POLLHUP;
        watches[i].failed = r & POLLERR;
        watches[i].invalid = r & POLLNVAL;
    }
    return true;
}

} // namespace meter::transport
