#include "panels/tariffs/tarifas.h"

#include <cstring>

#include "ZENT4_uir.h"
#include "panels/common/navegacion.h"
#include "lang/etiquetado.h"
#include "lang/mensajes.h"
#include "lang/paneles.h"
#include "link/identificacion.h"
#include "link/catalogo.h"
#include "link/escrituras.h"
#include "link/registros.h"
#include "link/tramas.h"
#include "panels/common/ayudas.h"
#include "lang/textos.h"
#include "panels/common/envio.h"
#include "panels/common/validar.h"
#include "platform/ui.h"

int Modo_Tarifas = 0;

namespace {

// The block's fields: A, the switch, B, the mode, C, D.
enum Campo_Tarifas { CAMPO_A, CAMPO_INTERRUPTOR, CAMPO_B, CAMPO_MODO, CAMPO_C, CAMPO_D, NUM_CAMPOS };

const Bloque_Registros &Bloque_Tarifas()
{
    return Bloque_Catalogo(BLOQUE_TARIFAS);
}

// The mode read from the meter while the selector has no item for it (3 and above);
// -1 when the selector shows the meter's mode or the user has chosen one since.
int Modo_Sin_Elemento = -1;

void Atenuar_Ajustes(int panel, bool atenuar)
{
    Atenuar_Controles(panel,
                      {TARIFAS_AJUSTE_A, TARIFAS_INTERRUPTOR, TARIFAS_AJUSTE_B, TARIFAS_AJUSTE_C,
                       TARIFAS_AJUSTE_D, TARIFAS_TEXTO, TARIFAS_PERFILES, TARIFAS_FESTIVOS, TARIFAS_PERIODOS,
                       TARIFAS_COSTES, TARIFAS_EMISIONES},
                      atenuar);
}

// The block's bytes as the last good read left them.
unsigned char Tarifas_Leidas[2 * 5] = {};

int Valor(const unsigned char *datos, Campo_Tarifas campo)
{
    const Bloque_Registros &b = Bloque_Tarifas();
    return static_cast<int>(Leer_Campo(b, b.campos[campo], datos));
}

// Modo_Tarifas and the availability of the fields from the selector (or from the meter's
// mode while the selector has no item for it).
void Seguir_Modo(int panel)
{
    int modo = Modo_Sin_Elemento;
    if (modo < 0)
        ui::get_int(panel, TARIFAS_MODO, &modo);
    Modo_Tarifas = modo;
    switch (modo) {
    case 0:
        Atenuar_Ajustes(panel, true);
        break;
    case 1:
        Atenuar_Ajustes(panel, false);
        ui::set_dimmed(panel, TARIFAS_AJUSTE_B, true);
        break;
    case 2:
        Atenuar_Ajustes(panel, false);
        break;
    default:
        break;
    }
}

} // namespace

int Leer_Config_Tarifas(int panel)
{
    // The three reads (2069-2071, 2096, 2193) land in a buffer first: the fields change
    // only when all succeeded.
    unsigned char datos[2 * 5] = {};
    int r = Leer_Bloque(Bloque_Tarifas(), datos);
    Resultado_Lectura(panel, r, {TARIFAS_ENVIAR});
    if (r != ENLACE_BIEN)
        return r;

    std::memcpy(Tarifas_Leidas, datos, sizeof Tarifas_Leidas);
    ui::set_int(panel, TARIFAS_AJUSTE_A, Valor(datos, CAMPO_A));
    ui::set_int(panel, TARIFAS_INTERRUPTOR, Valor(datos, CAMPO_INTERRUPTOR));
    ui::set_int(panel, TARIFAS_AJUSTE_B, Valor(datos, CAMPO_B));
    int m = Valor(datos, CAMPO_MODO);
    if (m >= 0 && m <= 2) {
        ui::set_int(panel, TARIFAS_MODO, m);
        Modo_Sin_Elemento = -1;
    } else {
        // Shown as a status text; Send leaves the meter's mode alone until one is chosen.
        Modo_Sin_Elemento = m;
        ui::set_status_text(panel, Mensaje(TEXTO_MODO_DESCONOCIDO), true);
    }
    ui::set_int(panel, TARIFAS_AJUSTE_C, Valor(datos, CAMPO_C));
    ui::set_int(panel, TARIFAS_AJUSTE_D, Valor(datos, CAMPO_D));
    for (int c : {TARIFAS_AJUSTE_A, TARIFAS_INTERRUPTOR, TARIFAS_AJUSTE_B, TARIFAS_MODO, TARIFAS_AJUSTE_C,
                  TARIFAS_AJUSTE_D})
        ui::mark_as_read(panel, c);
    // The sub-panels read the mode from here: it is the meter's from this moment on, not
    // from the timer's first tick.
    Seguir_Modo(panel);
    return ENLACE_BIEN;
}

int ZENT4_Tarifas(int panel, int, int event, void *, int, int)
{
    if (event != ui::EVENT_COMMIT || Abrir_Panel(panel, TARIFAS, &panel_tarifas) < 0)
        return 0;
    Modo_Sin_Elemento = -1;
    Leer_Config_Tarifas(panel_tarifas);
    Arrancar_Temporizador(panel_tarifas, TARIFAS_TEMPORIZADOR, 0.5);
    CargaTextosIdiomas(panel_tarifas, 16);
    ui::set_label(panel_tarifas, TARIFAS_LEER, Mensaje(TEXTO_LEER_DE_NUEVO));
    // The plain models have no emission parameters; dimming never shows the button again.
    if (std::strcmp(Nombre_Equipo, "ZENT4-TCP") == 0 || std::strcmp(Nombre_Equipo, "ZENT4") == 0)
        ui::set_visible(panel_tarifas, TARIFAS_EMISIONES, false);
    return 0;
}

// Keeps Modo_Tarifas and the availability of the fields in step with the selector. It
// acts on every event it gets.
int ZENT4_Timer_Tariff(int panel, int, int, void *, int, int)
{
    Seguir_Modo(panel);
    return 0;
}

// The user chose a mode: from now on the selector's value is the mode to write.
int ZENT4_Elegir_Modo_Tarifas(int panel, int, int event, void *, int, int)
{
    if (event != ui::EVENT_COMMIT || Modo_Sin_Elemento < 0)
        return 0;
    Modo_Sin_Elemento = -1;
    ui::set_status_text(panel, "");
    return 0;
}

int ZENT4_Enviar_Config_Tarifas(int panel, int, int event, void *, int, int)
{
    if (event != ui::EVENT_COMMIT)
        return 0;
    // The holiday profile (1 to 6) and the billing day (1 to 28), when changed, before
    // anything is sent.
    const Bloque_Registros &catalogo = Bloque_Tarifas();
    if (!Comprobar_Control(panel, TARIFAS_AJUSTE_C, catalogo.campos[CAMPO_C], Mensaje(148)) ||
        !Comprobar_Control(panel, TARIFAS_AJUSTE_D, catalogo.campos[CAMPO_D], Mensaje(149)))
        return 0;
    int a = 0, b = 0, c = 0, d = 0, interruptor = 0, modo = 0;
    ui::get_int(panel, TARIFAS_AJUSTE_A, &a);
    ui::get_int(panel, TARIFAS_AJUSTE_B, &b);
    ui::get_int(panel, TARIFAS_AJUSTE_C, &c);
    ui::get_int(panel, TARIFAS_AJUSTE_D, &d);
    ui::get_int(panel, TARIFAS_INTERRUPTOR, &interruptor);
    ui::get_int(panel, TARIFAS_MODO, &modo);
    bool con_modo = Modo_Sin_Elemento < 0;
    if (con_modo)
        Modo_Tarifas = modo;

    // Every field is on the panel: the block's bytes come from the fields alone.
    const Bloque_Registros &bloque = Bloque_Tarifas();
    const double valores[NUM_CAMPOS] = {static_cast<double>(a), interruptor == 1 ? 1.0 : 0.0,
                                        static_cast<double>(b), static_cast<double>(modo),
                                        static_cast<double>(c), static_cast<double>(d)};
    // The fields go over the bytes as read, so a value sent back unchanged writes what the
    // meter held (a switch register holding 1 is "off" and stays 1).
    unsigned char datos[2 * 5];
    std::memcpy(datos, Tarifas_Leidas, sizeof datos);
    for (int k = 0; k < NUM_CAMPOS; ++k)
        Escribir_Campo(bloque, bloque.campos[static_cast<size_t>(k)], valores[k], datos);
    // A mode the user never chose (the meter's has no item) is not written.
    Opciones_Escritura opciones;
    opciones.con_modo = con_modo;
    Resultado_Escritura r = Escribir_Bloque(bloque, datos, opciones);
    if (r.resultado == ENLACE_BIEN && Leer_Config_Tarifas(panel) != ENLACE_BIEN)
        return 0; // the strip says the read-back failed
    Informar_Envio(panel, r.resultado, r.fallido);
    return 0;
}

int ZENT4_Releer_Config_Tarifas(int panel, int, int event, void *, int, int)
{
    if (event == ui::EVENT_COMMIT)
        Leer_Config_Tarifas(panel);
    return 0;
}

int ZENT4_Salir_Config_Tarifas(int, int, int event, void *, int, int)
{
    if (event == ui::EVENT_COMMIT && Descartar_Cambios(panel_tarifas))
        Cerrar_Panel(&panel_tarifas, TARIFAS_TEMPORIZADOR, panel_principal);
    return 0;
}
