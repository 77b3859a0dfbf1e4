/*
 * Labels the main panel from the current message table, keeps the check mark of its language menu
 * on the language in use, and ends the event loop from the close box or the exit button. Each
 * language menu item goes through Menu_Idioma, which calls the matching language callback and
 * moves the mark only when the message table pointer changed.
 */
#include "app/panel_principal.h"

#include "app/conexion.h"
#include "informe/textos_informe.h"
#include "lang/idioma.h"
#include "lang/mensajes.h"
#include "lang/paneles.h"
#include "lang/textos.h"
#include "platform/ui.h"
#include "ZENT4_uir.h"

namespace {

// Menu items in language order: index k - 1 holds language k, the same order as Cambios_Idioma
// below.
const int Menu_Idiomas[] = {MAIN_IDIOMA_ESP, MAIN_IDIOMA_ENG, MAIN_IDIOMA_ALE, MAIN_IDIOMA_POR,
                            MAIN_IDIOMA_ITA};
const ui::MenuCallback Cambios_Idioma[] = {ZENT4_Cambia_Idioma_ESP, ZENT4_Cambia_Idioma_ENG,
                                           ZENT4_Cambia_Idioma_ALE, ZENT4_Cambia_Idioma_POR,
                                           ZENT4_Cambia_Idioma_ITA};

// A language item of the menu bar: switches, and marks the language when the switch took.
template <int K>
void Menu_Idioma(int barra, int elemento, void *datos, int panel)
{
    // The switch counts as taken only if the global message table was replaced, so a callback that
    // keeps the old table leaves the mark where it was. K runs from 1 to 5, so K - 1 picks the
    // matching callback.
    char **antes = etiqueta;
    Cambios_Idioma[K - 1](barra, elemento, datos, panel);
    if (etiqueta != antes)
        Marcar_Idioma(panel_principal, K);
}

} // namespace

void Marcar_Idioma(int panel, int idioma)
{
    // Nothing to mark before the panel is loaded, or after shutdown has discarded it and set
    // panel_principal to 0.
    if (panel <= 0 || !ui::panel_exists(panel))
        return;
    // Exactly one item ends checked for idioma 1 to 5. Any other value, such as 0, clears all
    // five.
    for (int k = 1; k <= 5; ++k)
        ui::set_menu_item_checked(panel, Menu_Idiomas[k - 1], k == idioma);
}

void Registrar_Menu_Idiomas()
{
    // Each template instance fixes its language number at compile time and is registered under the
    // name the language callback uses.
    ui::register_menu_callback("ZENT4_Cambia_Idioma_ESP", Menu_Idioma<1>);
    ui::register_menu_callback("ZENT4_Cambia_Idioma_ENG", Menu_Idioma<2>);
    ui::register_menu_callback("ZENT4_Cambia_Idioma_ALE", Menu_Idioma<3>);
    ui::register_menu_callback("ZENT4_Cambia_Idioma_POR", Menu_Idioma<4>);
    ui::register_menu_callback("ZENT4_Cambia_Idioma_ITA", Menu_Idioma<5>);
}

int panelCB(int, int, int event, void *, int, int)
{
    if (event == ui::EVENT_CLOSE)
        ui::quit_user_interface(0);
    return 0;
}

int QuitCallback(int, int, int event, void *, int, int)
{
    if (event == ui::EVENT_COMMIT)
        ui::quit_user_interface(0);
    return 0;
}

void CargaInicialTextosIdiomas(int panel)
{
    // Only the main panel is labelled. The table below pairs its controls with message entries 0
    // to 11.
    if (panel <= 0 || panel != panel_principal)
        return;
    struct {
        int control;
        int entrada;
    } const textos[] = {
        {MAIN_CONFIGURACION, 0}, {MAIN_CONSULTA, 1}, {MAIN_TARIFAS, 2},     {MAIN_SALIDAS, 3},
        {MAIN_REGISTRADOR, 4},   {MAIN_PUERTO, 5},   {MAIN_VELOCIDAD, 6},   {MAIN_FORMATO, 7},
        {MAIN_DIRECCION, 8},     {MAIN_IP, 9},       {MAIN_PUERTO_TCP, 10}, {MAIN_CONECTAR, 11},
    };
    for (const auto &t : textos)
        ui::set_label(panel, t.control, Mensaje(t.entrada));
    Rotular_Entramado_TCP(panel);
    ui::set_label(panel, MAIN_BUSCAR, Mensaje(TEXTO_BUSCAR_EQUIPO));
    ui::set_menu_item_text(panel, MAIN_INFORME, Mensaje(TEXTO_INFORME_MENU));
    ui::set_menu_item_text(panel, MAIN_MONITOR, Mensaje(TEXTO_MONITOR));
    // The rest of the panel in the user's language too: the menus, the exit button, the
    // lamp's tooltip and why the function buttons are dimmed, and the question's answers.
    ui::set_submenu_title(panel, MAIN_IDIOMA_ESP, Mensaje(TEXTO_IDIOMA));
    ui::set_submenu_title(panel, MAIN_AYUDA, Mensaje(TEXTO_AYUDA));
    ui::set_menu_item_text(panel, MAIN_GUIA, Mensaje(TEXTO_GUIA));
    ui::set_menu_item_text(panel, MAIN_MAPA, Mensaje(TEXTO_MAPA_REGISTROS));
    ui::set_menu_item_text(panel, MAIN_AYUDA, Mensaje(213));
    ui::set_label(panel, MAIN_SALIR, Mensaje(TEXTO_SALIR));
    ui::set_tooltip(panel, MAIN_SEMAFORO, Mensaje(TEXTO_ESTADO_ENLACE));
    // Only the buttons that are dimmed now get the connect-first tooltip. Enabled ones keep
    // whatever tooltip they already have.
    for (int c : {MAIN_CONFIGURACION, MAIN_CONSULTA, MAIN_TARIFAS, MAIN_SALIDAS, MAIN_REGISTRADOR})
        if (ui::dimmed(panel, c))
            ui::set_tooltip(panel, c, Mensaje(TEXTO_CONECTAR_PRIMERO));
    ui::set_question_buttons(Mensaje(TEXTO_SI), Mensaje(TEXTO_NO));
    ui::set_value_words(Mensaje(TEXTO_NO_ES_NUMERO), Mensaje(TEXTO_MAS_INFINITO),
                        Mensaje(TEXTO_MENOS_INFINITO));
    ui::fit_panel(panel); // longer texts widen the panel
}
