// The simulated meter against clients that misbehave: one that sends and never reads,
// too many clients, a process out of descriptors. The other clients must keep their
// answers and their latency, and the meter its memory and its CPU.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "meter/framing.h"
#include "meter/simulator.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// The access-code read, in both framings, and the length of its reply.
const Bytes read_mbap{0x00, 0x01, 0x00, 0x00, 0x00, 0x06, 0x01, 0x03, 0x08, 0x0B, 0x00, 0x01};
const Bytes read_rtu{0x01, 0x03, 0x08, 0x0B, 0x00, 0x01, 0xF7, 0xA8};
constexpr size_t reply_mbap = 11, reply_rtu = 7;

// `receive_buffer`: a small one makes a client that never reads fill up sooner.
int connect_to(uint16_t port, bool nonblocking = false, int receive_buffer = 0)
{
    int fd = socket(AF_INET, SOCK_STREAM | (nonblocking ? SOCK_NONBLOCK : 0), 0);
    if (receive_buffer > 0)
        setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receive_buffer, sizeof receive_buffer);
    sockaddr_in where{};
    where.sin_family = AF_INET;
    where.sin_port = htons(port);
    where.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int result = connect(fd, reinterpret_cast<sockaddr *>(&where), sizeof where);
    if (result != 0 && !(nonblocking && errno == EINPROGRESS)) {
        close(fd);
        return -1;
    }
    return fd;
}

// Reads exactly `count` bytes within `window`; fewer when the time runs out or the other
// side closes.
Bytes read_some(int fd, size_t count, std::chrono::milliseconds window)
{
    Bytes out;
    auto end = Clock::now() + window;
    while (out.size() < count) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
        pollfd p{fd, POLLIN, 0};
        if (left <= 0 || poll(&p, 1, static_cast<int>(left)) <= 0)
            break;
        uint8_t buffer[512];
        ssize_t n = read(fd, buffer, std::min(sizeof buffer, count - out.size()));
        if (n <= 0)
            break;
        out.insert(out.end(), buffer, buffer + n);
    }
    return out;
}

// True when the other side has closed the connection (after any bytes it sent).
bool closed_by_peer(int fd, std::chrono::milliseconds window)
{
    auto end = Clock::now() + window;
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
        pollfd p{fd, POLLIN, 0};
        if (left <= 0 || poll(&p, 1, static_cast<int>(left)) <= 0)
            return false;
        uint8_t buffer[4096];
        ssize_t n = recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR))
            return true;
    }
}

// One transaction's round trip, or a negative duration when the reply is wrong or late.
std::chrono::microseconds transaction(int fd, const Bytes &request, size_t reply_size)
{
    auto start = Clock::now();
    if (send(fd, request.data(), request.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(request.size()))
        return -1us;
    Bytes reply = read_some(fd, reply_size, 2000ms);
    if (reply.size() != reply_size)
        return -1us;
    return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start);
}

// Sends `request` over and over as fast as the connection takes it and never reads,
// until told to stop or the meter drops it.
class Flooder {
public:
    Flooder(int fd, Bytes request) : fd_(fd), request_(std::move(request))
    {
        thread_ = std::thread([this] { run(); });
    }
    ~Flooder()
    {
        stop_ = true;
        thread_.join();
        close(fd_);
    }
    bool dropped() const { return dropped_; }
    size_t sent() const { return sent_; }

private:
    void run()
    {
        Bytes burst;
        for (int i = 0; i < 64; ++i)
            burst.insert(burst.end(), request_.begin(), request_.end());
        size_t offset = 0;
        while (!stop_) {
            ssize_t n = send(fd_, burst.data() + offset, burst.size() - offset, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n > 0) {
                sent_ += static_cast<size_t>(n);
                offset = (offset + static_cast<size_t>(n)) % burst.size();
            } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                pollfd p{fd_, POLLOUT, 0};
                poll(&p, 1, 20);
            } else if (n < 0 && errno != EINTR) {
                dropped_ = true;
                return;
            }
        }
    }

    int fd_;
    Bytes request_;
    std::atomic<bool> stop_{false}, dropped_{false};
    std::atomic<size_t> sent_{0};
    std::thread thread_;
};

TEST(Abuse, AClientThatNeverReadsHoldsLittleAndDelaysNobody)
{
    for (bool rtu : {false, true}) {
        SCOPED_TRACE(rtu ? "RTU over TCP" : "Modbus/TCP");
        meter::Options options;
        options.history = false;
        options.stalled_client_ms = 1500;
        meter::Simulator meter(options);
        uint16_t port = meter.listen_tcp(0, rtu);
        meter.start();
        const Bytes &request = rtu ? read_rtu : read_mbap;
        size_t reply = rtu ? reply_rtu : reply_mbap;

        int other = connect_to(port);
        ASSERT_GE(other, 0);
        ASSERT_GT(transaction(other, request, reply).count(), 0);
        auto flood_start = Clock::now();
        Flooder flooder(connect_to(port, false, 4096), request);
        std::vector<long> latencies;
        size_t most_held = 0;
        while (Clock::now() - flood_start < 1200ms) {
            auto took = transaction(other, request, reply);
            ASSERT_GT(took.count(), 0) << "the other client lost an answer";
            latencies.push_back(took.count());
            most_held = std::max(most_held, meter.buffered_bytes());
            std::this_thread::sleep_for(2ms);
        }
        EXPECT_GT(flooder.sent(), 100000u) << "the flood was not much of one";
        EXPECT_LT(most_held, 32u * 1024) << "the meter holds what the flooder sends";
        std::sort(latencies.begin(), latencies.end());
        EXPECT_LT(latencies[latencies.size() / 2], 50000) << "median latency, µs";
        EXPECT_LT(latencies.back(), 500000) << "worst latency, µs";

        // The flooder takes none of its replies: after stalled_client_ms it is dropped;
        // the other client stays.
        auto deadline = Clock::now() + 3s;
        while (!flooder.dropped() && Clock::now() < deadline)
            std::this_thread::sleep_for(20ms);
        EXPECT_TRUE(flooder.dropped());
        EXPECT_GE(Clock::now() - flood_start, 1400ms);
        EXPECT_EQ(meter.clients(), 1);
        EXPECT_GT(transaction(other, request, reply).count(), 0);
        close(other);
    }
}

TEST(Abuse, ATerminalMasterThatNeverReadsDoesNotJamTheLine)
{
    meter::Options options;
    options.history = false;
    options.stalled_client_ms = 300;
    meter::Simulator meter(options);
    std::string path = meter.open_pty();
    meter.start();
    int line = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(line, 0);
    termios tio{};
    tcgetattr(line, &tio);
    cfmakeraw(&tio);
    tcsetattr(line, TCSANOW, &tio);
    // Far more requests than the terminal's buffers hold, none of the replies read.
    auto end = Clock::now() + 1s;
    size_t written = 0;
    while (Clock::now() < end) {
        ssize_t n = write(line, read_rtu.data(), read_rtu.size());
        if (n > 0)
            written += static_cast<size_t>(n);
        else
            std::this_thread::sleep_for(5ms);
    }
    EXPECT_GT(written, 8192u);
    EXPECT_LT(meter.buffered_bytes(), 32u * 1024);
    // The master drains what is there and asks again: a whole, correct answer.
    std::this_thread::sleep_for(400ms);
    tcflush(line, TCIOFLUSH);
    while (!read_some(line, 4096, 100ms).empty()) {
    }
    Bytes reply;
    for (int attempt = 0; attempt < 3 && reply.size() != reply_rtu; ++attempt) {
        ASSERT_EQ(write(line, read_rtu.data(), read_rtu.size()), static_cast<ssize_t>(read_rtu.size()));
        reply = read_some(line, reply_rtu, 1000ms);
    }
    Bytes code{0x01, 0x03, 0x02, 0x04, 0xD2};
    meter::append_crc(code);
    EXPECT_EQ(reply, code);
    close(line);
}

// ---------------------------------------------------------------------------------------
// The zent4-meter program, in a process of its own with a descriptor limit.

class Program {
public:
    // Starts zent4-meter with `arguments`, at most `descriptors` open files.
    Program(const std::vector<std::string> &arguments, rlim_t descriptors = 0)
    {
        int out[2], err[2];
        EXPECT_EQ(pipe(out), 0);
        EXPECT_EQ(pipe(err), 0);
        pid_ = fork();
        if (pid_ == 0) {
            dup2(out[1], 1);
            dup2(err[1], 2);
            close(out[0]);
            close(err[0]);
            for (int fd = 3; fd < 1024; ++fd)
                close(fd);
            if (descriptors > 0) {
                rlimit limit{descriptors, descriptors};
                setrlimit(RLIMIT_NOFILE, &limit);
            }
            std::vector<char *> argv{const_cast<char *>(ZENT4_METER_PROGRAM)};
            for (const std::string &a : arguments)
                argv.push_back(const_cast<char *>(a.c_str()));
            argv.push_back(nullptr);
            execv(ZENT4_METER_PROGRAM, argv.data());
            _exit(127);
        }
        close(out[1]);
        close(err[1]);
        out_ = out[0];
        err_ = err[0];
        fcntl(err_, F_SETFL, O_NONBLOCK);
        // Its lines on stdout: "tcp 127.0.0.1:PORT modbus-tcp", then the meter's.
        std::string text;
        auto end = Clock::now() + 5s;
        while (text.find("slave") == std::string::npos && Clock::now() < end) {
            Bytes got = read_some(out_, 1, 5000ms);
            if (got.empty())
                break;
            text += static_cast<char>(got[0]);
        }
        size_t colon = text.find("127.0.0.1:");
        if (colon != std::string::npos)
            port_ = static_cast<uint16_t>(std::stoi(text.substr(colon + 10)));
    }
    ~Program()
    {
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
        close(out_);
        close(err_);
    }
    uint16_t port() const { return port_; }
    // Seconds of CPU the process has used so far.
    double cpu_seconds() const
    {
        std::ifstream in("/proc/" + std::to_string(pid_) + "/stat");
        std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::istringstream fields(all.substr(all.rfind(')') + 2));
        std::string field;
        long utime = 0, stime = 0;
        for (int i = 3; i <= 15 && fields >> field; ++i) {
            if (i == 14)
                utime = std::stol(field);
            if (i == 15)
                stime = std::stol(field);
        }
        return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
    }
    // True once its stderr holds `text` (waiting up to `window` for it).
    bool said(const std::string &text, std::chrono::milliseconds window = 2000ms)
    {
        auto end = Clock::now() + window;
        while (errors().find(text) == std::string::npos) {
            if (Clock::now() >= end)
                return false;
            std::this_thread::sleep_for(10ms);
        }
        return true;
    }
    // What it wrote on stderr so far.
    const std::string &errors()
    {
        char buffer[4096];
        ssize_t n;
        while ((n = read(err_, buffer, sizeof buffer)) > 0)
            errors_.append(buffer, static_cast<size_t>(n));
        return errors_;
    }

private:
    pid_t pid_ = -1;
    int out_ = -1, err_ = -1;
    uint16_t port_ = 0;
    std::string errors_;
};

TEST(Abuse, ClientsBeyondTheCapAreRefusedWithALogLine)
{
    Program meter(
        {"--tcp", "0", "--max-clients", "2", "--history", "0", "--clock", "2026-03-01T12:00:00", "--freeze"});
    ASSERT_NE(meter.port(), 0);
    int a = connect_to(meter.port()), b = connect_to(meter.port());
    ASSERT_GT(transaction(a, read_mbap, reply_mbap).count(), 0);
    ASSERT_GT(transaction(b, read_mbap, reply_mbap).count(), 0);
    int c = connect_to(meter.port());
    EXPECT_TRUE(closed_by_peer(c, 2000ms)) << "the third client is closed at once";
    close(c);
    EXPECT_TRUE(meter.said("refused a connection from 127.0.0.1:")) << meter.errors();
    EXPECT_TRUE(meter.said("already serving 2 clients, the most allowed (--max-clients)")) << meter.errors();
    // One leaves: a new one is served. The clock stood still where --clock put it.
    close(a);
    std::this_thread::sleep_for(200ms);
    int d = connect_to(meter.port());
    const Bytes clock_read{0x00, 0x02, 0x00, 0x00, 0x00, 0x06, 0x01, 0x03, 0x07, 0xFC, 0x00, 0x03};
    ASSERT_EQ(send(d, clock_read.data(), clock_read.size(), MSG_NOSIGNAL), 12);
    EXPECT_EQ(read_some(d, 15, 2000ms),
              Bytes({0x00, 0x02, 0x00, 0x00, 0x00, 0x09, 0x01, 0x03, 0x06, 26, 3, 1, 12, 0, 0}));
    close(b);
    close(d);
}

TEST(Abuse, AClientThatSendsNothingIsClosedWithALogLineAndTheOthersKept)
{
    Program meter({"--tcp", "0", "--idle-timeout", "1", "--history", "0"});
    ASSERT_NE(meter.port(), 0);
    auto start = Clock::now();
    int quiet = connect_to(meter.port()), active = connect_to(meter.port());
    ASSERT_GT(transaction(quiet, read_mbap, reply_mbap).count(), 0);
    // The active one asks every 0.2 s, the quiet one nothing more.
    while (Clock::now() - start < 2500ms) {
        ASSERT_GT(transaction(active, read_mbap, reply_mbap).count(), 0) << "the active client was dropped";
        std::this_thread::sleep_for(200ms);
    }
    EXPECT_TRUE(closed_by_peer(quiet, 100ms)) << "the quiet client is still connected";
    EXPECT_TRUE(meter.said("closed the client 127.0.0.1:")) << meter.errors();
    EXPECT_TRUE(meter.said(": it sent nothing for 1 s (--idle-timeout)")) << meter.errors();
    EXPECT_GT(transaction(active, read_mbap, reply_mbap).count(), 0);
    close(quiet);
    close(active);

    // A client waiting for a reply longer than the time-out is not idle: it gets its reply.
    meter::Options options;
    options.history = false;
    options.idle_client_ms = 300;
    meter::Simulator late(options);
    uint16_t port = late.listen_tcp(0, false);
    meter::FaultPlan plan;
    plan.kind = meter::Fault::Late;
    plan.delay_ms = 700;
    plan.count = 1;
    late.set_fault(plan);
    late.start();
    int waiting = connect_to(port);
    ASSERT_EQ(send(waiting, read_mbap.data(), read_mbap.size(), MSG_NOSIGNAL), 12);
    EXPECT_EQ(read_some(waiting, reply_mbap, 2000ms).size(), reply_mbap);
    EXPECT_TRUE(closed_by_peer(waiting, 1000ms)) << "once answered and quiet, it is idle";
    close(waiting);
}

TEST(Abuse, OutOfDescriptorsTheMeterRestsInsteadOfSpinning)
{
    // Three standard streams, the wake-up pipe and the listener leave 8 clients.
    Program meter({"--tcp", "0", "--history", "0"}, 14);
    ASSERT_NE(meter.port(), 0);
    std::vector<int> clients;
    for (int i = 0; i < 24; ++i) {
        int fd = connect_to(meter.port(), true);
        if (fd >= 0)
            clients.push_back(fd);
    }
    std::this_thread::sleep_for(300ms);
    double before = meter.cpu_seconds();
    std::this_thread::sleep_for(1500ms);
    double used = meter.cpu_seconds() - before;
    EXPECT_LT(used, 0.3) << "CPU seconds in 1.5 s with connections it cannot take";
    EXPECT_TRUE(meter.said("cannot take a new connection: Too many open files")) << meter.errors();
    // Those it took are served; when they leave, those waiting are taken.
    ASSERT_GT(transaction(clients[0], read_mbap, reply_mbap).count(), 0);
    for (size_t i = 0; i < 6; ++i)
        close(clients[i]);
    std::this_thread::sleep_for(1000ms);
    EXPECT_GT(transaction(clients[8], read_mbap, reply_mbap).count(), 0)
        << "a client from the backlog is served once descriptors are free";
    for (size_t i = 6; i < clients.size(); ++i)
        close(clients[i]);
}

} // namespace
