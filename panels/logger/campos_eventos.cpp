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
#include "panels/common/validar.h"
#include "panels/logger/registrador.h"
#include "lang/mensajes.h"
#include "lang/sustitucion.h"
#include "lang/textos.h"
#include "platform/ui.h"

#include <cstring>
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

// The codes the last good read brought.
int Codigos_Leidos[NUM_CAMPOS];

// Codes the meter keeps for later use ("40: Reserved") are not offered: a record field on
// one would hold nothing.
bool Reservado(int codigo)
{
    const char *nombre = Nombres_Variables[codigo];
    return std::strstr(nombre, "Reserved") != nullptr;
}

// The answers to the question before a new list is sent.
enum { EXPORTAR_Y_ENVIAR, ENVIAR_SIN_EXPORTAR, NO_ENVIAR };

// The meter's stored records were taken with the list it holds now: under a new list the
// logger would caption them with the new fields. When it holds any, the user chooses:
// export the logger's table first, send without export, or cancel (the default). True
// when the list may go.
bool Confirmar_Lista_Nueva(int panel)
{
    long long guardados = -1; // unknown when the count cannot be read: the question is asked
    if (Leer_Registros(REGISTRO_NUM_EVENTOS, 2) == ENLACE_BIEN)
        guardados = (static_cast<long long>(Leer_Registro_16(Trama_Respuesta + 3, 0)) << 16) |
                    Leer_Registro_16(Trama_Respuesta + 3, 1);
    if (guardados == 0)
        return true;
    const std::vector<std::string> botones = {Mensaje(BOTON_EXPORTAR_PRIMERO),
                                              Mensaje(BOTON_ENVIAR_SIN_EXPORTAR), Mensaje(BOTON_CANCELAR)};
    std::string pregunta =
        Con_Textos(PREGUNTA_CAMPOS_EVENTOS, {guardados < 0 ? std::string("?") : std::to_string(guardados)});
    int respuesta = ui::choice_popup(Mensaje(121), pregunta.c_str(), botones, NO_ENVIAR);
    if (respuesta == ENVIAR_SIN_EXPORTAR)
        return true;
    if (respuesta == EXPORTAR_Y_ENVIAR && panel_registrador > 0 && Filas_Descargadas() > 0) {
        // The export names the file it wrote only when it succeeded.
        std::string anterior = Ultima_Exportacion();
        ZENT4_Exportar_Eventos(panel_registrador, 0, ui::EVENT_COMMIT, nullptr, 0, 0);
        if (Ultima_Exportacion() != anterior)
            return true;
    }
    ui::set_status_text(panel, Mensaje(TEXTO_CAMPOS_NO_ENVIADOS), respuesta == EXPORTAR_Y_ENVIAR);
    return false;
}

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
        int codigo = Leer_Registro_16(codigos, k);
        Codigos_Leidos[k] = codigo;
        ui::clear_list(panel, Selectores[k]);
        // A reserved code the meter holds stays on the list, so that it goes back as read.
        for (int j = 0; j < NUM_VARIABLES; ++j)
            if (!Reservado(j) || j == codigo)
                ui::add_list_item(panel, Selectores[k], Nombres_Variables[j], j);
        // A code the table lacks gets an item of its own, so an untouched selector
        // writes back what it read.
        if (codigo >= NUM_VARIABLES)
            ui::add_list_item(panel, Selectores[k], Texto_Codigo_Desconocido(codigo).c_str(), codigo);
        ui::set_int(panel, Selectores[k], codigo);
        ui::mark_as_read(panel, Selectores[k]);
    }
}

bool Enviar_Campos_Eventos(int panel)
{
    unsigned char datos[2 * NUM_CAMPOS];
    bool cambiada = false;
    for (int k = 0; k < NUM_CAMPOS; ++k) {
        int codigo = 0;
        ui::get_int(panel, Selectores[k], &codigo);
        cambiada = cambiada || codigo != Codigos_Leidos[k];
        Escribir_Campo(Campos(), Campos().campos[static_cast<size_t>(k)], codigo, datos);
    }
    if (cambiada && !Confirmar_Lista_Nueva(panel))
        return false;
    Escribir_Bloque(Campos(), datos);
    return true;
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
    if (!Enviar_Campos_Eventos(panel))
        return 0;
    Refrescar_Eventos = 1;
    Cerrar_Campos();
    return 0;
}

int ZENT4_Salir_ConfCampos_Eventos(int, int, int event, void *, int, int)
{
    if (event == ui::EVENT_COMMIT && Descartar_Cambios(panel_campos_eventos))
        Cerrar_Campos();
    return 0;
}
