#include "app/conexion.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "ZENT4_uir.h"
#include "app/semaforo.h"
#include "panels/common/vigilancia.h"
#include "lang/mensajes.h"
#include "lang/paneles.h"
#include "link/conexion.h"
#include "link/busqueda.h"
#include "link/identificacion.h"
#include "link/registros.h"
#include "link/motor.h"
#include "link/tramas.h"
#include "platform/port_names.h"
#include "panels/common/registro.h"
#include "lang/textos.h"
#include "platform/ui.h"

namespace {

// The link was opened by the last switch action (the meter may still be silent).
bool enlace_abierto = false;
// What the last switch-on tried: "192.0.2.7:502" or the serial device.
std::string destino_intentado;
// A meter over TCP that answers the other framing: what the status strip says after a
// failed identification ("" when nothing is to be said).
std::string pista_enmarcado;
// The TCP port for which the framing choice was last preset (-1: none yet).
int puerto_tcp_preajustado = -1;

const int Botones_Funcion[] = {MAIN_CONFIGURACION, MAIN_CONSULTA, MAIN_TARIFAS, MAIN_SALIDAS,
                               MAIN_REGISTRADOR};
const int Controles_Ajustes[] = {MAIN_FORMATO, MAIN_VELOCIDAD,  MAIN_PUERTO,    MAIN_DIRECCION,
                                 MAIN_IP,      MAIN_PUERTO_TCP, MAIN_TRAMA_TCP, MAIN_BUSCAR};

void Atenuar_Botones_Funcion(int panel, bool atenuar)
{
    // A dimmed button says why.
    for (int control : Botones_Funcion) {
        ui::set_dimmed(panel, control, atenuar);
        ui::set_tooltip(panel, control, atenuar ? Mensaje(TEXTO_CONECTAR_PRIMERO) : "");
    }
}

void Atenuar_Ajustes(int panel, bool atenuar)
{
    for (int control : Controles_Ajustes)
        ui::set_dimmed(panel, control, atenuar);
}

// Whenever the TCP port changes (by the user, an option, or set without a callback) the
// framing choice starts again from that port's framing; what the user chooses afterwards
// stands until the port changes again.
void Preajustar_Entramado_TCP(int panel, bool siempre)
{
    int puerto_tcp = 0;
    ui::get_int(panel, MAIN_PUERTO_TCP, &puerto_tcp);
    if (!siempre && puerto_tcp == puerto_tcp_preajustado)
        return;
    puerto_tcp_preajustado = puerto_tcp;
    ui::set_int(panel, MAIN_TRAMA_TCP, Entramado_Del_Puerto_TCP(puerto_tcp));
}

// The IP, TCP port and framing only mean something for TCP, the baud rate and frame
// format only for a serial port.
void Ajustar_Campos_TCP(int panel)
{
    int puerto = 0;
    ui::get_int(panel, MAIN_PUERTO, &puerto);
    int conectado = 0;
    ui::get_int(panel, MAIN_CONECTAR, &conectado);
    const bool tcp = puerto == PUERTO_TCP_IP;
    for (int control : {MAIN_IP, MAIN_PUERTO_TCP, MAIN_TRAMA_TCP})
        ui::set_dimmed(panel, control, !tcp || conectado);
    for (int control : {MAIN_VELOCIDAD, MAIN_FORMATO})
        ui::set_dimmed(panel, control, tcp || conectado);
}

// Marks the IP field when its text is not an address; true when it is one. An empty
// field is left to the connection, which reports it.
bool Revisar_IP(int panel)
{
    std::string ip;
    ui::get_text(panel, MAIN_IP, &ip);
    bool valida = ip.empty() || IP_Valida(ip.c_str());
    ui::set_invalid(panel, MAIN_IP, !valida, valida ? "" : Mensaje(TEXTO_IP_NO_VALIDA));
    return valida;
}

// What the switch tries with the panel's settings.
std::string Destino(int panel)
{
    int puerto = 0;
    ui::get_int(panel, MAIN_PUERTO, &puerto);
    if (puerto != PUERTO_TCP_IP) {
        std::string dispositivo = platform::serial_device_for_port(puerto);
        return dispositivo.empty() ? "COM" + std::to_string(puerto) : dispositivo;
    }
    std::string ip;
    ui::get_text(panel, MAIN_IP, &ip);
    int puerto_tcp = 0;
    ui::get_int(panel, MAIN_PUERTO_TCP, &puerto_tcp);
    return ip + ":" + std::to_string(puerto_tcp);
}

// A pop-up's entry text followed by what was tried.
std::string Con_Destino(const char *texto)
{
    return std::string(texto) + "\n\n" + destino_intentado;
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
        enlace_abierto = false;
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
        int entramado = ENTRAMADO_MODBUS_TCP;
        ui::get_int(panel, MAIN_TRAMA_TCP, &entramado);
        Puerto = Puerto_Enlace_TCP(TCP_Puerto, entramado);
        int resultado = Quor_Abrir_Puerto(Puerto, Velocidad, Bits, Paridad, Stops, TCP_Puerto, IP);
        enlace_abierto = resultado >= 0;
        if (resultado < 0)
            ui::message_popup(Mensaje(196), Con_Destino(Mensaje(197)).c_str());
        return; // the identification follows in either case
    }

    Formato_Serie(Modo);
    TCP_Puerto = 0;
    IP[0] = '\0';
    int resultado = Quor_Abrir_Puerto(Puerto, Velocidad, Bits, Paridad, Stops, TCP_Puerto, IP);
    enlace_abierto = resultado >= 0;
    if (resultado < 0) {
        ui::message_popup(Mensaje(195), Con_Destino(Quor_Texto_Error_Serie(resultado)).c_str());
        ui::set_int(panel, MAIN_CONECTAR, 0);
    }
}

void Identificar_Equipo(int panel)
{
    // While the meter is asked the switch stays where the user put it: it goes off only
    // when the identification failed.
    int estaba_encendido = 0;
    ui::get_int(panel, MAIN_CONECTAR, &estaba_encendido);

    pista_enmarcado.clear();
    int identificado = Identificar_Medidor();
    if (identificado != ENLACE_BIEN) {
        ui::set_int(panel, MAIN_CONECTAR, 0);
        // On a TCP port other than 502 the framing is a guess: when the other one answers,
        // say so (the link is opened again as it was chosen).
        if (identificado != ENLACE_EXCEPCION && enlace_abierto) {
            int otro = Otro_Enmarcado_Responde(Puerto, IP, TCP_Puerto, Identidad);
            if (otro != 0)
                pista_enmarcado =
                    Mensaje(otro == QUOR_PUERTO_MODBUS_TCP ? TEXTO_PRUEBE_MODBUS_TCP : TEXTO_PRUEBE_RTU);
            if (Puerto >= QUOR_PUERTO_TCP && TCP_Puerto != QUOR_TCP_PUERTO_MODBUS)
                enlace_abierto =
                    Quor_Abrir_Puerto(Puerto, Velocidad, Bits, Paridad, Stops, TCP_Puerto, IP) >= 0;
        }
        if (estaba_encendido)
            ui::message_popup(Mensaje(195), (Con_Destino(Mensaje(198)) +
                                             (pista_enmarcado.empty() ? "" : "\n" + pista_enmarcado))
                                                .c_str());
        Ajustar_Campos_TCP(panel);
        return;
    }
    Atenuar_Botones_Funcion(panel, false);
    Atenuar_Ajustes(panel, true);
    ui::set_int(panel, MAIN_CONECTAR, 1);
}

int ZENT4_Seleccionar_Puerto(int panel, int, int event, void *, int, int)
{
    if (event != ui::EVENT_COMMIT)
        return 0;
    int encendido = 0;
    ui::get_int(panel, MAIN_CONECTAR, &encendido);
    int puerto = 0;
    ui::get_int(panel, MAIN_PUERTO, &puerto);
    Preajustar_Entramado_TCP(panel, false); // the port may have been set without a callback
    std::string ip;
    ui::get_text(panel, MAIN_IP, &ip);
    bool sin_ip = ip.empty();
    if (encendido && puerto == PUERTO_TCP_IP && (!Revisar_IP(panel) || sin_ip)) {
        // Not an address (or none): nothing is tried, the field says why, once.
        if (sin_ip)
            ui::set_invalid(panel, MAIN_IP, true, Mensaje(TEXTO_IP_NO_VALIDA));
        ui::set_int(panel, MAIN_CONECTAR, 0);
        ui::set_status_text(panel, Mensaje(TEXTO_IP_NO_VALIDA), true);
        return 0;
    }
    // Opening and identifying can take many seconds against a wrong address: say what
    // is tried, and show the program busy until it is over.
    if (encendido) {
        destino_intentado = Destino(panel);
        std::string texto = std::string(Mensaje(TEXTO_CONECTANDO)) + " " + destino_intentado + "\x85";
        ui::set_status_text(panel, texto.c_str());
        ui::set_mouse_cursor(ui::CURSOR_HOURGLASS);
        ui::process_draw_events();
    }
    Aplicar_Conexion(panel);
    Identificar_Equipo(panel);
    panel_principal = panel;
    Leer_Tipo_Equipo();
    Leer_Nombre_Equipo();
    Restricciones_Modelo();
    ui::set_text(panel, MAIN_MODELO, Nombre_Equipo);
    if (encendido) {
        ui::set_mouse_cursor(ui::CURSOR_NORMAL);
        ui::set_status_text(panel, pista_enmarcado.c_str(), !pista_enmarcado.empty());
    }
    // The reads of a closed link failed at once: the lamps say "off", not "failed".
    if (!enlace_abierto)
        Quor_Semaforo_Enlace_Apagado();
    Vigilar_Enlace(panel);
    return 0;
}

int ZENT4_Cambio_Puerto(int panel, int, int event, void *, int, int)
{
    if (event == ui::EVENT_COMMIT || event == ui::EVENT_VAL_CHANGED)
        Ajustar_Campos_TCP(panel);
    return 0;
}

int ZENT4_Cambio_IP(int panel, int, int event, void *, int, int)
{
    if (event == ui::EVENT_COMMIT || event == ui::EVENT_VAL_CHANGED)
        Revisar_IP(panel);
    return 0;
}

int ZENT4_Cambio_Puerto_TCP(int panel, int, int event, void *, int, int)
{
    if (event == ui::EVENT_COMMIT)
        Preajustar_Entramado_TCP(panel, false);
    return 0;
}

bool IP_Valida(const char *texto)
{
    // Four decimal numbers 0..255 joined by dots, nothing else.
    int numeros = 0;
    const char *c = texto;
    for (;;) {
        int valor = 0;
        int cifras = 0;
        while (*c >= '0' && *c <= '9') {
            valor = valor * 10 + (*c - '0');
            if (++cifras > 3)
                return false;
            ++c;
        }
        if (cifras == 0 || valor > 255)
            return false;
        ++numeros;
        if (*c == '\0')
            return numeros == 4;
        if (*c != '.' || numeros == 4)
            return false;
        ++c;
    }
}

int Entramado_Del_Puerto_TCP(int puerto_tcp)
{
    // Modbus/TCP devices listen on the standard port; gateways carry RTU frames on others.
    return puerto_tcp == QUOR_TCP_PUERTO_MODBUS ? ENTRAMADO_MODBUS_TCP : ENTRAMADO_RTU_TCP;
}

int Puerto_Enlace_TCP(int puerto_tcp, int entramado)
{
    // Link 99 takes the framing the port starts with; otherwise name the framing.
    if (entramado == Entramado_Del_Puerto_TCP(puerto_tcp))
        return PUERTO_TCP_IP;
    return entramado == ENTRAMADO_MODBUS_TCP ? QUOR_PUERTO_MODBUS_TCP : QUOR_PUERTO_RTU_TCP;
}

void Elegir_Entramado_TCP(int panel, int entramado)
{
    Preajustar_Entramado_TCP(panel, false);
    ui::set_int(panel, MAIN_TRAMA_TCP, entramado);
}

void Rotular_Entramado_TCP(int panel)
{
    for (int i = 0; i < ui::list_count(panel, MAIN_TRAMA_TCP); ++i) {
        bool mbap = ui::list_item_value(panel, MAIN_TRAMA_TCP, i) == ENTRAMADO_MODBUS_TCP;
        ui::set_list_item_text(panel, MAIN_TRAMA_TCP, i,
                               Mensaje(mbap ? TEXTO_TRAMA_MODBUS_TCP : TEXTO_TRAMA_RTU_TCP));
    }
}

void Preparar_Controles_Conexion(int panel)
{
    int elegido = 0;
    ui::get_int(panel, MAIN_PUERTO, &elegido);
    ui::clear_list(panel, MAIN_PUERTO);
    bool sigue = false;
    for (const auto &[numero, dispositivo] : platform::serial_port_map()) {
        // Installers pick the adapter by its name: "/dev/ttyUSB0 — FT232R USB UART".
        std::string descripcion = platform::serial_port_description(dispositivo);
        std::string texto = descripcion.empty() ? dispositivo : dispositivo + " \u2014 " + descripcion;
        ui::add_list_item(panel, MAIN_PUERTO, texto.c_str(), numero);
        sigue = sigue || numero == elegido;
    }
    ui::add_list_item(panel, MAIN_PUERTO, "TCP/IP", PUERTO_TCP_IP);
    ui::set_int(panel, MAIN_PUERTO, sigue ? elegido : PUERTO_TCP_IP);
    Preajustar_Entramado_TCP(panel, true);
    Ajustar_Campos_TCP(panel);
}
