#include "panels/tariffs/periodos.h"

#include "ZENT4_uir.h"
#include "app/navegacion.h"
#include "lang/etiquetado.h"
#include "lang/mensajes.h"
#include "lang/paneles.h"
#include "link/registros.h"
#include "link/tramas.h"
#include "panels/common/ayudas.h"
#include "panels/common/textos.h"
#include "panels/tariffs/envio.h"
#include "panels/tariffs/tarifas.h"
#include "platform/ui.h"

namespace {

constexpr int FILAS = 12;
// Row r: its start at 2096 + r (month high, day low), its profiles at 2108 + r (working
// days high, weekends low, each 0..5 for profiles 1..6). Row 1's start is never written.
constexpr int REGISTRO_INICIOS = 2097;
constexpr int REGISTRO_PERFILES = 2109;
constexpr int ENTRADA_INVIERNO = 185;
constexpr int ENTRADA_VERANO = 186;

int Valor_Celda(int panel, int tabla, int fila, int columna)
{
    int v = 0;
    ui::get_cell_int(panel, tabla, fila, columna, &v);
    return v;
}

void Avisar_Periodos(int entrada_texto)
{
    // The caption is entry 207 and the text the given one (an information box).
    Aviso(AVISO_TITULO_PERIODOS, entrada_texto);
}

} // namespace

int Leer_Periodos(int panel)
{
    int r = Leer_Registros(REGISTRO_INICIOS, FILAS);
    if (r == 1) {
        // A byte 0 (month or day: a start never programmed) shows as 1.
        for (int f = 1; f <= FILAS; ++f) {
            int mes = Trama_Respuesta[3 + 2 * (f - 1)];
            int dia = Trama_Respuesta[4 + 2 * (f - 1)];
            ui::set_cell_int(panel, PERIODOS_TABLA_INICIOS, f, 1, mes == 0 ? 1 : mes);
            ui::set_cell_int(panel, PERIODOS_TABLA_INICIOS, f, 2, dia == 0 ? 1 : dia);
        }
        r = Leer_Registros(REGISTRO_PERFILES, FILAS);
    }
    if (r == 1) {
        bool estaciones = Modo_Tarifas == 1;
        ui::set_row_label(panel, PERIODOS_TABLA_PERFILES, 1,
                          estaciones ? Mensaje(ENTRADA_INVIERNO) : "TEMP 1");
        ui::set_row_label(panel, PERIODOS_TABLA_PERFILES, 2, estaciones ? Mensaje(ENTRADA_VERANO) : "TEMP 2");
        for (int f = 1; f <= FILAS; ++f) {
            ui::set_cell_int(panel, PERIODOS_TABLA_PERFILES, f, 1, Trama_Respuesta[3 + 2 * (f - 1)] + 1);
            ui::set_cell_int(panel, PERIODOS_TABLA_PERFILES, f, 2, Trama_Respuesta[4 + 2 * (f - 1)] + 1);
        }
        if (Modo_Tarifas == 1 || Modo_Tarifas == 2) {
            bool atenuar = Modo_Tarifas == 1;
            ui::set_dimmed(panel, PERIODOS_TABLA_INICIOS, atenuar);
            for (int f = 3; f <= FILAS; ++f)
                for (int c = 1; c <= 2; ++c)
                    ui::set_cell_dimmed(panel, PERIODOS_TABLA_PERFILES, f, c, atenuar);
        }
    }
    Resultado_Lectura(panel, r, {PERIODOS_ENVIAR});
    return r;
}

int ZENT4_Entrar_Tarifas_Periodos(int panel, int, int event, void *, int, int)
{
    if (event != ui::EVENT_COMMIT || Abrir_Panel(panel, PERIODOS, &panel_periodos) < 0)
        return 0;
    for (int f = 1; f <= FILAS; ++f) {
        for (int c = 1; c <= 2; ++c) {
            ui::set_cell_int(panel_periodos, PERIODOS_TABLA_INICIOS, f, c, 1);
            ui::set_cell_int(panel_periodos, PERIODOS_TABLA_PERFILES, f, c, 1);
        }
        ui::set_cell_text(panel_periodos, PERIODOS_TABLA_INICIOS, f, 3, "");
    }
    // The first period starts on the date the meter holds: shown, never written.
    ui::set_cell_dimmed(panel_periodos, PERIODOS_TABLA_INICIOS, 1, 1, true);
    ui::set_cell_dimmed(panel_periodos, PERIODOS_TABLA_INICIOS, 1, 2, true);
    Leer_Periodos(panel_periodos);
    CargaTextosIdiomas(panel_periodos, 19);
    ui::set_label(panel_periodos, PERIODOS_LEER, Mensaje(TEXTO_LEER_DE_NUEVO));
    return 0;
}

int ZENT4_Leer_Tarifas_Periodos(int panel, int, int event, void *, int, int)
{
    if (event == ui::EVENT_COMMIT)
        Leer_Periodos(panel);
    return 0;
}

int ZENT4_Enviar_Tarifas_Periodos(int panel, int, int event, void *, int, int)
{
    if (event != ui::EVENT_COMMIT)
        return 0;
    // Every check before any write; the starts are checked even when the table is dimmed.
    unsigned char inicios[2 * (FILAS - 1)];
    for (int f = 2; f <= FILAS; ++f) {
        int mes = Valor_Celda(panel, PERIODOS_TABLA_INICIOS, f, 1);
        if (mes < 1 || mes > 12) {
            Avisar_Periodos(AVISO_INICIO_PERIODO);
            return 0;
        }
        int dia = Valor_Celda(panel, PERIODOS_TABLA_INICIOS, f, 2);
        if (dia == 0) {
            Avisar_Periodos(AVISO_INICIO_PERIODO);
            return 0;
        }
        inicios[2 * (f - 2)] = static_cast<unsigned char>(mes & 0xFF);
        inicios[2 * (f - 2) + 1] = static_cast<unsigned char>(dia & 0xFF);
    }
    unsigned char perfiles[2 * FILAS];
    for (int f = 1; f <= FILAS; ++f) {
        for (int c = 1; c <= 2; ++c) {
            int p = Valor_Celda(panel, PERIODOS_TABLA_PERFILES, f, c) - 1;
            if (p < 0 || p > 5) {
                Avisar_Periodos(c == 1 ? AVISO_PERFIL_COLUMNA_1 : AVISO_PERFIL_COLUMNA_2);
                return 0;
            }
            perfiles[2 * (f - 1) + (c - 1)] = static_cast<unsigned char>(p);
        }
    }

    int escritos = 0;
    if (!ui::dimmed(panel, PERIODOS_TABLA_INICIOS)) {
        int r = Escribir_Registros(REGISTRO_INICIOS + 1, FILAS - 1, inicios);
        if (r != 1) {
            Informar_Envio(panel, r, 0);
            return 0;
        }
        ++escritos;
    }
    if (!ui::dimmed(panel, PERIODOS_TABLA_PERFILES)) {
        int r = Escribir_Registros(REGISTRO_PERFILES, FILAS, perfiles);
        Informar_Envio(panel, r, escritos);
        return 0;
    }
    if (escritos > 0)
        Informar_Envio(panel, 1, -1);
    return 0;
}

int ZENT4_Salir_Tarifas_Periodos(int, int, int event, void *, int, int)
{
    if (event == ui::EVENT_COMMIT)
        Cerrar_Panel(&panel_periodos, 0, panel_tarifas);
    return 0;
}
