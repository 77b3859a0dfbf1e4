// What the program's benchmarks share: the program brought up offscreen, its pop-ups
// recorded, a settings file of its own and the English language stored, as a previous
// run would have left it.
#pragma once

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "lang/idioma.h"
#include "link/conexion.h"
#include "link/motor.h"
#include "meter/simulator.h"
#include "platform/port_names.h"
#include "platform/settings.h"
#include "platform/ui.h"

struct Banco_Programa {
    char **args = nullptr; // argc 1: the benchmark's name
    std::string ajustes;   // the settings file (remove it at the end)
};

// False when the user interface cannot come up.
inline bool Iniciar_Banco(const char *nombre, Banco_Programa *banco)
{
    static std::string programa;
    static char *args[2];
    programa = nombre;
    args[0] = programa.data();
    args[1] = nullptr;
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::setenv("ZENT4_POPUPS", "record", 1);
    banco->ajustes = (std::filesystem::temp_directory_path() / ("zent4-" + programa + ".ini")).string();
    ::setenv("ZENT4_SETTINGS_FILE", banco->ajustes.c_str(), 1);
    banco->args = args;
    if (ui::init(1, args) < 0)
        return false;
    platform::settings_write(Clave_Idioma(), VALOR_IDIOMA, "2");
    return true;
}

// One way to the simulated meter, and the fixed pause of each of its transactions.
struct Enlace_Banco {
    const char *nombre;
    int puerto; // 99/100: TCP (RTU frames / Modbus/TCP); else a registered serial device
    int tcp;    // the TCP port, 0 on the serial line
    double pausa;
};

// The meter's three links, in the order the benchmarks report them: RTU frames over TCP,
// Modbus/TCP and a pseudo-terminal. Call before the meter starts.
inline std::array<Enlace_Banco, 3> Enlaces_Banco(meter::Simulator &medidor)
{
    uint16_t rtu = medidor.listen_tcp(0, true);
    uint16_t mbap = medidor.listen_tcp(0, false);
    std::string pty = medidor.open_pty();
    return {{{"TCP, RTU frames", 99, rtu, 0.15},
             {"TCP, Modbus/TCP", 100, mbap, 0.30},
             {"pseudo-terminal", platform::register_serial_device(pty), 0, 0.15}}};
}

// Points the program's connection at `e` and opens it; says so on standard error when not.
inline bool Abrir_Enlace_Banco(const char *banco, const Enlace_Banco &e)
{
    Puerto = e.puerto;
    TCP_Puerto = e.tcp;
    std::strcpy(IP, e.tcp ? "127.0.0.1" : "");
    if (Quor_Abrir_Puerto(Puerto, 115200, 8, 0, 1, TCP_Puerto, IP) < 0) {
        std::fprintf(stderr, "%s: %s did not open\n", banco, e.nombre);
        return false;
    }
    return true;
}
