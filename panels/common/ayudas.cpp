/*
 * Shared panel chores: dimming, hiding and reading controls, and reporting the outcome of reads,
 * commands and erase confirmations. Every user-facing text comes from the message table through
 * Mensaje. A result is treated as success only when it equals ENLACE_BIEN; any other code counts
 * as failure.
 */
#include "panels/common/ayudas.h"

#include "panels/common/vigilancia.h"
#include "lang/mensajes.h"
#include "lang/textos.h"
#include "platform/ui.h"

void Atenuar_Controles(int panel, std::span<const int> controles, bool atenuar)
{
    for (int c : controles)
        ui::set_dimmed(panel, c, atenuar);
}

void Atenuar_Controles(int panel, std::initializer_list<int> controles, bool atenuar)
{
    // The list's own array is viewed as a span, so both overloads share one loop.
    Atenuar_Controles(panel, std::span<const int>(controles.begin(), controles.size()), atenuar);
}

int Leer_Entero(int panel, int control)
{
    int v = 0;
    ui::get_int(panel, control, &v);
    return v;
}

void Mostrar_Controles(int panel, std::initializer_list<int> controles, bool mostrar)
{
    for (int c : controles)
        ui::set_visible(panel, c, mostrar);
}

void Aviso(int entrada_titulo, int entrada_texto, ui::PopupIcon icono)
{
    ui::message_popup(Mensaje(entrada_titulo), Mensaje(entrada_texto), icono);
}

void Resultado_Lectura(int panel, int resultado, std::initializer_list<int> botones_escritura)
{
    // Any result other than ENLACE_BIEN leaves the write buttons dimmed; a good read undims them
    // and clears their tooltip with the empty string.
    bool leido = resultado == ENLACE_BIEN;
    Atenuar_Controles(panel, botones_escritura, !leido);
    // A dimmed write button says why.
    for (int c : botones_escritura)
        ui::set_tooltip(panel, c, leido ? "" : Mensaje(TEXTO_LEER_PRIMERO));
    if (leido)
        ui::set_status_text(panel, "");
    else
        ui::set_status_text(panel, Mensaje(TEXTO_NO_LEIDO), true);
}

bool Confirmar_Borrado(int panel, int entrada_pregunta, int entrada_no)
{
    if (ui::confirm_popup(Mensaje(TITULO_BORRADO), Mensaje(entrada_pregunta), Mensaje(BOTON_SI),
                          Mensaje(BOTON_NO)))
        return true;
    // An entrada_no of 0 falls back to TEXTO_BORRADO_CANCELADO.
    ui::set_status_text(panel, Mensaje(entrada_no ? entrada_no : TEXTO_BORRADO_CANCELADO));
    return false;
}

void Resultado_Orden(int panel, int resultado, int entrada_exito, int entrada_fallo)
{
    // Without a failure entry, Texto_Fallo_Orden turns the result code itself into the status
    // text.
    if (resultado == ENLACE_BIEN)
        ui::set_status_text(panel, entrada_exito ? Mensaje(entrada_exito) : "");
    else if (entrada_fallo)
        ui::set_status_text(panel, Mensaje(entrada_fallo), true);
    else
        ui::set_status_text(panel, Texto_Fallo_Orden(resultado).c_str(), true);
}
