// zent4-cli events: the event log downloaded as the program downloads it and written as
// the program's workbook (or its CSV).
#pragma once

#include <string>
#include <vector>

// What the command borrows from the tool: its usage message, its link and its progress bar.
struct CliTool {
    int (*usage_error)(const std::string &message);                 // prints it, returns the usage status
    int (*open_and_identify)();                                     // 0, or the exit status after a message
    int (*exit_for)(int result);                                    // the exit status of an engine result
    void (*progress)(int done, int total, const std::string &what); // on a terminal only
};

extern const char *const kEventsHelp;

int cmd_events(const std::vector<std::string> &args, const CliTool &tool);
