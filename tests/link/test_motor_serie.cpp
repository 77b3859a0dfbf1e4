// The engine on a real pseudo-terminal pair: the engine opens the terminal side as its
// serial port, the scripted peer plays the meter on the other side.
#include "link/motor.h"

#include "peer.h"
#include "slow_work.h"
#include "platform/port_names.h"
#include "platform/serial_port.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

using namespace linktest;

// Read of 80 registers from register 6 at slave 1, without CRC; the engine adds the two CRC bytes,
// so the peer expects 8.
const Bytes kRead80 = {0x01, 0x03, 0x00, 0x06, 0x00, 0x50};
constexpr int kPort = 97;

// Icon changes in the order record_icon received them; each sequence starts and ends at rest.
const std::vector<int> kSuccessIcons = {ICONO_REPOSO, ICONO_ENVIANDO, ICONO_RECIBIENDO, ICONO_REPOSO};
const std::vector<int> kFailureIcons = {ICONO_REPOSO, ICONO_ENVIANDO, ICONO_RECIBIENDO, ICONO_ERROR,
                                        ICONO_REPOSO};
// No reply head, or a short write: the error image twice.
const std::vector<int> kNoReplyIcons = {ICONO_REPOSO, ICONO_ENVIANDO, ICONO_ERROR,
                                        ICONO_REPOSO, ICONO_ERROR,    ICONO_REPOSO};

class SerialEngine : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The pseudo-terminal's device path is registered as port 97 before the engine opens it.
        ASSERT_EQ(platform::register_serial_device(peer.device(), kPort), kPort);
        ASSERT_EQ(Quor_Abrir_Puerto(kPort, 9600, 8, 0, 1, 0, ""), 0);
        Quor_Fijar_Receptor_Icono(record_icon);
        // Cleared after the port opens, so each test sees only the icons of its own exchanges.
        recorded_icons().clear();
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse: the receiver is unset, the port is closed, then the device name
        // is released.
        Quor_Fijar_Receptor_Icono(nullptr);
        Quor_Cerrar_Puerto(kPort);
        platform::unregister_serial_device(kPort);
    }

    int run(const Bytes &request, std::vector<unsigned char> &reply, int hint = 0)
    {
        // The request is copied into a frame-sized buffer, so no request may be longer than
        // QUOR_TAM_TRAMA. The hint defaults to 0, no length hint.
        unsigned char question[QUOR_TAM_TRAMA];
        std::memcpy(question, request.data(), request.size());
        return Quor_Transmitir_Modbus(kPort, question, static_cast<int>(request.size()), reply.data(), hint,
                                      0, "", 0, "");
    }

    ShortTimes times;
    // Declared after times, so the shortened times are in force before the peer is built.
    ScriptedPeer peer{ScriptedPeer::Pty};
};

TEST_F(SerialEngine, ReadsTheRegistersAndShowsEachStep)
{
    // 3 header bytes, 160 data bytes and 2 CRC bytes make 165; the buffer has two more, filled
    // with 0xEE.
    const Bytes whole = with_crc(read_reply(1, 3, 80));
    std::vector<unsigned char> reply(whole.size() + 2, 0xEE);
    peer.expect(8, {send(whole)});
    EXPECT_EQ(run(kRead80, reply), 1);
    EXPECT_EQ(Bytes(reply.begin(), reply.begin() + 165), whole);
    EXPECT_EQ(Longitud_Respuesta, 165);
    EXPECT_EQ(recorded_icons(), kSuccessIcons);
    ASSERT_TRUE(peer.wait_idle());
    // The peer logs the request as it went out, CRC included.
    EXPECT_EQ(peer.requests()[0], (Bytes{0x01, 0x03, 0x00, 0x06, 0x00, 0x50, 0xA5, 0xF7}));
}

TEST_F(SerialEngine, AQuickReplyIsTakenBeforeSlowWorkQueuedMeanwhile)
{
    // The slow work runs in the pause, not between the reply's arrival and its taking.
    Tiempos_Enlace.pausa = 0.1;
    const Bytes whole = with_crc(read_reply(1, 3, 80));
    std::vector<unsigned char> reply(whole.size() + 2);
    // A busy machine may stretch one try: the best of three counts.
    double best = 1e9;
    // With a 0.1 s pause, a reply is taken in time if it arrives within 0.13 s. The loop stops at
    // the first try under that, with at most three tries.
    for (int attempt = 0; attempt < 3 && best >= 0.1 + 0.03; ++attempt) {
        peer.expect(8, {send(whole)});
        // Queued just before the exchange, so the slow work is pending while the reply is awaited.
        queue_slow_work(60);
        auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(run(kRead80, reply), 1);
        best = std::min(best, seconds_since(start));
        ASSERT_TRUE(peer.wait_idle());
    }
    EXPECT_LT(best, 0.1 + 0.03);
}

TEST_F(SerialEngine, ReplyInPiecesWithGaps)
{
    const Bytes whole = with_crc(read_reply(1, 3, 80));
    std::vector<unsigned char> reply(whole.size() + 2);
    // Sent in pieces of 2, 98 and 65 bytes with 50 ms gaps, each gap shorter than the 0.3 s
    // time-out.
    peer.expect(8, {send(head(whole, 2)), sleep_ms(50), send(Bytes(whole.begin() + 2, whole.begin() + 100)),
                    sleep_ms(50), send(tail(whole, 100))});
    EXPECT_EQ(run(kRead80, reply), 1);
    EXPECT_EQ(Bytes(reply.begin(), reply.begin() + 165), whole);
}

TEST_F(SerialEngine, ExceptionReplyEndsWithoutWaiting)
{
    std::vector<unsigned char> reply(167);
    // An exception reply is 5 bytes: slave, function with its top bit set, code, and CRC.
    peer.expect(8, {send(with_crc({0x01, 0x83, 0x02}))});
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(run(kRead80, reply), -3);
    // It ends on the exception header instead of waiting for the 165 bytes of a read.
    EXPECT_LT(seconds_since(start), 0.25); // well inside the 0.3 s time-out of the tests
    EXPECT_EQ(Longitud_Respuesta, 5);
    EXPECT_EQ(recorded_icons(), kFailureIcons);
}

TEST_F(SerialEngine, NoReplyAtAll)
{
    std::vector<unsigned char> reply(167);
    peer.expect(8, {});
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(run(kRead80, reply), -1);
    // -1 comes only after the whole time-out.
    EXPECT_GE(seconds_since(start), 0.3);
    EXPECT_EQ(recorded_icons(), kNoReplyIcons);
}

TEST_F(SerialEngine, ALateReplyIsToldApartByItsLengthWhereItCanBe)
{
    // See late_cases(): the input is flushed before each request, so the late reply
    // comes after the second request was sent.
    for (const LateCase &c : late_cases()) {
        std::vector<unsigned char> reply(with_crc(c.second_reply).size() + 2, 0xEE);
        // Nothing answers the first request; the peer only takes in its bytes with CRC.
        peer.expect(c.first.size() + 2, {});
        EXPECT_EQ(run(c.first, reply), -1) << c.what;
        ASSERT_TRUE(peer.wait_idle());
        peer.expect(c.second.size() + 2,
                    {send(with_crc(c.first_reply)), sleep_ms(5), send(with_crc(c.second_reply))});
        EXPECT_EQ(run(c.second, reply), c.rtu_result) << c.what;
        if (c.rtu_takes_the_late_reply) {
            EXPECT_EQ(Bytes(reply.begin(), reply.end() - 2), with_crc(c.first_reply)) << c.what;
        }
        ASSERT_TRUE(peer.wait_idle());
    }
}

TEST_F(SerialEngine, DamagedReplies)
{
    Bytes bad_crc = with_crc(read_reply(1, 3, 80));
    // One bit changes in a data byte, so only the CRC check can catch it.
    bad_crc[100] ^= 0x10;
    const Bytes whole = with_crc(read_reply(1, 3, 80));
    struct Case {
        const char *what;
        Bytes sent;
        bool waits; // the engine can only tell when its time-out ends
    };
    const Case cases[] = {
        {"wrong CRC", bad_crc, false},
        {"head, then nothing", head(whole, 3), true},
        {"most of it, then nothing", head(whole, 150), true},
        {"another slave", with_crc(read_reply(9, 3, 80)), false},
        {"another function", with_crc(read_reply(1, 4, 80)), false},
        {"byte count of a longer read", with_crc(read_reply(1, 3, 100)), false},
    };
    for (const Case &c : cases) {
        // 167 is the 165-byte reply of 80 registers plus two.
        std::vector<unsigned char> reply(167); // exactly the reply of 80 registers + 2
        recorded_icons().clear();
        peer.expect(8, {send(c.sent)});
        auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(run(kRead80, reply), -2) << c.what;
        double elapsed = seconds_since(start);
        // A short reply can only be found out when the time-out ends; the others fail as soon as
        // their length is read.
        if (c.waits) {
            EXPECT_GE(elapsed, 0.3) << c.what;
        } else {
            EXPECT_LT(elapsed, 0.25) << c.what;
        }
        EXPECT_EQ(recorded_icons(), kFailureIcons) << c.what;
        ASSERT_TRUE(peer.wait_idle());
    }
}

TEST_F(SerialEngine, FunctionCodesReadTheirOwnLengths)
{
    // 5 header bytes then 76 data bytes; with_crc adds two more.
    Bytes record = {0x01, 0x14, 78, 77, 6};
    for (int k = 0; k < 76; ++k)
        record.push_back(static_cast<uint8_t>(0x80 + k));
    struct Case {
        const char *what;
        Bytes request;
        int hint;
        Bytes reply;
    };
    // Each reply's length comes from its function code or hint: write multiple and coil replies
    // are 6 bytes, a command with hint 10 is 10 bytes with CRC, set clock without a hint gives 8
    // bytes, and a record with hint 76 gives the 83-byte frame.
    const Case cases[] = {
        {"write multiple",
         {0x01, 0x10, 0x08, 0x06, 0x00, 0x01, 0x02, 0x12, 0x34},
         0,
         with_crc({0x01, 0x10, 0x08, 0x06, 0x00, 0x01})},
        {"coil", {0x01, 0x05, 0x00, 0x00, 0x00, 0x00}, 0, with_crc({0x01, 0x05, 0x00, 0x00, 0x00, 0x00})},
        {"command, hint 10: a 10-byte frame",
         {0x01, 0x0E, 0x5A, 0xC3, 0x12, 0x34, 0x07, 0xA5},
         10,
         with_crc({0x01, 0x0E, 0x5A, 0xC3, 0x12, 0x34, 0x07, 0xA5})},
        {"set clock, hint 0",
         {0x01, 0x0E, 0xA3, 0x00, 25, 6, 30, 12, 0, 0, 1, 0},
         0,
         with_crc({0x01, 0x0E, 0xA3, 0x00, 0x00, 0x00, 0x00, 0x00})},
        {"record of 38 registers",
         {0x01, 0x14, 0x07, 0x06, 0x00, 0x04, 0x00, 0x00, 0x05, 38},
         76,
         with_crc(record)},
    };
    for (const Case &c : cases) {
        std::vector<unsigned char> reply(c.reply.size() + 2);
        peer.expect(c.request.size() + 2, {send(c.reply)});
        auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(run(c.request, reply, c.hint), 1) << c.what;
        // Ending well inside the time-out shows that the engine knew the length instead of
        // waiting.
        EXPECT_LT(seconds_since(start), 0.25) << c.what;
        EXPECT_EQ(Bytes(reply.begin(), reply.begin() + static_cast<long>(c.reply.size())), c.reply) << c.what;
        ASSERT_TRUE(peer.wait_idle());
    }
}

TEST_F(SerialEngine, BytesWaitingBeforeTheRequestAreDropped)
{
    // Sent without any request, so these bytes are already waiting when the next request goes out.
    peer.expect(0, {send(with_crc(read_reply(1, 3, 80)))}); // a late reply of before
    ASSERT_TRUE(peer.wait_idle());
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    Bytes right = read_reply(1, 3, 80);
    // The reply that is kept is marked by byte 3, which tells it apart from the stale one.
    right[3] = 0x77;
    std::vector<unsigned char> reply(167);
    peer.expect(8, {send(with_crc(right))});
    EXPECT_EQ(run(kRead80, reply), 1);
    EXPECT_EQ(reply[3], 0x77);
}

TEST_F(SerialEngine, ClosedPortFailsAtTheWrite)
{
    Quor_Cerrar_Puerto(kPort);
    std::vector<unsigned char> reply(167);
    // The write fails on the closed port, with the icons of a failed write, and nothing reaches
    // the peer.
    EXPECT_EQ(run(kRead80, reply), -1);
    EXPECT_EQ(recorded_icons(), kNoReplyIcons);
    EXPECT_TRUE(peer.unexpected().empty());
}

TEST_F(SerialEngine, FrameFormatReachesTheLine)
{
    // A pseudo-terminal keeps the baud rate and stop bits it is given. Linux clears PARENB
    // on it (and forces 8 data bits), so the parity shows as INPCK with PARODD, which it
    // keeps; even parity, which Qt alone refuses there, opens too.
    struct Case {
        int baud, parity, stops; // parity as the connection panel gives it: 0 none, 1 odd, 2 even
        speed_t speed;
        bool inpck, parodd;
    };
    const Case cases[] = {
        {19200, 1, 1, B19200, true, true},   {19200, 2, 1, B19200, true, false},
        {9600, 0, 2, B9600, false, false},   {38400, 1, 1, B38400, true, true},
        {38400, 0, 1, B38400, false, false}, // odd just before: PARODD does not linger
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.baud) + " parity " + std::to_string(c.parity) + " stops " +
                     std::to_string(c.stops));
        ASSERT_EQ(Quor_Abrir_Puerto(kPort, c.baud, 8, c.parity, c.stops, 0, ""), 0);
        // A second descriptor on the same device reads the attributes the engine set; it is closed
        // once they are copied.
        int fd = ::open(peer.device().c_str(), O_RDWR | O_NOCTTY);
        ASSERT_GE(fd, 0);
        termios t{};
        ASSERT_EQ(::tcgetattr(fd, &t), 0);
        ::close(fd);
        EXPECT_EQ(::cfgetospeed(&t), c.speed);
        EXPECT_EQ((t.c_cflag & CSTOPB) != 0, c.stops == 2);
        EXPECT_EQ((t.c_iflag & INPCK) != 0, c.inpck);
        EXPECT_EQ((t.c_cflag & PARODD) != 0, c.parodd);
    }

    // The port still works after being opened again.
    std::vector<unsigned char> reply(167);
    peer.expect(8, {send(with_crc(read_reply(1, 3, 80)))});
    // Reopened five times with different settings, the port still completes an exchange at the
    // settings of the last case.
    EXPECT_EQ(run(kRead80, reply), 1);
}

TEST(SerialOpen, ReasonsForFailure)
{
    // This check runs only when port 95 has no registered device.
    if (platform::serial_device_for_port(95).empty()) {
        EXPECT_EQ(Quor_Abrir_Puerto(95, 9600, 8, 0, 1, 0, ""), platform::SERIAL_NO_SUCH_PORT);
    }
    platform::register_serial_device("/dev/zent4-no-such-device", 95);
    int code = Quor_Abrir_Puerto(95, 9600, 8, 0, 1, 0, "");
    EXPECT_EQ(code, platform::SERIAL_NO_SUCH_PORT);
    EXPECT_NE(std::string(Quor_Texto_Error_Serie(code)).find("no such port"), std::string::npos);

    // Another holder of the same device: the port is busy.
    ScriptedPeer peer(ScriptedPeer::Pty);
    // Two port numbers on one device: while 95 holds it, opening 94 reports the port busy.
    platform::register_serial_device(peer.device(), 95);
    platform::register_serial_device(peer.device(), 94);
    ASSERT_EQ(Quor_Abrir_Puerto(95, 9600, 8, 0, 1, 0, ""), 0);
    code = Quor_Abrir_Puerto(94, 9600, 8, 0, 1, 0, "");
    EXPECT_EQ(code, platform::SERIAL_PORT_BUSY) << Quor_Texto_Error_Serie(code);
    EXPECT_NE(std::string(Quor_Texto_Error_Serie(code)).find("port busy"), std::string::npos);

    // Settings the line cannot take.
    Quor_Cerrar_Puerto(95);
    // Parity 7 is none of 0, 1 or 2: the settings are refused and the port is left closed.
    code = Quor_Abrir_Puerto(95, 9600, 8, 7, 1, 0, "");
    EXPECT_EQ(code, platform::SERIAL_BAD_SETTINGS);
    EXPECT_FALSE(platform::serial_is_open(95));
    platform::unregister_serial_device(95);
    platform::unregister_serial_device(94);
}

TEST(SerialTimes, NoReplyWithTheRealTimeOut)
{
    // No ShortTimes here, so the engine's normal time-out applies.
    ScriptedPeer peer(ScriptedPeer::Pty);
    ASSERT_EQ(platform::register_serial_device(peer.device(), kPort), kPort);
    ASSERT_EQ(Quor_Abrir_Puerto(kPort, 9600, 8, 0, 1, 0, ""), 0);
    peer.expect(8, {});
    unsigned char question[16];
    std::memcpy(question, kRead80.data(), kRead80.size());
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Quor_Transmitir_Modbus(kPort, question, 6, Trama_Respuesta, 160, 0, "", 0, ""), -1);
    double elapsed = seconds_since(start);
    // The upper bound of 3.5 s also keeps the real wait from growing unnoticed.
    EXPECT_GE(elapsed, 2.0 + 0.3); // the header's time-out and two error pauses
    EXPECT_LT(elapsed, 3.5);
    Quor_Cerrar_Puerto(kPort);
    platform::unregister_serial_device(kPort);
}

TEST(Indicator, ImageFiles)
{
    // Each icon state maps to its own image file name.
    EXPECT_STREQ(Quor_Fichero_Icono(ICONO_REPOSO), "trffc_a.ico");
    EXPECT_STREQ(Quor_Fichero_Icono(ICONO_RECIBIENDO), "trffc_b.ico");
    EXPECT_STREQ(Quor_Fichero_Icono(ICONO_ENVIANDO), "trffc_c.ico");
    EXPECT_STREQ(Quor_Fichero_Icono(ICONO_ERROR), "trffc_d.ico");
}

} // namespace
