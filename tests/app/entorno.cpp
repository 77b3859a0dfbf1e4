#include "tests/app/entorno.h"

#include "app/principal.h"
#include "lang/idioma.h"
#include "lang/mensajes.h"
#include "lang/paneles.h"
#include "link/conexion.h"
#include "link/motor.h"
#include "link/tramas.h"
#include "platform/settings.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <unistd.h>

namespace {
int contador = 0;
}

std::string Carpeta_Temporal(const std::string &nombre)
{
    std::string c = ::testing::TempDir() + "zent4_app_" + std::to_string(::getpid()) + "_" +
                    std::to_string(++contador) + "_" + nombre;
    std::filesystem::remove_all(c);
    std::filesystem::create_directories(c);
    return c;
}

void Despues(int ms, std::function<void()> f)
{
    QTimer::singleShot(ms, QCoreApplication::instance(), std::move(f));
}

void Entorno_App::SetUp()
{
    ajustes = Carpeta_Temporal("ajustes") + "/settings.ini";
    ::setenv("ZENT4_SETTINGS_FILE", ajustes.c_str(), 1);
    ui::set_popup_handler([this](const std::string &t, const std::string &m) { popups.push_back({t, m}); });
    Tiempos_Enlace.pausa = 0.02;
    Tiempos_Enlace.ciclos_tcp = 40;
    Tiempos_Enlace.ciclo_tcp = 0.01;
    Guardar_Idioma(2);
}

void Entorno_App::TearDown()
{
    if (panel_principal > 0) {
        Cierre_Programa();
    }
    Quor_Cerrar_Puerto(99);
    Puerto = 0;
    medidor.reset();
    ui::set_program_dir(nullptr);
    ui::set_popup_handler(nullptr);
    ui::process_draw_events();
    Tiempos_Enlace = Quor_Tiempos{};
    ::unsetenv("ZENT4_SETTINGS_FILE");
    std::filesystem::remove_all(std::filesystem::path(ajustes).parent_path());
}

void Entorno_App::Guardar_Idioma(int k)
{
    ASSERT_TRUE(platform::settings_write(Clave_Idioma(), VALOR_IDIOMA, std::to_string(k)));
}

int Entorno_App::Arrancar()
{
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
    return Quor_Transmitir_Modbus(Puerto, Trama_Pregunta, 6, Trama_Respuesta, 4, 0, Telefono, TCP_Puerto, IP);
}
