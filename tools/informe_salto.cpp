#include "tools/informe_salto.h"

#include "link/conexion.h"
#include "platform/port_names.h"

#include <QCoreApplication>

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

int Ejecutar_Informe(const std::vector<std::string> &argumentos)
{
    std::string programa = QCoreApplication::applicationDirPath().toStdString() + "/zent4-report";
    std::vector<std::string> a = {programa};
    std::string dispositivo = Puerto < 99 ? platform::serial_device_for_port(Puerto) : "";
    if (!dispositivo.empty())
        a.insert(a.end(), {"--device", dispositivo});
    else
        a.insert(a.end(), {"--port", std::to_string(Puerto)});
    a.insert(a.end(), {"--address", std::to_string(Identidad)});
    if (Puerto >= 99) {
        a.insert(a.end(), {"--ip", IP, "--tcp-port", std::to_string(TCP_Puerto)});
    } else {
        a.insert(a.end(), {"--baud", std::to_string(Velocidad), "--mode", std::to_string(Modo)});
    }
    a.insert(a.end(), argumentos.begin(), argumentos.end());
    std::vector<char *> argv;
    for (std::string &s : a)
        argv.push_back(s.data());
    argv.push_back(nullptr);
    std::fflush(nullptr);
    execv(programa.c_str(), argv.data());
    std::fprintf(stderr, "zent4-cli: report: cannot start %s: %s\n", programa.c_str(), std::strerror(errno));
    return 2;
}
