// The simulated meter on the wire: real loopback sockets and real pseudo-terminals,
// with a small raw client of our own in place of a master.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>

#include "meter/framing.h"
#include "meter/line.h"
#include "meter/simulator.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Returns the frame with its Modbus RTU CRC appended by meter::append_crc.
Bytes rtu(Bytes frame)
{
    meter::append_crc(frame);
    return frame;
}

// Prefixes an MBAP header: the transaction id big-endian, protocol id 0, and a length that counts
// the unit id and the PDU, with its high byte fixed at 0. mbap(7, six bytes) starts {0, 7, 0, 0,
// 0, 6}.
Bytes mbap(uint16_t transaction, const Bytes &unit_and_pdu)
{
    Bytes frame{static_cast<uint8_t>(transaction >> 8),   static_cast<uint8_t>(transaction), 0, 0, 0,
                static_cast<uint8_t>(unit_and_pdu.size())};
    frame.insert(frame.end(), unit_and_pdu.begin(), unit_and_pdu.end());
    return frame;
}

// Holds one read's bytes and the time they arrived. The Split case checks the gap between the
// first and last chunk.
struct Chunk {
    Bytes bytes;
    Clock::time_point at;
};

// One master end: a TCP connection or a pseudo-terminal opened by its path.
class Peer {
public:
    static Peer tcp(uint16_t port)
    {
        int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in where{};
        where.sin_family = AF_INET;
        where.sin_port = htons(port);
        where.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(connect(fd, reinterpret_cast<sockaddr *>(&where), sizeof where), 0);
        return Peer(fd);
    }
    static Peer terminal(const std::string &path)
    {
        // Opens the pseudo-terminal by path without making it the controlling terminal, and sets
        // raw mode so no echo or line editing alters the bytes.
        int fd = open(path.c_str(), O_RDWR | O_NOCTTY);
        EXPECT_GE(fd, 0) << path;
        termios tio{};
        tcgetattr(fd, &tio);
        cfmakeraw(&tio);
        tcsetattr(fd, TCSANOW, &tio);
        return Peer(fd);
    }
    // A master at these line settings, set as the program's serial port sets them.
    static Peer terminal(const std::string &path, const meter::LineSettings &line)
    {
        // Same as the one-argument version, except that the termios settings come from
        // meter::put_line, the function the program uses for its own port. The master then has
        // exactly the given baud, parity and stop bits.
        int fd = open(path.c_str(), O_RDWR | O_NOCTTY);
        EXPECT_GE(fd, 0) << path;
        termios tio{};
        tcgetattr(fd, &tio);
        meter::put_line(tio, line, true);
        tcsetattr(fd, TCSANOW, &tio);
        return Peer(fd);
    }
    // Moving takes the descriptor and leaves -1 behind, so only one Peer closes it. Declaring the
    // move constructor also removes the copy.
    Peer(Peer &&other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    ~Peer()
    {
        if (fd_ >= 0)
            close(fd_);
    }

    void send(const Bytes &bytes)
    {
        // A single write must carry the whole frame; a short write fails the test at once.
        ASSERT_EQ(write(fd_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }

    // Everything that arrives within `window` (or until `count` bytes are in, or the
    // other side closes), piece by piece as read.
    std::vector<Chunk> chunks(std::chrono::milliseconds window, size_t count = SIZE_MAX)
    {
        // Polls with whatever is left of the window and keeps every read as its own Chunk. It
        // stops when the window ends, when poll reports nothing, or once at least count bytes are
        // in (the last read may overshoot). End of file or a read error also stops it and sets
        // closed_. closed_ is reset on each call, so closed() describes the latest call only.
        std::vector<Chunk> out;
        size_t total = 0;
        auto end = Clock::now() + window;
        closed_ = false;
        while (total < count) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
            if (left <= 0)
                break;
            pollfd p{fd_, POLLIN, 0};
            if (poll(&p, 1, static_cast<int>(left)) <= 0)
                break;
            uint8_t buffer[512];
            ssize_t n = read(fd_, buffer, sizeof buffer);
            if (n <= 0) {
                closed_ = true;
                break;
            }
            out.push_back({Bytes(buffer, buffer + n), Clock::now()});
            total += static_cast<size_t>(n);
        }
        return out;
    }
    Bytes receive(size_t count, std::chrono::milliseconds window = 2000ms)
    {
        // Joins the chunks of one call. On timeout it returns whatever arrived, possibly fewer
        // than count bytes, and the tests' comparisons then catch that.
        Bytes all;
        for (const Chunk &c : chunks(window, count))
            all.insert(all.end(), c.bytes.begin(), c.bytes.end());
        return all;
    }
    bool closed() const { return closed_; }

private:
    explicit Peer(int fd) : fd_(fd) {}
    int fd_;
    bool closed_ = false;
};

Bytes joined(const std::vector<Chunk> &chunks)
{
    Bytes all;
    for (const Chunk &c : chunks)
        all.insert(all.end(), c.bytes.begin(), c.bytes.end());
    return all;
}

struct SimulatorTest : ::testing::Test {
    meter::Options options;
    std::unique_ptr<meter::Simulator> meter;
    uint16_t mbap_port = 0, rtu_port = 0;
    std::string pty;

    // Every test starts with two TCP listeners on system-chosen ports, false for Modbus/TCP and
    // true for RTU frames over TCP, plus a pseudo-terminal. The meter is frozen so replies are
    // fixed bytes, and register 2059 holds 0x1234, the value every code read expects.
    void SetUp() override
    {
        options.history = false;
        meter = std::make_unique<meter::Simulator>(options);
        mbap_port = meter->listen_tcp(0, false);
        rtu_port = meter->listen_tcp(0, true);
        pty = meter->open_pty();
        meter->freeze(true);
        meter->set_register(2059, 0x1234);
        meter->start();
    }
};

// The access-code read of slave 1 and its reply.
const Bytes code_read_rtu{0x01, 0x03, 0x08, 0x0B, 0x00, 0x01, 0xF7, 0xA8};
// Slave 1's reply to that read: byte count 2 and the word 0x1234 stored in SetUp, followed by its
// CRC.
const Bytes code_reply_rtu = rtu({0x01, 0x03, 0x02, 0x12, 0x34});

TEST_F(SimulatorTest, EveryTransportAnswersWithTheExactBytes)
{
    {
        Peer peer = Peer::tcp(mbap_port);
        // The Modbus/TCP reply keeps transaction id 7 and sets length 5 (unit, function, byte
        // count and two data bytes). last_request returns the raw request for each transport, MBAP
        // header included.
        Bytes request = mbap(7, {0x01, 0x03, 0x08, 0x0B, 0x00, 0x01});
        peer.send(request);
        EXPECT_EQ(peer.receive(11),
                  Bytes({0x00, 0x07, 0x00, 0x00, 0x00, 0x05, 0x01, 0x03, 0x02, 0x12, 0x34}));
        EXPECT_EQ(meter->last_request(), request);
    }
    {
        Peer peer = Peer::tcp(rtu_port);
        peer.send(code_read_rtu);
        EXPECT_EQ(peer.receive(7), code_reply_rtu);
        EXPECT_EQ(meter->last_request(), code_read_rtu);
    }
    {
        Peer peer = Peer::terminal(pty);
        peer.send(code_read_rtu);
        EXPECT_EQ(peer.receive(7), code_reply_rtu);
    }
    // requests_seen counts the requests from all three transports together.
    EXPECT_EQ(meter->requests_seen(), 3);
}

TEST_F(SimulatorTest, AnswersOnlyItsOwnAddressAndRunsBroadcasts)
{
    Peer peer = Peer::tcp(rtu_port);
    // A request for slave 2 gets no answer. A broadcast to address 0 is carried out (2059 becomes
    // 0x1111) without a reply, and both still count as requests seen. After set_slave(2) the meter
    // answers only at 2, so the Modbus/TCP request for unit 1 at the end gets nothing.
    peer.send(rtu({0x02, 0x03, 0x08, 0x0B, 0x00, 0x01}));
    EXPECT_TRUE(peer.chunks(300ms).empty());
    peer.send(rtu({0x00, 0x06, 0x08, 0x0B, 0x11, 0x11})); // broadcast: done, not answered
    EXPECT_TRUE(peer.chunks(300ms).empty());
    EXPECT_EQ(meter->get_register(2059), 0x1111);
    meter->set_slave(2);
    peer.send(rtu({0x02, 0x03, 0x08, 0x0B, 0x00, 0x01}));
    EXPECT_EQ(peer.receive(7), rtu({0x02, 0x03, 0x02, 0x11, 0x11}));
    EXPECT_EQ(meter->requests_seen(), 3);

    Peer tcp = Peer::tcp(mbap_port);
    tcp.send(mbap(1, {0x01, 0x03, 0x08, 0x0B, 0x00, 0x01}));
    EXPECT_TRUE(tcp.chunks(300ms).empty());
}

TEST_F(SimulatorTest, ServesSeveralClientsAtOnce)
{
    // All four requests go out before any reply is read, and the replies are read in reverse
    // order. Each reply must therefore be waiting regardless of which client is read first.
    Peer a = Peer::tcp(mbap_port), b = Peer::tcp(mbap_port), c = Peer::tcp(rtu_port), d = Peer::terminal(pty);
    a.send(mbap(100, {0x01, 0x03, 0x08, 0x0B, 0x00, 0x01}));
    b.send(mbap(200, {0x01, 0x03, 0x08, 0x0B, 0x00, 0x01}));
    c.send(code_read_rtu);
    d.send(code_read_rtu);
    EXPECT_EQ(d.receive(7), code_reply_rtu);
    EXPECT_EQ(c.receive(7), code_reply_rtu);
    EXPECT_EQ(b.receive(11)[1], 200);
    EXPECT_EQ(a.receive(11)[1], 100);
}

TEST_F(SimulatorTest, FaultsAsSeenOnTheWire)
{
    const Bytes request_mbap = mbap(5, {0x01, 0x03, 0x08, 0x0B, 0x00, 0x01});
    const Bytes reply_mbap{0x00, 0x05, 0x00, 0x00, 0x00, 0x05, 0x01, 0x03, 0x02, 0x12, 0x34};
    struct Case {
        meter::Fault kind;
        bool rtu;
    };
    const Case cases[] = {
        {meter::Fault::Silent, false},       {meter::Fault::Silent, true},
        {meter::Fault::BadCrc, true},        {meter::Fault::BadCrc, false},
        {meter::Fault::Truncated, true},     {meter::Fault::Truncated, false},
        {meter::Fault::Split, true},         {meter::Fault::Split, false},
        {meter::Fault::Exception, true},     {meter::Fault::Exception, false},
        {meter::Fault::CloseMidReply, true}, {meter::Fault::CloseMidReply, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.kind)) + (c.rtu ? " rtu" : " mbap"));
        // Each case sets a plan for one reply with a 150 ms delay and 3 bytes kept, and uses a
        // fresh connection.
        meter::FaultPlan plan;
        plan.kind = c.kind;
        plan.count = 1;
        plan.delay_ms = 150;
        plan.keep_bytes = 3;
        meter->set_fault(plan);
        Peer peer = Peer::tcp(c.rtu ? rtu_port : mbap_port);
        const Bytes &request = c.rtu ? code_read_rtu : request_mbap;
        const Bytes &normal = c.rtu ? code_reply_rtu : reply_mbap;
        peer.send(request);
        // For BadCrc and Split the read stops once the full reply length is in. The other cases
        // wait out the whole 400 ms window.
        bool whole = c.kind == meter::Fault::BadCrc || c.kind == meter::Fault::Split;
        std::vector<Chunk> got = peer.chunks(400ms, whole ? normal.size() : SIZE_MAX);
        Bytes all = joined(got);
        switch (c.kind) {
        case meter::Fault::Silent:
            EXPECT_TRUE(all.empty());
            break;
        case meter::Fault::BadCrc:
            ASSERT_EQ(all.size(), normal.size());
            // Over RTU, BadCrc keeps the body and spoils only the last two bytes, the CRC.
            if (c.rtu) {
                EXPECT_EQ(Bytes(all.begin(), all.end() - 2), Bytes(normal.begin(), normal.end() - 2));
                EXPECT_FALSE(meter::rtu_crc_ok(all.data(), all.size()));
            } else {
                EXPECT_EQ(all, normal) << "no CRC to spoil in Modbus/TCP";
            }
            break;
        case meter::Fault::Truncated:
            // Truncated sends the first three bytes and leaves the connection open.
            EXPECT_EQ(all, Bytes(normal.begin(), normal.begin() + 3));
            EXPECT_FALSE(peer.closed());
            break;
        case meter::Fault::Split:
            // Split must arrive in at least two pieces, the last at least 120 ms after the first,
            // below the planned 150 ms delay.
            ASSERT_GE(got.size(), 2u);
            EXPECT_EQ(all, normal);
            EXPECT_GE(got.back().at - got.front().at, 120ms);
            break;
        case meter::Fault::Exception:
            // The exception is code 4 to function 3 (0x83), and the MBAP length shrinks to 3.
            EXPECT_EQ(all,
                      c.rtu ? rtu({0x01, 0x83, 0x04}) : Bytes({0x00, 0x05, 0, 0, 0, 3, 0x01, 0x83, 0x04}));
            break;
        case meter::Fault::CloseMidReply:
            // CloseMidReply sends three bytes and closes. With no connection left for a follow-up
            // request, the loop moves on.
            EXPECT_EQ(all, Bytes(normal.begin(), normal.begin() + 3));
            EXPECT_TRUE(peer.closed());
            continue;
        default:
            break;
        }
        // The plan was for one reply: the next is whole.
        peer.send(request);
        EXPECT_EQ(peer.receive(normal.size()), normal);
    }
}

TEST_F(SimulatorTest, LateReplyArrivesBeforeTheAnswerToTheNextRequest)
{
    meter::FaultPlan plan;
    plan.kind = meter::Fault::Late;
    plan.count = 1;
    plan.delay_ms = 300;
    meter->set_fault(plan);
    Peer peer = Peer::tcp(mbap_port);
    auto start = Clock::now();
    peer.send(mbap(1, {0x01, 0x03, 0x08, 0x0B, 0x00, 0x01}));
    // The first reply has not come within 100 ms, and the second request goes out before it. Both
    // replies then arrive, 22 bytes in all: the late one first with transaction id 1 at byte 1,
    // then the second with id 2 at byte 12, 11 bytes on.
    EXPECT_TRUE(peer.chunks(100ms).empty()) << "the master gives up";
    peer.send(mbap(2, {0x01, 0x03, 0x08, 0x0B, 0x00, 0x01}));
    Bytes both = peer.receive(22);
    ASSERT_EQ(both.size(), 22u);
    // The elapsed-time check allows 20 ms less than the planned 300 ms delay.
    EXPECT_GE(Clock::now() - start, 280ms);
    EXPECT_EQ(both[1], 1) << "the stale reply keeps its transaction id and comes first";
    EXPECT_EQ(both[12], 2);

    // Late on a pseudo-terminal: the reply comes after the delay.
    meter->set_fault(plan);
    Peer line = Peer::terminal(pty);
    start = Clock::now();
    line.send(code_read_rtu);
    EXPECT_EQ(line.receive(7), code_reply_rtu);
    EXPECT_GE(Clock::now() - start, 280ms);
}

TEST_F(SimulatorTest, LineRecoversFromDamageAndAnswersUnknownFunctions)
{
    Peer line = Peer::terminal(pty);
    // Three stray bytes, then a 150 ms pause; the meter drops them and answers the next
    // well-formed frame.
    line.send({0xFF, 0x13, 0x37});
    std::this_thread::sleep_for(150ms);
    line.send(code_read_rtu);
    EXPECT_EQ(line.receive(7), code_reply_rtu);
    // A request whose CRC is wrong gets no answer.
    Bytes damaged = code_read_rtu;
    // Flips one bit in the last CRC byte.
    damaged[7] ^= 1;
    line.send(damaged);
    EXPECT_TRUE(line.chunks(200ms).empty());
    // Function 43 (its length the meter does not know) ends at the pause: illegal function.
    line.send(rtu({0x01, 0x2B, 0x0E, 0x01, 0x00}));
    // 0x2B is 43; the reply is 0xAB with exception 1.
    EXPECT_EQ(line.receive(5), rtu({0x01, 0xAB, 0x01}));
    // A Modbus/TCP peer that sends something else is dropped.
    Peer tcp = Peer::tcp(mbap_port);
    // Bytes 2 and 3, the protocol id, are 0x1234 rather than 0, and the meter must close the
    // connection within 500 ms.
    tcp.send({0x00, 0x01, 0x12, 0x34, 0x00, 0x06, 0x01, 0x03, 0x00, 0x06, 0x00, 0x01});
    tcp.chunks(500ms);
    EXPECT_TRUE(tcp.closed());
}

TEST_F(SimulatorTest, TerminalSurvivesTheMasterClosingAndReopening)
{
    // Each round opens and closes the pseudo-terminal from the test's side, and the meter keeps
    // serving the same path.
    for (int round = 0; round < 3; ++round) {
        Peer line = Peer::terminal(pty);
        line.send(code_read_rtu);
        EXPECT_EQ(line.receive(7), code_reply_rtu) << round;
    }
}

TEST_F(SimulatorTest, StopDropsClientsAndStartServesAgain)
{
    Peer peer = Peer::tcp(rtu_port);
    peer.send(code_read_rtu);
    ASSERT_EQ(peer.receive(7), code_reply_rtu);
    // stop closes the open client connection. start then serves again on the same port number, so
    // listeners keep their ports across stop and start.
    meter->stop();
    peer.chunks(500ms);
    EXPECT_TRUE(peer.closed());
    meter->start();
    Peer again = Peer::tcp(rtu_port);
    again.send(code_read_rtu);
    EXPECT_EQ(again.receive(7), code_reply_rtu);
}

TEST(Simulator, ServesASerialDeviceItIsGiven)
{
    // A pseudo-terminal of the test's own stands in for the serial cable: the meter gets
    // the device side, the test talks on the other.
    int cable = posix_openpt(O_RDWR | O_NOCTTY);
    // posix_openpt, grantpt and unlockpt make a pair. The test keeps the master descriptor and
    // passes the slave's path from ptsname to open_device, as if it were a serial port at 19200
    // baud.
    ASSERT_GE(cable, 0);
    ASSERT_EQ(grantpt(cable), 0);
    ASSERT_EQ(unlockpt(cable), 0);
    std::string device = ptsname(cable);
    meter::Options options;
    options.history = false;
    options.slave = 9;
    meter::Simulator meter(options);
    meter.open_device(device, 19200, 2);
    meter.freeze(true);
    meter.set_register(2059, 0x1234);
    meter.start();
    Bytes request = rtu({0x09, 0x03, 0x08, 0x0B, 0x00, 0x01});
    ASSERT_EQ(write(cable, request.data(), request.size()), 8);
    Bytes reply;
    // Reads for up to 50 polls of 100 ms, about 5 s, until the 7-byte reply is in.
    for (int i = 0; i < 50 && reply.size() < 7; ++i) {
        pollfd p{cable, POLLIN, 0};
        if (poll(&p, 1, 100) > 0) {
            uint8_t buffer[64];
            ssize_t n = read(cable, buffer, sizeof buffer);
            if (n > 0)
                reply.insert(reply.end(), buffer, buffer + n);
        }
    }
    EXPECT_EQ(reply, rtu({0x09, 0x03, 0x02, 0x12, 0x34}));
    // open_device does not accept 12345 as a baud rate and throws runtime_error.
    EXPECT_THROW(meter.open_device(device, 12345), std::runtime_error) << "no such baud rate";
    meter.stop();
    close(cable);
}

TEST(Simulator, LiveValuesMoveUnlessFrozen)
{
    meter::Options options;
    options.history = false;
    meter::Simulator meter(options);
    meter.start();
    // Register 6 + 2·13 is live quantity 13's float. Running unfrozen for 1.2 s changes it, while
    // a frozen meter keeps a value set by set_float through 500 ms.
    float before = meter.get_float(6 + 2 * 13);
    std::this_thread::sleep_for(1200ms);
    EXPECT_NE(meter.get_float(6 + 2 * 13), before);
    meter.freeze(true);
    meter.set_float(6, 230.0f);
    std::this_thread::sleep_for(500ms);
    EXPECT_EQ(meter.get_float(6), 230.0f);
}

TEST(Simulator, ReportsWhatItCannotOpen)
{
    meter::Simulator meter;
    // A host that is not an address, a device that does not exist and a port already in use each
    // throw runtime_error.
    EXPECT_THROW(meter.listen_tcp(0, false, "not an address"), std::runtime_error);
    EXPECT_THROW(meter.open_device("/nonexistent/tty", 9600), std::runtime_error);
    uint16_t port = meter.listen_tcp(0, false);
    EXPECT_THROW(meter.listen_tcp(port, false), std::runtime_error);
}

// ---------------------------------------------------------------------------------------
// What tests of the program use: the request history, targeted faults, the event log.

namespace extra {

Bytes write16(uint8_t slave, uint16_t first, const std::vector<uint16_t> &values)
{
    // Builds the function 16 layout of write_pdu with a slave address in front and the CRC
    // appended. write16(1, 2320, {11, 22, 33}) is answered with 8 bytes: slave, function, start
    // and quantity, plus CRC.
    Bytes frame{slave,
                16,
                static_cast<uint8_t>(first >> 8),
                static_cast<uint8_t>(first),
                0,
                static_cast<uint8_t>(values.size()),
                static_cast<uint8_t>(2 * values.size())};
    for (uint16_t v : values) {
        frame.push_back(static_cast<uint8_t>(v >> 8));
        frame.push_back(static_cast<uint8_t>(v));
    }
    return rtu(frame);
}

Bytes read3(uint16_t first, uint16_t count)
{
    // Builds a function 3 read of count registers from first, always to slave 1, as RTU.
    return rtu({0x01, 0x03, static_cast<uint8_t>(first >> 8), static_cast<uint8_t>(first),
                static_cast<uint8_t>(count >> 8), static_cast<uint8_t>(count)});
}

} // namespace extra

TEST_F(SimulatorTest, HistoryHoldsEveryFrameDecoded)
{
    using extra::read3;
    using extra::write16;
    Peer peer = Peer::tcp(rtu_port);
    const Bytes coil = rtu({0x01, 0x05, 0x00, 0x01, 0xFF, 0x00});
    const Bytes single = rtu({0x01, 0x06, 0x08, 0x30, 0x00, 0x01});
    const Bytes record = rtu({0x01, 0x14, 0x07, 0x06, 0x00, 0x04, 0x00, 0x02, 0x00, 0xE6});
    const Bytes other_slave = rtu({0x05, 0x03, 0x00, 0x06, 0x00, 0x02});
    Bytes damaged = read3(6, 2);
    damaged.back() ^= 0x55;
    struct Sent {
        Bytes frame;
        size_t reply; // bytes of the reply, 0 for none
    };
    // Expected reply sizes: the 23-register read is 5 + 46 = 51 bytes, each write echo is 8, and
    // the record read is 5 + 28. The other slave's request and the damaged one get nothing, yet
    // all seven are kept in the history in order.
    const Sent sent[] = {{read3(2054, 23), 51}, {write16(1, 2320, {11, 22, 33}), 8},
                         {single, 8},           {coil, 8},
                         {record, 5 + 28},      {other_slave, 0},
                         {damaged, 0}};
    for (const Sent &s : sent) {
        peer.send(s.frame);
        if (s.reply)
            ASSERT_EQ(peer.receive(s.reply).size(), s.reply);
        else
            EXPECT_TRUE(peer.chunks(150ms).empty());
    }
    std::vector<meter::Request> got = meter->requests();
    ASSERT_EQ(got.size(), std::size(sent));
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].frame, sent[i].frame) << i;
        EXPECT_TRUE(got[i].rtu);
    }
    // touches(r) is true when r lies in first..first + count − 1, so 2059 is inside 2054..2076 and
    // 2077 is just past it.
    EXPECT_EQ(got[0].function, 3);
    EXPECT_EQ(got[0].first, 2054);
    EXPECT_EQ(got[0].count, 23);
    EXPECT_TRUE(got[0].touches(2059));
    EXPECT_FALSE(got[0].touches(2077));
    EXPECT_EQ(got[1].function, 16);
    EXPECT_EQ(got[1].first, 2320);
    EXPECT_EQ(got[1].count, 3);
    EXPECT_EQ(got[1].values, std::vector<uint16_t>({11, 22, 33}));
    EXPECT_EQ(got[2].values, std::vector<uint16_t>({1}));
    EXPECT_EQ(got[2].first, 2096);
    // A coil write records its coil number as first and the raw 0xFF00 as its value.
    EXPECT_EQ(got[3].function, 5);
    EXPECT_EQ(got[3].first, 1);
    EXPECT_EQ(got[3].values, std::vector<uint16_t>({0xFF00}));
    EXPECT_FALSE(got[3].touches(1)) << "a coil is not a register";
    // For function 20, address packs the record-number and record-length fields (0x0002 and
    // 0x00E6), and first is −1 because no register is named.
    EXPECT_EQ(got[4].function, 20);
    EXPECT_EQ(got[4].address, 0x000200E6u);
    EXPECT_EQ(got[4].first, -1);
    EXPECT_TRUE(got[4].for_this_meter);
    // for_this_meter is false for another slave's request and for a frame whose CRC fails. The
    // damaged frame is still recorded as the last request.
    EXPECT_FALSE(got[5].for_this_meter);
    EXPECT_EQ(got[5].unit, 5);
    EXPECT_FALSE(got[6].for_this_meter) << "wrong CRC";
    EXPECT_EQ(meter->requests_seen(), 7);
    EXPECT_EQ(meter->last_request(), damaged);

    // clear_requests empties the history but leaves requests_seen, which goes on to 8. A
    // Modbus/TCP request is kept with rtu false and its unit id taken from the header.
    meter->clear_requests();
    EXPECT_TRUE(meter->requests().empty());
    Peer tcp = Peer::tcp(mbap_port);
    Bytes request = mbap(9, {0x01, 0x04, 0x00, 0x96, 0x00, 0x01});
    tcp.send(request);
    ASSERT_EQ(tcp.receive(11).size(), 11u);
    got = meter->requests();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].frame, request);
    EXPECT_FALSE(got[0].rtu);
    EXPECT_EQ(got[0].unit, 1);
    EXPECT_EQ(got[0].function, 4);
    EXPECT_EQ(got[0].first, 150);
    EXPECT_EQ(meter->requests_seen(), 8);
}

TEST(Simulator, HistoryKeepsTheNewestWhenFull)
{
    meter::Options options;
    options.history = false;
    options.request_history = 3;
    // With room for three entries, the five reads leave 2322, 2323 and 2324. The older ones are
    // dropped, but requests_seen still counts all five.
    meter::Simulator meter(options);
    uint16_t port = meter.listen_tcp(0, true);
    meter.start();
    Peer peer = Peer::tcp(port);
    for (uint16_t r = 2320; r < 2325; ++r) {
        peer.send(extra::read3(r, 1));
        ASSERT_EQ(peer.receive(7).size(), 7u);
    }
    std::vector<meter::Request> got = meter.requests();
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].first, 2322);
    EXPECT_EQ(got[2].first, 2324);
    EXPECT_EQ(meter.requests_seen(), 5);
}

TEST_F(SimulatorTest, TargetedFaultsSpoilOnlyTheRequestTheyPick)
{
    // A refused write is answered with function 16 plus the top bit (0x90) and exception 4.
    meter::FaultPlan refuse{meter::Fault::Exception};
    refuse.exception_code = 4;
    meter::FaultPlan silent{meter::Fault::Silent};
    const Bytes refused = rtu({0x01, 0x90, 0x04});
    struct Case {
        const char *name;
        // The first value of a target counts matching requests from now, starting at 1. The second
        // names a register the request must touch. −1 leaves either open, and a target with
        // nothing set spoils the next request.
        meter::Target target;
        int spoiled; // which of the five writes below (0-based)
    };
    // Five writes: 2320, 2300, 2320, 2330 (touches 2330 through 2321..2332), 2096.
    const Case cases[] = {
        {"the third from now", {3, -1}, 2},
        {"the first touching 2300", {-1, 2300}, 1},
        {"the first touching 2330", {-1, 2330}, 3},
        {"the second touching 2320", {2, 2320}, 2},
        {"no target: the next", {}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        meter->clear_requests();
        meter->set_fault_at(refuse, c.target);
        EXPECT_EQ(meter->pending_faults(), 1);
        Peer peer = Peer::tcp(rtu_port);
        const Bytes writes[] = {
            extra::write16(1, 2320, {1}), extra::write16(1, 2300, {2}), extra::write16(1, 2320, {3}),
            extra::write16(1, 2321, std::vector<uint16_t>(12, 4)), extra::write16(1, 2096, {1})};
        for (int i = 0; i < 5; ++i) {
            // 2320 is set back to 0 before every write, so a refused write to it can be told apart
            // from one carried out.
            meter->set_register(2320, 0);
            peer.send(writes[i]);
            Bytes reply = peer.receive(i == c.spoiled ? refused.size() : 8);
            if (i == c.spoiled) {
                EXPECT_EQ(reply, refused) << i;
                if (i == 0 || i == 2) {
                    EXPECT_EQ(meter->get_register(2320), 0) << "an exception fault leaves the write undone";
                }
            } else {
                // A normal function 16 reply is the request's first six bytes (slave, function,
                // start, quantity) with a fresh CRC.
                EXPECT_EQ(reply, rtu(Bytes(writes[i].begin(), writes[i].begin() + 6))) << i;
            }
        }
        std::vector<meter::Request> got = meter->requests();
        ASSERT_EQ(got.size(), 5u);
        // Each request records the fault applied to it. The targeted plan is used up after one
        // use, leaving pending_faults at 0.
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(got[static_cast<size_t>(i)].fault,
                      i == c.spoiled ? meter::Fault::Exception : meter::Fault::None)
                << i;
        EXPECT_EQ(meter->pending_faults(), 0);
    }

    // A targeted fault wins over the plan of set_fault, which is then not used up; a
    // request for another slave does not count.
    Peer peer = Peer::tcp(rtu_port);
    meter->set_fault({meter::Fault::Silent, 1});
    meter->set_fault_at(refuse, {1, -1});
    // The write for slave 2 gets no reply and does not count toward the target, so the targeted
    // exception falls on the read after it. The set_fault plan is left for the next write, which
    // goes unanswered yet still sets 2320 to 5.
    peer.send(extra::write16(2, 2320, {5}));
    peer.send(extra::read3(2320, 1));
    EXPECT_EQ(peer.receive(5), rtu({0x01, 0x83, 0x04}));
    peer.send(extra::write16(1, 2320, {5}));
    EXPECT_TRUE(peer.chunks(200ms).empty()) << "the set_fault plan comes next";
    EXPECT_EQ(meter->get_register(2320), 5) << "a silent fault still carries the request out";
    // clear_faults drops both kinds.
    meter->set_fault(silent);
    meter->set_fault_at(silent, {2, -1});
    // clear_faults removes both the set_fault plan and the targeted one, so the read is answered
    // normally with the 5 written before.
    meter->clear_faults();
    EXPECT_EQ(meter->pending_faults(), 0);
    peer.send(extra::read3(2320, 1));
    EXPECT_EQ(peer.receive(7), rtu({0x01, 0x03, 0x02, 0x00, 0x05}));
}

// The field-layout read of record `index`, all 38 registers, as RTU.
Bytes field_read(uint32_t index)
{
    // Field-layout read over RTU to slave 1, file 4, with the 24-bit index in the record fields
    // and 38 registers. The reply is 5 header bytes, 76 data bytes and the CRC, 83 in all.
    return rtu({0x01, 0x14, 0x07, 0x06, 0x00, 0x04, static_cast<uint8_t>(index >> 16),
                static_cast<uint8_t>(index >> 8), static_cast<uint8_t>(index), 38});
}

bool all_ff(const Bytes &reply, size_t from, size_t to)
{
    // True when every byte from from up to, but not including, to is 0xFF. The tests pass 5 and
    // 81, the data between the header and the CRC.
    return std::all_of(reply.begin() + static_cast<long>(from), reply.begin() + static_cast<long>(to),
                       [](uint8_t b) { return b == 0xFF; });
}

TEST(Simulator, FixedStartClockAndBlankRecords)
{
    meter::Options options;
    options.type = '3';
    options.history_days = 2;
    options.start_clock = meter::CivilTime{2026, 3, 3, 10, 7, 0};
    meter::Simulator meter(options);
    uint16_t port = meter.listen_tcp(0, true);
    meter.freeze(true);
    meter.start();
    // With start_clock set, the frozen clock starts at 10:07 whatever the machine time. Index 0 is
    // the 10:00 record and index 3 is three 15-minute steps back, 09:15. Two days of history give
    // 2·96 = 192 records, and event_time at the count is empty.
    meter::CivilTime now = meter.clock();
    EXPECT_EQ(std::vector<int>({now.year, now.month, now.day, now.hour, now.minute}),
              std::vector<int>({2026, 3, 3, 10, 7}));
    ASSERT_TRUE(meter.event_time(0).has_value());
    EXPECT_EQ(meter.event_time(0)->minute, 0);
    EXPECT_EQ(meter.event_time(0)->hour, 10);
    EXPECT_EQ(meter.event_time(3)->hour, 9);
    EXPECT_EQ(meter.event_time(3)->minute, 15);
    int count = meter.event_count();
    EXPECT_EQ(count, 2 * 96);
    EXPECT_FALSE(meter.event_time(static_cast<uint32_t>(count)).has_value());

    Peer peer = Peer::tcp(port);
    auto read = [&](uint32_t index) {
        peer.send(field_read(index));
        return peer.receive(5 + 78);
    };
    // blank_event_index(2) keeps the reply header but makes the data read as all 0xFF. Its
    // neighbours stay filled and the count is unchanged.
    Bytes before = read(2);
    ASSERT_EQ(before.size(), 83u);
    EXPECT_FALSE(all_ff(before, 5, 81));
    EXPECT_TRUE(meter.blank_event_index(2));
    Bytes blank = read(2);
    EXPECT_EQ(Bytes(blank.begin(), blank.begin() + 5), Bytes(before.begin(), before.begin() + 5));
    EXPECT_TRUE(all_ff(blank, 5, 81)) << "a blank record reads as an empty one";
    EXPECT_FALSE(all_ff(read(1), 5, 81));
    EXPECT_FALSE(all_ff(read(3), 5, 81));
    EXPECT_EQ(meter.event_count(), count) << "it still counts";
    // blank_event finds a record by its time: 2 March 10:00 is one day, 96 records, before index
    // 0. A minute with no record (10:01) and an index past the end both return false.
    EXPECT_TRUE(meter.blank_event({2026, 3, 2, 10, 0, 0}));
    EXPECT_TRUE(all_ff(read(96), 5, 81));
    EXPECT_FALSE(meter.blank_event({2026, 3, 2, 10, 1, 0})) << "no record at that minute";
    EXPECT_FALSE(meter.blank_event_index(static_cast<uint32_t>(count)));
}

TEST(Simulator, AFixedStartClockGivesTheSameHistoryEveryRun)
{
    meter::Options options;
    options.type = '1';
    // Each run reads three energy slots and the newest stamp over RTU and keeps every reply byte.
    // The 1.1 s between runs moves the machine's clock but not the fixed start clock, so both runs
    // must match byte for byte.
    options.history_days = 3;
    options.start_clock = meter::CivilTime{2026, 3, 1, 12, 0, 0};
    std::vector<Bytes> runs;
    for (int run = 0; run < 2; ++run) {
        meter::Simulator meter(options);
        uint16_t port = meter.listen_tcp(0, true);
        meter.freeze(true);
        meter.start();
        Peer peer = Peer::tcp(port);
        Bytes all;
        // February 27 and 28 and March 1, a slot each, and the newest record's stamp.
        for (auto [area, slot] : {std::pair{1, 26 * 96 + 5}, {1, 27 * 96 + 50}, {2, 47}, {0xFFFF, 0}}) {
            // Slot 26·96 + 5 of area 1 is 27 February at 01:15, and slot 47 of area 2 is 1 March
            // at 11:45.
            peer.send(rtu({0x01, 0x14, 0x07, 0x06, 0x00, 0x04, static_cast<uint8_t>(area >> 8),
                           static_cast<uint8_t>(area), static_cast<uint8_t>(slot >> 8),
                           static_cast<uint8_t>(slot)}));
            Bytes reply = peer.receive(area == 0xFFFF ? 5 + 10 : 5 + 28);
            all.insert(all.end(), reply.begin(), reply.end());
        }
        runs.push_back(all);
        if (run == 0)
            std::this_thread::sleep_for(1100ms); // the machine's clock moves on between runs
    }
    EXPECT_EQ(runs[0], runs[1]);
    // The first reply's stamp starts at byte 5, after slave, function and three header bytes. The
    // last reply, 15 bytes, holds the newest stamp 10 bytes from its end: 1 March 12:00:00.
    EXPECT_EQ(Bytes(runs[0].begin() + 5, runs[0].begin() + 11), Bytes({26, 2, 27, 1, 15, 0}));
    EXPECT_EQ(Bytes(runs[0].end() - 10, runs[0].end() - 4), Bytes({26, 3, 1, 12, 0, 0}));
}

// ---------------------------------------------------------------------------------------
// Several meters on one link, the state file, line settings and lost requests.

Bytes read_at(uint8_t slave, uint16_t first, uint16_t count = 1)
{
    // Builds a function 3 read of count registers at any slave, as RTU.
    return rtu({slave, 0x03, static_cast<uint8_t>(first >> 8), static_cast<uint8_t>(first),
                static_cast<uint8_t>(count >> 8), static_cast<uint8_t>(count)});
}

Bytes word_reply(uint8_t slave, uint16_t value)
{
    // Builds a slave's reply to a one-register read: byte count 2, the word high byte first, and
    // the CRC.
    return rtu({slave, 0x03, 0x02, static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)});
}

TEST(SeveralMeters, EachAnswersItsOwnAddressWithItsOwnRegisters)
{
    meter::Options options;
    options.history = false;
    // options.addresses builds one meter per address on shared transports. unit(a) gives that
    // meter and throws out_of_range for an address not in the list.
    options.addresses = {1, 5, 17};
    meter::Simulator meter(options);
    uint16_t rtu_port = meter.listen_tcp(0, true), mbap_port = meter.listen_tcp(0, false);
    meter.freeze(true);
    EXPECT_EQ(meter.addresses(), std::vector<uint8_t>({1, 5, 17}));
    for (uint8_t a : {1, 5, 17})
        meter.unit(a).set_register(2059, static_cast<uint16_t>(1000 + a));
    EXPECT_THROW(meter.unit(2).get_register(2059), std::out_of_range);
    meter.start();

    Peer peer = Peer::tcp(rtu_port);
    for (uint8_t a : {1, 5, 17}) {
        peer.send(read_at(a, 2059));
        EXPECT_EQ(peer.receive(7), word_reply(a, static_cast<uint16_t>(1000 + a))) << int(a);
    }
    peer.send(read_at(2, 2059));
    EXPECT_TRUE(peer.chunks(150ms).empty()) << "nobody at 2";
    // Each its own serial number.
    peer.send(read_at(5, 0xFF00, 2));
    EXPECT_EQ(peer.receive(9), rtu({5, 0x03, 0x04, 0x00, 0xBC, 0x61, 0x4F}));
    // A write reaches only its meter; a broadcast reaches all, unanswered.
    peer.send(extra::write16(5, 2320, {77}));
    // 2320 holds 2500 until written, so meter 17 keeps it after the write to meter 5. The
    // broadcast to address 0 then sets 2321 to 88 in all three meters and gets no reply.
    EXPECT_EQ(peer.receive(8).size(), 8u);
    EXPECT_EQ(meter.unit(5).get_register(2320), 77);
    EXPECT_EQ(meter.unit(17).get_register(2320), 2500);
    peer.send(extra::write16(0, 2321, {88}));
    EXPECT_TRUE(peer.chunks(150ms).empty());
    for (uint8_t a : {1, 5, 17})
        EXPECT_EQ(meter.unit(a).get_register(2321), 88) << int(a);

    // Modbus/TCP: the unit id picks the meter; 0 and 255 the first.
    Peer tcp = Peer::tcp(mbap_port);
    // The transaction id is set equal to the unit id. The reply repeats the unit id at byte 6, and
    // its last byte is the code's low byte: 1017 % 256 = 249 for unit 17, and 1001 % 256 = 233 for
    // units 0 and 255.
    for (uint8_t unit : {17, 0, 255}) {
        tcp.send(mbap(unit, {unit, 0x03, 0x08, 0x0B, 0x00, 0x01}));
        Bytes reply = tcp.receive(11);
        ASSERT_EQ(reply.size(), 11u);
        EXPECT_EQ(reply[6], unit);
        EXPECT_EQ(reply[10], unit == 17 ? 1017 % 256 : 1001 % 256) << int(unit);
    }

    // A targeted fault for one meter waits for a request to that one.
    meter.set_fault_at({meter::Fault::Exception}, {.nth = 1, .unit = 17});
    // With unit = 17 the fault skips the read of meter 5, which is answered normally, and spoils
    // the next request to 17 with exception 4.
    peer.send(read_at(5, 2059));
    EXPECT_EQ(peer.receive(7), word_reply(5, 1005));
    peer.send(read_at(17, 2059));
    EXPECT_EQ(peer.receive(5), rtu({17, 0x83, 0x04}));
}

TEST(SeveralMeters, AddressesAreCheckedAtStart)
{
    // Address 0, address 248 (beyond the Modbus range of 1 to 247) and a repeated address each
    // make the constructor throw.
    for (std::vector<uint8_t> bad : {std::vector<uint8_t>{0}, {248}, {3, 4, 3}}) {
        meter::Options options;
        options.history = false;
        options.addresses = bad;
        EXPECT_THROW(meter::Simulator{options}, std::runtime_error);
    }
}

struct StateFileTest : ::testing::Test {
    // Each process gets its own folder named from its pid, emptied before and after every test.
    // The meters at 1 and 5 share one state file.
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("zent4-meter-state-" + std::to_string(getpid()));
    std::string path = (folder / "bus.state").string();
    meter::Options options;

    StateFileTest()
    {
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        options.history = false;
        options.addresses = {1, 5};
        options.state_file = path;
    }
    ~StateFileTest() override { std::filesystem::remove_all(folder); }

    // Replacing the file gives it a new inode, so comparing inodes shows whether it was written
    // again. If stat fails, the zeroed struct gives 0.
    ino_t inode() const
    {
        struct stat info {};
        stat(path.c_str(), &info);
        return info.st_ino;
    }
    std::string text() const
    {
        std::ifstream in(path);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
};

TEST_F(StateFileTest, EveryMetersSettingsSurviveARestart)
{
    {
        meter::Simulator meter(options); // no file yet: made from the defaults
        ASSERT_TRUE(std::filesystem::exists(path));
        EXPECT_NE(text().find("meter 5\n"), std::string::npos);
        uint16_t port = meter.listen_tcp(0, true);
        meter.start();
        Peer peer = Peer::tcp(port);
        ino_t before = inode();
        // 1234 is the default code, so writing it changes nothing and the file keeps its inode.
        // Writing 4321 replaces the file, and after the coil write the folder still holds only the
        // state file.
        peer.send(extra::write16(5, 2059, {1234})); // the value it has: nothing changes
        ASSERT_EQ(peer.receive(8).size(), 8u);
        EXPECT_EQ(inode(), before) << "a write that changes nothing leaves the file alone";
        peer.send(extra::write16(5, 2059, {4321}));
        ASSERT_EQ(peer.receive(8).size(), 8u);
        EXPECT_NE(inode(), before) << "a change replaces the file";
        peer.send(rtu({0x01, 0x05, 0x00, 0x00, 0xFF, 0x00})); // coil 0 of meter 1
        ASSERT_EQ(peer.receive(8).size(), 8u);
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1)
            << "no temporary file left beside it";
    }
    {
        // After the restart, meter 5 has 4321, meter 1 keeps the default 1234, and meter 1's coil
        // 0 position reads 0x0100.
        meter::Simulator meter(options);
        EXPECT_EQ(meter.unit(5).get_register(2059), 4321);
        EXPECT_EQ(meter.unit(1).get_register(2059), 1234);
        EXPECT_EQ(meter.unit(1).get_register(150), 0x0100);
        EXPECT_EQ(meter.unit(5).get_register(150), 0);
    }
    // A run with fewer meters keeps the others' settings in the file.
    options.addresses = {1};
    {
        meter::Simulator meter(options);
    }
    options.addresses = {5};
    // With meter 5 alone, get_register reads that meter. Its 4321 came through the run that knew
    // only meter 1.
    meter::Simulator meter(options);
    EXPECT_EQ(meter.get_register(2059), 4321);
}

TEST_F(StateFileTest, AFirstVersionFileAndABadOne)
{
    {
        // A first-format file has no version line and no meter sections. Its settings go to meter
        // 1, meter 5 takes the defaults, and the file is then rewritten in format 2.
        std::ofstream(path) << "# zent4-meter state\nclock-offset 0\n2059 777\n";
    }
    {
        meter::Simulator meter(options);
        EXPECT_EQ(meter.unit(1).get_register(2059), 777)
            << "the first version's settings are the first meter's";
        EXPECT_EQ(meter.unit(5).get_register(2059), 1234);
    }
    EXPECT_NE(text().find("zent4-meter-state 2\n"), std::string::npos) << "written again in this version";

    const std::string bad = "zent4-meter-state 2\nmeter 1\n2059 77777\n";
    {
        std::ofstream(path) << bad;
    }
    try {
        meter::Simulator meter(options);
        ADD_FAILURE() << "a bad state file was taken";
    } catch (const std::runtime_error &e) {
        EXPECT_NE(std::string(e.what()).find(path + " line 3: the value of register 2059"), std::string::npos)
            << e.what();
    }
    EXPECT_EQ(text(), bad) << "a bad file is left as it was";
}

TEST(LineSettings, APseudoTerminalAnswersOnlyAMasterAtItsSettings)
{
    meter::Options options;
    options.history = false;
    options.addresses = {3};
    // The meter runs at 19200 baud, even parity and one stop bit. A master at that baud with other
    // parity or stop bits expects the reply with its last byte inverted. At another baud, the
    // expected bytes come from received_as. Every case except Whole fails the CRC.
    meter::LineSettings own{19200, meter::Parity::Even, 1};
    options.line = own;
    meter::Simulator meter(options);
    std::string pty = meter.open_pty();
    meter.freeze(true);
    meter.start();
    const Bytes reply = word_reply(3, 1234);
    enum Kind { Whole, BadCrc, Garbled };
    struct Case {
        int baud;
        const char *format;
        Kind kind;
    };
    const Case cases[] = {
        {19200, "8E1", Whole},  {19200, "8N1", BadCrc},  {19200, "8O1", BadCrc}, {19200, "8N2", BadCrc},
        {9600, "8E1", Garbled}, {38400, "8E1", Garbled}, {4800, "8N1", Garbled},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.baud) + " " + c.format);
        meter::LineSettings master{c.baud};
        ASSERT_TRUE(meter::parse_format(c.format, master));
        Peer line = Peer::terminal(pty, master);
        line.send(read_at(3, 2059));
        Bytes expected = reply;
        if (c.kind == BadCrc)
            expected.back() ^= 0xFF;
        else if (c.kind == Garbled)
            expected = meter::received_as(reply, own, master);
        EXPECT_EQ(line.receive(expected.size()), expected);
        // Nothing more may follow the reply within 100 ms.
        EXPECT_TRUE(line.chunks(100ms).empty());
        if (c.kind != Whole) {
            EXPECT_FALSE(meter::rtu_crc_ok(expected.data(), expected.size()));
        }

        // A write the meter could not make out is not carried out.
        line.send(extra::write16(3, 2320, {static_cast<uint16_t>(c.baud / 100)}));
        // The write carries baud/100, which is 192 at 19200. 2320 is put back to 192 after each
        // case, so a write carried out at another baud would show as 96, 384 or 48. The request
        // history marks a frame the meter could not make out as garbled.
        line.chunks(100ms);
        EXPECT_EQ(meter.get_register(2320), c.kind == Whole ? c.baud / 100 : 192);
        meter.set_register(2320, 192);
        EXPECT_EQ(meter.requests().back().garbled, c.kind != Whole);
    }
}

TEST_F(SimulatorTest, WithoutLineSettingsAnySettingsAreAnswered)
{
    // The fixture sets no line settings, so a master at 38400 with odd parity is answered like any
    // other.
    Peer line = Peer::terminal(pty, {38400, meter::Parity::Odd, 1});
    line.send(code_read_rtu);
    EXPECT_EQ(line.receive(7), code_reply_rtu);
}

// Sends `count` reads to meter 1 at once, takes every reply, and returns which
// requests were lost.
std::vector<int> lost_requests(double percent, uint64_t seed, int count, int &replies)
{
    // Sends count reads to meter 1 in one write and collects replies for 400 ms. replies is the
    // number of 7-byte replies. The returned list holds the history indices marked dropped, and
    // the seed fixes which ones they are.
    meter::Options options;
    options.history = false;
    options.drop_percent = percent;
    options.drop_seed = seed;
    meter::Simulator meter(options);
    uint16_t port = meter.listen_tcp(0, true);
    meter.start();
    Peer peer = Peer::tcp(port);
    Bytes all;
    for (int i = 0; i < count; ++i) {
        Bytes one = read_at(1, 2059);
        all.insert(all.end(), one.begin(), one.end());
    }
    peer.send(all);
    replies = static_cast<int>(joined(peer.chunks(400ms)).size() / 7);
    std::vector<int> lost;
    std::vector<meter::Request> got = meter.requests();
    for (size_t i = 0; i < got.size(); ++i)
        if (got[i].dropped)
            lost.push_back(static_cast<int>(i));
    return lost;
}

TEST(Drop, ItsShareOfRequestsIsLostTheSameOnEveryRun)
{
    int replies = 0;
    // 10 % of 400 is 40, and 20 to 60 leaves room for chance. The same seed must give the same
    // list and seed 8 a different one; 0 % loses none and 100 % loses all.
    std::vector<int> lost = lost_requests(10, 7, 400, replies);
    EXPECT_EQ(replies + static_cast<int>(lost.size()), 400) << "a lost request gets no reply";
    EXPECT_GE(lost.size(), 20u);
    EXPECT_LE(lost.size(), 60u);
    int again = 0;
    EXPECT_EQ(lost_requests(10, 7, 400, again), lost) << "the same seed loses the same requests";
    EXPECT_NE(lost_requests(10, 8, 400, again), lost);
    EXPECT_TRUE(lost_requests(0, 7, 50, replies).empty());
    EXPECT_EQ(replies, 50);
    EXPECT_EQ(lost_requests(100, 7, 50, replies).size(), 50u);
    EXPECT_EQ(replies, 0);

    // A lost write is not carried out.
    meter::Options options;
    options.history = false;
    options.drop_percent = 100;
    meter::Simulator meter(options);
    uint16_t port = meter.listen_tcp(0, true);
    meter.start();
    Peer peer = Peer::tcp(port);
    peer.send(extra::write16(1, 2320, {1}));
    EXPECT_TRUE(peer.chunks(150ms).empty());
    // 2320 keeps its default 2500, so the dropped write was not carried out.
    EXPECT_EQ(meter.get_register(2320), 2500);
}

} // namespace
