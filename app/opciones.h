// Command-line options of the program: initial values for the connection controls
// (without options the resource file's values stand) and the steps of the demo.
//
//   ZENT4 [--port N | --device PATH] [--baud B] [--mode M] [--address A]
//         [--ip ADDRESS] [--tcp-port P] [--framing modbus-tcp|rtu] [--language N]
//         [--connect] [--measurements]
//         [--screenshots DIR]
#pragma once

#include <string>

struct Opciones_Programa {
    int puerto = 0;          // 0: as the resource file says
    std::string dispositivo; // a serial device by path (a pseudo-terminal, /dev/ttyUSB0)
    int velocidad = 0;
    int modo = -1;
    int direccion = 0;
    std::string ip;
    bool hay_ip = false;
    int tcp_puerto = 0;
    int entramado = -1; // ENTRAMADO_MODBUS_TCP or ENTRAMADO_RTU_TCP; -1: as the TCP port presets it
    int idioma = 0;     // stored as the chosen language, as the selector does
    bool conectar = false;
    std::string panel;    // --panel N (or NAME): open that panel after connecting; "" none
    std::string capturas; // folder for the demo's pictures; the program ends after them
};

extern Opciones_Programa Opciones;

// Reads the options; false (after a message on stderr) when they are wrong or --help.
bool Leer_Opciones(int argc, char *argv[], int *codigo_salida);
// Stores the language the options name (before start-up reads it).
void Guardar_Idioma_Opciones();
// Sets the main panel's connection controls from the options (after the port list is built).
void Aplicar_Opciones_Controles(int panel);
// Schedules what the options ask for once the event loop runs: connecting, opening the
// measurements panel, taking the pictures.
void Programar_Pasos_Demo();
