#include "panels/tariffs/periodos.h"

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
#include "panels/tariffs/tarifas.h"
#include "platform/ui.h"

#include <string>

namespace {

constexpr int FILAS = 12;
// Row r: its start at 2096 + r (month high, day low), its profiles at 2108 + r (working
// days high, weekends low, each 0..5 for profiles 1..6): the two runs of the periods
// block. Row 1's start is never written.
int Registro_Inicios()
{
    return Bloque_Catalogo(BLOQUE_PERIODOS).tramos[0].registro;
}
int Registro_Perfiles()
{
    return Bloque_Catalogo(BLOQUE_PERIODOS).tramos[1].registro;
}
constexpr int ENTRADA_INVIERNO = 185;
constexpr int ENTRADA_VERANO = 186;

// Row 1's start as the meter holds it (month, day): never written, so the meter goes on
// using it even where the table shows a byte 0 as 1.
int Inicio_Fila_1[2] = {1, 1};

int Valor_Celda(int panel, int tabla, int fila, int columna)
{
    int v = 0;
    ui::get_cell_int(panel, tabla, fila, columna, &v);
    return v;
}

void Avisar_Periodos(int entrada_texto)
{
    // The caption is entry 207 and the text the given one, in an information box.
    Aviso(AVISO_TITULO_PERIODOS, entrada_texto, ui::ICON_INFORMATION);
}

} // namespace

std::vector<Tramo> Tramos_Periodos_En_Panel(int panel, int columna)
{
    int meses[FILAS], dias[FILAS], perfiles[FILAS];
    for (int f = 1; f <= FILAS; ++f) {
        meses[f - 1] = f == 1 ? Inicio_Fila_1[0] : Valor_Celda(panel, PERIODOS_TABLA_INICIOS, f, 1);
        dias[f - 1] = f == 1 ? Inicio_Fila_1[1] : Valor_Celda(panel, PERIODOS_TABLA_INICIOS, f, 2);
        perfiles[f - 1] = Valor_Celda(panel, PERIODOS_TABLA_PERFILES, f, columna);
    }
    return Tramos_Anio(Modo_Tarifas, meses, dias, perfiles);
}

void Dibujar_Franja_Periodos(int panel)
{
    std::vector<ui::Strip_Band> bandas;
    for (int c = 1; c <= 2; ++c) {
        ui::Strip_Band banda{ui::column_label(panel, PERIODOS_TABLA_PERFILES, c), {}};
        for (const Tramo &t : Tramos_Periodos_En_Panel(panel, c))
            banda.segments.push_back({t.desde, t.hasta, t.valor});
        bandas.push_back(banda);
    }
    // A tick at the first day of each month, named by its number.
    static const int dias_mes[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    std::vector<ui::Strip_Tick> marcas;
    int dia = 0;
    for (int m = 1; m <= 12; ++m) {
        marcas.push_back({dia, std::to_string(m)});
        dia += dias_mes[m - 1];
    }
    // The legend names the profiles by their plain numbers: "P1".."P12" are the periods.
    ui::set_strip(panel, PERIODOS_FRANJA, DIAS_ANIO, bandas, marcas, "");
}

int Leer_Periodos(int panel)
{
    int r = Leer_Registros(Registro_Inicios(), FILAS);
    if (r == ENLACE_BIEN) {
        // A byte 0 (month or day: a start never programmed) shows as 1.
        for (int f = 1; f <= FILAS; ++f) {
            int mes = Trama_Respuesta[3 + 2 * (f - 1)];
            int dia = Trama_Respuesta[4 + 2 * (f - 1)];
            if (f == 1) {
                Inicio_Fila_1[0] = mes;
                Inicio_Fila_1[1] = dia;
            }
            ui::set_cell_int(panel, PERIODOS_TABLA_INICIOS, f, 1, mes == 0 ? 1 : mes);
            ui::set_cell_int(panel, PERIODOS_TABLA_INICIOS, f, 2, dia == 0 ? 1 : dia);
        }
        r = Leer_Registros(Registro_Perfiles(), FILAS);
    }
    if (r == ENLACE_BIEN) {
        bool estaciones = Modo_Tarifas == 1;
        // Seasons by name; otherwise periods, named as rows 3 to 12 are.
        ui::set_row_label(panel, PERIODOS_TABLA_PERFILES, 1, estaciones ? Mensaje(ENTRADA_INVIERNO) : "P1");
        ui::set_row_label(panel, PERIODOS_TABLA_PERFILES, 2, estaciones ? Mensaje(ENTRADA_VERANO) : "P2");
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
    // What the tables hold now is what was read: edits are marked from here on.
    ui::mark_cells_as_read(panel, PERIODOS_TABLA_INICIOS);
    ui::mark_cells_as_read(panel, PERIODOS_TABLA_PERFILES);
    Dibujar_Franja_Periodos(panel);
    ui::set_stale(panel, PERIODOS_FRANJA, r != ENLACE_BIEN);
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
    Inicio_Fila_1[0] = Inicio_Fila_1[1] = 1;
    // The first period starts on the date the meter holds: shown, never written.
    ui::set_cell_dimmed(panel_periodos, PERIODOS_TABLA_INICIOS, 1, 1, true);
    ui::set_cell_dimmed(panel_periodos, PERIODOS_TABLA_INICIOS, 1, 2, true);
    Leer_Periodos(panel_periodos);
    CargaTextosIdiomas(panel_periodos, 19);
    ui::set_label(panel_periodos, PERIODOS_LEER, Mensaje(TEXTO_LEER_DE_NUEVO));
    Dibujar_Franja_Periodos(panel_periodos); // with the columns' captions in the language
    return 0;
}

int ZENT4_Leer_Tarifas_Periodos(int panel, int, int event, void *, int, int)
{
    if (event == ui::EVENT_COMMIT)
        Leer_Periodos(panel);
    return 0;
}

// A cell edited by the user: the strip shows the year as the tables now say.
int ZENT4_Editar_Tarifas_Periodos(int panel, int, int event, void *, int, int)
{
    if (event == ui::EVENT_COMMIT)
        Dibujar_Franja_Periodos(panel);
    return 0;
}

int ZENT4_Enviar_Tarifas_Periodos(int panel, int, int event, void *, int, int)
{
    if (event != ui::EVENT_COMMIT)
        return 0;
    // Every check before any write; the starts are checked even when the table is dimmed.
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
    }
    for (int f = 1; f <= FILAS; ++f) {
        for (int c = 1; c <= 2; ++c) {
            int p = Valor_Celda(panel, PERIODOS_TABLA_PERFILES, f, c) - 1;
            if (p < 0 || p > 5) {
                Avisar_Periodos(c == 1 ? AVISO_PERFIL_COLUMNA_1 : AVISO_PERFIL_COLUMNA_2);
                return 0;
            }
        }
    }

    // The block's fields, period by period: start month and day, then the two profiles.
    // The starts are written unless their table is dimmed (mode 1); the first period's
    // start never is.
    const Bloque_Registros &b = Bloque_Catalogo(BLOQUE_PERIODOS);
    unsigned char datos[2 * 2 * FILAS] = {};
    for (size_t i = 0; i < b.campos.size(); ++i) {
        int fila = static_cast<int>(i / 4) + 1, k = static_cast<int>(i % 4);
        int v = k < 2 ? Valor_Celda(panel, PERIODOS_TABLA_INICIOS, fila, k + 1)
                      : Valor_Celda(panel, PERIODOS_TABLA_PERFILES, fila, k - 1);
        Escribir_Campo(b, b.campos[i], v, datos);
    }
    Opciones_Escritura opciones;
    opciones.con_inicios = !ui::dimmed(panel, PERIODOS_TABLA_INICIOS);
    Resultado_Escritura r = Escribir_Bloque(b, datos, opciones);
    if (r.resultado == ENLACE_BIEN) { // the meter holds what the tables show
        ui::mark_cells_as_read(panel, PERIODOS_TABLA_INICIOS);
        ui::mark_cells_as_read(panel, PERIODOS_TABLA_PERFILES);
    }
    Informar_Envio(panel, r.resultado, r.fallido);
    return 0;
}

int ZENT4_Salir_Tarifas_Periodos(int, int, int event, void *, int, int)
{
    if (event == ui::EVENT_COMMIT && Descartar_Cambios(panel_periodos))
        Cerrar_Panel(&panel_periodos, 0, panel_tarifas);
    return 0;
}
