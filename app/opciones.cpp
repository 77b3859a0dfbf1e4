/*
 * Reads the command line into the global Opciones and applies it later. Leer_Opciones checks each
 * option's value and range. Aplicar_Opciones_Controles copies the values into the main panel's
 * connection controls, skipping fields still unset (zero, negative or empty).
 * Guardar_Idioma_Opciones stores a chosen language. Programar_Pasos_Demo schedules ui::call_later
 * steps that run in order: switch the link on, walk a path to a function panel, save pictures,
 * then quit.
 */
#include "app/opciones.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "ZENT4_uir.h"
#include "app/caminos.h"
#include "app/conexion.h"
#include "lang/idioma.h"
#include "lang/paneles.h"
#include "platform/port_names.h"
#include "platform/settings.h"
#include "platform/ui.h"

Opciones_Programa Opciones;

namespace {

// Printed for --help and after any bad option.
const char *USO = "usage: ZENT4 [options]\n"
                  "  --port N          serial port number 1..98, or 99 for TCP/IP\n"
                  "  --device PATH     a serial device by path (e.g. a pseudo-terminal)\n"
                  "  --baud B          baud rate\n"
                  "  --mode M          frame format: 0 8N1, 1 8O1, 2 8E1, 3 8N2\n"
                  "  --address A       the meter's Modbus address, 1..247\n"
                  "  --ip ADDRESS      the meter's IP address (TCP/IP)\n"
                  "  --tcp-port P      the meter's TCP port; it presets the framing: Modbus/TCP on 502,\n"
                  "                    RTU frames over TCP on any other\n"
                  "  --framing F       the framing over TCP, whatever the port: modbus-tcp (a Modbus/TCP\n"
                  "                    device) or rtu (RTU frames with CRC, as a serial-to-Ethernet\n"
                  "                    gateway carries them)\n"
                  "  --language N      choose language N of language.ini (1 Spanish, 2 English, 3 German,\n"
                  "                    4 Portuguese, 5 Italian) and keep it, as the language selector does\n"
                  "  --connect         switch the link on at start\n"
                  "  --panel N         then open function panel N (1..21 as the panels are numbered, or\n"
                  "                    a name: network, measurements, ...) through the buttons that lead\n"
                  "                    there; ends with status 3 when one of them is dimmed or hidden\n"
                  "  --measurements    the same as --panel 2\n"
                  "  --screenshots DIR\n"
                  "                    save pictures of every panel open at the end into DIR, then end\n"
                  "Without options the connection controls start as the resource file sets them.\n";

// Accepts only a whole decimal string within [minimo, maximo]. An empty string, "12x" or an
// out-of-range value fails and leaves *valor unchanged: for an address, "248" fails and "247" is
// taken.
bool Numero(const char *texto, int minimo, int maximo, int *valor)
{
    char *fin = nullptr;
    long v = std::strtol(texto, &fin, 10);
    if (!*texto || *fin || v < minimo || v > maximo)
        return false;
    *valor = static_cast<int>(v);
    return true;
}

// Prints the saved path on stdout or an error on stderr; stdout is flushed so each line appears at
// once, even through a pipe.
void Capturar(int panel, const char *nombre)
{
    std::string ruta = Opciones.capturas + "/" + nombre;
    if (panel > 0 && ui::save_panel_image(panel, ruta.c_str()) >= 0)
        std::printf("saved %s\n", ruta.c_str());
    else
        std::fprintf(stderr, "ZENT4: could not save %s\n", ruta.c_str());
    std::fflush(stdout);
}

} // namespace

// Returns false to end the program with *codigo_salida: 0 after --help, 2 after a bad option or a
// missing value. An option with a value consumes the next argument through the ++i at the loop's
// end; the flag options continue past it.
bool Leer_Opciones(int argc, char *argv[], int *codigo_salida)
{
    *codigo_salida = 0;
    for (int i = 1; i < argc; ++i) {
        std::string o = argv[i];
        const char *valor = i + 1 < argc ? argv[i + 1] : nullptr;
        bool bien = true;
        if (o == "--help" || o == "-h") {
            std::fputs(USO, stdout);
            return false;
        } else if (o == "--connect") {
            Opciones.conectar = true;
            continue;
        } else if (o == "--measurements") {
            Opciones.panel = "2";
            continue;
        } else if (!valor) {
            bien = false;
        } else if (o == "--port") {
            bien = Numero(valor, 1, 99, &Opciones.puerto);
        } else if (o == "--device") {
            Opciones.dispositivo = valor;
        } else if (o == "--baud") {
            bien = Numero(valor, 50, 4000000, &Opciones.velocidad);
        } else if (o == "--mode") {
            bien = Numero(valor, 0, 3, &Opciones.modo);
        } else if (o == "--address") {
            bien = Numero(valor, 1, 247, &Opciones.direccion);
        } else if (o == "--ip") {
            Opciones.ip = valor;
            Opciones.hay_ip = true;
            // The length is the only check made here: more than 15 characters cannot be a dotted
            // IPv4 address.
            bien = Opciones.ip.size() <= 15;
        } else if (o == "--tcp-port") {
            bien = Numero(valor, 1, 65535, &Opciones.tcp_puerto);
        } else if (o == "--framing") {
            std::string f = valor;
            // Any other framing name maps to -1 and is rejected.
            Opciones.entramado = f == "modbus-tcp" ? ENTRAMADO_MODBUS_TCP
                                 : f == "rtu"      ? ENTRAMADO_RTU_TCP
                                                   : -1;
            bien = Opciones.entramado >= 0;
        } else if (o == "--language") {
            bien = Numero(valor, 1, 999, &Opciones.idioma);
        } else if (o == "--panel") {
            Opciones.panel = valor;
            // The panel is accepted only if a path to it can be found now.
            bien = Buscar_Camino(valor) != nullptr;
        } else if (o == "--screenshots") {
            Opciones.capturas = valor;
        } else {
            bien = false;
        }
        if (!bien) {
            std::fprintf(stderr, "ZENT4: wrong option or value: %s\n%s", argv[i], USO);
            *codigo_salida = 2;
            return false;
        }
        ++i;
    }
    return true;
}

// Only a language given with --language is written, under Clave_Idioma() and VALOR_IDIOMA.
void Guardar_Idioma_Opciones()
{
    if (Opciones.idioma > 0)
        platform::settings_write(Clave_Idioma(), VALOR_IDIOMA, std::to_string(Opciones.idioma));
}

// A --device path is first registered as a serial port number and the port selector refilled, so
// that number is on offer before it is chosen; --device overrides --port.
void Aplicar_Opciones_Controles(int panel)
{
    int puerto = Opciones.puerto;
    if (!Opciones.dispositivo.empty()) {
        puerto = platform::register_serial_device(Opciones.dispositivo);
        Preparar_Controles_Conexion(panel);
    }
    if (puerto > 0)
        ui::set_int(panel, MAIN_PUERTO, puerto);
    if (Opciones.velocidad > 0)
        ui::set_int(panel, MAIN_VELOCIDAD, Opciones.velocidad);
    if (Opciones.modo >= 0)
        ui::set_int(panel, MAIN_FORMATO, Opciones.modo);
    if (Opciones.direccion > 0)
        ui::set_int(panel, MAIN_DIRECCION, Opciones.direccion);
    if (Opciones.hay_ip)
        ui::set_text(panel, MAIN_IP, Opciones.ip.c_str());
    // Setting the TCP port runs its commit handler, which presets the framing for that port; an
    // explicit --framing is applied afterwards, so it wins.
    if (Opciones.tcp_puerto > 0) {
        ui::set_int(panel, MAIN_PUERTO_TCP, Opciones.tcp_puerto);
        ZENT4_Cambio_Puerto_TCP(panel, MAIN_PUERTO_TCP, ui::EVENT_COMMIT, nullptr, 0, 0);
    }
    if (Opciones.entramado >= 0)
        Elegir_Entramado_TCP(panel, Opciones.entramado);
    // Last, the port selector's change handler sets which IP and TCP fields are editable for the
    // chosen port.
    ZENT4_Cambio_Puerto(panel, MAIN_PUERTO, ui::EVENT_VAL_CHANGED, nullptr, 0, 0);
}

// Without --connect, only a main-panel picture is taken after one second, and only if pictures
// were asked for; otherwise nothing is scheduled.
void Programar_Pasos_Demo()
{
    bool capturas = !Opciones.capturas.empty();
    if (!Opciones.conectar) {
        if (capturas)
            ui::call_later(1.0, [] {
                Capturar(panel_principal, "main.png");
                ui::quit_user_interface(0);
            });
        return;
    }
    // The switch is committed as if pressed after 0.3 s, and the later steps run one second after
    // that.
    ui::call_later(0.3, [capturas] {
        ui::user_commit(panel_principal, MAIN_CONECTAR);
        ui::call_later(1.0, [capturas] {
            if (capturas)
                Capturar(panel_principal, "main.png");
            // When Opciones.panel names no path, the demo ends here, quitting only if pictures
            // were asked for.
            const Camino_Panel *camino = Buscar_Camino(Opciones.panel);
            if (!camino) {
                if (capturas)
                    ui::quit_user_interface(0);
                return;
            }
            std::string motivo;
            // A negative result, such as a dimmed or hidden button on the way, ends the program
            // with status 3.
            if (Recorrer_Camino(*camino, 0.5, &motivo) < 0) {
                std::fprintf(stderr, "ZENT4: cannot open panel %s: %s\n", Opciones.panel.c_str(),
                             motivo.c_str());
                ui::quit_user_interface(3);
                return;
            }
            if (!capturas)
                return;
            // Pictures are taken three seconds after the walk. Only the path's panels that are
            // still open are captured, then the program quits with 0.
            ui::call_later(3.0, [camino] {
                // Each picture is named after its panel.
                for (const Paso_Camino &p : camino->pasos) {
                    const char *nombre = Nombre_Paso(p);
                    if (*p.abre > 0 && ui::panel_exists(*p.abre) && nombre)
                        Capturar(*p.abre, (std::string(nombre) + ".png").c_str());
                }
                ui::quit_user_interface(0);
            });
        });
    });
}
