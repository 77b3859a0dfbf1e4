/*
 * Opens the Help pages and the About pop-up. Abrir_Ayuda turns a Markdown file found beside the
 * program into HTML in the help folder and asks the desktop to open it. The About panel is loaded
 * as a child of the caller's panel, kept in panel_acerca_de, filled with the product, version and
 * maker texts, shown as a pop-up and labelled for the language. Its Close button and close box
 * both end in Terminar_Help, which removes the pop-up, discards the panel and clears the stored
 * handle.
 */
#include "app/acerca_de.h"

#include "panels/common/programa.h"
#include "lang/etiquetado.h"
#include "lang/mensajes.h"
#include "lang/paneles.h"
#include "lang/sustitucion.h"
#include "lang/textos.h"
#include "platform/ui.h"
#include "ZENT4_uir.h"

#include <string>

namespace {

// A page of help, kept beside the program as Markdown, opened as HTML in the browser.
void Abrir_Ayuda(const char *fichero, const char *pagina)
{
    std::string origen = ui::find_program_file(fichero);
    std::string destino = ui::help_folder() + "/" + pagina;
    std::string motivo;
    // A failed conversion shows the Markdown path it looked for and the reason written to motivo,
    // and no browser is started.
    if (!ui::markdown_to_html(origen, destino, &motivo)) {
        ui::message_popup("Error", ("File not found : " + origen + "\n" + motivo).c_str());
        return;
    }
    // Without a browser the page is still there: the pop-up says where.
    if (!ui::open_with_desktop(destino))
        ui::message_popup(Mensaje(TITULO_SIN_VISOR), Con_Textos(TEXTO_SIN_VISOR, {destino}).c_str());
}

} // namespace

void ZENT4_Guia_Uso(int, int, void *, int)
{
    Abrir_Ayuda("guide.md", "guide.html");
}

void ZENT4_Mapa_Registros(int, int, void *, int)
{
    Abrir_Ayuda("register-map.md", "register-map.html");
}

void Pantalla_HELP(int menuBar, int, void *, int panel)
{
    Visualiza_Pantalla_AcercaDe(menuBar, panel);
}

void Visualiza_Pantalla_AcercaDe(int, int panel_padre)
{
    // A negative handle means the panel did not load: nothing is shown and panel_acerca_de keeps
    // its previous value.
    int panel = ui::load_panel(panel_padre, FICHERO_UIR, ABOUT);
    if (panel < 0)
        return;
    panel_acerca_de = panel;
    ui::set_text(panel, ABOUT_PRODUCTO, ACERCA_PRODUCTO);
    ui::set_text(panel, ABOUT_VERSION,
                 (std::string(Mensaje(TEXTO_VERSION)) + " " + VERSION_PROGRAMA).c_str());
    ui::set_text(panel, ABOUT_FABRICANTE, ACERCA_FABRICANTE);
    ui::set_text(panel, ABOUT_FABRICANTE_ANIO, ACERCA_FABRICANTE_ANIO);
    ui::install_popup(panel);
    CargaTextosIdiomas(panel, NUMERO_ACERCA_DE);
    ui::set_label(panel, ABOUT_SALIR, Mensaje(TEXTO_CERRAR));
}

int ZENT4_Salir_AcercaDe(int panel, int, int event, void *, int, int)
{
    // The button sends EVENT_CLOSE to Terminar_Help, so the button and the close box release the
    // panel in the same way.
    if (event == ui::EVENT_COMMIT)
        Terminar_Help(panel, 0, ui::EVENT_CLOSE, nullptr, 0, 0);
    return 0;
}

int Terminar_Help(int panel, int, int event, void *, int, int)
{
    if (event != ui::EVENT_CLOSE)
        return 0;
    // A closed About panel is released; the next Help loads a new one.
    ui::remove_popup(panel);
    ui::discard_panel(panel);
    // The stored handle is cleared only when it is the panel being closed, so closing another
    // panel leaves a newer handle in place.
    if (panel_acerca_de == panel)
        panel_acerca_de = 0;
    return 0;
}
