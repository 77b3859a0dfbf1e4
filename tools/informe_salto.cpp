/*
 * Turns the connection settings that settle_link set into zent4-report's own link options and runs
 * that program from this executable's folder with the command's words appended. Returns its exit
 * status, or 2 when it cannot be started.
 */
#include "tools/informe_salto.h"

#include "link/conexion.h"
#include "platform/port_names.h"
#include "platform/system.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>

int Ejecutar_Informe(const std::vector<std::string> &argumentos)
{
    std::string programa =
        QDir::toNativeSeparators(QCoreApplication::applicationDirPath() + QStringLiteral("/zent4-report"))
            .toLocal8Bit()
            .toStdString();
#ifdef _WIN32
    programa += ".exe";
#endif
    std::vector<std::string> a;
    std::string dispositivo = Puerto < 99 ? platform::serial_device_for_port(Puerto) : "";
    if (!dispositivo.empty())
        a.insert(a.end(), {"--device", dispositivo});
    else
        a.insert(a.end(), {"--port", std::to_string(Puerto)});
    a.insert(a.end(), {"--address", std::to_string(Identidad)});
    // A Puerto of 100 goes through as --port 100, which zent4-report accepts, so a chosen
    // Modbus/TCP framing survives without --framing.
    if (Puerto >= 99) {
        a.insert(a.end(), {"--ip", IP, "--tcp-port", std::to_string(TCP_Puerto)});
    } else {
        a.insert(a.end(), {"--baud", std::to_string(Velocidad), "--mode", std::to_string(Modo)});
    }
    a.insert(a.end(), argumentos.begin(), argumentos.end());
    std::string motivo;
    int estado = platform::run_in_place(programa, a, &motivo);
    if (estado >= 0)
        return estado;
    std::fprintf(stderr, "zent4-cli: report: cannot start %s: %s\n", programa.c_str(), motivo.c_str());
    return 2;
}
