/*
 * The cost and emission parameter panels share one pair of helpers, each working over its own
 * Panel_Parametros record: the block, the fields, the Send button, and the block as last read or
 * written. Leer reads into a scratch buffer and keeps and shows the data only on a good read.
 * Enviar builds the outgoing block from the fields and that kept copy, writes it, and adopts it as
 * the new copy only if the write succeeded. Opening a panel reads it at once, so a send normally
 * merges against what the meter held. Exits close back to the tariffs panel once Descartar_Cambios
 * allows it.
 */
#include "panels/costs/config_costes.h"

#include <cstring>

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
#include "panels/common/campos.h"
#include "lang/textos.h"
#include "panels/common/envio.h"
#include "panels/common/validar.h"
#include "platform/ui.h"

namespace {

// Parameter k is shown in field k.
const Destino_Campo Destinos_Costes[NUM_PARAMETROS] = {
    {CONFIG_COSTES_PARAMETRO_1},  {CONFIG_COSTES_PARAMETRO_2},  {CONFIG_COSTES_PARAMETRO_3},
    {CONFIG_COSTES_PARAMETRO_4},  {CONFIG_COSTES_PARAMETRO_5},  {CONFIG_COSTES_PARAMETRO_6},
    {CONFIG_COSTES_PARAMETRO_7},  {CONFIG_COSTES_PARAMETRO_8},  {CONFIG_COSTES_PARAMETRO_9},
    {CONFIG_COSTES_PARAMETRO_10}, {CONFIG_COSTES_PARAMETRO_11}, {CONFIG_COSTES_PARAMETRO_12},
};
// The emission parameters use the same order: parameter k goes to field k.
const Destino_Campo Destinos_Emisiones[NUM_PARAMETROS] = {
    {CONFIG_EMISIONES_PARAMETRO_1},  {CONFIG_EMISIONES_PARAMETRO_2},  {CONFIG_EMISIONES_PARAMETRO_3},
    {CONFIG_EMISIONES_PARAMETRO_4},  {CONFIG_EMISIONES_PARAMETRO_5},  {CONFIG_EMISIONES_PARAMETRO_6},
    {CONFIG_EMISIONES_PARAMETRO_7},  {CONFIG_EMISIONES_PARAMETRO_8},  {CONFIG_EMISIONES_PARAMETRO_9},
    {CONFIG_EMISIONES_PARAMETRO_10}, {CONFIG_EMISIONES_PARAMETRO_11}, {CONFIG_EMISIONES_PARAMETRO_12},
};

// One of the two panels: its block, its fields and its Send button.
struct Panel_Parametros {
    int bloque;
    const Destino_Campo *destinos;
    int enviar;
    // There are twelve parameters of two bytes each. This copy is the base handed to
    // Recoger_Bloque together with the fields when a send builds its block.
    unsigned char leido[2 * NUM_PARAMETROS];
};
// Both records live for the whole run, and `leido` stays zero-filled until the first good read.
Panel_Parametros Costes = {BLOQUE_PARAMETROS_COSTES, Destinos_Costes, CONFIG_COSTES_ENVIAR, {}};
Panel_Parametros Emisiones = {BLOQUE_PARAMETROS_EMISIONES, Destinos_Emisiones, CONFIG_EMISIONES_ENVIAR, {}};

// Returns the link result. Resultado_Lectura receives it on every outcome, along with the Send
// button, so a failed read is reported too.
int Leer(int panel, Panel_Parametros &p)
{
    const Bloque_Registros &b = Bloque_Catalogo(p.bloque);
    // The read goes to a local buffer first, so a failed read leaves both p.leido and the fields
    // as they were.
    unsigned char leido[sizeof p.leido];
    int r = Leer_Bloque(b, leido);
    if (r == ENLACE_BIEN) {
        std::memcpy(p.leido, leido, sizeof p.leido);
        Mostrar_Bloque(panel, b, p.destinos, p.leido);
    }
    Resultado_Lectura(panel, r, {p.enviar});
    return r;
}

// A failed write leaves p.leido untouched, so the next send again merges against the last block
// known to be in the meter. Informar_Envio reports the result and r.fallido either way.
void Enviar(int panel, Panel_Parametros &p)
{
    // Each field back to hundredths through the codec: a value read and sent unchanged
    // writes the register it came from.
    const Bloque_Registros &b = Bloque_Catalogo(p.bloque);
    unsigned char datos[sizeof p.leido];
    Recoger_Bloque(panel, b, p.destinos, p.leido, datos);
    Resultado_Escritura r = Escribir_Bloque(b, datos);
    if (r.resultado == ENLACE_BIEN) {
        // Only a written block becomes the base, and the fields are marked as holding the meter's
        // values.
        std::memcpy(p.leido, datos, sizeof p.leido);
        Marcar_Bloque_Leido(panel, b, p.destinos);
    }
    Informar_Envio(panel, r.resultado, r.fallido);
}

} // namespace

int Leer_Config_Costes(int panel)
{
    return Leer(panel, Costes);
}

int Leer_Config_Emisiones(int panel)
{
    return Leer(panel, Emisiones);
}

// A negative result from Abrir_Panel means the panel was not opened, so nothing is read. Otherwise
// the new panel, not the caller's, is read, its texts come from set 20, and the Read button is
// relabelled to say it reads again.
int ZENT4_Conf_Costes(int panel, int, int event, void *, int, int)
{
    if (event != ui::EVENT_COMMIT || Abrir_Panel(panel, CONFIG_COSTES, &panel_config_costes) < 0)
        return 0;
    Leer_Config_Costes(panel_config_costes);
    CargaTextosIdiomas(panel_config_costes, 20);
    ui::set_label(panel_config_costes, CONFIG_COSTES_LEER, Mensaje(TEXTO_LEER_DE_NUEVO));
    return 0;
}

int ZENT4_Enviar_Config_Costes(int panel, int, int event, void *, int, int)
{
    if (event == ui::EVENT_COMMIT)
        Enviar(panel, Costes);
    return 0;
}

int ZENT4_Releer_Config_Costes(int panel, int, int event, void *, int, int)
{
    if (event == ui::EVENT_COMMIT)
        Leer_Config_Costes(panel);
    return 0;
}

int ZENT4_Salir_ConfCostes(int, int, int event, void *, int, int)
{
    // The close passes 0 for the timer because this panel starts none, and returns to
    // panel_tarifas.
    if (event == ui::EVENT_COMMIT && Descartar_Cambios(panel_config_costes))
        Cerrar_Panel(&panel_config_costes, 0, panel_tarifas);
    return 0;
}

int ZENT4_Conf_Emisiones(int panel, int, int event, void *, int, int)
{
    if (event != ui::EVENT_COMMIT || Abrir_Panel(panel, CONFIG_EMISIONES, &panel_config_emisiones) < 0)
        return 0;
    // The emissions panel follows the costs flow with its own record and text set 21.
    Leer_Config_Emisiones(panel_config_emisiones);
    CargaTextosIdiomas(panel_config_emisiones, 21);
    ui::set_label(panel_config_emisiones, CONFIG_EMISIONES_LEER, Mensaje(TEXTO_LEER_DE_NUEVO));
    return 0;
}

int ZENT4_Enviar_Config_Emisiones(int panel, int, int event, void *, int, int)
{
    if (event == ui::EVENT_COMMIT)
        Enviar(panel, Emisiones);
    return 0;
}

int ZENT4_Releer_Config_Emisiones(int panel, int, int event, void *, int, int)
{
    if (event == ui::EVENT_COMMIT)
        Leer_Config_Emisiones(panel);
    return 0;
}

int ZENT4_Salir_ConfEmisiones(int, int, int event, void *, int, int)
{
    if (event == ui::EVENT_COMMIT && Descartar_Cambios(panel_config_emisiones))
        Cerrar_Panel(&panel_config_emisiones, 0, panel_tarifas);
    return 0;
}
