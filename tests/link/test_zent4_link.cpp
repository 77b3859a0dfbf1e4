// The raw-request tool, run as a program against the simulated meter.
#include "meter/simulator.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace {

// The result of one run of the tool: its exit code and all it printed on stdout.
struct ToolRun {
    int exit_code;
    std::string out;
};

// Runs the tool with the given arguments, waits up to 15 s, and returns its exit code and stdout.
ToolRun zent4_link(const QStringList &arguments)
{
    QProcess tool;
    tool.start(ZENT4_LINK_TOOL, arguments);
    tool.waitForFinished(15000);
    return {tool.exitCode(), tool.readAllStandardOutput().toStdString()};
}

// A simulated meter, with no history, serves every test on three links: Modbus/TCP and
// RTU-over-TCP listeners and a pseudo-terminal.
class Zent4LinkTool : public ::testing::Test {
protected:
    void SetUp() override
    {
        meter::Options options;
        options.history = false;
        sim = std::make_unique<meter::Simulator>(options);
        // Port 0 lets the listener choose a free port, and the chosen port is returned. The second
        // argument picks the framing: false here and true on the next line.
        mbap_port = sim->listen_tcp(0, false);
        rtu_port = sim->listen_tcp(0, true);
        pty = sim->open_pty();
        sim->start();
        // Frozen, so the values stay as set and the replies below are exact.
        sim->freeze(true);
        sim->set_float(6, 231.5f); // 43 67 80 00
    }
    std::unique_ptr<meter::Simulator> sim;
    uint16_t mbap_port = 0;
    uint16_t rtu_port = 0;
    std::string pty;
};

TEST_F(Zent4LinkTool, OneRequestOnEachLink)
{
    ToolRun r = zent4_link({"--port", "100", "--ip", "127.0.0.1", "--tcp-port", QString::number(mbap_port),
                            "01", "03", "00", "06", "00", "02"});
    EXPECT_EQ(r.exit_code, 0);
    // On the Modbus/TCP link the reply is printed without the MBAP header: slave, function, byte
    // count 4, then the float.
    EXPECT_EQ(r.out, "result: 1\nreply: 01 03 04 43 67 80 00\n");

    // RTU frames over TCP: the reply keeps its CRC.
    r = zent4_link(
        {"--ip", "127.0.0.1", "--tcp-port", QString::number(rtu_port), "01", "03", "00", "06", "00", "02"});
    EXPECT_EQ(r.exit_code, 0);
    // The first 38 characters end after the float's last byte, so the CRC bytes that follow are
    // not compared.
    EXPECT_EQ(r.out.substr(0, 38), "result: 1\nreply: 01 03 04 43 67 80 00 ");

    r = zent4_link(
        {"--device", QString::fromStdString(pty), "--baud", "9600", "--mode", "0", "010300060002"});
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out.substr(0, 38), "result: 1\nreply: 01 03 04 43 67 80 00 ");
}

TEST_F(Zent4LinkTool, FailuresAndMistakes)
{
    // A register outside the meter's map: an exception, and a failing exit.
    ToolRun r = zent4_link({"--port", "100", "--ip", "127.0.0.1", "--tcp-port", QString::number(mbap_port),
                            "01", "03", "7F", "00", "00", "01"});
    EXPECT_EQ(r.exit_code, 1);
    // Register 0x7F00 draws exception reply 0x83 with code 2, and the tool exits with 1.
    EXPECT_EQ(r.out.substr(0, 63), "result: -3 exception 2 (illegal data address)\nreply: 01 83 02\n");

    // Usage errors exit with 2 and send nothing.
    EXPECT_EQ(zent4_link({"--port", "5"}).exit_code, 2);               // no request
    EXPECT_EQ(zent4_link({"--bogus", "01", "03"}).exit_code, 2);       // unknown flag
    EXPECT_EQ(zent4_link({"--port", "100", "01", "0G"}).exit_code, 2); // not hex
    // An odd count of digits is refused, never read as something else: nothing is sent.
    const int before = sim->requests_seen();
    // Each string has an odd number of characters: 9, 1 and 5.
    for (const char *odd : {"010300060", "1", "0x103"})
        EXPECT_EQ(zent4_link({"--port", "100", "--ip", "127.0.0.1", "--tcp-port", QString::number(mbap_port),
                              "01", "03", QString(odd), "00", "02"})
                      .exit_code,
                  2)
            << odd;
    EXPECT_EQ(sim->requests_seen(), before);
    // --help is not an error: it exits with 0.
    EXPECT_EQ(zent4_link({"--help"}).exit_code, 0);
}

} // namespace
