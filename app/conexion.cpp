#include "app/conexion.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "ZENT4_uir.h"
#include "lang/mensajes.h"
#include "lang/paneles.h"
#include "link/conexion.h"
#include "link/identificacion.h"
#include "link/registros.h"
#include "link/motor.h"
#include "link/tramas.h"
#include "platform/port_names.h"
#include "panels/common/registro.h"
#include "platform/ui.h"

namespace {

const int Botones_Funcion[] = {MAIN_CONFIGURACION, MAIN_CONSULTA, MAIN_TARIFAS, MAIN_SALIDAS,
                               MAIN_REGISTRADOR};
const int Controles_Ajustes[] = {MAIN_FORMATO,   MAIN_VELOCIDAD, MAIN_PUERTO,
                                 MAIN_DIRECCION, MAIN_IP,        MAIN_PUERTO_TCP};

void Atenuar_Botones_Funcion(int panel, bool atenuar)
{
    for (int control : Botones_Funcion)
        ui::set_dimmed(panel, control, atenuar);
}

void Atenuar_Ajustes(int panel, bool atenuar)
{
    for (int control : Controles_Ajustes)
        ui::set_dimmed(panel, control, atenuar);
}

// The IP and TCP port fields only mean something for TCP.
void Ajustar_Campos_TCP(int panel)
{
    int puerto = 0;
    ui::get_int(panel, MAIN_PUERTO, &puerto);
    int conectado = 0;
    ui::get_int(panel, MAIN_CONECTAR, &conectado);
    bool editable = puerto == PUERTO_TCP_IP && !conectado;
    ui::set_dimmed(panel, MAIN_IP, !editable);
    ui::set_dimmed(panel, MAIN_PUERTO_TCP, !editable);
}

void Formato_Serie(int modo)
{
    switch (modo) {
    case 0:
        Bits = 8;
        Paridad = 0;
        Stops = 1;
        break;
    case 1:
        Bits = 8;
        Paridad = 1;
        Stops = 1;
        break;
    case 2:
        Bits = 8;
        Paridad = 2;
        Stops = 1;
        break;
    case 3:
        Bits = 8;
        Paridad = 0;
        Stops = 2;
        break;
    default:
        break; // any other format leaves the frame settings as they were
    }
}

} // namespace

void Aplicar_Conexion(int panel)
{
    int direccion = 0;
    ui::get_int(panel, MAIN_DIRECCION, &direccion);
    Identidad = static_cast<unsigned char>(direccion);
    int encendido = 0;
    ui::get_int(panel, MAIN_CONECTAR, &encendido);

    if (!encendido) {
        for (int control : Controles_Ajustes)
            ui::set_dimmed(panel, control, false);
        Quor_Cerrar_Puerto(Puerto);
        Equipo_Con_Sufijo = 0;
        Atenuar_Botones_Funcion(panel, true);
        ui::set_int(panel, MAIN_CONECTAR, 0);
        Ajustar_Campos_TCP(panel);
        return;
    }

    ui::get_int(panel, MAIN_PUERTO, &Puerto);
    ui::get_int(panel, MAIN_VELOCIDAD, &Velocidad);
    ui::get_int(panel, MAIN_FORMATO, &Modo);

    if (Puerto == PUERTO_TCP_IP) {
        ui::set_dimmed(panel, MAIN_IP, false);
        ui::set_dimmed(panel, MAIN_PUERTO_TCP, false);
        std::string ip;
        ui::get_text(panel, MAIN_IP, &ip);
        std::snprintf(IP, sizeof IP, "%s", ip.c_str());
        ui::get_int(panel, MAIN_PUERTO_TCP, &TCP_Puerto);
        ui::set_mouse_cursor(ui::CURSOR_HOURGLASS);
        int resultado = Quor_Abrir_Puerto(Puerto, Velocidad, Bits, Paridad, Stops, TCP_Puerto, IP);
        ui::set_mouse_cursor(ui::CURSOR_NORMAL);
        if (resultado < 0)
            ui::message_popup(Mensaje(196), Mensaje(197));
        return; // the identification follows in either case
    }

    Formato_Serie(Modo);
    TCP_Puerto = 0;
    IP[0] = '\0';
    int resultado = Quor_Abrir_Puerto(Puerto, Velocidad, Bits, Paridad, Stops, TCP_Puerto, IP);
    if (resultado < 0) {
        ui::message_popup(Mensaje(195), Quor_Texto_Error_Serie(resultado));
        ui::set_int(panel, MAIN_CONECTAR, 0);
    }
}

void Identificar_Equipo(int panel)
{
    int estaba_encendido = 0;
    ui::get_int(panel, MAIN_CONECTAR, &estaba_encendido);
    ui::set_int(panel, MAIN_CONECTAR, 0);

    bool respuesta_larga = Leer_Registros(0xFFE0, 16) == 1;
    if (!respuesta_larga && Leer_Registros(2054, 2) != 1) {
        if (estaba_encendido)
            ui::message_popup(Mensaje(195), Mensaje(198));
        Ajustar_Campos_TCP(panel);
        return;
    }

    // Data bytes 5 and 6 exist only in the long identification reply.
    Equipo_Con_Sufijo = respuesta_larga && (Trama_Respuesta[3 + 5] == '-' || Trama_Respuesta[3 + 6] == '-');
    Atenuar_Botones_Funcion(panel, false);
    Atenuar_Ajustes(panel, true);
    ui::set_int(panel, MAIN_CONECTAR, 1);
}

void Restricciones_Modelo()
{
    if (std::strcmp(Nombre_Equipo, "ZENT4-TCP") != 0 && std::strcmp(Nombre_Equipo, "ZENT4") != 0)
        return;
    // Each panel folder adds the controls of its panels (panels/common/registro.h).
    for (const Restriccion_Modelo &r : Restricciones_Modelo_Simple())
        if (*r.panel > 0 && ui::panel_exists(*r.panel))
            ui::set_dimmed(*r.panel, r.control, true);
}

int ZENT4_Seleccionar_Puerto(int panel, int, int event, void *, int, int)
{
    if (event != ui::EVENT_COMMIT)
        return 0;
    Aplicar_Conexion(panel);
    Identificar_Equipo(panel);
    panel_principal = panel;
    Leer_Tipo_Equipo();
    Leer_Nombre_Equipo();
    Restricciones_Modelo();
    ui::set_text(panel, MAIN_MODELO, Nombre_Equipo);
    return 0;
}

int ZENT4_Cambio_Puerto(int panel, int, int event, void *, int, int)
{
    if (event == ui::EVENT_COMMIT || event == ui::EVENT_VAL_CHANGED)
        Ajustar_Campos_TCP(panel);
    return 0;
}

void Preparar_Controles_Conexion(int panel)
{
    int elegido = 0;
    ui::get_int(panel, MAIN_PUERTO, &elegido);
    ui::clear_list(panel, MAIN_PUERTO);
    bool sigue = false;
    for (const auto &[numero, dispositivo] : platform::serial_port_map()) {
        ui::add_list_item(panel, MAIN_PUERTO, dispositivo.c_str(), numero);
        sigue = sigue || numero == elegido;
    }
    ui::add_list_item(panel, MAIN_PUERTO, "TCP/IP", PUERTO_TCP_IP);
    ui::set_int(panel, MAIN_PUERTO, sigue ? elegido : PUERTO_TCP_IP);
    Ajustar_Campos_TCP(panel);
}
