/*
 * Turns the meter's baud-rate and frame-format codes into text and asks the Yes/No question before
 * a write that changes the link. A No leaves a note in the panel's status, so the caller only has
 * to return.
 */
#include "panels/config/enlace.h"

#include "lang/mensajes.h"
#include "lang/textos.h"
#include "platform/ui.h"

namespace {

// Indexes the table only for a code in 0..cantidad-1. With the five speeds, code 2 gives "9600"
// and code 7 gives "? (7)".
std::string Texto_Codigo(int codigo, const char *const *textos, int cantidad)
{
    if (codigo >= 0 && codigo < cantidad)
        return textos[codigo];
    return "? (" + std::to_string(codigo) + ")";
}

} // namespace

bool Confirmar_Enlace(int panel, int entrada, std::initializer_list<std::string> valores)
{
    if (ui::confirm_popup(Mensaje(TITULO_ENLACE_PERDIDO), Con_Textos(entrada, valores).c_str(),
                          Mensaje(BOTON_SI), Mensaje(BOTON_NO)))
        return true;
    ui::set_status_text(panel, Mensaje(TEXTO_ENLACE_NO_ENVIADO));
    return false;
}

std::string Texto_Velocidad(int codigo)
{
    static const char *const velocidades[] = {"2400", "4800", "9600", "19200", "38400"};
    return Texto_Codigo(codigo, velocidades, 5);
}

std::string Texto_Formato(int codigo)
{
    static const char *const formatos[] = {"8N1", "8O1", "8E1", "8N2"};
    return Texto_Codigo(codigo, formatos, 4);
}
