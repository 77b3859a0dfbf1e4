#include "panels/common/vigilancia.h"

#include "lang/sustitucion.h"
#include "ZENT4_uir.h"
#include "panels/common/reloj.h"
#include "lang/mensajes.h"
#include "lang/paneles.h"
#include "link/conexion.h"
#include "link/motor.h"
#include "link/observador.h"
#include "link/registros.h"
#include "link/tramas.h"
#include "panels/common/sondeo.h"
#include "lang/textos.h"
#include "platform/port_names.h"
#include "platform/serial_port.h"
#include "platform/tcp_client.h"
#include "platform/ui.h"

#include <cstdio>

Tiempos_Vigilancia Tiempos_Enlace_Perdido;

void (*Aviso_Enlace_Perdido)(bool perdido) = nullptr;

namespace {

// The shell's link indicator follows the lost state, when the shell gave one.
void Avisar_Enlace_Perdido(bool perdido)
{
    if (Aviso_Enlace_Perdido)
        Aviso_Enlace_Perdido(perdido);
}

constexpr int PUERTO_TCP = 99;

int panel_vigilado = 0;
// Each switch action starts a new watch; calls made later for an older one do nothing.
int generacion = 0;

bool perdido = false;
std::string perdido_desde;
std::string ultima_respuesta;
// The link was closed (TCP) or its port went (serial): it is to be reopened.
bool reabrir = false;
bool reapertura_programada = false;
int intentos = 0; // reopenings tried since the link was found closed
std::string puerto_ido;
// The text the keeper put in the main panel's status strip ("" none).
std::string texto_mostrado;

std::string Ahora()
{
    Fecha_Hora t{};
    Leer_Reloj_PC(&t);
    return t.texto_hora_completa;
}

// "%1", "%2" of an entry replaced by the texts, in order.
std::string Con_Textos(int entrada, const std::string &uno, const std::string &dos = "")
{
    return ::Con_Textos(entrada, std::vector<std::string>{uno, dos});
}

bool Conectado()
{
    if (panel_vigilado <= 0 || panel_vigilado != panel_principal || !ui::panel_exists(panel_vigilado))
        return false;
    int encendido = 0;
    ui::get_int(panel_vigilado, MAIN_CONECTAR, &encendido);
    return encendido != 0;
}

// The link itself is gone: the TCP conversation ended, or the serial port is closed or
// its device went.
bool Enlace_Cerrado()
{
    if (Puerto >= PUERTO_TCP)
        return !platform::tcp_connected(TCP_handle);
    return !platform::serial_is_open(Puerto) || platform::serial_gone(Puerto);
}

void Mostrar_Estado()
{
    if (!Conectado())
        return;
    std::string texto;
    if (perdido) {
        texto = std::string(Mensaje(TEXTO_ENLACE_PERDIDO_DESDE)) + " " + perdido_desde;
        if (!puerto_ido.empty())
            texto += " \x97 " + Con_Textos(TEXTO_PUERTO_DESAPARECIDO, puerto_ido);
    }
    if (texto == texto_mostrado)
        return;
    // A text someone else put there since is left alone when there is nothing to say.
    if (!texto.empty() || ui::status_text(panel_vigilado) == texto_mostrado)
        ui::set_status_text(panel_vigilado, texto.c_str(), !texto.empty());
    texto_mostrado = texto;
}

void Intentar_Reapertura(int g);

// A TCP conversation the meter closed (meters close idle ones) is opened again at once with
// the settings of the switch action: asked by the engine before a request, and by the
// watch below. True when it is open again.
bool Reabrir_TCP()
{
    if (!Conectado() || Puerto < PUERTO_TCP)
        return false;
    if (Quor_Abrir_Puerto(Puerto, Velocidad, Bits, Paridad, Stops, TCP_Puerto, IP) < 0)
        return false;
    reabrir = false;
    intentos = 0;
    return true;
}

void Programar_Reapertura()
{
    if (reapertura_programada)
        return;
    reapertura_programada = true;
    const double *esperas = Tiempos_Enlace_Perdido.esperas_reapertura;
    double espera = esperas[intentos < 2 ? intentos : 2];
    int g = generacion;
    ui::call_later(espera, [g] { Intentar_Reapertura(g); });
}

void Perder()
{
    if (!perdido) {
        perdido = true;
        perdido_desde = Ahora();
        Avisar_Enlace_Perdido(true);
    }
    if (Puerto < PUERTO_TCP && platform::serial_gone(Puerto))
        puerto_ido = platform::serial_device_for_port(Puerto);
    if (Enlace_Cerrado()) {
        reabrir = true;
        Programar_Reapertura();
    }
    Mostrar_Estado();
}

void Recuperar()
{
    ultima_respuesta = Ahora();
    if (!perdido)
        return;
    perdido = false;
    puerto_ido.clear();
    Avisar_Enlace_Perdido(false);
    Mostrar_Estado();
}

void Intentar_Reapertura(int g)
{
    if (g != generacion)
        return;
    reapertura_programada = false;
    if (!Conectado() || !reabrir)
        return;
    // Opening closes what is left of the old link first.
    if (Quor_Abrir_Puerto(Puerto, Velocidad, Bits, Paridad, Stops, TCP_Puerto, IP) < 0) {
        ++intentos;
        Programar_Reapertura();
        return;
    }
    reabrir = false;
    intentos = 0;
    puerto_ido.clear();
    Mostrar_Estado();
    // The meter may answer again: the panels that wait try now; with none, ask it.
    if (Sondeo_Reintentar_Ya() == 0)
        Leer_Registros(2054, 2);
}

// Once a second while the switch is on: a TCP connection the far end closed or a serial
// port whose device went is found without waiting for the next exchange.
void Vigilar(int g)
{
    if (g != generacion || !Conectado())
        return;
    // A connection the meter closed while the link was idle is no lost link: it is opened
    // again; only when that fails is the link lost.
    if (!reabrir && Enlace_Cerrado() && !(Puerto >= PUERTO_TCP && !perdido && Reabrir_TCP()))
        Perder();
    // A port whose device went is closed at once: exchanges fail without waiting on it.
    if (Puerto < PUERTO_TCP && platform::serial_gone(Puerto))
        Quor_Cerrar_Puerto(Puerto);
    ui::call_later(Tiempos_Enlace_Perdido.vigilancia, [g] { Vigilar(g); });
}

// The end of every exchange written to the meter.
void Al_Terminar(int resultado, int bytes_recibidos)
{
    if (!Conectado())
        return;
    // An exception reply is an answer: the link works.
    if (resultado == ENLACE_BIEN || resultado == ENLACE_EXCEPCION) {
        Recuperar();
        return;
    }
    // A damaged reply came from something at the other end; silence, a failed write, a
    // closed connection or a failed receive did not.
    bool danada = resultado == ENLACE_DANADA || (resultado == ENLACE_SIN_RESPUESTA && bytes_recibidos > 0);
    if (!danada)
        Perder();
}

// The exception code of the reply in Trama_Respuesta, or -1 when there is none.
int Codigo_Excepcion()
{
    if (Longitud_Respuesta >= 3 && (Trama_Respuesta[1] & 0x80))
        return Trama_Respuesta[2];
    return -1;
}

std::string Texto_Excepcion(int entrada)
{
    int codigo = Codigo_Excepcion();
    int nombre;
    switch (codigo) {
    case 1:
        nombre = TEXTO_EXCEPCION_1;
        break;
    case 2:
        nombre = TEXTO_EXCEPCION_2;
        break;
    case 3:
        nombre = TEXTO_EXCEPCION_3;
        break;
    case 4:
        nombre = TEXTO_EXCEPCION_4;
        break;
    case 5:
        nombre = TEXTO_EXCEPCION_5;
        break;
    case 6:
        nombre = TEXTO_EXCEPCION_6;
        break;
    case 8:
        nombre = TEXTO_EXCEPCION_8;
        break;
    case 10:
        nombre = TEXTO_EXCEPCION_10;
        break;
    case 11:
        nombre = TEXTO_EXCEPCION_11;
        break;
    default:
        nombre = TEXTO_EXCEPCION_OTRA;
        break;
    }
    return Con_Textos(entrada, std::to_string(codigo), Mensaje(nombre));
}

// Silence, a failed write, a closed connection: the meter said nothing.
std::string Texto_Silencio(const std::string &desde)
{
    if (!puerto_ido.empty())
        return Con_Textos(TEXTO_PUERTO_DESAPARECIDO, puerto_ido);
    return std::string(Mensaje(TEXTO_SIN_RESPUESTA_DESDE)) + " " + desde;
}

} // namespace

void Vigilar_Enlace(int panel)
{
    ++generacion;
    Quor_Fijar_Vigia(Al_Terminar);
    Quor_Fijar_Reapertura(Reabrir_TCP);
    panel_vigilado = panel;
    bool estaba_perdido = perdido;
    perdido = false;
    reabrir = false;
    reapertura_programada = false;
    intentos = 0;
    puerto_ido.clear();
    if (estaba_perdido)
        Avisar_Enlace_Perdido(false);
    if (!texto_mostrado.empty() && panel > 0 && ui::panel_exists(panel) &&
        ui::status_text(panel) == texto_mostrado)
        ui::set_status_text(panel, "");
    texto_mostrado.clear();
    if (!Conectado())
        return;
    ultima_respuesta = Ahora();
    int g = generacion;
    ui::call_later(Tiempos_Enlace_Perdido.vigilancia, [g] { Vigilar(g); });
}

bool Enlace_Perdido()
{
    return perdido;
}

std::string Enlace_Perdido_Desde()
{
    return perdido ? perdido_desde : "";
}

std::string Puerto_Desaparecido()
{
    return puerto_ido;
}

std::string Hora_Ultima_Respuesta()
{
    return ultima_respuesta;
}

std::string Texto_Fallo_Lectura(int resultado, const std::string &desde)
{
    if (resultado == ENLACE_EXCEPCION && Codigo_Excepcion() >= 0)
        return Texto_Excepcion(TEXTO_RECHAZO_EXCEPCION);
    // Nothing went out: the meter was not asked, so it cannot have been silent.
    if (resultado == ENLACE_CANTIDAD_RECHAZADA)
        return Mensaje(TEXTO_CANTIDAD_RECHAZADA);
    // An exception whose reply did not come whole is a damaged reply.
    if (resultado == ENLACE_DANADA || resultado == ENLACE_EXCEPCION ||
        (resultado == ENLACE_SIN_RESPUESTA && Longitud_Respuesta > 0))
        return Mensaje(TEXTO_RESPUESTA_DANADA);
    return Texto_Silencio(desde);
}

std::string Texto_Fallo_Orden(int resultado)
{
    if (resultado == ENLACE_EXCEPCION && Codigo_Excepcion() >= 0)
        return std::string(Mensaje(TEXTO_ORDEN_RECHAZADA)) + ": " + Texto_Excepcion(TEXTO_EXCEPCION);
    std::string desde = ultima_respuesta.empty() ? Ahora() : ultima_respuesta;
    return Texto_Fallo_Lectura(resultado, desde);
}
