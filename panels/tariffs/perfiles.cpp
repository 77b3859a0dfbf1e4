#include "panels/tariffs/perfiles.h"

#include "ZENT4_uir.h"
#include "panels/common/navegacion.h"
#include "lang/etiquetado.h"
#include "lang/paneles.h"
#include "link/catalogo.h"
#include "link/escrituras.h"
#include "link/registros.h"
#include "link/tramas.h"
#include "panels/common/ayudas.h"
#include "lang/textos.h"
#include "panels/common/envio.h"
#include "panels/common/validar.h"
#include "panels/tariffs/franjas.h"
#include "platform/ui.h"

#include <string>

namespace {

constexpr int PUNTOS = 8;
constexpr int NUM_PERFILES = 6;

// Profile n: the times of its eight points from 2121 + 8(n-1) (hour high), the tariffs
// from 2169 + 4(n-1), two points a register, the odd point high, 0..5 on the wire.
int Registro_Horas(int n)
{
    return Registro_Horas_Perfil(n);
}
int Registro_Tarifas(int n)
{
    return Registro_Tarifas_Perfil(n);
}

int Perfil_Tabla = 0;

} // namespace

std::vector<Tramo> Tramos_Perfil_En_Panel(int panel)
{
    int horas[PUNTOS], minutos[PUNTOS], tarifas[PUNTOS];
    for (int k = 1; k <= PUNTOS; ++k) {
        horas[k - 1] = minutos[k - 1] = tarifas[k - 1] = 0;
        ui::get_cell_int(panel, PERFILES_TABLA_PERFIL, k, 1, &horas[k - 1]);
        ui::get_cell_int(panel, PERFILES_TABLA_PERFIL, k, 2, &minutos[k - 1]);
        ui::get_cell_int(panel, PERFILES_TABLA_PERFIL, k, 3, &tarifas[k - 1]);
    }
    return Tramos_Dia(horas, minutos, tarifas);
}

void Dibujar_Franja_Perfil(int panel)
{
    ui::Strip_Band banda;
    for (const Tramo &t : Tramos_Perfil_En_Panel(panel))
        banda.segments.push_back({t.desde, t.hasta, t.valor});
    std::vector<ui::Strip_Tick> marcas;
    for (int h = 0; h <= 24; h += 3)
        marcas.push_back({h * 60, std::to_string(h)});
    ui::set_strip(panel, PERFILES_FRANJA, MINUTOS_DIA, {banda}, marcas, "T");
    ui::set_stale(panel, PERFILES_FRANJA, Perfil_Tabla == 0);
}

int Perfil_En_Tabla()
{
    return Perfil_Tabla;
}

int ActualizaPerfiles(int panel, int n)
{
    // Until both reads succeed the table holds no whole profile and cannot be sent: a
    // failed tariff read would otherwise leave profile n's times beside another's tariffs.
    Perfil_Tabla = 0;
    int r =
        n >= 1 && n <= NUM_PERFILES ? Leer_Registros(Registro_Horas(n), PUNTOS) : ENLACE_CANTIDAD_RECHAZADA;
    if (r == ENLACE_BIEN) {
        for (int k = 1; k <= PUNTOS; ++k) {
            ui::set_cell_int(panel, PERFILES_TABLA_PERFIL, k, 1, Trama_Respuesta[3 + 2 * (k - 1)]);
            ui::set_cell_int(panel, PERFILES_TABLA_PERFIL, k, 2, Trama_Respuesta[4 + 2 * (k - 1)]);
        }
        r = Leer_Registros(Registro_Tarifas(n), PUNTOS / 2);
    }
    if (r == ENLACE_BIEN) {
        for (int k = 1; k <= PUNTOS; ++k)
            ui::set_cell_int(panel, PERFILES_TABLA_PERFIL, k, 3, Trama_Respuesta[3 + (k - 1)] + 1);
        Perfil_Tabla = n;
    }
    ui::set_stale(panel, PERFILES_TABLA_PERFIL, r != ENLACE_BIEN);
    // What the table holds now is what was read: edits are marked from here on.
    ui::mark_cells_as_read(panel, PERFILES_TABLA_PERFIL);
    Dibujar_Franja_Perfil(panel);
    Resultado_Lectura(panel, r, {PERFILES_ENVIAR});
    return r;
}

int ZENT4_Entrar_Perfiles(int panel, int, int event, void *, int, int)
{
    if (event != ui::EVENT_COMMIT || Abrir_Panel(panel, PERFILES, &panel_perfiles) < 0)
        return 0;
    for (int k = 1; k <= PUNTOS; ++k)
        for (int c = 1; c <= 3; ++c)
            ui::set_cell_int(panel_perfiles, PERFILES_TABLA_PERFIL, k, c, 0);
    // The first switching point is never written: its time is shown, not edited.
    ui::set_cell_dimmed(panel_perfiles, PERFILES_TABLA_PERFIL, 1, 1, true);
    ui::set_cell_dimmed(panel_perfiles, PERFILES_TABLA_PERFIL, 1, 2, true);
    ui::set_int(panel_perfiles, PERFILES_SELECTOR, 1);
    ActualizaPerfiles(panel_perfiles, 1);
    CargaTextosIdiomas(panel_perfiles, 17);
    return 0;
}

int ZENT4_Leer_Tabla_Tarifa(int panel, int, int event, void *, int, int)
{
    if (event != ui::EVENT_COMMIT)
        return 0;
    int n = 0;
    ui::get_int(panel, PERFILES_SELECTOR, &n);
    ActualizaPerfiles(panel, n);
    return 0;
}

// A cell edited by the user: the strip shows the day as the table now says.
int ZENT4_Editar_Perfiles(int panel, int, int event, void *, int, int)
{
    if (event == ui::EVENT_COMMIT)
        Dibujar_Franja_Perfil(panel);
    return 0;
}

int ZENT4_Enviar_Perfiles(int panel, int, int event, void *, int, int)
{
    if (event != ui::EVENT_COMMIT)
        return 0;
    // The profile the table holds, whatever the selector shows now.
    int n = Perfil_Tabla;
    if (n < 1 || n > NUM_PERFILES)
        return 0;
    for (int k = 1; k <= PUNTOS; ++k) {
        int t = 0;
        ui::get_cell_int(panel, PERFILES_TABLA_PERFIL, k, 3, &t);
        if (t < 1 || t > 6) {
            Aviso(AVISO_TITULO_TARIFA, AVISO_TARIFA_RANGO);
            return 0;
        }
    }
    // The block's fields are the table's cells, point by point: hour, minute, tariff.
    // The first point's time is never written.
    const Bloque_Registros &b = Bloque_Catalogo(BLOQUE_PERFIL_1 + n - 1);
    unsigned char datos[2 * (PUNTOS + PUNTOS / 2)] = {};
    for (size_t i = 0; i < b.campos.size(); ++i) {
        int v = 0;
        ui::get_cell_int(panel, PERFILES_TABLA_PERFIL, static_cast<int>(i / 3) + 1,
                         static_cast<int>(i % 3) + 1, &v);
        Escribir_Campo(b, b.campos[i], v, datos);
    }
    Resultado_Escritura r = Escribir_Bloque(b, datos);
    if (r.resultado == ENLACE_BIEN)
        ui::mark_cells_as_read(panel, PERFILES_TABLA_PERFIL); // the meter holds them now
    Informar_Envio(panel, r.resultado, r.fallido);
    return 0;
}

int ZENT4_Salir_Perfiles(int, int, int event, void *, int, int)
{
    if (event == ui::EVENT_COMMIT && Descartar_Cambios(panel_perfiles))
        Cerrar_Panel(&panel_perfiles, 0, panel_tarifas);
    return 0;
}
