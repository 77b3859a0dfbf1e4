#include "panels/tariffs/festivos.h"

#include <string>

#include "ZENT4_uir.h"
#include "panels/common/navegacion.h"
#include "lang/etiquetado.h"
#include "lang/mensajes.h"
#include "lang/paneles.h"
#include "link/catalogo.h"
#include "link/escrituras.h"
#include "link/registros.h"
#include "link/tramas.h"
#include "panels/common/ayudas.h"
#include "lang/textos.h"
#include "panels/common/envio.h"
#include "panels/common/validar.h"
#include "platform/ui.h"

namespace {

// The yearly list: 22 registers from 2195, one a date (column 1 high, column 2 low).
// The dated list: 10 records of two registers from 2217: the year (column 3) first, then
// the date (column 1 high, column 2 low). The block's fields: the yearly list's day and
// month row by row, then the dated list's day, month and year.
constexpr int FILAS_CORTA = 22;
constexpr int FILAS_LARGA = 10;

const Bloque_Registros &Festivos()
{
    return Bloque_Catalogo(BLOQUE_FESTIVOS);
}

int Valor_Celda(int panel, int tabla, int fila, int columna)
{
    int v = 0;
    ui::get_cell_int(panel, tabla, fila, columna, &v);
    return v;
}

bool Fila_Editada(int panel, int tabla, int fila, int columnas)
{
    for (int c = 1; c <= columnas; ++c)
        if (ui::cell_edited(panel, tabla, fila, c))
            return true;
    return false;
}

// The rows the user changed, before anything is sent: a day and a month in their ranges
// that make a date (29/02 is one in the yearly list; in the dated list its year decides),
// or both 0, an unused row. The caption names the list and the row.
bool Festivos_Enviables(int panel)
{
    const Bloque_Registros &b = Festivos();
    for (int corta = 1; corta >= 0; --corta) {
        int tabla = corta ? FESTIVOS_TABLA_CORTA : FESTIVOS_TABLA_LARGA;
        int columnas = corta ? 2 : 3, filas = corta ? FILAS_CORTA : FILAS_LARGA;
        size_t primero = corta ? 0 : 2 * FILAS_CORTA;
        for (int f = 1; f <= filas; ++f) {
            if (!Fila_Editada(panel, tabla, f, columnas))
                continue;
            std::string nombre = Nombre_Fila(Mensaje(corta ? 171 : 174), f);
            int dia = Valor_Celda(panel, tabla, f, 1), mes = Valor_Celda(panel, tabla, f, 2);
            int anio = corta ? 0 : Valor_Celda(panel, tabla, f, 3);
            const Campo_Registro &c_dia = b.campos[primero + static_cast<size_t>(columnas * (f - 1))];
            const Campo_Registro &c_mes = b.campos[primero + static_cast<size_t>(columnas * (f - 1) + 1)];
            if (!En_Rango_Campo(c_dia, dia))
                return Rechazar_Celda(panel, tabla, f, 1, Motivo_Fuera_De_Rango(nombre, c_dia, dia));
            if (!En_Rango_Campo(c_mes, mes))
                return Rechazar_Celda(panel, tabla, f, 2, Motivo_Fuera_De_Rango(nombre, c_mes, mes));
            if ((dia != 0 || mes != 0) && !Fecha_Existe(dia, mes, anio))
                return Rechazar_Celda(panel, tabla, f, 1, Motivo_Fecha(nombre, dia, mes, anio));
        }
    }
    return true;
}

} // namespace

int Leer_Festivos(int panel)
{
    int r = Leer_Registros(Festivos().tramos[0].registro, FILAS_CORTA);
    if (r == ENLACE_BIEN) {
        for (int f = 1; f <= FILAS_CORTA; ++f) {
            ui::set_cell_int(panel, FESTIVOS_TABLA_CORTA, f, 1, Trama_Respuesta[3 + 2 * (f - 1)]);
            ui::set_cell_int(panel, FESTIVOS_TABLA_CORTA, f, 2, Trama_Respuesta[4 + 2 * (f - 1)]);
        }
        r = Leer_Registros(Festivos().tramos[1].registro, 2 * FILAS_LARGA);
    }
    if (r == ENLACE_BIEN) {
        for (int k = 0; k < FILAS_LARGA; ++k) {
            const unsigned char *d = Trama_Respuesta + 3 + 4 * k;
            ui::set_cell_int(panel, FESTIVOS_TABLA_LARGA, k + 1, 1, d[2]);
            ui::set_cell_int(panel, FESTIVOS_TABLA_LARGA, k + 1, 2, d[3]);
            ui::set_cell_int(panel, FESTIVOS_TABLA_LARGA, k + 1, 3, Leer_Registro_16(d, 0));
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
    if (!Festivos_Enviables(panel))
        return 0;
    const Bloque_Registros &b = Festivos();
    unsigned char datos[2 * (FILAS_CORTA + 2 * FILAS_LARGA)] = {};
    for (size_t i = 0; i < b.campos.size(); ++i) {
        bool corta = i < 2 * FILAS_CORTA;
        size_t j = corta ? i : i - 2 * FILAS_CORTA;
        int tabla = corta ? FESTIVOS_TABLA_CORTA : FESTIVOS_TABLA_LARGA;
        int columnas = corta ? 2 : 3;
        Escribir_Campo(
            b, b.campos[i],
            Valor_Celda(panel, tabla, static_cast<int>(j) / columnas + 1, static_cast<int>(j) % columnas + 1),
            datos);
    }
    // The dated list first, then the yearly one whatever the first result; no pause.
    Resultado_Escritura r = Escribir_Bloque(b, datos);
    int r_larga = r.resultados[0], r_corta = r.resultados[1];
    // A list the meter took holds what its table shows.
    if (r_larga == ENLACE_BIEN)
        ui::mark_cells_as_read(panel, FESTIVOS_TABLA_LARGA);
    if (r_corta == ENLACE_BIEN)
        ui::mark_cells_as_read(panel, FESTIVOS_TABLA_CORTA);
    if (r_larga == ENLACE_BIEN && r_corta == ENLACE_BIEN)
        ui::set_status_text(panel, Mensaje(TEXTO_ENVIO_ACEPTADO));
    else
        ui::set_status_text(panel,
                            Mensaje(r_larga != ENLACE_BIEN && r_corta != ENLACE_BIEN ? TEXTO_FALLO_FESTIVOS
                                    : r_larga != ENLACE_BIEN                         ? TEXTO_FALLO_FECHADOS
                                                                                     : TEXTO_FALLO_ANUALES),
                            true);
    return 0;
}

int ZENT4_Salir_Festivos(int, int, int event, void *, int, int)
{
    if (event == ui::EVENT_COMMIT && Descartar_Cambios(panel_festivos))
        Cerrar_Panel(&panel_festivos, 0, panel_tarifas);
    return 0;
}
