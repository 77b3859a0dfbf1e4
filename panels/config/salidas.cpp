#include "panels/config/salidas.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "ZENT4_uir.h"
#include "panels/common/navegacion.h"
#include "lang/etiquetado.h"
#include "lang/mensajes.h"
#include "lang/sustitucion.h"
#include "lang/paneles.h"
#include "link/conexion.h"
#include "link/motor.h"
#include "link/catalogo.h"
#include "link/escrituras.h"
#include "link/registros.h"
#include "link/tramas.h"
#include "panels/common/ayudas.h"
#include "panels/common/campos.h"
#include "panels/common/nombres.h"
#include "lang/textos.h"
#include "panels/common/validar.h"
#include "panels/common/variables.h"
#include "platform/ui.h"

int Salidas_Leidas = 0;

namespace {

constexpr int FUNCION_MANUAL = 2; // the only function whose switch forces the output

// The function (word 0) is a selector of its own: its destination is none.
struct Salida {
    int bloque;
    Destino_Campo destinos[6];
    int funcion;
    int interruptor;
    int imagen;
};

const Salida Salidas[2] = {
    {BLOQUE_SALIDA_1,
     {{0},
      {SALIDAS_RETARDO_1},
      {SALIDAS_VARIABLE_1},
      {SALIDAS_ALTO_1},
      {SALIDAS_BAJO_1},
      {SALIDAS_HISTERESIS_1}},
     SALIDAS_FUNCION_1,
     SALIDAS_SWITCH_1,
     SALIDAS_IMAGEN_1},
    {BLOQUE_SALIDA_2,
     {{0},
      {SALIDAS_RETARDO_2},
      {SALIDAS_VARIABLE_2},
      {SALIDAS_ALTO_2},
      {SALIDAS_BAJO_2},
      {SALIDAS_HISTERESIS_2}},
     SALIDAS_FUNCION_2,
     SALIDAS_SWITCH_2,
     SALIDAS_IMAGEN_2},
};

unsigned char Salidas_Leido[2][16];
bool Bloques_Leidos = false;
// The panel the outputs panel goes back to: the one that opened it.
int Volver_A = 0;

// The variable an alarm or analog output follows: the meter's variable list, by name (the
// names of the event fields).
void Llenar_Variables(int panel, int control)
{
    ui::clear_list(panel, control);
    for (int j = 0; j < NUM_VARIABLES; ++j)
        ui::add_list_item(panel, control, Nombres_Variables[j], j);
}

bool Leer_Salida(int panel, int k)
{
    const Salida &s = Salidas[k];
    unsigned char leido[16];
    if (Leer_Bloque(Bloque_Catalogo(s.bloque), leido) != ENLACE_BIEN)
        return false;
    std::memcpy(Salidas_Leido[k], leido, 16);
    int funcion = Leer_Registro_16(Salidas_Leido[k], 0);
    // A function the selector lacks shows as "? (7)" and goes back as read.
    Mostrar_Codigo(panel, s.funcion, funcion);
    Mostrar_Bloque(panel, Bloque_Catalogo(s.bloque), s.destinos, Salidas_Leido[k]);
    ui::set_dimmed(panel, s.interruptor, funcion != FUNCION_MANUAL);
    return true;
}

// The manual switch says what the relay is now: "Output 1: closed".
void Rotular_Interruptor(int panel, int k)
{
    int encendido = 0;
    ui::get_int(panel, Salidas[k].interruptor, &encendido);
    ui::set_label(
        panel, Salidas[k].interruptor,
        Con_Textos(encendido == 1 ? TEXTO_SALIDA_CERRADA : TEXTO_SALIDA_ABIERTA, {std::to_string(k + 1)})
            .c_str());
}

// A relay switched by hand starts or stops what it drives: the user says yes first. On No,
// or when the meter did not take the command, the switch goes back to where it was.
int Forzar_Salida(int panel, int k, int event)
{
    if (event != ui::EVENT_VAL_CHANGED)
        return 0;
    int posicion = 0;
    ui::get_int(panel, Salidas[k].interruptor, &posicion);
    std::string pregunta =
        Con_Textos(posicion == 1 ? PREGUNTA_CERRAR_RELE : PREGUNTA_ABRIR_RELE, {std::to_string(k + 1)});
    if (!ui::confirm_popup(Mensaje(99), pregunta.c_str(), Mensaje(BOTON_SI), Mensaje(BOTON_NO))) {
        ui::set_int(panel, Salidas[k].interruptor, posicion == 1 ? 0 : 1);
        Rotular_Interruptor(panel, k);
        ui::set_status_text(panel, Mensaje(TEXTO_RELE_SIN_CAMBIO));
        return 0;
    }
    Quor_Comando_0x5(Identidad, k, posicion == 1 ? 0xFF00 : 0x0000, Trama_Pregunta);
    int r =
        Quor_Transmitir_Modbus(Puerto, Trama_Pregunta, 6, Trama_Respuesta, 0, 0, Telefono, TCP_Puerto, IP);
    if (r == ENLACE_BIEN)
        Salidas_Leidas = 0;
    else
        ui::set_int(panel, Salidas[k].interruptor, posicion == 1 ? 0 : 1);
    Rotular_Interruptor(panel, k);
    Resultado_Orden(panel, r);
    return 0;
}

// The status text the next good read shows (0: it clears the strip as every read does).
int Texto_Tras_Lectura = 0;

// An output's limits the wrong way round (the low limit above the high one) are legal but
// seldom meant: when the user changed one of them, the question comes first.
bool Limites_Enviables(int panel)
{
    for (int k = 0; k < 2; ++k) {
        int alto = k ? SALIDAS_ALTO_2 : SALIDAS_ALTO_1, bajo = k ? SALIDAS_BAJO_2 : SALIDAS_BAJO_1;
        if (!ui::edited(panel, alto) && !ui::edited(panel, bajo))
            continue;
        double a = 0, b = 0;
        ui::get_double(panel, alto, &a);
        ui::get_double(panel, bajo, &b);
        if (b <= a)
            continue;
        char ta[32], tb[32];
        std::snprintf(ta, sizeof ta, "%g", a);
        std::snprintf(tb, sizeof tb, "%g", b);
        if (!Confirmar_Inusual(panel,
                               Con_Textos(PREGUNTA_LIMITES_INVERTIDOS, {std::to_string(k + 1), tb, ta}))) {
            ui::set_focus(panel, bajo);
            return false;
        }
    }
    return true;
}

} // namespace

int ZENT4_Config_salidas(int panel, int, int event, void *, int, int)
{
    if (event != ui::EVENT_COMMIT)
        return 0;
    Salidas_Leidas = 0;
    Bloques_Leidos = false;
    if (Abrir_Panel(panel, SALIDAS, &panel_salidas) < 0)
        return 0;
    Volver_A = panel;
    ui::set_dimmed(panel_salidas, SALIDAS_ENVIAR, true);
    Llenar_Variables(panel_salidas, SALIDAS_VARIABLE_1);
    Llenar_Variables(panel_salidas, SALIDAS_VARIABLE_2);
    Texto_Tras_Lectura = 0;
    for (int k = 0; k < 2; ++k) {
        ui::set_tooltip(panel_salidas, Salidas[k].interruptor, Mensaje(TEXTO_AYUDA_INTERRUPTOR));
        Rotular_Interruptor(panel_salidas, k);
    }
    Arrancar_Temporizador(panel_salidas, SALIDAS_TEMPORIZADOR, 1.0);
    CargaTextosIdiomas(panel_salidas, 13);
    return 0;
}

int ZENT4_Timer_Salidas(int panel, int, int event, void *, int, int)
{
    if (event != ui::EVENT_TIMER_TICK)
        return 0;
    if (Salidas_Leidas == 0) {
        Salidas_Leidas = 1;
        if (!Leer_Salida(panel, 0) || !Leer_Salida(panel, 1)) {
            Resultado_Lectura(panel, Bloques_Leidos ? 1 : -1, {SALIDAS_ENVIAR});
            ui::set_status_text(panel, Mensaje(TEXTO_NO_LEIDO), true);
            return 0;
        }
        Bloques_Leidos = true;
        Resultado_Lectura(panel, 1, {SALIDAS_ENVIAR});
        if (Texto_Tras_Lectura) {
            ui::set_status_text(panel, Mensaje(Texto_Tras_Lectura));
            Texto_Tras_Lectura = 0;
        }
        if (Leer_Registros(REGISTRO_POSICIONES, 1) != ENLACE_BIEN) {
            ui::set_status_text(panel, Mensaje(TEXTO_NO_LEIDO), true);
            return 0;
        }
        ui::set_int(panel, SALIDAS_SWITCH_1, Trama_Respuesta[3]);
        ui::set_int(panel, SALIDAS_SWITCH_2, Trama_Respuesta[4]);
        if (Leer_Registros_Entrada(REGISTRO_POSICIONES, 1) != ENLACE_BIEN) {
            ui::set_status_text(panel, Mensaje(TEXTO_NO_LEIDO), true);
            return 0;
        }
        // The outputs' true states win over the switch positions.
        int estados = Trama_Respuesta[4];
        ui::set_int(panel, SALIDAS_SWITCH_1, estados == 1 || estados == 3);
        ui::set_int(panel, SALIDAS_SWITCH_2, estados == 2 || estados == 3);
    }
    for (const Salida &s : Salidas) {
        int encendido = 0;
        ui::get_int(panel, s.interruptor, &encendido);
        // A missing picture leaves the control as it was.
        ui::set_picture(panel, s.imagen, encendido == 1 ? "CLOSE3.ICO" : "OPEN3.ICO");
        Rotular_Interruptor(panel, static_cast<int>(&s - Salidas));
    }
    return 0;
}

int ZENT4_Leer_Salidas(int, int, int event, void *, int, int)
{
    if (event == ui::EVENT_COMMIT)
        Salidas_Leidas = 0;
    return 0;
}

int ZENT4_Switch_Alarma_1(int panel, int, int event, void *, int, int)
{
    return Forzar_Salida(panel, 0, event);
}

int ZENT4_Switch_Alarma_2(int panel, int, int event, void *, int, int)
{
    return Forzar_Salida(panel, 1, event);
}

int ZENT4_Enviar_SalidasAnalog(int panel, int, int event, void *, int, int)
{
    if (event != ui::EVENT_COMMIT)
        return 0;
    if (!Limites_Enviables(panel))
        return 0;
    unsigned char datos[2][16];
    for (int k = 0; k < 2; ++k) {
        const Salida &s = Salidas[k];
        Recoger_Bloque(panel, Bloque_Catalogo(s.bloque), s.destinos, Salidas_Leido[k], datos[k]);
        // The function goes back as read unless the user chose another (a value the
        // selector cannot show is never replaced by the selector's default).
        int funcion = 0;
        if (ui::edited(panel, s.funcion) && ui::get_int(panel, s.funcion, &funcion) == 0)
            Escribir_Registro_16(datos[k], 0, static_cast<uint16_t>(funcion));
    }
    // Output 1, then at once output 2.
    int r = Escribir_Bloque(Bloque_Catalogo(BLOQUE_SALIDA_1), datos[0]).resultado;
    if (r == ENLACE_BIEN)
        r = Escribir_Bloque(Bloque_Catalogo(BLOQUE_SALIDA_2), datos[1]).resultado;
    if (r != ENLACE_BIEN) {
        Resultado_Orden(panel, r, 0, TEXTO_ENVIO_INTERRUMPIDO);
        return 0;
    }
    // What the fields hold is the meter's now; the next tick reads both outputs back and
    // its good read says so in the status strip.
    for (const Salida &s : Salidas) {
        Marcar_Bloque_Leido(panel, Bloque_Catalogo(s.bloque), s.destinos);
        ui::mark_as_read(panel, s.funcion);
    }
    Salidas_Leidas = 0;
    Texto_Tras_Lectura = TEXTO_SALIDAS_ENVIADAS;
    ui::set_status_text(panel, Mensaje(TEXTO_ENVIADO));
    return 0;
}

int ZENT4_Salir_SalidasAnalog(int, int, int event, void *, int, int)
{
    if (event != ui::EVENT_COMMIT || !Descartar_Cambios(panel_salidas, {SALIDAS_SWITCH_1, SALIDAS_SWITCH_2}))
        return 0;
    Cerrar_Panel(&panel_salidas, SALIDAS_TEMPORIZADOR, Volver_A);
    return 0;
}
