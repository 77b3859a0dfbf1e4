#include "panels/logger/campos_eventos.h"

#include "ZENT4_uir.h"
#include "panels/common/navegacion.h"
#include "lang/etiquetado.h"
#include "lang/paneles.h"
#include "link/catalogo.h"
#include "link/escrituras.h"
#include "link/registros.h"
#include "link/tramas.h"
#include "panels/common/ayudas.h"
#include "panels/common/nombres.h"
#include "panels/logger/registrador.h"
#include "platform/ui.h"

#include <string>

namespace {

constexpr int NUM_CAMPOS = 17; // the fields of the event_fields block, register 2300 on

const Bloque_Registros &Campos()
{
    return Bloque_Catalogo(BLOQUE_CAMPOS_EVENTOS);
}

const int Selectores[NUM_CAMPOS] = {
    CAMPOS_EVENTOS_CAMPO_1,  CAMPOS_EVENTOS_CAMPO_2,  CAMPOS_EVENTOS_CAMPO_3,  CAMPOS_EVENTOS_CAMPO_4,
    CAMPOS_EVENTOS_CAMPO_5,  CAMPOS_EVENTOS_CAMPO_6,  CAMPOS_EVENTOS_CAMPO_7,  CAMPOS_EVENTOS_CAMPO_8,
    CAMPOS_EVENTOS_CAMPO_9,  CAMPOS_EVENTOS_CAMPO_10, CAMPOS_EVENTOS_CAMPO_11, CAMPOS_EVENTOS_CAMPO_12,
    CAMPOS_EVENTOS_CAMPO_13, CAMPOS_EVENTOS_CAMPO_14, CAMPOS_EVENTOS_CAMPO_15, CAMPOS_EVENTOS_CAMPO_16,
    CAMPOS_EVENTOS_CAMPO_17,
};

void Cerrar_Campos()
{
    ui::discard_panel(panel_campos_eventos);
    panel_campos_eventos = 0;
}

} // namespace

void Leer_Campos_Eventos(int panel)
{
    unsigned char codigos[2 * NUM_CAMPOS];
    int resultado = Leer_Bloque(Campos(), codigos);
    // Send is usable only when the selectors hold what the meter holds.
    Resultado_Lectura(panel, resultado, {CAMPOS_EVENTOS_ENVIAR});
    if (resultado != ENLACE_BIEN)
        return;
    for (int k = 0; k < NUM_CAMPOS; ++k) {
        for (int j = 0; j < NUM_VARIABLES; ++j)
            ui::add_list_item(panel, Selectores[k], Nombres_Variables[j], j);
        int codigo = Leer_Registro_16(codigos, k);
        // A code the table lacks gets an item of its own, so an untouched selector
        // writes back what it read.
        if (codigo >= NUM_VARIABLES)
            ui::add_list_item(panel, Selectores[k], Texto_Codigo_Desconocido(codigo).c_str(), codigo);
        ui::set_int(panel, Selectores[k], codigo);
    }
}

void Enviar_Campos_Eventos(int panel)
{
    unsigned char datos[2 * NUM_CAMPOS];
    for (int k = 0; k < NUM_CAMPOS; ++k) {
        int codigo = 0;
        ui::get_int(panel, Selectores[k], &codigo);
        Escribir_Campo(Campos(), Campos().campos[static_cast<size_t>(k)], codigo, datos);
    }
    Escribir_Bloque(Campos(), datos);
}

int ZENT4_Campos_Actualizar(int panel, int, int event, void *, int, int)
{
    if (event != ui::EVENT_COMMIT)
        return 0;
    // One event-field panel at a time.
    if (panel_campos_eventos > 0 && ui::panel_exists(panel_campos_eventos)) {
        ui::display_panel(panel_campos_eventos);
        return 0;
    }
    if (Abrir_Panel_Encima(panel, CAMPOS_EVENTOS, &panel_campos_eventos) < 0)
        return 0;
    Leer_Campos_Eventos(panel_campos_eventos);
    CargaTextosIdiomas(panel_campos_eventos, NUMERO_CAMPOS_EVENTOS);
    return 0;
}

int ZENT4_Enviar_ConfCampos_Eventos(int panel, int, int event, void *, int, int)
{
    if (event != ui::EVENT_COMMIT)
        return 0;
    Enviar_Campos_Eventos(panel);
    Refrescar_Eventos = 1;
    Cerrar_Campos();
    return 0;
}

int ZENT4_Salir_ConfCampos_Eventos(int, int, int event, void *, int, int)
{
    if (event == ui::EVENT_COMMIT)
        Cerrar_Campos();
    return 0;
}
