// The engine against a Modbus server nobody here wrote: Debian's pymodbus, with
// Modbus/TCP framing and with RTU frames over TCP.
#include "link/motor.h"
#include "link/tramas.h"

#include "peer.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace linktest;

enum Framing { ModbusTcp, RtuOverTcp };

// Each test starts its own pymodbus server through a Python script, waits for the script to print
// its port, then opens an engine link to that port on the loopback address; TearDown undoes both
// in reverse order.
class PymodbusPeer : public ::testing::TestWithParam<Framing> {
protected:
    void SetUp() override
    {
        server.setProgram("/usr/bin/python3");
        server.setArguments(
            {ZENT4_LINK_TEST_DIR "/pymodbus_server.py", GetParam() == ModbusTcp ? "socket" : "rtu"});
        // The server's stderr goes straight to the test's stderr, so stdout carries only the
        // "ready" line read below.
        server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        server.start();
        ASSERT_TRUE(server.waitForStarted(5000));
        QByteArray line;
        // readLine can return part of a line, so pieces are joined until a newline arrives or 15 s
        // pass with no data.
        while (!line.endsWith('\n') && server.waitForReadyRead(15000))
            line += server.readLine();
        ASSERT_TRUE(line.startsWith("ready ")) << line.toStdString();
        // mid(6) skips "ready " (six characters): "ready 40123\n" gives 40123.
        port = line.mid(6).trimmed().toInt();
        ASSERT_GT(port, 0);
        // Port 100 always speaks Modbus/TCP; 99 with a port other than 502 speaks RTU.
        link = GetParam() == ModbusTcp ? 100 : 99;
        // The test asserts that 0 means the link opened.
        ASSERT_EQ(Quor_Abrir_Puerto(link, 0, 0, 0, 0, port, "127.0.0.1"), 0);
    }

    void TearDown() override
    {
        // The engine's link is closed before the server is stopped.
        Quor_Cerrar_Puerto(link);
        server.closeWriteChannel(); // the server ends when its input closes
        // If the server does not exit within 5 s it is killed, and the test waits up to 2 s more
        // for it to end.
        if (!server.waitForFinished(5000)) {
            server.kill();
            server.waitForFinished(2000);
        }
    }

    // Builds a slave-1 read into the shared Trama_Pregunta (6 bytes before CRC) and sends it with
    // 2 bytes per register expected back. The result is 1 on success and -3 on an exception reply,
    // as the tests check.
    int read(int function, int first, int count)
    {
        Quor_Comando_Lectura(1, function, first, count, Trama_Pregunta);
        return Quor_Transmitir_Modbus(link, Trama_Pregunta, 6, Trama_Respuesta, 2 * count, 0, "", port,
                                      "127.0.0.1");
    }

    // The value each register is expected to hold is 3r + 1, cut to 16 bits: register 150 gives
    // 451.
    static uint16_t stored(int r) { return static_cast<uint16_t>(r * 3 + 1); }

    ShortTimes times{0.3, 100, 0.0};
    QProcess server;
    int port = 0;
    int link = 0;
};

TEST_P(PymodbusPeer, ReadsHoldingAndInputRegisters)
{
    // 80 registers give a byte count of 160 at Trama_Respuesta[2], and the data starts at offset
    // 3. Registers 6 and 7 hold the float 230.0, so the loop starts at k = 2.
    ASSERT_EQ(read(3, 6, 80), 1);
    EXPECT_EQ(Trama_Respuesta[2], 160);
    EXPECT_EQ(Leer_Float(Trama_Respuesta + 3, 0), 230.0f);
    for (int k = 2; k < 80; ++k)
        ASSERT_EQ(Leer_Registro_16(Trama_Respuesta + 3, k), stored(6 + k)) << k;

    // Function 4 reads input registers.
    ASSERT_EQ(read(4, 150, 1), 1);
    EXPECT_EQ(Leer_Registro_16(Trama_Respuesta + 3, 0), stored(150));

    ASSERT_EQ(read(3, 0, 125), 1); // the longest read Modbus allows
    EXPECT_EQ(Leer_Registro_16(Trama_Respuesta + 3, 124), stored(124));
}

TEST_P(PymodbusPeer, WritesAndReadsBack)
{
    unsigned char data[4];
    Escribir_Float(data, 0, -12.5f);
    int length = 4;
    // length goes in as the number of data bytes (4 for two registers) and comes back as the frame
    // length.
    Quor_Comando_16(1, 300, 2, data, Trama_Pregunta, &length);
    ASSERT_EQ(
        Quor_Transmitir_Modbus(link, Trama_Pregunta, length, Trama_Respuesta, 0, 0, "", port, "127.0.0.1"),
        1);
    EXPECT_EQ(Leer_Registro_16(Trama_Respuesta + 2, 0), 300); // echo of the first register

    // Writes one register, 302, next to the float written above.
    ASSERT_EQ(Quor_Escribir_Comando_6(link, 1, 302, 0xBEEF, 0, "", port, "127.0.0.1"), 1);

    // One read covers both writes: the float in 300-301 and 0xBEEF in 302.
    ASSERT_EQ(read(3, 300, 3), 1);
    EXPECT_EQ(Leer_Float(Trama_Respuesta + 3, 0), -12.5f);
    EXPECT_EQ(Leer_Registro_16(Trama_Respuesta + 3, 2), 0xBEEF);

    // Writes coil 1 with 0xFF00.
    Quor_Comando_0x5(1, 1, 0xFF00, Trama_Pregunta);
    EXPECT_EQ(Quor_Transmitir_Modbus(link, Trama_Pregunta, 6, Trama_Respuesta, 0, 0, "", port, "127.0.0.1"),
              1);
}

TEST_P(PymodbusPeer, RefusalsAreExceptions)
{
    // An exception reply sets the high bit of the function: 0x80 | 3 = 0x83.
    EXPECT_EQ(read(3, 995, 10), -3); // beyond the server's registers
    EXPECT_EQ(Trama_Respuesta[1], 0x83);
    EXPECT_EQ(read(3, 0, 126), -3); // more than a read may ask
    EXPECT_EQ(read(3, 6, 2), 1);    // and the link goes on
}

INSTANTIATE_TEST_SUITE_P(Framings, PymodbusPeer, ::testing::Values(ModbusTcp, RtuOverTcp),
                         [](const auto &info) {
                             // Readable test names for the two framings.
                             return info.param == ModbusTcp ? "ModbusTcp" : "RtuOverTcp";
                         });

} // namespace
