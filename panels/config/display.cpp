#include "panels/config/display.h"

#include <array>
#include <cstring>

#include "ZENT4_uir.h"
#include "panels/common/navegacion.h"
#include "lang/etiquetado.h"
#include "lang/mensajes.h"
#include "lang/paneles.h"
#include "link/catalogo.h"
#include "link/identificacion.h"
#include "link/motor.h"
#include "link/escrituras.h"
#include "link/registros.h"
#include "link/tramas.h"
#include "panels/common/ayudas.h"
#include "panels/common/campos.h"
#include "panels/common/nombres.h"
#include "panels/common/validar.h"
#include "lang/textos.h"
#include "platform/ui.h"
#include "platform/wait.h"

namespace {

const int Casillas[64] = {
    DISPLAY_ITEM_00, DISPLAY_ITEM_01, DISPLAY_ITEM_02, DISPLAY_ITEM_03, DISPLAY_ITEM_04, DISPLAY_ITEM_05,
    DISPLAY_ITEM_06, DISPLAY_ITEM_07, DISPLAY_ITEM_08, DISPLAY_ITEM_09, DISPLAY_ITEM_10, DISPLAY_ITEM_11,
    DISPLAY_ITEM_12, DISPLAY_ITEM_13, DISPLAY_ITEM_14, DISPLAY_ITEM_15, DISPLAY_ITEM_16, DISPLAY_ITEM_17,
    DISPLAY_ITEM_18, DISPLAY_ITEM_19, DISPLAY_ITEM_20, DISPLAY_ITEM_21, DISPLAY_ITEM_22, DISPLAY_ITEM_23,
    DISPLAY_ITEM_24, DISPLAY_ITEM_25, DISPLAY_ITEM_26, DISPLAY_ITEM_27, DISPLAY_ITEM_28, DISPLAY_ITEM_29,
    DISPLAY_ITEM_30, DISPLAY_ITEM_31, DISPLAY_ITEM_32, DISPLAY_ITEM_33, DISPLAY_ITEM_34, DISPLAY_ITEM_35,
    DISPLAY_ITEM_36, DISPLAY_ITEM_37, DISPLAY_ITEM_38, DISPLAY_ITEM_39, DISPLAY_ITEM_40, DISPLAY_ITEM_41,
    DISPLAY_ITEM_42, DISPLAY_ITEM_43, DISPLAY_ITEM_44, DISPLAY_ITEM_45, DISPLAY_ITEM_46, DISPLAY_ITEM_47,
    DISPLAY_ITEM_48, DISPLAY_ITEM_49, DISPLAY_ITEM_50, DISPLAY_ITEM_51, DISPLAY_ITEM_52, DISPLAY_ITEM_53,
    DISPLAY_ITEM_54, DISPLAY_ITEM_55, DISPLAY_ITEM_56, DISPLAY_ITEM_57, DISPLAY_ITEM_58, DISPLAY_ITEM_59,
    DISPLAY_ITEM_60, DISPLAY_ITEM_61, DISPLAY_ITEM_62, DISPLAY_ITEM_63,
};

// The items a three-wire meter (high byte of 2058 = 2) cannot show: phase-to-neutral values.
const int Items_Tres_Hilos[23] = {
    1,  2,  3,  4,  5,  7,  8,  10, 11, 12, 14, 15, // 2289
    16, 18, 19, 20, 22, 23, 24,                     // 2290
    44, 45,                                         // 2291
    50, 51,                                         // 2292
};

const Bloque_Registros &Display()
{
    return Bloque_Catalogo(BLOQUE_DISPLAY);
}

// The block's fields: the four bytes, then the 64 items.
const std::array<Destino_Campo, 4 + 64> Destinos = [] {
    std::array<Destino_Campo, 4 + 64> d = {
        {{DISPLAY_BYTE_A}, {DISPLAY_BYTE_B}, {DISPLAY_TIEMPO_RETRO}, {DISPLAY_BYTE_D}}};
    for (int n = 0; n < 64; ++n)
        d[static_cast<size_t>(4 + n)] = {Casillas[n]};
    return d;
}();

// What the last good read brought: 2052-2053, then 2289-2292.
unsigned char Leido[2 * 6];

// Each item by what the meter shows on its screen, in the user's language.
void Nombrar_Items(int panel)
{
    for (int n = 0; n < 64; ++n)
        ui::set_label(panel, Casillas[n], Nombre_Item_Display(n).c_str());
}

} // namespace

int Casilla_Display(int n)
{
    return Casillas[n];
}

void Leer_Config_Display(int panel)
{
    // The items first, then the bytes: nothing is shown unless both reads succeeded.
    const Bloque_Registros &b = Display();
    unsigned char leido[sizeof Leido];
    int r = Leer_Registros(2289, 4);
    if (r == ENLACE_BIEN) {
        std::memcpy(leido + Posicion_Registro(b, 2289), Trama_Respuesta + 3, 8);
        r = Leer_Registros(2052, 2);
    }
    Resultado_Lectura(panel, r, {DISPLAY_ENVIAR});
    if (r != ENLACE_BIEN)
        return;
    std::memcpy(leido, Trama_Respuesta + 3, 4);
    std::memcpy(Leido, leido, sizeof Leido);
    Mostrar_Bloque(panel, b, Destinos.data(), Leido);
    if (Leer_Registros(REGISTRO_CABLEADO, 1) != ENLACE_BIEN || Trama_Respuesta[3] != CABLEADO_TRES_HILOS)
        return;
    for (int n : Items_Tres_Hilos)
        ui::set_dimmed(panel, Casillas[n], true);
}

int ZENT4_Configuracion_Display(int panel, int, int event, void *, int, int)
{
    if (event != ui::EVENT_COMMIT || Abrir_Panel(panel, DISPLAY, &panel_equipo) < 0)
        return 0;
    ui::set_dimmed(panel_equipo, DISPLAY_ENVIAR, true);
    Nombrar_Items(panel_equipo);
    Leer_Config_Display(panel_equipo);
    CargaTextosIdiomas(panel_equipo, 12);
    return 0;
}

int ZENT4_Actualiza_Display(int panel, int, int event, void *, int, int)
{
    if (event == ui::EVENT_COMMIT)
        Leer_Config_Display(panel);
    return 0;
}

int ZENT4_Envia_Display(int panel, int, int event, void *, int, int)
{
    if (event != ui::EVENT_COMMIT)
        return 0;
    // Dimmed items count like the others.
    // The record interval (0 to 59) and the contrast (0 to 9), when changed, before
    // anything is sent.
    const Bloque_Registros &b = Display();
    if (!Comprobar_Control(panel, DISPLAY_BYTE_B, b.campos[1], Mensaje(TEXTO_INTERVALO_REGISTRO)) ||
        !Comprobar_Control(panel, DISPLAY_BYTE_D, b.campos[3], Mensaje(98)))
        return 0;
    unsigned char datos[sizeof Leido];
    Recoger_Bloque(panel, b, Destinos.data(), Leido, datos);
    int retro = 0;
    ui::get_int(panel, DISPLAY_RETRO, &retro);
    if (retro)
        datos[2] = 0; // backlight always on
    // A new record interval clears the meter's event log (it keeps records of one
    // interval only), as the equipment panel's Save interval does: the same question first.
    bool intervalo_nuevo = datos[1] != Leido[1];
    if (intervalo_nuevo && !Confirmar_Borrado(panel, PREGUNTA_GUARDAR_INTERVALO, TEXTO_INTERVALO_NO_GUARDADO))
        return 0;
    int r = Escribir_Bloque(b, datos).resultado;
    if (r != ENLACE_BIEN) {
        Resultado_Orden(panel, r, 0, TEXTO_ENVIO_INTERRUMPIDO);
        return 0;
    }
    if (intervalo_nuevo) {
        platform::delay(Tiempos_Enlace.pausa_escritura);
        Enviar_Comando_Acceso(7); // the log is cleared (result not looked at)
    }
    // The read-back clears the strip: the line that says the Send went through comes after it.
    Leer_Config_Display(panel);
    if (ui::status_text(panel).empty())
        ui::set_status_text(panel, Mensaje(TEXTO_CONFIG_DISPLAY_ENVIADA));
    return 0;
}

int ZENT4_Salir_Display(int, int, int event, void *, int, int)
{
    if (event == ui::EVENT_COMMIT && Descartar_Cambios(panel_equipo))
        Cerrar_Panel(&panel_equipo, 0, panel_menu_config);
    return 0;
}
