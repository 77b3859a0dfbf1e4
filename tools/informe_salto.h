// `zent4-cli report`: the report is the program zent4-report beside zent4-cli (it alone
// loads Qt's painting and fonts, so the other commands start as quickly as before).
#pragma once

#include <string>
#include <vector>

// Starts zent4-report in place of this process with the link the connection settings
// hold now (Puerto, Identidad, ...) and the command's arguments; returns only when it
// could not be started (after a message), with exit status 2.
int Ejecutar_Informe(const std::vector<std::string> &argumentos);
