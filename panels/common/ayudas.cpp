#include "panels/common/ayudas.h"

#include "lang/mensajes.h"
#include "panels/common/textos.h"
#include "platform/ui.h"

void Atenuar_Controles(int panel, std::initializer_list<int> controles, bool atenuar)
{
    for (int c : controles)
        ui::set_dimmed(panel, c, atenuar);
}

void Mostrar_Controles(int panel, std::initializer_list<int> controles, bool mostrar)
{
    for (int c : controles)
        ui::set_visible(panel, c, mostrar);
}

void Aviso(int entrada_titulo, int entrada_texto)
{
    ui::message_popup(Mensaje(entrada_titulo), Mensaje(entrada_texto));
}

void Resultado_Lectura(int panel, int resultado, std::initializer_list<int> botones_escritura)
{
    bool leido = resultado == 1;
    Atenuar_Controles(panel, botones_escritura, !leido);
    // A dimmed write button says why.
    for (int c : botones_escritura)
        ui::set_tooltip(panel, c, leido ? "" : Mensaje(TEXTO_LEER_PRIMERO));
    if (leido)
        ui::set_status_text(panel, "");
    else
        ui::set_status_text(panel, Mensaje(TEXTO_NO_LEIDO), true);
}

void Resultado_Orden(int panel, int resultado, int entrada_exito, int entrada_fallo)
{
    if (resultado == 1)
        ui::set_status_text(panel, entrada_exito ? Mensaje(entrada_exito) : "");
    else
        ui::set_status_text(panel, Mensaje(entrada_fallo ? entrada_fallo : TEXTO_ORDEN_RECHAZADA), true);
}
