/*
 * Runs the meter scan dialog. Abrir_Busqueda keeps at most one scan panel, tracked in
 * panel_buscar. Buscar_Equipo reads the address range and the main panel's port, dims the
 * controls, and runs Buscar_TCP or Buscar_Serie with a callback that moves the progress bar and
 * polls for Stop. It then fills Hallazgos_Busqueda and the table in the same order, so that row n
 * is element n−1. Usar_Hallazgo copies a row into the main panel, and Usar_Y_Cerrar does the same
 * and then closes the dialog. Scanning and using a row are refused while the main panel's connect
 * switch is on.
 */
#include "app/buscar.h"

#include "ZENT4_uir.h"
#include "app/conexion.h"
#include "panels/common/programa.h"
#include "lang/mensajes.h"
#include "lang/paneles.h"
#include "link/motor.h"
#include "lang/textos.h"
#include "platform/ui.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>

// Set back to 0 whenever the panel fails to load or is discarded.
int panel_buscar = 0;
std::vector<Hallazgo> Hallazgos_Busqueda;
Busqueda_Serie Opciones_Busqueda_Serie;
Busqueda_TCP Opciones_Busqueda_TCP;

namespace {

// Table columns are numbered from 1; COL_MS holds the reply time in milliseconds.
enum Columna { COL_DIRECCION = 1, COL_VELOCIDAD, COL_FORMATO, COL_MODELO, COL_TIPO, COL_MS };

// The main panel's entries for the baud rate and the frame format captions.
constexpr int ENTRADA_VELOCIDAD = 6;
constexpr int ENTRADA_FORMATO = 7;

void Etiquetar_Busqueda(int panel)
{
    ui::set_panel_title(panel, Mensaje(TEXTO_BUSCAR_EQUIPO));
    ui::set_label(panel, BUSCAR_DESDE, Mensaje(TEXTO_DIRECCION));
    ui::set_label(panel, BUSCAR_EMPEZAR, Mensaje(TEXTO_BUSCAR_EQUIPO));
    ui::set_label(panel, BUSCAR_PARAR, Mensaje(TEXTO_PARAR));
    ui::set_label(panel, BUSCAR_USAR, Mensaje(TEXTO_USAR));
    ui::set_column_label(panel, BUSCAR_TABLA, COL_DIRECCION, Mensaje(TEXTO_DIRECCION));
    ui::set_column_label(panel, BUSCAR_TABLA, COL_VELOCIDAD, Mensaje(ENTRADA_VELOCIDAD));
    ui::set_column_label(panel, BUSCAR_TABLA, COL_FORMATO, Mensaje(ENTRADA_FORMATO));
    ui::set_column_label(panel, BUSCAR_TABLA, COL_MODELO, Mensaje(TEXTO_MODELO));
    ui::set_column_label(panel, BUSCAR_TABLA, COL_TIPO, Mensaje(TEXTO_TIPO));
}

// Lets the window work and says whether Stop (or the close box) was pressed meanwhile.
bool Parada_Pedida(int panel)
{
    ui::process_draw_events();
    bool parar = false;
    int p = 0, c = 0;
    // Every queued commit is taken off the queue here. Only Stop, or control 0 of this panel,
    // counts; other commits get no answer while the scan runs.
    while (ui::get_user_event(false, &p, &c) == ui::EVENT_COMMIT)
        if (p == panel && (c == BUSCAR_PARAR || c == 0))
            parar = true;
    return parar;
}

void Anadir_Fila(int panel, const Hallazgo &h)
{
    // The row is appended at the end (-1), so its number equals the new row count.
    ui::insert_rows(panel, BUSCAR_TABLA, -1, 1);
    int fila = ui::row_count(panel, BUSCAR_TABLA);
    ui::set_cell_int(panel, BUSCAR_TABLA, fila, COL_DIRECCION, h.direccion);
    std::string velocidad, formato;
    // A nonzero enmarcado marks a TCP finding: the baud cell stays empty and the format cell names
    // the framing. Otherwise the baud rate and the format name are shown, with "?" when
    // Nombre_Formato returns null.
    if (h.enmarcado != 0) {
        formato =
            Mensaje(h.enmarcado == QUOR_PUERTO_MODBUS_TCP ? TEXTO_TRAMA_MODBUS_TCP : TEXTO_TRAMA_RTU_TCP);
    } else {
        velocidad = std::to_string(h.velocidad);
        const char *f = Nombre_Formato(h.modo);
        formato = f ? f : "?";
    }
    ui::set_cell_text(panel, BUSCAR_TABLA, fila, COL_VELOCIDAD, velocidad.c_str());
    ui::set_cell_text(panel, BUSCAR_TABLA, fila, COL_FORMATO, formato.c_str());
    // A meter that answered with an exception shows the exceptions text in place of a model name.
    std::string modelo = h.clase == HALLAZGO_EXCEPCION ? Mensaje(TEXTO_EXCEPCIONES) : h.nombre;
    ui::set_cell_text(panel, BUSCAR_TABLA, fila, COL_MODELO, modelo.c_str());
    // A tipo of 0 leaves the cell empty; otherwise the cell shows that single character.
    std::string tipo = h.tipo ? std::string(1, h.tipo) : "";
    ui::set_cell_text(panel, BUSCAR_TABLA, fila, COL_TIPO, tipo.c_str());
    char ms[24];
    // Seconds become milliseconds with one decimal: 0.0123 s gives "12.3".
    std::snprintf(ms, sizeof ms, "%.1f", h.segundos * 1000.0);
    ui::set_cell_text(panel, BUSCAR_TABLA, fila, COL_MS, ms);
}

// "Something answers at 19200 baud, not in this format", once a baud rate.
std::string Texto_Algo_Responde(const std::vector<Hallazgo> &hallados)
{
    std::string texto;
    std::set<int> dichas;
    for (const Hallazgo &h : hallados) {
        // insert().second is false for a baud rate already reported, so two damaged replies at
        // 19200 give one line.
        if (h.clase != HALLAZGO_DANADO || !dichas.insert(h.velocidad).second)
            continue;
        std::string linea = Mensaje(h.enmarcado ? TEXTO_ALGO_RESPONDE_TCP : TEXTO_ALGO_RESPONDE);
        // Only the first "%1" is replaced by the baud rate.
        size_t p = linea.find("%1");
        if (p != std::string::npos)
            linea.replace(p, 2, std::to_string(h.velocidad));
        texto += (texto.empty() ? "" : "\n") + linea;
    }
    return texto;
}

bool Conectado()
{
    int conectado = 0;
    ui::get_int(panel_principal, MAIN_CONECTAR, &conectado);
    return conectado != 0;
}

} // namespace

void Abrir_Busqueda(int principal)
{
    (void)principal;
    // If the panel still exists it is only brought forward, and the previous results stay.
    if (panel_buscar > 0 && ui::panel_exists(panel_buscar)) {
        ui::display_panel(panel_buscar);
        return;
    }
    panel_buscar = ui::load_panel(0, "ZENT4.uir", BUSCAR);
    if (panel_buscar < 0) {
        panel_buscar = 0;
        return;
    }
    // Results of an earlier panel are dropped so they cannot be matched against the new, empty
    // table.
    Hallazgos_Busqueda.clear();
    Etiquetar_Busqueda(panel_buscar);
    ui::display_panel(panel_buscar);
}

void Buscar_Equipo(int panel)
{
    // The scan opens and closes the port itself: never while the link is in use.
    if (Conectado())
        return;
    int desde = 1, hasta = 247, puerto = 0;
    ui::get_int(panel, BUSCAR_DESDE, &desde);
    ui::get_int(panel, BUSCAR_HASTA, &hasta);
    ui::get_int(panel_principal, MAIN_PUERTO, &puerto);

    Hallazgos_Busqueda.clear();
    // The table (from row 1, all rows) and Hallazgos_Busqueda are emptied together, which keeps
    // row n matched to element n−1.
    ui::delete_rows(panel, BUSCAR_TABLA, 1, -1);
    ui::set_text(panel, BUSCAR_ESTADO, "");
    ui::set_progress(panel, BUSCAR_AVANCE, 0, 1);
    // Everything but Stop is dimmed, and so is the main panel's connect switch, so the port cannot
    // be opened during the scan; the end of this function undoes it.
    for (int control : {BUSCAR_EMPEZAR, BUSCAR_USAR, BUSCAR_SALIR, BUSCAR_DESDE, BUSCAR_HASTA})
        ui::set_dimmed(panel, control, true);
    ui::set_dimmed(panel, BUSCAR_PARAR, false);
    ui::set_dimmed(panel_principal, MAIN_CONECTAR, true);

    std::vector<Hallazgo> hallados;
    // The scan calls this with its progress. A total of 0 is shown as 1 to give the bar a nonzero
    // maximum, and the return value is true once Stop was pressed.
    auto aviso = [panel](int hechas, int total) {
        ui::set_progress(panel, BUSCAR_AVANCE, hechas, total > 0 ? total : 1);
        return Parada_Pedida(panel);
    };
    if (puerto == PUERTO_TCP_IP) {
        std::string ip;
        int puerto_tcp = 0;
        ui::get_text(panel_principal, MAIN_IP, &ip);
        ui::get_int(panel_principal, MAIN_PUERTO_TCP, &puerto_tcp);
        // A copy is used, so only this scan's range and wait change and the shared options stay as
        // they were.
        Busqueda_TCP opciones = Opciones_Busqueda_TCP;
        // A silent address costs no more than on a serial line at 9600 baud 8N1: a meter or
        // gateway on the LAN answers an identification well within that time.
        opciones.espera = std::min(opciones.espera, Espera_Sondeo(9600, 0, Opciones_Busqueda_Serie));
        opciones.primera = desde;
        opciones.ultima = hasta;
        Buscar_TCP(ip.c_str(), puerto_tcp, opciones, hallados, aviso);
    } else {
        Busqueda_Serie opciones = Opciones_Busqueda_Serie;
        opciones.primera = desde;
        opciones.ultima = hasta;
        Buscar_Serie(puerto, opciones, hallados, aviso);
    }

    // Damaged replies do not become rows; they only feed the status text below.
    for (const Hallazgo &h : hallados) {
        if (h.clase == HALLAZGO_DANADO)
            continue;
        Hallazgos_Busqueda.push_back(h);
        Anadir_Fila(panel, h);
    }
    ui::set_text(panel, BUSCAR_ESTADO, Texto_Algo_Responde(hallados).c_str());
    for (int control : {BUSCAR_EMPEZAR, BUSCAR_SALIR, BUSCAR_DESDE, BUSCAR_HASTA})
        ui::set_dimmed(panel, control, false);
    // Use stays dimmed when nothing answered, and the first row is selected otherwise so Use acts
    // on it.
    ui::set_dimmed(panel, BUSCAR_USAR, Hallazgos_Busqueda.empty());
    ui::set_dimmed(panel, BUSCAR_PARAR, true);
    ui::set_dimmed(panel_principal, MAIN_CONECTAR, false);
    if (!Hallazgos_Busqueda.empty())
        ui::set_current_row(panel, BUSCAR_TABLA, 1);
}

void Usar_Hallazgo(int fila)
{
    // Rows count from 1; a row outside the list, or a live connection, changes nothing.
    if (fila < 1 || fila > static_cast<int>(Hallazgos_Busqueda.size()) || Conectado())
        return;
    const Hallazgo &h = Hallazgos_Busqueda[static_cast<size_t>(fila - 1)];
    const int panel = panel_principal;
    ui::set_int(panel, MAIN_DIRECCION, h.direccion);
    // A TCP finding picks the framing through Elegir_Entramado_TCP, which presets the port's
    // framing first. A serial finding sets the baud rate and the format instead.
    if (h.enmarcado != 0) {
        Elegir_Entramado_TCP(panel, h.enmarcado == QUOR_PUERTO_MODBUS_TCP ? ENTRAMADO_MODBUS_TCP
                                                                          : ENTRAMADO_RTU_TCP);
    } else {
        ui::set_int(panel, MAIN_VELOCIDAD, h.velocidad);
        ui::set_int(panel, MAIN_FORMATO, h.modo);
    }
}

int ZENT4_Buscar_Equipo(int panel, int, int event, void *, int, int)
{
    if (event == ui::EVENT_COMMIT)
        Abrir_Busqueda(panel);
    return 0;
}

int ZENT4_Buscar_Empezar(int panel, int, int event, void *, int, int)
{
    if (event == ui::EVENT_COMMIT)
        Buscar_Equipo(panel);
    return 0;
}

namespace {

// The controls are filled: the dialog has done its work and closes.
void Usar_Y_Cerrar(int fila)
{
    // The same checks run here so the dialog stays open whenever Usar_Hallazgo would do nothing.
    if (fila < 1 || fila > static_cast<int>(Hallazgos_Busqueda.size()) || Conectado())
        return;
    Usar_Hallazgo(fila);
    ZENT4_Salir_Buscar(panel_buscar, BUSCAR_SALIR, ui::EVENT_COMMIT, nullptr, 0, 0);
}

} // namespace

int ZENT4_Buscar_Usar(int panel, int, int event, void *, int, int)
{
    if (event == ui::EVENT_COMMIT)
        Usar_Y_Cerrar(ui::current_row(panel, BUSCAR_TABLA));
    return 0;
}

int ZENT4_Buscar_Tabla(int, int, int event, void *, int eventData1, int)
{
    // eventData1 is taken as the row that was double-clicked.
    if (event == ui::EVENT_DOUBLE_CLICK)
        Usar_Y_Cerrar(eventData1);
    return 0;
}

int ZENT4_Salir_Buscar(int, int, int event, void *, int, int)
{
    if (event != ui::EVENT_COMMIT)
        return 0;
    // The panel is discarded only if it still exists, but the handle is reset in either case.
    if (panel_buscar > 0 && ui::panel_exists(panel_buscar))
        ui::discard_panel(panel_buscar);
    panel_buscar = 0;
    return 0;
}
