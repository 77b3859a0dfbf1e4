// Request frames, CRC and register codecs against exact wire bytes. The expected CRCs
// were computed with pymodbus's own CRC routine, not ours.
#include "link/tramas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// Appends the CRC in place after length bytes and returns the frame with its two CRC bytes, so
// frame needs length + 2 bytes of room.
Bytes on_wire(unsigned char *frame, int length)
{
    Quor_CalculoCRC_2(frame, length);
    return Bytes(frame, frame + length + 2);
}

// The arguments of one read request and the exact 8 bytes expected on the wire, CRC included.
struct ReadCase {
    int slave, function, first, count;
    Bytes wire;
};

// The reads the readout, cost and identification panels make.
const ReadCase kReads[] = {
    {1, 3, 6, 80, {0x01, 0x03, 0x00, 0x06, 0x00, 0x50, 0xA5, 0xF7}},
    {1, 3, 86, 64, {0x01, 0x03, 0x00, 0x56, 0x00, 0x40, 0xA4, 0x2A}},
    {1, 3, 166, 108, {0x01, 0x03, 0x00, 0xA6, 0x00, 0x6C, 0xA5, 0xC4}},
    {1, 3, 274, 108, {0x01, 0x03, 0x01, 0x12, 0x00, 0x6C, 0xE4, 0x1E}},
    {1, 3, 382, 36, {0x01, 0x03, 0x01, 0x7E, 0x00, 0x24, 0x24, 0x35}},
    {1, 3, 528, 78, {0x01, 0x03, 0x02, 0x10, 0x00, 0x4E, 0xC5, 0x83}},
    {1, 3, 606, 120, {0x01, 0x03, 0x02, 0x5E, 0x00, 0x78, 0x25, 0x82}},
    {1, 3, 1024, 4, {0x01, 0x03, 0x04, 0x00, 0x00, 0x04, 0x45, 0x39}},
    {1, 3, 66, 20, {0x01, 0x03, 0x00, 0x42, 0x00, 0x14, 0xE5, 0xD1}},
    {1, 3, 1028, 28, {0x01, 0x03, 0x04, 0x04, 0x00, 0x1C, 0x04, 0xF2}},
    {1, 3, 1042, 28, {0x01, 0x03, 0x04, 0x12, 0x00, 0x1C, 0xE5, 0x36}},
    {1, 3, 0xFFE0, 16, {0x01, 0x03, 0xFF, 0xE0, 0x00, 0x10, 0x75, 0xE4}},
    {1, 3, 0xFFE0, 15, {0x01, 0x03, 0xFF, 0xE0, 0x00, 0x0F, 0x34, 0x2C}},
    {1, 3, 0xFF00, 15, {0x01, 0x03, 0xFF, 0x00, 0x00, 0x0F, 0x35, 0xDA}},
    {1, 3, 2054, 2, {0x01, 0x03, 0x08, 0x06, 0x00, 0x02, 0x26, 0x6A}},
    {1, 3, 2059, 1, {0x01, 0x03, 0x08, 0x0B, 0x00, 0x01, 0xF7, 0xA8}},
    {1, 3, 2052, 1, {0x01, 0x03, 0x08, 0x04, 0x00, 0x01, 0xC7, 0xAB}},
    {1, 3, 2044, 3, {0x01, 0x03, 0x07, 0xFC, 0x00, 0x03, 0xC4, 0x8F}},
    {1, 4, 150, 1, {0x01, 0x04, 0x00, 0x96, 0x00, 0x01, 0xD1, 0xE6}},
    {17, 3, 6, 80, {0x11, 0x03, 0x00, 0x06, 0x00, 0x50, 0xA7, 0x67}},
    {0xF7, 3, 0, 125, {0xF7, 0x03, 0x00, 0x00, 0x00, 0x7D, 0x91, 0x7D}},
};

TEST(RequestFrames, ReadsOnTheWire)
{
    for (const ReadCase &c : kReads) {
        // The buffer is zeroed, so any byte the builder leaves unset shows up as 0 in the
        // comparison.
        unsigned char frame[16] = {};
        Quor_Comando_Lectura(c.slave, c.function, c.first, c.count, frame);
        // Six bytes are compared before the CRC: slave, function, first register (high, low) and
        // count (high, low).
        EXPECT_EQ(on_wire(frame, 6), c.wire) << "read of " << c.count << " from " << c.first;
    }
}

TEST(RequestFrames, ReadCountSendsOnlyItsLowByte)
{
    unsigned char frame[8] = {};
    // The first register is split high byte first (0x12, 0x34). The count 0x1FF goes out as 0x00,
    // 0xFF because only its low byte is sent.
    Quor_Comando_Lectura(1, 3, 0x1234, 0x1FF, frame);
    EXPECT_EQ(Bytes(frame, frame + 6), (Bytes{0x01, 0x03, 0x12, 0x34, 0x00, 0xFF}));
}

TEST(RequestFrames, WriteMultipleRegisters)
{
    const unsigned char data[] = {0x12, 0x34, 0x56, 0x78};
    unsigned char frame[32] = {};
    int length = 4;
    // Two registers with 4 data bytes: slave, 0x10, address (2 bytes), count (2 bytes), byte count
    // 4, then the 4 data bytes, for 11 in all.
    Quor_Comando_16(1, 0x0806, 2, data, frame, &length);
    EXPECT_EQ(length, 11);
    EXPECT_EQ(on_wire(frame, length),
              (Bytes{0x01, 0x10, 0x08, 0x06, 0x00, 0x02, 0x04, 0x12, 0x34, 0x56, 0x78, 0x6F, 0x71}));

    // 128 registers: the byte count is truncated to 8 bits.
    length = 0;
    Quor_Comando_16(1, 6, 128, data, frame, &length);
    // 128 registers make a byte count of 256, sent as 0x00. The frame length follows that
    // truncated count: the 7 header bytes and no data.
    EXPECT_EQ(length, 7);
    EXPECT_EQ(on_wire(frame, length), (Bytes{0x01, 0x10, 0x00, 0x06, 0x00, 0x80, 0x00, 0x68, 0x18}));
}

TEST(RequestFrames, CoilAndCommand)
{
    unsigned char frame[16] = {};
    Quor_Comando_0x5(1, 1, 0xFF00, frame);
    EXPECT_EQ(on_wire(frame, 6), (Bytes{0x01, 0x05, 0x00, 0x01, 0xFF, 0x00, 0xDD, 0xFA}));

    // Eight bytes: slave, 0x0E, two fixed bytes, the code high byte first, the command (7) and one
    // fixed byte.
    Quor_Comando_0x0E(1, 0x1234, 7, frame);
    EXPECT_EQ(on_wire(frame, 8), (Bytes{0x01, 0x0E, 0x5A, 0xC3, 0x12, 0x34, 0x07, 0xA5, 0xA0, 0x11}));
    // After a failed access-code read the code field carries 0xFFFF (the low bits of -1).
    Quor_Comando_0x0E(1, -1, 7, frame);
    EXPECT_EQ(on_wire(frame, 8), (Bytes{0x01, 0x0E, 0x5A, 0xC3, 0xFF, 0xFF, 0x07, 0xA5, 0xE4, 0x83}));
}

TEST(Crc, CheckValuesAndEdges)
{
    const unsigned char digits[] = "123456789";
    // 0x4B37 is the standard CRC-16/MODBUS check value for the digits 1 to 9.
    EXPECT_EQ(Quor_CRC16(digits, 9), 0x4B37);
    EXPECT_EQ(Quor_CRC16(digits, 0), 0xFFFF); // a check over nothing never passes

    unsigned char frame[8] = {0x01, 0x03, 0x00, 0x06, 0x00, 0x50};
    Quor_CalculoCRC_2(frame, 6);
    EXPECT_EQ(Quor_CRC16(frame, 8), 0); // an intact frame checks to 0
    // The swap is undone on the next line, so the single-bit test that follows starts from an
    // intact frame.
    std::swap(frame[6], frame[7]);
    EXPECT_NE(Quor_CRC16(frame, 8), 0); // swapped CRC bytes fail
    std::swap(frame[6], frame[7]);
    frame[3] ^= 0x01;
    EXPECT_NE(Quor_CRC16(frame, 8), 0); // one flipped bit fails

    // The CRC goes exactly behind the frame and nowhere else.
    unsigned char guarded[8];
    // Every byte starts as 0xEE so that any write past the two CRC bytes shows up.
    std::memset(guarded, 0xEE, sizeof guarded);
    guarded[0] = 0x01;
    guarded[1] = 0x83;
    guarded[2] = 0x02;
    Quor_CalculoCRC_2(guarded, 3);
    // A three-byte frame gets its CRC at offsets 3 and 4, and offsets 5 to 7 keep 0xEE.
    EXPECT_EQ(Bytes(guarded, guarded + 8), (Bytes{0x01, 0x83, 0x02, 0xC0, 0xF1, 0xEE, 0xEE, 0xEE}));
}

TEST(Codecs, DecodeReplyData)
{
    // Indices count in units of the type read: a float or 32-bit index k covers bytes 4k to 4k+3,
    // and a register index k covers bytes 2k and 2k+1, all high byte first.
    const unsigned char data[] = {0x43, 0x66, 0x00, 0x00, 0x3F, 0x80, 0x00, 0x00,
                                  0xC2, 0x48, 0x00, 0x00, 0xDE, 0xAD, 0xBE, 0xEF};
    // 0x43660000 is 230.0 as a big-endian IEEE 754 float.
    EXPECT_EQ(Leer_Float(data, 0), 230.0f);
    EXPECT_EQ(Leer_Float(data, 1), 1.0f);
    EXPECT_EQ(Leer_Float(data, 2), -50.0f);
    // Index 3 covers bytes 12 to 15: DE AD BE EF.
    EXPECT_EQ(Leer_Entero_32(data, 3), 0xDEADBEEFu);
    // Register index 6 covers bytes 12 and 13, the same bytes read above as part of the 32-bit
    // value.
    EXPECT_EQ(Leer_Registro_16(data, 6), 0xDEAD); // unsigned, high byte first
    EXPECT_EQ(Leer_Registro_16(data, 7), 0xBEEF);

    // 0x7FC00000 is the IEEE 754 quiet NaN.
    const unsigned char nan_bytes[] = {0x7F, 0xC0, 0x00, 0x00};
    EXPECT_TRUE(std::isnan(Leer_Float(nan_bytes, 0)));

    const unsigned char text[] = {'Z', 'E', 'N', 'T', '4', 0, 'X', 'Y'};
    char out[16];
    // Copies up to the given count of bytes and stops early at a NUL, terminating out: a count of
    // 8 stops at the 0 after "ZENT4", and a count of 3 stops at "ZEN".
    Leer_Texto(text, 8, out);
    EXPECT_STREQ(out, "ZENT4");
    Leer_Texto(text, 3, out);
    EXPECT_STREQ(out, "ZEN");
}

TEST(Codecs, EncodersAreTheDecodersReversed)
{
    unsigned char data[16] = {};
    Escribir_Float(data, 0, 230.0f);
    // 32-bit index 1 writes bytes 4 to 7. Register index 4, below, writes bytes 8 and 9.
    Escribir_Entero_32(data, 1, 0x01020304u);
    Escribir_Registro_16(data, 4, 0xABCD);
    EXPECT_EQ(Bytes(data, data + 10), (Bytes{0x43, 0x66, 0x00, 0x00, 0x01, 0x02, 0x03, 0x04, 0xAB, 0xCD}));
    EXPECT_EQ(Leer_Float(data, 0), 230.0f);

    unsigned char text[6];
    std::memset(text, 0xEE, sizeof text);
    Escribir_Texto(text, 5, "AB");
    // "AB" is padded with zeros to the 5-byte field, and the sixth byte keeps its 0xEE.
    EXPECT_EQ(Bytes(text, text + 6), (Bytes{'A', 'B', 0, 0, 0, 0xEE}));
}

} // namespace
