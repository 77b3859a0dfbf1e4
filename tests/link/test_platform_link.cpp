// The link's pieces of our run-time: port numbers and the waits.
#include "platform/port_names.h"
#include "platform/wait.h"

#include <QCoreApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

namespace {

// As the cases show, ttyS0 and ttyS15 give 1 and 16, ttyUSB0 and ttyUSB15 give 17 and 32, and
// ttyACM0 and ttyACM3 give 33 and 36. ttyS16, other device kinds and malformed suffixes all give
// 0.
TEST(PortNames, FixedNumbersOfLinuxDevices)
{
    struct Case {
        const char *device;
        int port;
    };
    const Case cases[] = {
        {"/dev/ttyS0", 1},     {"/dev/ttyS15", 16},  {"/dev/ttyS16", 0},   {"/dev/ttyUSB0", 17},
        {"/dev/ttyUSB15", 32}, {"/dev/ttyACM0", 33}, {"/dev/ttyACM3", 36}, {"/dev/ttyAMA0", 0},
        {"/dev/pts/5", 0},     {"/dev/ttyUSBx", 0},  {"/dev/ttyS", 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(platform::fixed_number_for_device(c.device), c.port) << c.device;
}

TEST(PortNames, ListsOfNumbersAndDevices)
{
    // Entries are comma separated, with spaces allowed after a comma. Entries with number 0 or 99,
    // a non-numeric or empty number, or an empty device are dropped, leaving 7, 8 and 12.
    auto table = platform::parse_serial_port_list("7=/dev/pts/5, 8=/dev/ttyUSB0,0=/dev/x,99=/dev/y,"
                                                  "x=/dev/z,=/dev/w,9=,12=/dev/ttyS3");
    EXPECT_EQ(table,
              (std::map<int, std::string>{{7, "/dev/pts/5"}, {8, "/dev/ttyUSB0"}, {12, "/dev/ttyS3"}}));
    EXPECT_TRUE(platform::parse_serial_port_list("").empty());
}

TEST(PortNames, EnvironmentAndRunTimeRegistration)
{
    ::setenv("ZENT4_SERIAL_PORTS", "61=/dev/pts/61,62=/dev/pts/62", 1);
    // The environment's list answers both lookups, by number and by device.
    EXPECT_EQ(platform::serial_device_for_port(61), "/dev/pts/61");
    EXPECT_EQ(platform::serial_port_for_device("/dev/pts/62"), 62);

    // Registering wins over the environment; a device already numbered keeps its number.
    EXPECT_EQ(platform::register_serial_device("/dev/pts/77", 61), 61);
    EXPECT_EQ(platform::serial_device_for_port(61), "/dev/pts/77");
    EXPECT_EQ(platform::register_serial_device("/dev/pts/62"), 62);
    // With no number given, a device not yet numbered takes a free number between 1 and 98.
    int free_number = platform::register_serial_device("/dev/pts/78");
    EXPECT_GE(free_number, 1);
    EXPECT_LE(free_number, 98);
    EXPECT_EQ(platform::serial_device_for_port(free_number), "/dev/pts/78");
    EXPECT_EQ(platform::register_serial_device("/dev/pts/79", 99), 0); // 99 is TCP

    platform::unregister_serial_device(61);
    platform::unregister_serial_device(free_number);
    // Unregistering 61 brings back the environment's entry for it.
    EXPECT_EQ(platform::serial_device_for_port(61), "/dev/pts/61");
    ::unsetenv("ZENT4_SERIAL_PORTS");
    // Number 0 and the TCP number 99 give an empty name.
    EXPECT_EQ(platform::serial_device_for_port(0), "");
    EXPECT_EQ(platform::serial_device_for_port(99), "");
}

TEST(PortNames, SettingsEntryIsOverriddenByTheEnvironment)
{
    QTemporaryDir home;
    // The user-scope settings path points into a temporary directory, so the test writes no real
    // settings.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, home.path());
    {
        // The inner scope destroys the QSettings object, which writes the entry before it is read
        // back.
        QSettings settings(QSettings::NativeFormat, QSettings::UserScope, "ZENT4", "ZENT4");
        settings.setValue("SerialPorts", "63=/dev/pts/63,64=/dev/pts/64");
    }
    EXPECT_EQ(platform::serial_device_for_port(63), "/dev/pts/63");
    ::setenv("ZENT4_SERIAL_PORTS", "64=/dev/ttyUSB9", 1);
    // For 64 the environment wins; once it is unset, the settings entry is used again.
    EXPECT_EQ(platform::serial_device_for_port(64), "/dev/ttyUSB9");
    ::unsetenv("ZENT4_SERIAL_PORTS");
    EXPECT_EQ(platform::serial_device_for_port(64), "/dev/pts/64");
}

// Counters bumped by the busy hooks, reset at the start of the test.
int enters = 0;
int leaves = 0;

TEST(Waits, BusyHooksMarkTheOutermostScope)
{
    enters = leaves = 0;
    platform::set_busy_hooks({[] { ++enters; }, [] { ++leaves; }});
    EXPECT_FALSE(platform::busy());
    {
        platform::BusyScope outer;
        EXPECT_TRUE(platform::busy());
        {
            platform::BusyScope inner;
        }
        // Leaving the inner scope calls no hook while the outer one is still open. Each hook fires
        // once, for the outermost scope.
        EXPECT_EQ(leaves, 0);
        EXPECT_TRUE(platform::busy());
    }
    EXPECT_FALSE(platform::busy());
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(leaves, 1);
    // The hooks are cleared so later tests run without them.
    platform::set_busy_hooks({});
}

TEST(Waits, EventsRunDuringAPauseAndAWaitEndsEarly)
{
    bool fired = false;
    // The timer can only fire during delay, so delay must run pending events while it waits.
    QTimer::singleShot(20, [&] { fired = true; });
    auto start = std::chrono::steady_clock::now();
    platform::delay(0.1);
    double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_TRUE(fired);
    EXPECT_GE(elapsed, 0.099);
    EXPECT_LT(elapsed, 0.5);

    bool done = false;
    QTimer::singleShot(30, [&] { done = true; });
    start = std::chrono::steady_clock::now();
    // wait_until returns true once the flag is set, well before its limit.
    EXPECT_TRUE(platform::wait_until([&] { return done; }, 5000));
    elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(elapsed, 1.0);

    // With a predicate that never holds, it returns false when the limit runs out.
    EXPECT_FALSE(platform::wait_until([] { return false; }, 50));
}

TEST(Waits, APauseEndsWithinATenthOfAMillisecondOfItsDueTime)
{
    // Lengths with fractions of a millisecond, long and short (the event loop's timers
    // count whole milliseconds). No pause may end early. A busy machine wakes a sleeper
    // late now and then: a quarter of a round of pauses must end on time, in one of a
    // few rounds.
    long best = 0;
    // Stops after five rounds, or earlier once a round meets the target.
    for (int round = 0; round < 5 && best < 30 / 4; ++round) {
        long on_time = 0;
        for (int k = 0; k < 30; ++k) {
            // For example, k = 0 gives 0.0304 s, k = 1 gives 0.00077 s and k = 29 gives 0.01113 s.
            // Every fifth pause has 0.03 s added to it.
            const double due = 0.0004 + 0.00037 * k + (k % 5 == 0 ? 0.03 : 0.0);
            auto start = std::chrono::steady_clock::now();
            platform::delay(due);
            const double late =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() - due;
            EXPECT_GE(late, 0.0) << "a pause of " << due << " s";
            // On time means less than 0.1 ms late. Since 30 / 4 is 7 in integer division, a round
            // needs 7 pauses on time.
            on_time += late < 0.0001;
        }
        best = std::max(best, on_time);
    }
    EXPECT_GE(best, 30 / 4);
}

} // namespace
