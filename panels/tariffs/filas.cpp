// The tariff panels: one row each, with its labelling
// (panels/common/descriptor.h).
#include "panels/common/descriptor.h"

#include "ZENT4_uir.h"
#include "lang/paneles.h"
#include "lang/textos.h"
#include "panels/tariffs/festivos.h"
#include "panels/tariffs/franjas.h"
#include "panels/tariffs/perfiles.h"
#include "panels/tariffs/periodos.h"
#include "panels/tariffs/tarifas.h"

namespace {

// Entries 148 and 149, given here to TARIFAS_AJUSTE_C and TARIFAS_AJUSTE_D, are also the names
// ZENT4_Enviar_Config_Tarifas fetches through Mensaje when it checks those two fields.
// TARIFAS_MODO gets a caption and three item entries, matching the modes 0, 1 and 2 that
// Leer_Config_Tarifas puts on the selector.
const Elemento_Etiquetado Etiquetas_Tarifas[] = {
    Rotulo(TARIFAS_MODO, 140),      Elemento(TARIFAS_MODO, 0, 141),   Elemento(TARIFAS_MODO, 1, 142),
    Elemento(TARIFAS_MODO, 2, 143), Rotulo(TARIFAS_INTERRUPTOR, 144), Rotulo(TARIFAS_AJUSTE_B, 145),
    Rotulo(TARIFAS_AJUSTE_A, 146),  Texto(TARIFAS_TEXTO, 147),        Rotulo(TARIFAS_AJUSTE_C, 148),
    Rotulo(TARIFAS_AJUSTE_D, 149),  Rotulo(TARIFAS_PERFILES, 150),    Rotulo(TARIFAS_FESTIVOS, 151),
    Rotulo(TARIFAS_PERIODOS, 152),  Rotulo(TARIFAS_COSTES, 153),      Rotulo(TARIFAS_EMISIONES, 154),
    Rotulo(TARIFAS_ENVIAR, 393),    Rotulo(TARIFAS_LEER, 216),        Rotulo(TARIFAS_SALIR, 392),
};

// Entries 393 and 392 caption the send and exit buttons of all four panels, so changing either
// renames them all; PERFILES_LEER has its own entry, 157, where the other read buttons share 216.
const Elemento_Etiquetado Etiquetas_Perfiles[] = {
    Rotulo(PERFILES_SELECTOR, 156),
    Rotulo(PERFILES_LEER, 157),
    Rotulo(PERFILES_TABLA_TARIFAS, 158),
    Cabecera(PERFILES_TABLA_TARIFAS, 1, 159),
    Celda(PERFILES_TABLA_TARIFAS, 1, 1, 160),
    Celda(PERFILES_TABLA_TARIFAS, 2, 1, 161),
    Celda(PERFILES_TABLA_TARIFAS, 3, 1, 162),
    Celda(PERFILES_TABLA_TARIFAS, 4, 1, 163),
    Celda(PERFILES_TABLA_TARIFAS, 5, 1, 164),
    Celda(PERFILES_TABLA_TARIFAS, 6, 1, 165),
    Rotulo(PERFILES_TABLA_PERFIL, 166),
    Cabecera(PERFILES_TABLA_PERFIL, 1, 167),
    Cabecera(PERFILES_TABLA_PERFIL, 2, 168),
    Cabecera(PERFILES_TABLA_PERFIL, 3, 169),
    Rotulo(PERFILES_ENVIAR, 393),
    Rotulo(PERFILES_SALIR, 392),
};

// Headers are given per column: two on the short holiday table, three on the long one, each after
// its table's caption.
const Elemento_Etiquetado Etiquetas_Festivos[] = {
    Rotulo(FESTIVOS_TABLA_CORTA, 171),      Cabecera(FESTIVOS_TABLA_CORTA, 1, 172),
    Cabecera(FESTIVOS_TABLA_CORTA, 2, 173), Rotulo(FESTIVOS_TABLA_LARGA, 174),
    Cabecera(FESTIVOS_TABLA_LARGA, 1, 175), Cabecera(FESTIVOS_TABLA_LARGA, 2, 176),
    Cabecera(FESTIVOS_TABLA_LARGA, 3, 177), Rotulo(FESTIVOS_ENVIAR, 393),
    Rotulo(FESTIVOS_ACTUALIZAR, 216),       Rotulo(FESTIVOS_SALIR, 392),
};

// Column 2 of the starts table is headed by entry 114, listed last among its headers. Column 3 is
// the one ZENT4_Entrar_Tarifas_Periodos empties on every row, and that callback replaces
// PERIODOS_LEER's caption with TEXTO_LEER_DE_NUEVO once the panel's texts are loaded.
const Elemento_Etiquetado Etiquetas_Periodos[] = {
    Rotulo(PERIODOS_TABLA_INICIOS, 179),
    Cabecera(PERIODOS_TABLA_INICIOS, 1, 180),
    Cabecera(PERIODOS_TABLA_INICIOS, 3, 181),
    Rotulo(PERIODOS_TABLA_PERFILES, 182),
    Cabecera(PERIODOS_TABLA_PERFILES, 1, 183),
    Cabecera(PERIODOS_TABLA_PERFILES, 2, 184),
    Cabecera(PERIODOS_TABLA_INICIOS, 2, 114),
    Rotulo(PERIODOS_ENVIAR, 393),
    Rotulo(PERIODOS_LEER, 216),
    Rotulo(PERIODOS_SALIR, 392),
};

// ZENT4_Timer_Tariff is the callback of the timer ZENT4_Tarifas starts with 0.5; it refreshes
// Modo_Tarifas, which the sub-panels read, through Seguir_Modo.
const Callback_Panel Callbacks_Tarifas[] = {LLAMADA(ZENT4_Tarifas),
                                            LLAMADA(ZENT4_Timer_Tariff),
                                            LLAMADA(ZENT4_Enviar_Config_Tarifas),
                                            LLAMADA(ZENT4_Releer_Config_Tarifas),
                                            LLAMADA(ZENT4_Elegir_Modo_Tarifas),
                                            LLAMADA(ZENT4_Salir_Config_Tarifas)};
// Only this row lacks .desde and is opened by MAIN_TARIFAS; the three sub-panel rows give
// "tariffs", this .nombre, as their .desde, and their .boton controls are ones Seguir_Modo dims in
// mode 0.
const Fila_Panel Fila_Tarifas({.numero = NUMERO_TARIFAS,
                               .nombre = "tariffs",
                               .formulario = TARIFAS,
                               .panel = &panel_tarifas,
                               .titulo = 139,
                               .etiquetas = Etiquetas_Tarifas,
                               .boton = MAIN_TARIFAS,
                               .salir = TARIFAS_SALIR,
                               .callbacks = Callbacks_Tarifas});

// Each sub-panel's exit callback passes panel_tarifas to Cerrar_Panel, returning to the panel this
// row's .desde names.
const Callback_Panel Callbacks_Perfiles[] = {LLAMADA(ZENT4_Entrar_Perfiles), LLAMADA(ZENT4_Leer_Tabla_Tarifa),
                                             LLAMADA(ZENT4_Editar_Perfiles), LLAMADA(ZENT4_Enviar_Perfiles),
                                             LLAMADA(ZENT4_Salir_Perfiles)};
// .panel points at the handle that ZENT4_Entrar_Perfiles fills through Abrir_Panel and
// ZENT4_Salir_Perfiles passes to Cerrar_Panel.
const Fila_Panel Fila_Perfiles({.numero = NUMERO_PERFILES,
                                .nombre = "day-profiles",
                                .formulario = PERFILES,
                                .panel = &panel_perfiles,
                                .titulo = 155,
                                .etiquetas = Etiquetas_Perfiles,
                                .desde = "tariffs",
                                .boton = TARIFAS_PERFILES,
                                .salir = PERFILES_SALIR,
                                .callbacks = Callbacks_Perfiles});

// No edit callback here, unlike the profile and period lists, whose edit callbacks redraw their
// strips on each committed cell.
const Callback_Panel Callbacks_Festivos[] = {LLAMADA(ZENT4_Entrar_Festivos),
                                             LLAMADA(ZENT4_Actualizar_Festivos),
                                             LLAMADA(ZENT4_Enviar_Festivos), LLAMADA(ZENT4_Salir_Festivos)};
// The unnamed namespace gives these rows internal linkage: no other file can refer to them by
// name.
const Fila_Panel Fila_Festivos({.numero = NUMERO_FESTIVOS,
                                .nombre = "holidays",
                                .formulario = FESTIVOS,
                                .panel = &panel_festivos,
                                .titulo = 170,
                                .etiquetas = Etiquetas_Festivos,
                                .desde = "tariffs",
                                .boton = TARIFAS_FESTIVOS,
                                .salir = FESTIVOS_SALIR,
                                .callbacks = Callbacks_Festivos});

// Same order as in Registrar_Tarifas: enter, read, edit, send, exit.
const Callback_Panel Callbacks_Periodos[] = {
    LLAMADA(ZENT4_Entrar_Tarifas_Periodos), LLAMADA(ZENT4_Leer_Tarifas_Periodos),
    LLAMADA(ZENT4_Editar_Tarifas_Periodos), LLAMADA(ZENT4_Enviar_Tarifas_Periodos),
    LLAMADA(ZENT4_Salir_Tarifas_Periodos)};
const Fila_Panel Fila_Periodos({.numero = NUMERO_PERIODOS,
                                .nombre = "tariff-periods",
                                .formulario = PERIODOS,
                                .panel = &panel_periodos,
                                .titulo = 178,
                                .etiquetas = Etiquetas_Periodos,
                                .desde = "tariffs",
                                .boton = TARIFAS_PERIODOS,
                                .salir = PERIODOS_SALIR,
                                .callbacks = Callbacks_Periodos});

} // namespace
