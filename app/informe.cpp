/*
 * Runs the commissioning-report dialog. Abrir_Informe loads the panel once and refills the site,
 * installer and notes from the settings. Escribir_Informe_Panel saves those texts back and asks
 * for a path. It then reads the meter through Leer_Datos_Informe, with a progress callback that
 * polls the event queue for Stop, writes the PDF with Escribir_Informe and reports the outcome in
 * the status field. panel_informe is shared by all of these and is 0 while no dialog is loaded.
 * During the reading, Trabajando dims the dialog's inputs and the main panel's connect switch, and
 * it undoes this right after the reading, whatever its result.
 */
#include "app/informe.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <ctime>
#include <string>

#include "lang/sustitucion.h"
#include "ZENT4_uir.h"
#include "app/principal.h"
#include "informe/pdf_informe.h"
#include "informe/textos_informe.h"
#include "lang/idioma.h"
#include "lang/mensajes.h"
#include "lang/paneles.h"
#include "link/conexion.h"
#include "link/identificacion.h"
#include "panels/common/ayudas.h"
#include "lang/textos.h"
#include "platform/local_time.h"
#include "platform/settings.h"
#include "platform/text_file.h"
#include "platform/ui.h"

// The loaded dialog's handle, or 0; it is set back to 0 when loading fails or the dialog is
// discarded.
int panel_informe = 0;
// Global so it can be set before a report is written; each write passes it unchanged to
// Leer_Datos_Informe.
Opciones_Informe Opciones_Informe_Panel;

namespace {

// Pairs each remembered text control with its settings value name. Escribir_Informe_Panel indexes
// this table in step with the three cabecera strings, so the order site, installer, notes must
// match them.
const struct {
    int control;
    const char *valor;
} Recordados[] = {{INFORME_SITIO, "Site"}, {INFORME_INSTALADOR, "Installer"}, {INFORME_NOTAS, "Notes"}};

void Estado(const std::string &texto)
{
    ui::set_text(panel_informe, INFORME_ESTADO, texto.c_str());
}

void Etiquetar_Informe(int panel)
{
    ui::set_panel_title(panel, Mensaje(TEXTO_INFORME_TITULO));
    ui::set_label(panel, INFORME_SITIO, Mensaje(TEXTO_INFORME_SITIO));
    ui::set_label(panel, INFORME_INSTALADOR, Mensaje(TEXTO_INFORME_INSTALADOR));
    ui::set_label(panel, INFORME_NOTAS, Mensaje(TEXTO_INFORME_NOTAS));
    ui::set_label(panel, INFORME_ESCRIBIR, Mensaje(TEXTO_INFORME_ESCRIBIR));
    ui::set_label(panel, INFORME_PARAR, Mensaje(TEXTO_PARAR));
}

// The main panel's connect switch is taken as the link's state: nonzero means on.
bool Conectado()
{
    int conectado = 0;
    ui::get_int(panel_principal, MAIN_CONECTAR, &conectado);
    return conectado != 0;
}

// The Stop button (no callback: its commits wait in the queue) or the close box.
bool Parar_Pedido()
{
    // Draw events are flushed first so the bar's latest value shows. Every queued commit is then
    // drained without waiting, and a commit on this dialog's Stop or on control 0 (the close box)
    // makes the answer true; commits for other controls are consumed and ignored.
    ui::process_draw_events();
    bool parar = false;
    int p = 0, c = 0;
    while (ui::get_user_event(false, &p, &c) == ui::EVENT_COMMIT)
        if (p == panel_informe && (c == INFORME_PARAR || c == 0))
            parar = true;
    return parar;
}

// While the reading runs: the bar and Stop act, the rest waits; the main panel's switch
// too, so the link stays as it is.
void Trabajando(int panel, bool si)
{
    Mostrar_Controles(panel, {INFORME_PROGRESO}, si);
    Atenuar_Controles(
        panel, {INFORME_ESCRIBIR, INFORME_SALIR, INFORME_SITIO, INFORME_INSTALADOR, INFORME_NOTAS}, si);
    // Stop works the other way from the rest: it is live only while working.
    ui::set_dimmed(panel, INFORME_PARAR, !si);
    ui::set_dimmed(panel_principal, MAIN_CONECTAR, si);
    if (si)
        ui::set_progress(panel, INFORME_PROGRESO, 0, 1);
}

// "commissioning-ZENT4-1-2026-03-01.pdf"
std::string Nombre_Sugerido(const std::tm &t)
{
    // An empty meter name falls back to ZENT4, and every character other than a letter, digit or
    // hyphen becomes an underscore, so "ZENT4 Pro/2" gives "ZENT4_Pro_2".
    std::string modelo = Nombre_Equipo[0] ? Nombre_Equipo : "ZENT4";
    for (char &c : modelo)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-')
            c = '_';
    char s[96];
    // snprintf truncates to the 96-byte buffer, so a very long model name shortens the name
    // instead of overflowing.
    std::snprintf(s, sizeof s, "commissioning-%s-%d-%04d-%02d-%02d.pdf", modelo.c_str(), Identidad,
                  t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
    return s;
}

} // namespace

std::string Clave_Informe()
{
    return std::string("SOFTWARE\\") + NOMBRE_PROGRAMA_IDIOMA + "\\Report";
}

// A second call while the dialog exists only raises it, which keeps texts already typed; a failed
// load leaves panel_informe at 0 and shows nothing.
void Abrir_Informe()
{
    if (panel_informe > 0 && ui::panel_exists(panel_informe)) {
        ui::display_panel(panel_informe);
        return;
    }
    panel_informe = ui::load_panel(0, "ZENT4.uir", INFORME);
    if (panel_informe < 0) {
        panel_informe = 0;
        return;
    }
    // A value missing from the settings leaves the resource file's text in place.
    for (const auto &r : Recordados) {
        std::string texto;
        if (platform::settings_read(Clave_Informe(), r.valor, &texto))
            ui::set_text(panel_informe, r.control, texto.c_str());
    }
    Etiquetar_Informe(panel_informe);
    ui::display_panel(panel_informe);
}

void Escribir_Informe_Panel(int panel)
{
    if (!Conectado()) {
        Estado(Mensaje(TEXTO_INFORME_CONECTAR));
        return;
    }
    Cabecera_Informe cabecera;
    std::string *textos[] = {&cabecera.sitio, &cabecera.instalador, &cabecera.notas};
    // The texts are saved before the file dialog, so they are remembered even if the user then
    // cancels.
    for (size_t k = 0; k < 3; ++k) {
        ui::get_text(panel, Recordados[k].control, textos[k]);
        platform::settings_write(Clave_Informe(), Recordados[k].valor,
                                 *textos[k]); // a failed write is not said
    }
    cabecera.programa = NOMBRE_PROGRAMA;
    std::time_t ahora = std::time(nullptr);
    platform::local_time(ahora, &cabecera.hora);
    // The suggested name is dated with the time before the reading; an empty path means the dialog
    // was cancelled.
    std::string ruta =
        ui::file_dialog(true, Mensaje(TEXTO_INFORME_TITULO), platform::documents_folder("ZENT4"),
                        Nombre_Sugerido(cabecera.hora), "PDF (*.pdf)");
    if (ruta.empty())
        return;

    Trabajando(panel, true);
    Datos_Informe d;
    // The callback returns false to stop the reading. The bar's value is clamped to total and its
    // maximum to at least 1, so a zero total shows 0 of 1. The status shows the item being read as
    // number hecho+1, capped at total: hecho 4 of 23 shows 5 / 23.
    int r = Leer_Datos_Informe(
        &d, Texto_Enlace_Actual(), Opciones_Informe_Panel,
        [panel](int hecho, int total, const std::string &que) {
            if (Parar_Pedido())
                return false;
            ui::set_progress(panel, INFORME_PROGRESO, std::min(hecho, total), std::max(total, 1));
            if (!que.empty())
                Estado(Con_Textos(TEXTO_INFORME_LEYENDO,
                                  {que, std::to_string(std::min(hecho + 1, total)), std::to_string(total)}));
            return true;
        });
    Trabajando(panel, false);
    // Result 0 means stopped and 1 means read; any other value is reported as a missing identity.
    if (r == 0) {
        Estado(Mensaje(TEXTO_INFORME_DETENIDO));
        return;
    }
    if (r != 1) {
        Estado(Mensaje(TEXTO_INFORME_SIN_IDENTIDAD));
        return;
    }
    // The time the report is dated with is when its reading ended.
    ahora = std::time(nullptr);
    platform::local_time(ahora, &cabecera.hora);
    std::string fichero, error;
    // Escribir_Informe may also give the name of a second file it wrote, which is added to the
    // message; an incomplete reading still yields a report, with a note saying so.
    if (!Escribir_Informe(d, cabecera, ruta, &fichero, &error)) {
        Estado(Con_Textos(TEXTO_INFORME_FALLO, {error}));
        return;
    }
    std::string dicho = Con_Textos(TEXTO_INFORME_GUARDADO, {ruta});
    if (!fichero.empty())
        dicho += "\n" + Con_Textos(TEXTO_INFORME_FICHERO, {fichero});
    if (!d.Completo())
        dicho += "\n" + std::string(Mensaje(TEXTO_INFORME_INCOMPLETO));
    Estado(dicho);
}

// The menu callback ignores its arguments.
void ZENT4_Informe(int, int, void *, int)
{
    Abrir_Informe();
}

int ZENT4_Escribir_Informe(int panel, int, int event, void *, int, int)
{
    if (event == ui::EVENT_COMMIT)
        Escribir_Informe_Panel(panel);
    return 0;
}

// On commit the dialog is discarded if it exists; the handle is reset to 0 either way.
int ZENT4_Salir_Informe(int, int, int event, void *, int, int)
{
    if (event != ui::EVENT_COMMIT)
        return 0;
    if (panel_informe > 0 && ui::panel_exists(panel_informe))
        ui::discard_panel(panel_informe);
    panel_informe = 0;
    return 0;
}
