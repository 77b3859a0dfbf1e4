// The engine against the simulated meter and each of its faults, on the three links:
// Modbus/TCP, RTU frames over TCP, and a pseudo-terminal.
#include "link/motor.h"
#include "link/tramas.h"
#include "meter/simulator.h"

#include "peer.h"
#include "platform/port_names.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace linktest;

enum Link { ModbusTcp, RtuOverTcp, SerialLine };
constexpr int kSerialPort = 96;

class MeterEngine : public ::testing::TestWithParam<Link> {
protected:
    void SetUp() override
    {
        meter::Options options;
        options.type = '3';
        options.history_days = 2;
        sim = std::make_unique<meter::Simulator>(options);
        if (GetParam() == SerialLine) {
            std::string device = sim->open_pty();
            ASSERT_EQ(platform::register_serial_device(device, kSerialPort), kSerialPort);
            port = kSerialPort;
        } else {
            tcp_port = sim->listen_tcp(0, GetParam() == RtuOverTcp);
            port = GetParam() == ModbusTcp ? 100 : 99;
        }
        sim->start();
        sim->freeze(true);
        ASSERT_EQ(Quor_Abrir_Puerto(port, 9600, 8, 0, 1, tcp_port, "127.0.0.1"), 0);
    }

    void TearDown() override
    {
        Quor_Cerrar_Puerto(port);
        sim.reset();
        platform::unregister_serial_device(kSerialPort);
    }

    int transmit(int length, int hint, unsigned char *reply = Trama_Respuesta)
    {
        return Quor_Transmitir_Modbus(port, Trama_Pregunta, length, reply, hint, 0, "", tcp_port,
                                      "127.0.0.1");
    }
    int read(int first, int count)
    {
        Quor_Comando_Lectura(1, 3, first, count, Trama_Pregunta);
        return transmit(6, 2 * count);
    }

    bool serial() const { return GetParam() == SerialLine; }
    bool rtu() const { return GetParam() != ModbusTcp; }

    ShortTimes times;
    std::unique_ptr<meter::Simulator> sim;
    int port = 0;
    int tcp_port = 0;
};

TEST_P(MeterEngine, ReadsWhatTheMeterHolds)
{
    sim->set_float(6, 231.5f);
    sim->set_float(84, -0.25f);
    ASSERT_EQ(read(6, 80), 1);
    EXPECT_EQ(Leer_Float(Trama_Respuesta + 3, 0), 231.5f);
    EXPECT_EQ(Leer_Float(Trama_Respuesta + 3, 39), -0.25f);
    EXPECT_EQ(Longitud_Respuesta, rtu() ? 165 : 163);
}

TEST_P(MeterEngine, CommandsAndRecords)
{
    // Access code, then a command that carries it (the 10-byte reply of function 14).
    ASSERT_EQ(read(2059, 1), 1);
    int code = Leer_Registro_16(Trama_Respuesta + 3, 0);
    Quor_Comando_0x0E(1, code, QUOR_CMD_BORRAR_MAXMIN, Trama_Pregunta);
    EXPECT_EQ(transmit(8, 10), 1);
    Quor_Comando_0x0E(1, code ^ 0x5555, QUOR_CMD_BORRAR_MAXMIN, Trama_Pregunta);
    EXPECT_EQ(transmit(8, 10), -3);

    // The set-clock command runs with no length hint.
    const unsigned char clock[] = {0x01, 0x0E, QUOR_OP_PONER_RELOJ, 0x00, 24, 2, 29, 13, 45, 30, 4, 0};
    std::memcpy(Trama_Pregunta, clock, sizeof clock);
    EXPECT_EQ(transmit(12, 0), 1);
    ASSERT_EQ(read(2044, 3), 1);
    EXPECT_EQ(Leer_Registro_16(Trama_Respuesta + 3, 0), (24 << 8) | 2);
    EXPECT_EQ(Leer_Registro_16(Trama_Respuesta + 3, 1), (29 << 8) | 13);

    // One event record of 38 registers in the field layout, into a buffer of its size.
    const unsigned char record[] = {0x01, 0x14, 0x07, 0x06, 0x00, 0x04, 0x00, 0x00, 0x00, 38};
    std::memcpy(Trama_Pregunta, record, sizeof record);
    std::vector<unsigned char> reply(76 + 7 + 2);
    EXPECT_EQ(transmit(10, 76, reply.data()), 1);
    EXPECT_EQ(reply[2], 78);
}

TEST_P(MeterEngine, Faults)
{
    struct Case {
        const char *what;
        meter::FaultPlan plan;
        int serial, rtu_tcp, mbap;
    };
    meter::FaultPlan silent{meter::Fault::Silent, 1};
    meter::FaultPlan bad_crc{meter::Fault::BadCrc, 1};
    meter::FaultPlan truncated{meter::Fault::Truncated, 1};
    truncated.keep_bytes = 40;
    meter::FaultPlan split{meter::Fault::Split, 1};
    split.delay_ms = 60;
    split.keep_bytes = 3;
    meter::FaultPlan exception{meter::Fault::Exception, 1};
    exception.exception_code = 6;
    meter::FaultPlan closing{meter::Fault::CloseMidReply, 1};
    closing.keep_bytes = 20;
    const Case cases[] = {
        {"silence", silent, -1, -4, -4},      {"wrong CRC", bad_crc, -2, -2, 1},
        {"truncated", truncated, -2, -2, -2}, {"split", split, 1, 1, 1},
        {"exception", exception, -3, -3, -3}, {"closed mid-reply", closing, -2, -5, -5},
    };
    for (const Case &c : cases) {
        sim->set_fault(c.plan);
        int expected = serial() ? c.serial : (rtu() ? c.rtu_tcp : c.mbap);
        EXPECT_EQ(read(6, 80), expected) << c.what;
        if (expected == -5) {
            ASSERT_EQ(Quor_Abrir_Puerto(port, 9600, 8, 0, 1, tcp_port, "127.0.0.1"), 0);
        }
        // Whatever happened, the next exchange is sound.
        sim->set_fault({});
        std::this_thread::sleep_for(std::chrono::milliseconds(60)); // the meter drops a torn request
        EXPECT_EQ(read(6, 80), 1) << "after " << c.what;
    }
}

TEST_P(MeterEngine, ALateReplyIsNotTakenForTheNextOne)
{
    meter::FaultPlan late{meter::Fault::Late, 1};
    late.delay_ms = 450;
    sim->set_float(6, 100.0f);
    sim->set_fault(late);
    EXPECT_EQ(read(6, 80), serial() ? -1 : -4);
    sim->set_float(6, 200.0f);
    if (rtu()) {
        // Nothing tells an RTU reply from a late one: the engine drops what waits before
        // it sends, so give the late reply time to arrive first.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    // With Modbus/TCP the late reply arrives while the engine waits, and its transaction
    // identifier gives it away.
    ASSERT_EQ(read(6, 80), 1);
    EXPECT_EQ(Leer_Float(Trama_Respuesta + 3, 0), 200.0f);
}

// The engine's serial port on a pseudo-terminal against meters that answer only at their
// own line settings: the settings it opens with reach them, as on a real line.
TEST(MeterLine, OnlyTheMetersOwnSettingsGetAWholeReply)
{
    ShortTimes times;
    meter::Options options;
    options.history = false;
    options.addresses = {3, 17};
    options.line = meter::LineSettings{19200, meter::Parity::Even, 1};
    meter::Simulator sim(options);
    std::string device = sim.open_pty();
    ASSERT_EQ(platform::register_serial_device(device, kSerialPort), kSerialPort);
    sim.start();
    struct Case {
        int baud, parity, stops; // parity: 0 none, 1 odd, 2 even
        int slave, result;
    };
    const Case cases[] = {
        {19200, 2, 1, 3, 1},  {19200, 2, 1, 17, 1}, {19200, 2, 1, 4, -1}, // nobody at 4
        {19200, 0, 1, 3, -2}, {19200, 1, 1, 3, -2}, {19200, 0, 2, 3, -2}, // a damaged reply
        {9600, 2, 1, 3, -2},  {38400, 2, 1, 3, -2},                       // garbled
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.baud) + " parity " + std::to_string(c.parity) + " stops " +
                     std::to_string(c.stops) + " slave " + std::to_string(c.slave));
        ASSERT_EQ(Quor_Abrir_Puerto(kSerialPort, c.baud, 8, c.parity, c.stops, 0, ""), 0);
        Quor_Comando_Lectura(c.slave, 3, 2059, 1, Trama_Pregunta);
        EXPECT_EQ(Quor_Transmitir_Modbus(kSerialPort, Trama_Pregunta, 6, Trama_Respuesta, 2, 0, "", 0, ""),
                  c.result);
        Quor_Cerrar_Puerto(kSerialPort);
    }
    platform::unregister_serial_device(kSerialPort);
}

INSTANTIATE_TEST_SUITE_P(Links, MeterEngine, ::testing::Values(ModbusTcp, RtuOverTcp, SerialLine),
                         [](const auto &info) {
                             switch (info.param) {
                             case ModbusTcp:
                                 return "ModbusTcp";
                             case RtuOverTcp:
                                 return "RtuOverTcp";
                             default:
                                 return "SerialLine";
                             }
                         });

} // namespace
