#include "panels/tariffs/tarifas.h"

#include <cstring>

#include "ZENT4_uir.h"
#include "app/navegacion.h"
#include "lang/etiquetado.h"
#include "lang/mensajes.h"
#include "lang/paneles.h"
#include "link/identificacion.h"
#include "link/registros.h"
#include "link/tramas.h"
#include "panels/common/ayudas.h"
#include "panels/common/textos.h"
#include "panels/tariffs/envio.h"
#include "platform/ui.h"

int Modo_Tarifas = 0;

namespace {

constexpr int REGISTRO_AJUSTES = 2069; // A, the switch, B
constexpr int REGISTRO_MODO = 2096;
constexpr int REGISTRO_C_D = 2193; // C in the high byte, D in the low byte
constexpr int INTERRUPTOR_PUESTO = 0x55;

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

int Registro(const unsigned char *datos, int k)
{
    return (datos[2 * k] << 8) | datos[2 * k + 1];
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
    // The three reads land in buffers first: the fields change only when all succeeded.
    unsigned char ajustes[6] = {}, modo[2] = {}, c_d[2] = {};
    int r = Leer_Registros(REGISTRO_AJUSTES, 3);
    if (r == 1) {
        std::memcpy(ajustes, Trama_Respuesta + 3, sizeof ajustes);
        r = Leer_Registros(REGISTRO_MODO, 1);
    }
    if (r == 1) {
        std::memcpy(modo, Trama_Respuesta + 3, sizeof modo);
        r = Leer_Registros(REGISTRO_C_D, 1);
    }
    if (r == 1)
        std::memcpy(c_d, Trama_Respuesta + 3, sizeof c_d);
    Resultado_Lectura(panel, r, {TARIFAS_ENVIAR});
    if (r != 1)
        return r;

    ui::set_int(panel, TARIFAS_AJUSTE_A, Registro(ajustes, 0));
    ui::set_int(panel, TARIFAS_INTERRUPTOR, Registro(ajustes, 1) == INTERRUPTOR_PUESTO ? 1 : 0);
    ui::set_int(panel, TARIFAS_AJUSTE_B, Registro(ajustes, 2));
    int m = Registro(modo, 0);
    if (m >= 0 && m <= 2) {
        ui::set_int(panel, TARIFAS_MODO, m);
        Modo_Sin_Elemento = -1;
    } else {
        // Shown as a status text; Send leaves the meter's mode alone until one is chosen.
        Modo_Sin_Elemento = m;
        ui::set_status_text(panel, Mensaje(TEXTO_MODO_DESCONOCIDO), true);
    }
    ui::set_int(panel, TARIFAS_AJUSTE_C, c_d[0]);
    ui::set_int(panel, TARIFAS_AJUSTE_D, c_d[1]);
    for (int c : {TARIFAS_AJUSTE_A, TARIFAS_INTERRUPTOR, TARIFAS_AJUSTE_B, TARIFAS_MODO, TARIFAS_AJUSTE_C,
                  TARIFAS_AJUSTE_D})
        ui::mark_as_read(panel, c);
    // The sub-panels read the mode from here: it is the meter's from this moment on, not
    // from the timer's first tick.
    Seguir_Modo(panel);
    return 1;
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

    const unsigned char ajustes[6] = {
        0, static_cast<unsigned char>(a & 0xFF),
        0, static_cast<unsigned char>(interruptor == 1 ? INTERRUPTOR_PUESTO : 0),
        0, static_cast<unsigned char>(b & 0xFF)};
    const unsigned char registro_modo[2] = {0, static_cast<unsigned char>(modo & 0xFF)};
    const unsigned char c_d[2] = {static_cast<unsigned char>(c & 0xFF), static_cast<unsigned char>(d & 0xFF)};
    // A mode the user never chose (the meter's has no item) is not written.
    Bloque_Escritura serie[3];
    int n = 0;
    serie[n++] = {REGISTRO_AJUSTES, 3, ajustes, 0.5};
    if (con_modo)
        serie[n++] = {REGISTRO_MODO, 1, registro_modo, 0.5, 6};
    serie[n++] = {REGISTRO_C_D, 1, c_d, 0};
    int fallido = -1;
    int r = Escribir_Serie(serie, n, PARAR_EN_FALLO, &fallido);
    if (r == 1 && Leer_Config_Tarifas(panel) != 1)
        return 0; // the strip says the read-back failed
    Informar_Envio(panel, r, fallido);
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
    if (event == ui::EVENT_COMMIT)
        Cerrar_Panel(&panel_tarifas, TARIFAS_TEMPORIZADOR, panel_principal);
    return 0;
}
