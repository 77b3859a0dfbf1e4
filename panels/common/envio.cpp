/*
 * Turns the result of a block's writes into a status line: accepted on success, otherwise one of
 * three entries picked by which write failed.
 */
#include "panels/common/envio.h"

#include "lang/mensajes.h"
#include "link/resultado.h"
#include "platform/ui.h"

void Informar_Envio(int panel, int resultado, int fallido)
{
    if (resultado == ENLACE_BIEN) {
        ui::set_status_text(panel, Mensaje(TEXTO_ENVIO_ACEPTADO));
        return;
    }
    // Write 0 (or less) gives FIRST, write 1 SECOND, and write 2 or any later one THIRD.
    int entrada = fallido <= 0   ? TEXTO_FALLO_PRIMERA
                  : fallido == 1 ? TEXTO_FALLO_SEGUNDA
                                 : TEXTO_FALLO_TERCERA;
    ui::set_status_text(panel, Mensaje(entrada), true);
}
