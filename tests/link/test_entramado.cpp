// The RTU and Modbus/TCP framers as tables: request, hint, bytes so far -> verdict.
#include "link/entramado.h"

#include "frame_bytes.h"

#include <gtest/gtest.h>

namespace {

using linktest::Bytes;
using linktest::head;
using linktest::mbap;
using linktest::read_reply;
using linktest::with_crc;

// Requests are given without a CRC: slave 1, function 3, starting register 6, 80 registers, so the
// reply carries 160 data bytes.
const Bytes kRead80 = {0x01, 0x03, 0x00, 0x06, 0x00, 0x50};
// 3 header bytes (slave, function, byte count) + 160 data + 2 CRC = 165.
const Bytes kReply80 = with_crc(read_reply(1, 3, 80)); // 165 bytes
const Bytes kCommand = {0x01, 0x0E, 0x5A, 0xC3, 0x12, 0x34, 0x07, 0xA5};
const Bytes kSetClock = {0x01, 0x0E, 0xA3, 0x00, 25, 6, 30, 12, 0, 0, 1, 0};
// A function-20 record request whose last byte asks for 38 registers, 76 data bytes, the hint the
// record cases pass.
const Bytes kRecord38 = {0x01, 0x14, 0x07, 0x06, 0x00, 0x04, 0x00, 0x00, 0x05, 38};

// Builds a function-20 reply: slave, function, the given overall byte count, a sub-response length
// of data_bytes + 1, reference type 6, data bytes 0, 1, 2 ... and the CRC; the consistent count is
// data_bytes + 2, so record_reply(76, 78) is 5 + 76 + 2 = 83 bytes, and any other count gives a
// reply that disagrees with itself.
Bytes record_reply(int data_bytes, int count_byte)
{
    Bytes r = {0x01, 0x14, static_cast<uint8_t>(count_byte), static_cast<uint8_t>(data_bytes + 1), 6};
    for (int k = 0; k < data_bytes; ++k)
        r.push_back(static_cast<uint8_t>(k));
    return with_crc(r);
}

// Returns a copy with one byte replaced, to corrupt a single field of a frame.
Bytes with_byte(Bytes b, size_t at, uint8_t value)
{
    b[at] = value;
    return b;
}

// One row: the request, the hint, the bytes received so far, and the expected verdict and length;
// the length is the whole frame once complete, the bytes needed so far while incomplete, and how
// far the framer read when it judged a frame damaged.
struct RtuCase {
    const char *what;
    Bytes request;
    int hint;
    Bytes received;
    int state;
    int length;
};

TEST(RtuFramer, Table)
{
    Bytes bad_crc = kReply80;
    // Flipping the last CRC byte keeps the length but breaks the check.
    bad_crc.back() ^= 0xFF;
    const Bytes exception = with_crc({0x01, 0x83, 0x02});
    const Bytes command_reply = with_crc({0x01, 0x0E, 1, 2, 3, 4, 5, 6});
    const Bytes short_command_reply = with_crc({0x01, 0x0E, 0xA3, 0x00});
    // A 256-byte frame for function 0x0E whose CRC never checks, to drive the search without a
    // hint to its end.
    Bytes no_crc_anywhere(256, 0x00);
    no_crc_anywhere[0] = 0x01;
    no_crc_anywhere[1] = 0x0E;
    // Make sure no prefix of it checks by chance.
    for (int k = 5; k <= 256; ++k) {
        // A prefix whose CRC16 comes out 0 would check as a whole frame, so its last byte is
        // flipped; later prefixes are computed after that change.
        if (Quor_CRC16(no_crc_anywhere.data(), k) == 0)
            no_crc_anywhere[k - 1] ^= 0x01;
    }

    // Worked lengths: an exception is slave, function, code and CRC, 5 bytes; byte counts 0x9E
    // (158) and 0xA2 (162) miss the 160 an 80-register read returns; 128 registers would need 256
    // data bytes, more than one count byte holds; echoes are 6 bytes plus CRC, 8; without a hint
    // each failed CRC asks one byte more, so 4 bytes ask for 5 and 7 for 8, up to 256; 10 coils
    // answer 2 bytes, 3 + 2 + 2 = 7.
    const RtuCase cases[] = {
        {"whole read reply", kRead80, 160, kReply80, TRAMA_COMPLETA, 165},
        {"bytes behind the reply are not part of it", kRead80, 0, linktest::concat(kReply80, {0x55, 0x66}),
         TRAMA_COMPLETA, 165},
        {"nothing yet", kRead80, 160, {}, TRAMA_INCOMPLETA, 3},
        {"two bytes", kRead80, 160, head(kReply80, 2), TRAMA_INCOMPLETA, 3},
        {"head gives the length", kRead80, 160, head(kReply80, 3), TRAMA_INCOMPLETA, 165},
        {"one byte short", kRead80, 160, head(kReply80, 164), TRAMA_INCOMPLETA, 165},
        {"wrong CRC", kRead80, 160, bad_crc, TRAMA_DANADA, 165},
        {"exception", kRead80, 160, exception, TRAMA_COMPLETA, 5},
        {"exception head", kRead80, 160, head(exception, 3), TRAMA_INCOMPLETA, 5},
        {"another slave", kRead80, 160, head(with_byte(kReply80, 0, 0x02), 1), TRAMA_DANADA, 1},
        {"another function", kRead80, 160, head(with_byte(kReply80, 1, 0x04), 2), TRAMA_DANADA, 2},
        {"another exception function", kRead80, 160, with_crc({0x01, 0x84, 0x02}), TRAMA_DANADA, 5},
        {"byte count too small", kRead80, 160, head(with_byte(kReply80, 2, 0x9E), 3), TRAMA_DANADA, 3},
        {"byte count too large", kRead80, 160, head(with_byte(kReply80, 2, 0xA2), 3), TRAMA_DANADA, 3},
        {"a read of 128 cannot be answered",
         {0x01, 0x03, 0x00, 0x06, 0x00, 0x80},
         0,
         {0x01, 0x03, 0x00},
         TRAMA_DANADA,
         3},
        {"write echo",
         {0x01, 0x10, 0x08, 0x06, 0x00, 0x01, 0x02, 0x12, 0x34},
         0,
         with_crc({0x01, 0x10, 0x08, 0x06, 0x00, 0x01}),
         TRAMA_COMPLETA,
         8},
        {"single register echo",
         {0x01, 0x06, 0x08, 0x03, 0x00, 0x02},
         0,
         head(with_crc({0x01, 0x06, 0x08, 0x03, 0x00, 0x02}), 3),
         TRAMA_INCOMPLETA,
         8},
        {"coil echo",
         {0x01, 0x05, 0x00, 0x01, 0xFF, 0x00},
         0,
         with_crc({0x01, 0x05, 0x00, 0x01, 0xFF, 0x00}),
         TRAMA_COMPLETA,
         8},
        {"command reply of the hinted length", kCommand, 10, command_reply, TRAMA_COMPLETA, 10},
        {"command reply cut short", kCommand, 10, head(command_reply, 9), TRAMA_INCOMPLETA, 10},
        {"no hint: ends where the CRC checks", kSetClock, 0, command_reply, TRAMA_COMPLETA, 10},
        {"no hint: a short reply", kSetClock, 0, short_command_reply, TRAMA_COMPLETA, 6},
        {"no hint: too little yet", kSetClock, 0, head(command_reply, 4), TRAMA_INCOMPLETA, 5},
        {"no hint: more needed", kSetClock, 0, head(command_reply, 7), TRAMA_INCOMPLETA, 8},
        {"no hint: never checks", kSetClock, 0, no_crc_anywhere, TRAMA_DANADA, 256},
        {"record read", kRecord38, 76, record_reply(76, 78), TRAMA_COMPLETA, 83},
        {"record count disagrees with the hint", kRecord38, 76, head(record_reply(76, 80), 3), TRAMA_DANADA,
         3},
        {"record hint beyond any frame", kRecord38, 1000, head(record_reply(76, 78), 3), TRAMA_DANADA, 3},
        {"coil read counts bytes",
         {0x01, 0x01, 0x00, 0x00, 0x00, 0x0A},
         0,
         with_crc({0x01, 0x01, 0x02, 0xFF, 0x03}),
         TRAMA_COMPLETA,
         7},
        {"other functions go by the byte count",
         {0x01, 0x11},
         0,
         with_crc({0x01, 0x11, 0x03, 'Z', '4', 0xFF}),
         TRAMA_COMPLETA,
         8},
    };
    for (const RtuCase &c : cases) {
        // length starts at -1 so a framer that never sets it fails the length check.
        int length = -1;
        // With hint 0 a read still gets its size from the request's register count, as the rows
        // with bytes behind the reply and the 128-register read show.
        int state = Quor_Trama_RTU(c.request.data(), static_cast<int>(c.request.size()), c.hint,
                                   c.received.data(), static_cast<int>(c.received.size()), &length);
        EXPECT_EQ(state, c.state) << c.what;
        EXPECT_EQ(length, c.length) << c.what;
    }
}

TEST(Framers, AWriteIsAnsweredByTheEchoOfItsRegisterAndValue)
{
    struct Case {
        const char *what;
        Bytes request;
        Bytes echo;
        int state;
    };
    const Bytes write6 = {0x01, 0x06, 0x08, 0x03, 0x00, 0x02};
    const Bytes coil5 = {0x01, 0x05, 0x00, 0x01, 0xFF, 0x00};
    // Two registers, four value bytes; its echo is only the first 6 bytes, slave to register
    // count.
    const Bytes write16 = {0x01, 0x10, 0x08, 0x06, 0x00, 0x02, 0x04, 0x12, 0x34, 0x56, 0x78};
    const Case cases[] = {
        {"function 6, the echo", write6, write6, TRAMA_COMPLETA},
        {"function 6, another register (high byte)", write6, with_byte(write6, 2, 0x09), TRAMA_DANADA},
        {"function 6, another register (low byte)", write6, with_byte(write6, 3, 0x04), TRAMA_DANADA},
        {"function 6, another value (high byte)", write6, with_byte(write6, 4, 0x01), TRAMA_DANADA},
        {"function 6, another value (low byte)", write6, with_byte(write6, 5, 0x03), TRAMA_DANADA},
        {"function 5, the echo", coil5, coil5, TRAMA_COMPLETA},
        {"function 5, another coil", coil5, with_byte(coil5, 3, 0x00), TRAMA_DANADA},
        {"function 5, the other state", coil5, with_byte(coil5, 4, 0x00), TRAMA_DANADA},
        {"function 16, address and count", write16, head(write16, 6), TRAMA_COMPLETA},
        {"function 16, another address", write16, with_byte(head(write16, 6), 3, 0x07), TRAMA_DANADA},
        {"function 16, another count", write16, with_byte(head(write16, 6), 5, 0x01), TRAMA_DANADA},
    };
    for (const Case &c : cases) {
        // RTU gets the echo with a CRC; Modbus/TCP gets it wrapped in an MBAP header instead.
        const Bytes rtu = with_crc(c.echo);
        int length = -1;
        EXPECT_EQ(Quor_Trama_RTU(c.request.data(), static_cast<int>(c.request.size()), 0, rtu.data(),
                                 static_cast<int>(rtu.size()), &length),
                  c.state)
            << "RTU: " << c.what;
        // Damaged echoes still report the full 8 bytes, 6 plus CRC.
        EXPECT_EQ(length, 8) << c.what;
        // Both frames use transaction 9, so only the echo's content can differ.
        const Bytes request = mbap(9, c.request);
        const Bytes reply = mbap(9, c.echo);
        EXPECT_EQ(Quor_Trama_MBAP(request.data(), static_cast<int>(request.size()), 0, reply.data(),
                                  static_cast<int>(reply.size()), &length),
                  c.state)
            << "Modbus/TCP: " << c.what;
        // 6 header bytes counted before the unit id, plus the 6-byte echo, give 12.
        EXPECT_EQ(length, 12) << c.what;
    }
}

struct MbapCase {
    const char *what;
    Bytes request;
    int hint;
    Bytes received;
    int state;
    int length;
};

TEST(MbapFramer, Table)
{
    const Bytes request = mbap(7, kRead80);
    // 6 header bytes plus slave, function, byte count and 160 data bytes.
    const Bytes reply = mbap(7, read_reply(1, 3, 80)); // 6 + 163 bytes
    // The same reply under transaction 6: it is reported as TRAMA_AJENA once all 169 bytes are in,
    // so the caller knows how much to pass over, and as incomplete before that.
    const Bytes stale = mbap(6, read_reply(1, 3, 80));

    // Worked lengths: a length field of 0x0100 fails from the header alone at 6, and 1, covering
    // only the unit id, at 7; two extra bytes make 171 against a byte count of 160; 79 registers
    // give 6 + 3 + 158 = 167; an exception is 6 + 3 = 9; a command reply with hint 10 is 8 bytes
    // without CRC, 6 + 8 = 14, and a 9-byte one is refused; the set-clock reply ends where the
    // length field says; the record reply drops its CRC, 6 + 81 = 87.
    const MbapCase cases[] = {
        {"whole reply", request, 160, reply, TRAMA_COMPLETA, 169},
        {"bytes behind it", request, 160, linktest::concat(reply, {0x00, 0x08}), TRAMA_COMPLETA, 169},
        {"part of the header", request, 160, head(reply, 5), TRAMA_INCOMPLETA, 6},
        {"header gives the length", request, 160, head(reply, 6), TRAMA_INCOMPLETA, 169},
        {"one byte short", request, 160, head(reply, 168), TRAMA_INCOMPLETA, 169},
        {"another transaction", request, 160, stale, TRAMA_AJENA, 169},
        {"another transaction, not all there", request, 160, head(stale, 100), TRAMA_INCOMPLETA, 169},
        {"protocol other than Modbus", request, 160, head(with_byte(reply, 3, 1), 4), TRAMA_DANADA, 4},
        {"length field too small", request, 160, {0x00, 0x07, 0x00, 0x00, 0x00, 0x01, 0x01}, TRAMA_DANADA, 7},
        {"length field too large", request, 160, {0x00, 0x07, 0x00, 0x00, 0x01, 0x00}, TRAMA_DANADA, 6},
        {"length disagrees with the byte count", request, 160,
         mbap(7, linktest::concat(read_reply(1, 3, 80), {0x00, 0x00})), TRAMA_DANADA, 171},
        {"byte count of another read", request, 160, mbap(7, read_reply(1, 3, 79)), TRAMA_DANADA, 167},
        {"another unit", request, 160, mbap(7, with_byte(read_reply(1, 3, 80), 0, 2)), TRAMA_DANADA, 169},
        {"exception", request, 160, mbap(7, {0x01, 0x83, 0x02}), TRAMA_COMPLETA, 9},
        {"write echo", mbap(7, {0x01, 0x06, 0x08, 0x03, 0x00, 0x02}), 0,
         mbap(7, {0x01, 0x06, 0x08, 0x03, 0x00, 0x02}), TRAMA_COMPLETA, 12},
        {"command with a hint", mbap(7, kCommand), 10, mbap(7, {0x01, 0x0E, 1, 2, 3, 4, 5, 6}),
         TRAMA_COMPLETA, 14},
        {"command longer than the hint", mbap(7, kCommand), 10, mbap(7, {0x01, 0x0E, 1, 2, 3, 4, 5, 6, 7}),
         TRAMA_DANADA, 15},
        {"set-clock reply of any length", mbap(7, kSetClock), 0, mbap(7, {0x01, 0x0E, 0xA3}), TRAMA_COMPLETA,
         9},
        {"record read", mbap(7, kRecord38), 76, mbap(7, head(record_reply(76, 78), 81)), TRAMA_COMPLETA, 87},
    };
    for (const MbapCase &c : cases) {
        int length = -1;
        int state = Quor_Trama_MBAP(c.request.data(), static_cast<int>(c.request.size()), c.hint,
                                    c.received.data(), static_cast<int>(c.received.size()), &length);
        EXPECT_EQ(state, c.state) << c.what;
        EXPECT_EQ(length, c.length) << c.what;
    }
}

} // namespace
