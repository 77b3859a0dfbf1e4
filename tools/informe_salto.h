// `zent4-cli report`: the report is the program zent4-report beside zent4-cli (it alone
// loads Qt's painting and fonts, so the other commands start as quickly as before).
#pragma once

#include <string>
#include <vector>

// Runs zent4-report in place of this process (on Windows as a child that is waited for)
// with the link the connection settings hold now (Puerto, Identidad, ...) and the
// command's arguments. Returns the report's exit status, or 2 after a message when it
// could not be started.
int Ejecutar_Informe(const std::vector<std::string> &argumentos);
