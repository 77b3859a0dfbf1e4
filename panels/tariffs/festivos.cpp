#include "panels/tariffs/festivos.h"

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
#include "platform/ui.h"

namespace {

// The yearly list: 22 registers from 2195, one a date (column 1 high, column 2 low).
constexpr int REGISTRO_CORTA = 2195;
constexpr int FILAS_CORTA = 22;
// The dated list: 10 records of two registers from 2217: the year (column 3) first, then
// the date (column 1 high, column 2 low).
constexpr int REGISTRO_LARGA = 2217;
constexpr int FILAS_LARGA = 10;

int Valor_Celda(int panel, int tabla, int fila, int columna)
{
    int v = 0;
    ui::get_cell_int(panel, tabla, fila, columna, &v);
    return v;
}

} // namespace

int Leer_Festivos(int panel)
{
    int r = Leer_Registros(REGISTRO_CORTA, FILAS_CORTA);
    if (r == 1) {
        for (int f = 1; f <= FILAS_CORTA; ++f) {
            ui::set_cell_int(panel, FESTIVOS_TABLA_CORTA, f, 1, Trama_Respuesta[3 + 2 * (f - 1)]);
            ui::set_cell_int(panel, FESTIVOS_TABLA_CORTA, f, 2, Trama_Respuesta[4 + 2 * (f - 1)]);
        }
        r = Leer_Registros(REGISTRO_LARGA, 2 * FILAS_LARGA);
    }
    if (r == 1) {
        for (int k = 0; k < FILAS_LARGA; ++k) {
            const unsigned char *d = Trama_Respuesta + 3 + 4 * k;
            ui::set_cell_int(panel, FESTIVOS_TABLA_LARGA, k + 1, 1, d[2]);
            ui::set_cell_int(panel, FESTIVOS_TABLA_LARGA, k + 1, 2, d[3]);
            ui::set_cell_int(panel, FESTIVOS_TABLA_LARGA, k + 1, 3, (d[0] << 8) | d[1]);
        }
    }
    // What the tables hold now is what was read: edits are marked from here on.
    ui::mark_cells_as_read(panel, FESTIVOS_TABLA_CORTA);
    ui::mark_cells_as_read(panel, FESTIVOS_TABLA_LARGA);
    Resultado_Lectura(panel, r, {FESTIVOS_ENVIAR});
    return r;
}

int ZENT4_Entrar_Festivos(int panel, int, int event, void *, int, int)
{
    if (event != ui::EVENT_COMMIT || Abrir_Panel(panel, FESTIVOS, &panel_festivos) < 0)
        return 0;
    for (int f = 1; f <= FILAS_CORTA; ++f)
        for (int c = 1; c <= 2; ++c)
            ui::set_cell_int(panel_festivos, FESTIVOS_TABLA_CORTA, f, c, 0);
    for (int f = 1; f <= FILAS_LARGA; ++f)
        for (int c = 1; c <= 3; ++c)
            ui::set_cell_int(panel_festivos, FESTIVOS_TABLA_LARGA, f, c, 0);
    Leer_Festivos(panel_festivos);
    CargaTextosIdiomas(panel_festivos, 18);
    ui::set_label(panel_festivos, FESTIVOS_ACTUALIZAR, Mensaje(TEXTO_LEER_DE_NUEVO));
    return 0;
}

int ZENT4_Actualizar_Festivos(int panel, int, int event, void *, int, int)
{
    if (event == ui::EVENT_COMMIT)
        Leer_Festivos(panel);
    return 0;
}

int ZENT4_Enviar_Festivos(int panel, int, int event, void *, int, int)
{
    if (event != ui::EVENT_COMMIT)
        return 0;
    unsigned char larga[4 * FILAS_LARGA];
    for (int k = 0; k < FILAS_LARGA; ++k) {
        int anyo = Valor_Celda(panel, FESTIVOS_TABLA_LARGA, k + 1, 3);
        larga[4 * k] = static_cast<unsigned char>((anyo >> 8) & 0xFF);
        larga[4 * k + 1] = static_cast<unsigned char>(anyo & 0xFF);
        larga[4 * k + 2] =
            static_cast<unsigned char>(Valor_Celda(panel, FESTIVOS_TABLA_LARGA, k + 1, 1) & 0xFF);
        larga[4 * k + 3] =
            static_cast<unsigned char>(Valor_Celda(panel, FESTIVOS_TABLA_LARGA, k + 1, 2) & 0xFF);
    }
    unsigned char corta[2 * FILAS_CORTA];
    for (int f = 1; f <= FILAS_CORTA; ++f) {
        corta[2 * (f - 1)] =
            static_cast<unsigned char>(Valor_Celda(panel, FESTIVOS_TABLA_CORTA, f, 1) & 0xFF);
        corta[2 * (f - 1) + 1] =
            static_cast<unsigned char>(Valor_Celda(panel, FESTIVOS_TABLA_CORTA, f, 2) & 0xFF);
    }
    // The dated list first, then the yearly one whatever the first result; no pause.
    int r_larga = Escribir_Registros(REGISTRO_LARGA, 2 * FILAS_LARGA, larga);
    int r_corta = Escribir_Registros(REGISTRO_CORTA, FILAS_CORTA, corta);
    // A list the meter took holds what its table shows.
    if (r_larga == 1)
        ui::mark_cells_as_read(panel, FESTIVOS_TABLA_LARGA);
    if (r_corta == 1)
        ui::mark_cells_as_read(panel, FESTIVOS_TABLA_CORTA);
    if (r_larga == 1 && r_corta == 1)
        ui::set_status_text(panel, Mensaje(TEXTO_ENVIADO));
    else
        ui::set_status_text(panel,
                            Mensaje(r_larga != 1 && r_corta != 1 ? TEXTO_FALLO_FESTIVOS
                                    : r_larga != 1               ? TEXTO_FALLO_FECHADOS
                                                                 : TEXTO_FALLO_ANUALES),
                            true);
    return 0;
}

int ZENT4_Salir_Festivos(int, int, int event, void *, int, int)
{
    if (event == ui::EVENT_COMMIT)
        Cerrar_Panel(&panel_festivos, 0, panel_tarifas);
    return 0;
}
