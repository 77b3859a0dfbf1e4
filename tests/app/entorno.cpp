/*
 * Fixture support for application tests. Each test gets a settings file in a fresh temporary
 * folder, short link timings and a recorder for popups, and TearDown undoes all of it. Helpers
 * start the program, start a meter::Simulator on a local TCP port and connect to it either through
 * the link functions or through the main panel's connect switch. Other helpers drive panels by
 * calling a control's callback as a user's action would. Tramas gives the frames the simulator
 * received, in hex, for comparison.
 */
#include "tests/app/entorno.h"

#include "ZENT4_uir.h"
#include "app/conexion.h"
#include "app/principal.h"
#include "panels/common/vigilancia.h"
#include "link/identificacion.h"
#include "lang/idioma.h"
#include "lang/mensajes.h"
#include "lang/paneles.h"
#include "link/conexion.h"
#include "link/motor.h"
#include "link/tramas.h"
#include "platform/settings.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace {
// Numbers the temporary folders so names never repeat within one process; the process id keeps
// parallel test processes apart.
int contador = 0;
}

std::string Carpeta_Temporal(const std::string &nombre)
{
    std::string c = ::testing::TempDir() + "zent4_app_" + std::to_string(QCoreApplication::applicationPid()) +
                    "_" + std::to_string(++contador) + "_" + nombre;
    // A folder left from an earlier run with the same name is emptied first.
    std::filesystem::remove_all(c);
    std::filesystem::create_directories(c);
    return c;
}

void Despues(int ms, std::function<void()> f)
{
    // The callback runs on the application's event loop, so it fires only while something
    // processes events, such as a link wait.
    QTimer::singleShot(ms, QCoreApplication::instance(), std::move(f));
}

void Entorno_App::SetUp()
{
    ajustes = Carpeta_Temporal("ajustes") + "/settings.ini";
    qputenv("ZENT4_SETTINGS_FILE", QByteArray(ajustes.c_str()));
    ui::set_popup_handler([this](const std::string &t, const std::string &m) { popups.push_back({t, m}); });
    // TearDown puts back default-constructed timings, so these values hold for one test only.
    Tiempos_Enlace.pausa = 0.02;
    Tiempos_Enlace.ciclos_tcp = 40;
    Tiempos_Enlace.ciclo_tcp = 0.01;
    Guardar_Idioma(2);
    ui::clear_misuses();
}

void Entorno_App::TearDown()
{
    // Panel code that used the user-interface layer wrongly fails the test that ran it.
    for (const ui::Misuse &m : ui::misuses())
        ADD_FAILURE() << "misuse of the user-interface layer: " << m.function << " on panel " << m.panel
                      << ", control " << m.control << ", error " << m.error;
    ui::clear_misuses();
    // Every function panel left open goes, as if the user had left it.
    for (int *p : {&panel_menu_datos,       &panel_medidas,     &panel_energias,       &panel_demanda,
                   &panel_maximos,          &panel_armonicos,   &panel_costes,         &panel_energia_tiempo,
                   &panel_emisiones,        &panel_menu_config, &panel_equipo,         &panel_red,
                   &panel_salidas,          &panel_registrador, &panel_campos_eventos, &panel_tarifas,
                   &panel_perfiles,         &panel_festivos,    &panel_periodos,       &panel_config_costes,
                   &panel_config_emisiones, &panel_acerca_de}) {
        // Only panels with a positive handle are discarded; every variable is then zeroed so the
        // next test starts with none open.
        if (*p > 0)
            ui::discard_panel(*p);
        *p = 0;
    }
    if (panel_principal > 0) {
        Cierre_Programa();
    }
    // Port 99 is the one Conectar opens; it is closed before the simulator is reset.
    Quor_Cerrar_Puerto(99);
    Puerto = 0;
    medidor.reset();
    ui::set_program_dir(nullptr);
    ui::set_popup_handler(nullptr);
    ui::process_draw_events();
    Tiempos_Enlace = Quor_Tiempos{};
    Tiempos_Enlace_Perdido = Tiempos_Vigilancia{};
    qunsetenv("ZENT4_SETTINGS_FILE");
    std::filesystem::remove_all(std::filesystem::path(ajustes).parent_path());
}

void Entorno_App::Guardar_Idioma(int k)
{
    // An ASSERT in a void helper returns only from the helper; the calling test goes on, marked
    // failed.
    ASSERT_TRUE(platform::settings_write(Clave_Idioma(), VALOR_IDIOMA, std::to_string(k)));
}

int Entorno_App::Arrancar()
{
    // Static storage because argv must be writable char* and stay valid after the call.
    static char nombre[] = "ZENT4";
    static char *argv[] = {nombre, nullptr};
    return Arranque_Programa(1, argv);
}

void Entorno_App::Conectar()
{
    medidor = std::make_unique<meter::Simulator>();
    // Any TCP port but 502 carries RTU frames.
    int puerto = medidor->listen_tcp(0, true);
    medidor->start();
    Puerto = 99;
    Identidad = 1;
    std::strcpy(IP, "127.0.0.1");
    TCP_Puerto = puerto;
    ASSERT_GE(Quor_Abrir_Puerto(Puerto, 9600, 8, 0, 1, TCP_Puerto, IP), 0);
}

int Entorno_App::Leer()
{
    Quor_Comando_Lectura(Identidad, 3, 2054, 2, Trama_Pregunta);
    // Returns whatever the link reports for one read frame sent to the simulator.
    return Quor_Transmitir_Modbus(Puerto, Trama_Pregunta, 6, Trama_Respuesta, 4, 0, Telefono, TCP_Puerto, IP);
}

meter::Options Entorno_App::Opciones_Medidor(const std::string &nombre, char tipo)
{
    meter::Options o;
    o.name = nombre;
    o.type = tipo;
    o.history = false;
    return o;
}

void Entorno_App::Conectar_Con_Interruptor(const meter::Options &opciones)
{
    medidor = std::make_unique<meter::Simulator>(opciones);
    uint16_t puerto = medidor->listen_tcp(0, true);
    medidor->start();
    medidor->freeze(true);
    ui::set_int(panel_principal, MAIN_PUERTO, PUERTO_TCP_IP);
    ui::set_text(panel_principal, MAIN_IP, "127.0.0.1");
    ui::set_int(panel_principal, MAIN_PUERTO_TCP, puerto);
    ui::set_int(panel_principal, MAIN_DIRECCION, opciones.slave);
    ui::set_int(panel_principal, MAIN_CONECTAR, 1);
    // The switch is set first, then its callback is called directly with a commit event.
    ZENT4_Seleccionar_Puerto(panel_principal, MAIN_CONECTAR, ui::EVENT_COMMIT, nullptr, 0, 0);
    // A connection that worked has read the simulator's name into Nombre_Equipo.
    ASSERT_EQ(Nombre_Equipo, opciones.name);
}

void Entorno_App::Desconectar_Con_Interruptor()
{
    ui::set_int(panel_principal, MAIN_CONECTAR, 0);
    ZENT4_Seleccionar_Puerto(panel_principal, MAIN_CONECTAR, ui::EVENT_COMMIT, nullptr, 0, 0);
}

void Entorno_App::Pulsar(int panel, int control)
{
    ui::ControlCallback f = ui::control_callback(panel, control);
    // A control without a callback fails the test instead of a call through a null pointer.
    ASSERT_NE(f, nullptr) << "control " << control << " of panel " << panel << " has no callback";
    f(panel, control, ui::EVENT_COMMIT, nullptr, 0, 0);
}

void Entorno_App::Tick(int panel, int temporizador)
{
    ui::ControlCallback f = ui::control_callback(panel, temporizador);
    ASSERT_NE(f, nullptr) << "timer " << temporizador << " of panel " << panel << " has no callback";
    f(panel, temporizador, ui::EVENT_TIMER_TICK, nullptr, 0, 0);
}

std::vector<std::string> Entorno_App::Tramas() const
{
    std::vector<std::string> r;
    for (const meter::Request &q : medidor->requests())
        r.push_back(Hex(q.frame));
    return r;
}

std::string Hex(const std::vector<uint8_t> &bytes)
{
    std::string s;
    char t[4];
    for (size_t i = 0; i < bytes.size(); ++i) {
        // The first byte has no leading space: {0x01, 0xA3} gives "01 A3"; t holds a space, two
        // digits and the terminating zero.
        std::snprintf(t, sizeof t, i ? " %02X" : "%02X", bytes[i]);
        s += t;
    }
    return s;
}
