// The engine over real loopback TCP, in both framings, against a scripted peer that
// plays each fault exactly.
#include "link/motor.h"

#include "peer.h"
#include "slow_work.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

using namespace linktest;

// Request for slave 1, function 3, 80 registers from register 6. Most tests send it and let the
// scripted peer answer with read_reply(1, 3, 80).
const Bytes kRead80 = {0x01, 0x03, 0x00, 0x06, 0x00, 0x50};

enum Framing { ModbusTcp, RtuOverTcp };

// Each test runs twice, once per framing, over link 99 opened to the scripted peer's port. The
// port passed on each exchange only decides the framing.
class TcpEngine : public ::testing::TestWithParam<Framing> {
protected:
    void SetUp() override
    {
        // Installed before opening, so the receiver is set for every call the test makes. TearDown
        // removes it only after closing.
        Quor_Fijar_Receptor_Icono(record_icon);
        ASSERT_EQ(Quor_Abrir_Puerto(99, 0, 0, 0, 0, peer.port(), "127.0.0.1"), 0);
        // Cleared after opening, so each test's expected icon list starts with its own first
        // exchange.
        recorded_icons().clear();
    }
    void TearDown() override
    {
        Quor_Cerrar_Puerto(99);
        Quor_Fijar_Receptor_Icono(nullptr);
    }

    bool mbap_framing() const { return GetParam() == ModbusTcp; }
    // Port 502 selects Modbus/TCP framing; the conversation itself goes to the peer.
    int tcp_port() const { return mbap_framing() ? 502 : peer.port(); }

    // The request as it must appear on the wire, and the reply the peer sends for it.
    Bytes wire(uint16_t tid, const Bytes &request) const
    {
        // wire and framed build the same bytes. The two names only separate the request the peer
        // must read from the reply it sends back.
        return mbap_framing() ? mbap(tid, request) : with_crc(request);
    }
    Bytes framed(uint16_t tid, const Bytes &pdu) const
    {
        return mbap_framing() ? mbap(tid, pdu) : with_crc(pdu);
    }
    // What the engine leaves in the reply buffer: no header, and the CRC only with RTU.
    Bytes in_buffer(const Bytes &pdu) const { return mbap_framing() ? pdu : with_crc(pdu); }

    // The request is copied into a buffer of QUOR_TAM_TRAMA bytes, so it must not be longer than
    // that. Across these tests the result is 1 for a good reply, -1 when the write fails, -2 for a
    // damaged or mismatching reply, -3 for an exception reply or an empty IP, -4 for silence and
    // -5 when the server closes.
    int run(const Bytes &request, std::vector<unsigned char> &reply, int hint = 0)
    {
        unsigned char question[QUOR_TAM_TRAMA];
        std::memcpy(question, request.data(), request.size());
        return Quor_Transmitir_Modbus(99, question, static_cast<int>(request.size()), reply.data(), hint, 0,
                                      "", tcp_port(), "127.0.0.1");
    }

    // A reply buffer exactly as large as the expected reply plus the 2 spare bytes, so
    // the sanitizer sees any write beyond it.
    std::vector<unsigned char> buffer_for(const Bytes &pdu) const
    {
        // Filled with 0xEE so that bytes the engine never wrote stand out from the reply.
        return std::vector<unsigned char>(in_buffer(pdu).size() + 2, 0xEE);
    }

    ShortTimes times;
    ScriptedPeer peer{ScriptedPeer::Tcp};
};

// A failed exchange adds ICONO_ERROR before returning to rest. When the write itself fails, the
// receiving icon is skipped as well, as the closed-server test shows.
const std::vector<int> kSuccessIcons = {ICONO_REPOSO, ICONO_ENVIANDO, ICONO_RECIBIENDO, ICONO_REPOSO};
const std::vector<int> kFailureIcons = {ICONO_REPOSO, ICONO_ENVIANDO, ICONO_RECIBIENDO, ICONO_ERROR,
                                        ICONO_REPOSO};

TEST_P(TcpEngine, ReadsTheRegistersAndShowsEachStep)
{
    const Bytes pdu = read_reply(1, 3, 80);
    auto reply = buffer_for(pdu);
    peer.expect(wire(1, kRead80).size(), {send(framed(1, pdu))});
    EXPECT_EQ(run(kRead80, reply), 1);
    // The two spare bytes are left out of the comparison.
    EXPECT_EQ(Bytes(reply.begin(), reply.end() - 2), in_buffer(pdu));
    // Longitud_Respuesta counts the bytes as left in the buffer. With RTU it includes the CRC, and
    // with Modbus/TCP it excludes the header.
    EXPECT_EQ(Longitud_Respuesta, static_cast<int>(in_buffer(pdu).size()));
    EXPECT_EQ(recorded_icons(), kSuccessIcons);

    // The next request carries the next transaction identifier.
    peer.expect(wire(2, kRead80).size(), {send(framed(2, pdu))});
    EXPECT_EQ(run(kRead80, reply), 1);
    ASSERT_TRUE(peer.wait_idle());
    auto requests = peer.requests();
    ASSERT_EQ(requests.size(), 2u);
    // The Modbus/TCP header is the transaction id (1, then 2), protocol 0 and length 6, the count
    // of request bytes that follow it.
    if (mbap_framing()) {
        EXPECT_EQ(requests[0],
                  (Bytes{0x00, 0x01, 0x00, 0x00, 0x00, 0x06, 0x01, 0x03, 0x00, 0x06, 0x00, 0x50}));
        EXPECT_EQ(requests[1],
                  (Bytes{0x00, 0x02, 0x00, 0x00, 0x00, 0x06, 0x01, 0x03, 0x00, 0x06, 0x00, 0x50}));
    } else {
        EXPECT_EQ(requests[0], (Bytes{0x01, 0x03, 0x00, 0x06, 0x00, 0x50, 0xA5, 0xF7}));
        // RTU carries no transaction id, so both requests are byte for byte the same: the six
        // request bytes and a two-byte CRC.
        EXPECT_EQ(requests[1], requests[0]);
    }
}

TEST_P(TcpEngine, AQuickReplyIsTakenBeforeSlowWorkQueuedMeanwhile)
{
    // The slow work runs in the pause, not between the reply's arrival and its taking.
    Tiempos_Enlace.pausa = 0.1;
    // The limit is the pauses the exchange itself takes, two with Modbus/TCP and one with RTU,
    // plus 30 ms of slack. With the pause set to 0.1 s, that gives 0.23 s or 0.13 s.
    const double pauses = mbap_framing() ? 0.2 : 0.1;
    const Bytes pdu = read_reply(1, 3, 80);
    auto reply = buffer_for(pdu);
    // A busy machine may stretch one try: the best of three counts.
    double best = 1e9;
    // Each try uses the next transaction id. The loop stops as soon as one try comes in under the
    // limit.
    for (uint16_t tid = 1; tid <= 3 && best >= pauses + 0.03; ++tid) {
        peer.expect(wire(tid, kRead80).size(), {send(framed(tid, pdu))});
        queue_slow_work(60);
        auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(run(kRead80, reply), 1);
        best = std::min(best, seconds_since(start));
        ASSERT_TRUE(peer.wait_idle());
    }
    EXPECT_LT(best, pauses + 0.03);
}

TEST_P(TcpEngine, ReassemblesAReplySplitOverSegments)
{
    const Bytes pdu = read_reply(1, 3, 80);
    const Bytes whole = framed(1, pdu);
    auto reply = buffer_for(pdu);
    // The reply arrives as its first 3 bytes, then bytes 3 to 89, then the rest, 40 ms apart. The
    // engine must keep reading until the whole frame is in.
    peer.expect(wire(1, kRead80).size(),
                {send(head(whole, 3)), sleep_ms(40), send(Bytes(whole.begin() + 3, whole.begin() + 90)),
                 sleep_ms(40), send(tail(whole, 90))});
    EXPECT_EQ(run(kRead80, reply), 1);
    EXPECT_EQ(Bytes(reply.begin(), reply.end() - 2), in_buffer(pdu));
    EXPECT_EQ(recorded_icons(), kSuccessIcons);
}

TEST_P(TcpEngine, ExceptionReply)
{
    // The exception form of function 3 is the function byte with its high bit set (0x83) followed
    // by exception code 2. The engine returns -3 and leaves these three bytes at the start of a
    // buffer sized for the normal reply.
    const Bytes pdu = {0x01, 0x83, 0x02};
    auto reply = buffer_for(read_reply(1, 3, 80));
    peer.expect(wire(1, kRead80).size(), {send(framed(1, pdu))});
    EXPECT_EQ(run(kRead80, reply), -3);
    EXPECT_EQ(Bytes(reply.begin(), reply.begin() + 3), pdu);
    EXPECT_EQ(recorded_icons(), kFailureIcons);
}

TEST_P(TcpEngine, SilenceEndsTheWait)
{
    auto reply = buffer_for(read_reply(1, 3, 80));
    // An empty script: the peer reads the request and never answers.
    peer.expect(wire(1, kRead80).size(), {});
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(run(kRead80, reply), -4);
    EXPECT_GE(seconds_since(start), 0.3); // 30 cycles of 0.01 s in the tests
    EXPECT_EQ(recorded_icons(), kFailureIcons);
}

TEST_P(TcpEngine, PartOfTheReplyThenSilenceIsDamaged)
{
    const Bytes whole = framed(1, read_reply(1, 3, 80));
    auto reply = buffer_for(read_reply(1, 3, 80));
    // Forty bytes of the reply and then nothing gives -2, a damaged reply, not the -4 of full
    // silence.
    peer.expect(wire(1, kRead80).size(), {send(head(whole, 40))});
    EXPECT_EQ(run(kRead80, reply), -2);
    EXPECT_EQ(recorded_icons(), kFailureIcons);
}

TEST_P(TcpEngine, ServerClosingIsReportedAndTheNextWriteFails)
{
    const Bytes whole = framed(1, read_reply(1, 3, 80));
    auto reply = buffer_for(read_reply(1, 3, 80));
    // Twenty bytes arrive, then the peer closes. The engine reports -5 rather than a damaged
    // reply.
    peer.expect(wire(1, kRead80).size(), {send(head(whole, 20)), sleep_ms(20), close_link()});
    EXPECT_EQ(run(kRead80, reply), -5);
    EXPECT_EQ(recorded_icons(), kFailureIcons);

    recorded_icons().clear();
    // The link is not reopened, so the next exchange fails at the write with -1, and the icons go
    // straight from sending to error.
    EXPECT_EQ(run(kRead80, reply), -1);
    EXPECT_EQ(recorded_icons(), (std::vector<int>{ICONO_REPOSO, ICONO_ENVIANDO, ICONO_ERROR, ICONO_REPOSO}));
}

TEST_P(TcpEngine, ServerClosingWithoutAReply)
{
    auto reply = buffer_for(read_reply(1, 3, 80));
    peer.expect(wire(1, kRead80).size(), {close_link()});
    EXPECT_EQ(run(kRead80, reply), -5);
}

TEST_P(TcpEngine, RepliesThatDoNotAnswerTheRequestAreDamaged)
{
    struct Case {
        const char *what;
        Bytes pdu;
    };
    // Each reply differs from a correct answer to kRead80 in one way: the slave, the function, the
    // byte count for 81 registers instead of 80, or an exception for function 4 rather than 3. All
    // of them count as damaged.
    Bytes longer = read_reply(1, 3, 81); // byte count and data of 81 registers
    Bytes other_slave = read_reply(2, 3, 80);
    Bytes other_function = read_reply(1, 4, 80);
    const Case cases[] = {
        {"another slave", other_slave},
        {"another function", other_function},
        {"a longer byte count", longer},
        {"another exception function", {0x01, 0x84, 0x02}},
    };
    uint16_t tid = 1;
    for (const Case &c : cases) {
        auto reply = buffer_for(read_reply(1, 3, 80));
        peer.expect(wire(tid, kRead80).size(), {send(framed(tid, c.pdu))});
        EXPECT_EQ(run(kRead80, reply), -2) << c.what;
        // The transaction id advances even after a failed exchange, so each case expects the next
        // one.
        ++tid;
        ASSERT_TRUE(peer.wait_idle());
    }
}

TEST_P(TcpEngine, AWriteEchoOfAnotherRegisterOrValueIsDamaged)
{
    // Write single register 0x0803 with value 2. Only an exact echo succeeds; an echo naming
    // another register or value gives -2.
    const Bytes request = {0x01, 0x06, 0x08, 0x03, 0x00, 0x02};
    const Bytes other_register = {0x01, 0x06, 0x08, 0x04, 0x00, 0x02};
    const Bytes other_value = {0x01, 0x06, 0x08, 0x03, 0x00, 0x03};
    uint16_t tid = 1;
    for (const Bytes &echo : {other_register, other_value, request}) {
        auto reply = buffer_for(echo);
        peer.expect(wire(tid, request).size(), {send(framed(tid, echo))});
        EXPECT_EQ(run(request, reply), echo == request ? 1 : -2);
        ++tid;
        ASSERT_TRUE(peer.wait_idle());
    }
}

TEST_P(TcpEngine, BytesOfAnEarlierExchangeAreNotTakenForTheReply)
{
    const Bytes late = read_reply(1, 3, 80);
    Bytes right = read_reply(1, 3, 80);
    // Every second byte from index 4 on is flipped, so the two replies differ in their data and
    // the buffer shows which one was taken.
    for (size_t k = 4; k < right.size(); k += 2)
        right[k] ^= 0x5A;
    auto reply = buffer_for(right);

    // The first exchange gives up; its reply comes afterwards.
    peer.expect(wire(1, kRead80).size(), {sleep_ms(450), send(framed(1, late))});
    EXPECT_EQ(run(kRead80, reply), -4);
    ASSERT_TRUE(peer.wait_idle());

    peer.expect(wire(2, kRead80).size(), {sleep_ms(20), send(framed(2, right))});
    EXPECT_EQ(run(kRead80, reply), 1);
    EXPECT_EQ(Bytes(reply.begin(), reply.end() - 2), in_buffer(right));
}

TEST_P(TcpEngine, ALateReplyIsDroppedByItsIdOrToldApartByItsLengthWhereItCanBe)
{
    uint16_t tid = 1;
    for (const LateCase &c : late_cases()) {
        auto reply = buffer_for(c.second_reply);
        // An empty script, so the first request times out with -4.
        peer.expect(wire(tid, c.first).size(), {}); // no answer in time
        EXPECT_EQ(run(c.first, reply), -4) << c.what;
        ASSERT_TRUE(peer.wait_idle());
        // The late answer to the first request, still framed with its transaction id, comes 5 ms
        // before the answer to the second.
        peer.expect(wire(tid + 1, c.second).size(),
                    {send(framed(tid, c.first_reply)), sleep_ms(5), send(framed(tid + 1, c.second_reply))});
        const int result = run(c.second, reply);
        // With Modbus/TCP the old transaction id lets the engine drop the late reply. RTU has no
        // id, so each case states its own result and whether the late reply ends up in the buffer.
        if (mbap_framing()) {
            EXPECT_EQ(result, 1) << c.what;
            EXPECT_EQ(Bytes(reply.begin(), reply.end() - 2), in_buffer(c.second_reply)) << c.what;
        } else {
            EXPECT_EQ(result, c.rtu_result) << c.what;
            if (c.rtu_takes_the_late_reply) {
                EXPECT_EQ(Bytes(reply.begin(), reply.end() - 2), in_buffer(c.first_reply)) << c.what;
            }
        }
        ASSERT_TRUE(peer.wait_idle());
        // Each case spends two transaction ids, one per exchange.
        tid = static_cast<uint16_t>(tid + 2);
    }
}

TEST_P(TcpEngine, FunctionCodesReadTheirOwnLengths)
{
    struct Case {
        const char *what;
        Bytes request;
        int hint;
        Bytes pdu;
    };
    // A function 0x14 reply: byte count 78, sub-response length 77, reference type 6 and 76 data
    // bytes, which are 38 registers. 78 is the length byte plus the 77 that follow it, and 77 is
    // the type byte plus the data.
    Bytes record = {0x01, 0x14, 78, 77, 6};
    for (int k = 0; k < 76; ++k)
        record.push_back(static_cast<uint8_t>(k));
    const Case cases[] = {
        {"write multiple",
         {0x01, 0x10, 0x08, 0x06, 0x00, 0x01, 0x02, 0x12, 0x34},
         0,
         {0x01, 0x10, 0x08, 0x06, 0x00, 0x01}},
        {"write single", {0x01, 0x06, 0x08, 0x03, 0x00, 0x02}, 0, {0x01, 0x06, 0x08, 0x03, 0x00, 0x02}},
        {"coil", {0x01, 0x05, 0x00, 0x01, 0xFF, 0x00}, 0, {0x01, 0x05, 0x00, 0x01, 0xFF, 0x00}},
        {"command",
         {0x01, 0x0E, 0x5A, 0xC3, 0x12, 0x34, 0x07, 0xA5},
         10,
         {0x01, 0x0E, 0x5A, 0xC3, 0x12, 0x34, 0x07, 0xA5}},
        {"set clock, no hint",
         {0x01, 0x0E, 0xA3, 0x00, 25, 6, 30, 12, 0, 0, 1, 0},
         0,
         {0x01, 0x0E, 0xA3, 0x00, 0x00, 0x00, 0x00, 0x00}},
        {"record of 38 registers", {0x01, 0x14, 0x07, 0x06, 0x00, 0x04, 0x00, 0x00, 0x05, 38}, 76, record},
    };
    uint16_t tid = 1;
    for (const Case &c : cases) {
        auto reply = buffer_for(c.pdu);
        peer.expect(wire(tid, c.request).size(), {send(framed(tid, c.pdu))});
        EXPECT_EQ(run(c.request, reply, c.hint), 1) << c.what;
        // Each case checks that the engine stops at the length its function code implies. The
        // buffer is only two bytes larger, so reading further would show.
        EXPECT_EQ(Bytes(reply.begin(), reply.end() - 2), in_buffer(c.pdu)) << c.what;
        ++tid;
        ASSERT_TRUE(peer.wait_idle());
    }
}

TEST_P(TcpEngine, EmptyIpSendsNothing)
{
    unsigned char question[16] = {0x01, 0x03, 0x00, 0x06, 0x00, 0x50};
    unsigned char reply[300];
    // With an empty IP the engine returns -3 without writing anything, and only the resting icon
    // is shown.
    EXPECT_EQ(Quor_Transmitir_Modbus(99, question, 6, reply, 0, 0, "", tcp_port(), ""), -3);
    EXPECT_EQ(recorded_icons(), std::vector<int>{ICONO_REPOSO});
    // The pause gives any stray bytes time to reach the peer before the test checks that none
    // arrived.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_TRUE(peer.unexpected().empty());
    EXPECT_TRUE(peer.requests().empty());
}

INSTANTIATE_TEST_SUITE_P(Framings, TcpEngine, ::testing::Values(ModbusTcp, RtuOverTcp), [](const auto &info) {
    return info.param == ModbusTcp ? "ModbusTcp" : "RtuOverTcp";
});

// Instantiated only with the Modbus/TCP parameter, for tests that depend on transaction ids or
// name their own links and ports.
class ModbusTcpOnly : public TcpEngine {};

TEST_P(ModbusTcpOnly, ALateReplyWithAnotherTransactionIdIsDropped)
{
    const Bytes late = read_reply(1, 3, 80);
    Bytes right = read_reply(1, 3, 80);
    for (size_t k = 4; k < right.size(); k += 2)
        right[k] ^= 0xA5;
    auto reply = buffer_for(right);

    peer.expect(mbap(1, kRead80).size(), {}); // tid 1 goes unanswered
    EXPECT_EQ(run(kRead80, reply), -4);
    ASSERT_TRUE(peer.wait_idle());

    // tid 2: the late answer to tid 1 comes first, in its own segment.
    peer.expect(mbap(2, kRead80).size(), {send(mbap(1, late)), sleep_ms(30), send(mbap(2, right))});
    EXPECT_EQ(run(kRead80, reply), 1);
    EXPECT_EQ(Bytes(reply.begin(), reply.end() - 2), right);
    ASSERT_TRUE(peer.wait_idle());

    // tid 3: a stale frame and the answer in one segment, the answer cut in two.
    const Bytes both = concat(mbap(2, late), mbap(3, right));
    peer.expect(mbap(3, kRead80).size(), {send(head(both, 180)), sleep_ms(30), send(tail(both, 180))});
    EXPECT_EQ(run(kRead80, reply), 1);
    EXPECT_EQ(Bytes(reply.begin(), reply.end() - 2), right);
}

TEST_P(ModbusTcpOnly, Port100AlwaysUsesModbusTcpAndOpeningRestartsTheCounter)
{
    const Bytes pdu = read_reply(1, 3, 80);
    std::vector<unsigned char> reply(pdu.size() + 2);
    unsigned char question[16];
    // Link 100 speaks Modbus/TCP on the peer's own port, which is not 502. Each request is the
    // six-byte header plus the six request bytes, hence 12.
    for (uint16_t tid = 1; tid <= 2; ++tid) {
        std::memcpy(question, kRead80.data(), kRead80.size());
        peer.expect(12, {send(mbap(tid, pdu))});
        EXPECT_EQ(Quor_Transmitir_Modbus(100, question, 6, reply.data(), 0, 0, "", peer.port(), "127.0.0.1"),
                  1);
    }
    ASSERT_TRUE(peer.wait_idle());
    EXPECT_EQ(peer.requests()[1], mbap(2, kRead80));

    Quor_Cerrar_Puerto(100);
    // After closing and reopening link 100, the first request carries transaction id 1 again.
    // requests()[2] is the third request the peer has seen.
    ASSERT_EQ(Quor_Abrir_Puerto(100, 0, 0, 0, 0, peer.port(), "127.0.0.1"), 0);
    std::memcpy(question, kRead80.data(), kRead80.size());
    peer.expect(12, {send(mbap(1, pdu))});
    EXPECT_EQ(Quor_Transmitir_Modbus(100, question, 6, reply.data(), 0, 0, "", peer.port(), "127.0.0.1"), 1);
    ASSERT_TRUE(peer.wait_idle());
    EXPECT_EQ(peer.requests()[2], mbap(1, kRead80));
}

TEST_P(ModbusTcpOnly, EachLinkNumberSpeaksItsFraming)
{
    // 99 takes the framing from the TCP port; 100 and 101 name it whatever the port.
    struct Caso {
        int enlace;
        int tcp_puerto;
        bool mbap;
    } casos[] = {
        {99, 502, true},  {99, 1502, false}, {100, 1502, true},
        {100, 502, true}, {101, 502, false}, {101, 1502, false},
    };
    const Bytes pdu = read_reply(1, 3, 80);
    std::vector<unsigned char> reply(pdu.size() + 4);
    unsigned char question[16];
    uint16_t tid = 1;
    std::vector<Bytes> esperado;
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::to_string(c.enlace) + " " + std::to_string(c.tcp_puerto));
        // The framing reported here must match the bytes the peer then reads for the same link and
        // port.
        EXPECT_EQ(Quor_Enmarcado_MBAP(c.enlace, c.tcp_puerto), c.mbap);
        std::memcpy(question, kRead80.data(), kRead80.size());
        esperado.push_back(c.mbap ? mbap(tid, kRead80) : with_crc(kRead80));
        peer.expect(esperado.back().size(), {send(c.mbap ? mbap(tid, pdu) : with_crc(pdu))});
        EXPECT_EQ(
            Quor_Transmitir_Modbus(c.enlace, question, 6, reply.data(), 0, 0, "", c.tcp_puerto, "127.0.0.1"),
            1);
        EXPECT_EQ(Bytes(reply.begin(), reply.begin() + static_cast<long>(pdu.size())), pdu);
        ASSERT_TRUE(peer.wait_idle());
        // Only Modbus/TCP exchanges use a transaction id, so only they advance it. The RTU cases
        // leave the next id unchanged.
        if (c.mbap)
            ++tid;
    }
    EXPECT_EQ(peer.requests(), esperado);
    // A serial port number never speaks Modbus/TCP.
    EXPECT_FALSE(Quor_Enmarcado_MBAP(5, 502));
}

TEST_P(ModbusTcpOnly, WriteSingleRegisterCommand)
{
    // The request Quor_Escribir_Comando_6 builds for slave 1, register 0x0853, value 0x1234 is the
    // same six bytes as its echo, as the last check shows.
    const Bytes echo = {0x01, 0x06, 0x08, 0x53, 0x12, 0x34};
    peer.expect(12, {send(mbap(1, echo))});
    EXPECT_EQ(Quor_Escribir_Comando_6(99, 1, 0x0853, 0x1234, 0, "", 502, "127.0.0.1"), 1);
    peer.expect(12, {send(mbap(2, {0x01, 0x86, 0x02}))});
    // An exception reply gives -1 here, not the -3 that Quor_Transmitir_Modbus returns for one.
    EXPECT_EQ(Quor_Escribir_Comando_6(99, 1, 0x0853, 0x1234, 0, "", 502, "127.0.0.1"), -1);
    ASSERT_TRUE(peer.wait_idle());
    EXPECT_EQ(peer.requests()[0], mbap(1, echo));
}

INSTANTIATE_TEST_SUITE_P(Framings, ModbusTcpOnly, ::testing::Values(ModbusTcp),
                         [](const auto &) { return "ModbusTcp"; });

// The checks on Tiempos_Enlace pass only if the shortened times used by the fixture tests are no
// longer in force.
TEST(EngineTimes, TheRealValuesAreTheDefaults)
{
    Quor_Tiempos times;
    EXPECT_EQ(times.espera_serie, 2.0);
    EXPECT_EQ(times.ciclos_tcp, 1000);
    EXPECT_EQ(times.ciclo_tcp, 0.01);
    EXPECT_EQ(times.pausa, 0.15);
    EXPECT_EQ(Tiempos_Enlace.espera_serie, 2.0);
    EXPECT_EQ(Tiempos_Enlace.ciclos_tcp, 1000);
    EXPECT_EQ(Tiempos_Enlace.ciclo_tcp, 0.01);
    EXPECT_EQ(Tiempos_Enlace.pausa, 0.15);
}

TEST(EngineTimes, ModbusTcpExchangeWithTheRealPauses)
{
    ScriptedPeer peer(ScriptedPeer::Tcp);
    ASSERT_EQ(Quor_Abrir_Puerto(99, 0, 0, 0, 0, peer.port(), "127.0.0.1"), 0);
    const Bytes pdu = read_reply(1, 3, 80);
    peer.expect(12, {send(mbap(1, pdu))});
    unsigned char question[16];
    std::memcpy(question, kRead80.data(), kRead80.size());
    auto start = std::chrono::steady_clock::now();
    // Link 99 is opened to the peer, but port 502 selects Modbus/TCP. The reply goes to the shared
    // Trama_Respuesta buffer with a hint of 160.
    EXPECT_EQ(Quor_Transmitir_Modbus(99, question, 6, Trama_Respuesta, 160, 0, "", 502, "127.0.0.1"), 1);
    double elapsed = seconds_since(start);
    EXPECT_GE(elapsed, 0.30); // a pause after the write and one after the reply
    EXPECT_LT(elapsed, 1.0);
    // Offset 3 skips the slave, function and byte-count bytes, which stay in the buffer since
    // Modbus/TCP leaves no header there.
    EXPECT_EQ(Leer_Registro_16(Trama_Respuesta + 3, 79), 0x014F);
    Quor_Cerrar_Puerto(99);
}

TEST(TcpLink, OpeningFailsWithoutAServer)
{
    // The peer is created only to obtain a port number and is deleted at once.
    ScriptedPeer *gone = new ScriptedPeer(ScriptedPeer::Tcp);
    uint16_t port = gone->port();
    delete gone; // nobody listens there now
    EXPECT_LT(Quor_Abrir_Puerto(99, 0, 0, 0, 0, port, "127.0.0.1"), 0);
    // Opening fails both with an address and with an empty one.
    EXPECT_LT(Quor_Abrir_Puerto(99, 0, 0, 0, 0, port, ""), 0);
    // Without a connection the write fails.
    unsigned char question[16] = {0x01, 0x03, 0x00, 0x06, 0x00, 0x50};
    unsigned char reply[300];
    // After the failed opening link 99 has no connection, so the exchange returns -1 at the write.
    EXPECT_EQ(Quor_Transmitir_Modbus(99, question, 6, reply, 0, 0, "", port, "127.0.0.1"), -1);
}

} // namespace
