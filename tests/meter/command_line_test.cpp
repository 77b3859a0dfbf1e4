// The zent4-meter program's options: what it refuses, and how it says so.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Runs the program with `arguments`; its exit status, and stdout and stderr together.
int run(const std::string &arguments, std::string &output)
{
    // The timeout limits each run to ten seconds, so a program that hangs on an option fails the
    // test instead of stalling it. The 2>&1 sends stderr into the same pipe, so a message is found
    // on whichever stream it is written.
    std::string command = "timeout 10 " + std::string(ZENT4_METER_PROGRAM) + " " + arguments + " 2>&1";
    FILE *pipe = popen(command.c_str(), "r");
    if (!pipe)
        return -1;
    output.clear();
    char buffer[4096];
    size_t n;
    // Keeps reading until fread returns 0, which happens at end of stream once the program has
    // exited.
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, n);
    // pclose waits for the shell. A status that is not a normal exit becomes -1, so it can never
    // match an expected status.
    int status = pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(CommandLine, RefusesWhatItCannotServe)
{
    // Putting the process id in the name keeps runs of this test that happen at the same time from
    // sharing one file.
    std::string bad_state =
        (std::filesystem::temp_directory_path() / ("zent4-bad-state-" + std::to_string(getpid()))).string();
    {
        // The temporary stream is flushed and closed at the end of this statement, before any run
        // reads the file. Its second line is the one the last case expects to be refused.
        std::ofstream(bad_state) << "zent4-meter-state 2\ngarbage\n";
    }
    struct Case {
        std::string arguments;
        int status;
        std::string says;
    };
    // Option errors are expected to exit with 2, and a state file refused while it is read is
    // expected to exit with 1.
    const Case cases[] = {
        {"--pty --address 0", 2, "--address wants a number from 1 to 247"},
        {"--pty --address 1,5,1", 2, "--address: 1 is given twice"},
        {"--pty --address 1-3,2", 2, "--address: 2 is given twice"},
        {"--pty --address 5-3", 2, "--address: the range 5-3 runs backwards"},
        {"--pty --address 1,,2", 2, "--address wants a number"},
        {"--pty --address 1,5 --slave 3", 2, "give --address or --slave, not both"},
        {"--pty --format 7E1", 2, "--format wants 8N1, 8E1, 8O1 or 8N2"},
        {"--pty --format 8E1 --mode 2", 2, "give --format or --mode, not both"},
        {"--pty --baud 12345", 2, "--baud: 12345 is not a rate a serial line is set to"},
        {"--pty --drop 101", 2, "--drop wants a share from 0 to 100"},
        {"--pty --drop ten", 2, "--drop wants a share from 0 to 100"},
        {"--pty --seed -1", 2, "--seed wants a whole number from 0 up"},
        {"--pty --ignore-writes 2320-2300", 2, "--ignore-writes: the range 2320-2300 runs backwards"},
        {"--pty --refuse-writes 70000", 2, "--refuse-writes wants a number from 0 to 65535"},
        {"--pty --state " + bad_state, 1,
         "zent4-meter: the state file " + bad_state + " line 2: 'garbage' is neither a register"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.arguments);
        std::string output;
        EXPECT_EQ(run(c.arguments, output), c.status);
        // A substring match lets the program add words around the message. On failure the whole
        // output is printed.
        EXPECT_NE(output.find(c.says), std::string::npos) << output;
    }
    std::remove(bad_state.c_str());

    std::string help;
    // Help must exit with 0 and list each of these options together with its placeholder.
    EXPECT_EQ(run("--help", help), 0);
    for (const char *option :
         {"--address LIST", "--baud B", "--format F", "--state FILE", "--drop PCT", "--seed N"})
        EXPECT_NE(help.find(option), std::string::npos) << option;
}

} // namespace
