// The event-log panels: one row each, with its labelling
// (panels/common/descriptor.h).
#include "panels/common/descriptor.h"

#include "ZENT4_uir.h"
#include "lang/paneles.h"
#include "lang/textos.h"
#include "panels/logger/campos_eventos.h"
#include "panels/logger/registrador.h"

namespace {

// Columns 1 to 6 of the table get fixed captions here and hold the six stamp values of each row.
// The value columns from 7 on are captioned at run time by Columna in registrador.cpp, from the
// meter's field codes or the energy names.
const Elemento_Etiquetado Etiquetas_Registrador[] = {
    Cabecera(REGISTRADOR_TABLA, 1, 112),
    Cabecera(REGISTRADOR_TABLA, 2, 113),
    Cabecera(REGISTRADOR_TABLA, 3, 114),
    Cabecera(REGISTRADOR_TABLA, 4, 115),
    Cabecera(REGISTRADOR_TABLA, 5, 116),
    Cabecera(REGISTRADOR_TABLA, 6, 117),
    Texto(REGISTRADOR_TEXTO_REGISTROS, 118),
    Texto(REGISTRADOR_TEXTO_DESDE, 119),
    Texto(REGISTRADOR_TEXTO_HASTA, 120),
    // The two buttons that appear after an export.
    Rotulo(REGISTRADOR_ABRIR_FICHERO, 276),
    Rotulo(REGISTRADOR_ABRIR_CARPETA, 277),
    // The selection's switches and fields: the words of the columns.
    Rotulo(REGISTRADOR_POR_REGISTROS, 118),
    Rotulo(REGISTRADOR_POR_FECHA, 412),
    Rotulo(REGISTRADOR_ULTIMOS, 411),
    Rotulo(REGISTRADOR_REG_NUMERO, 413),
    Rotulo(REGISTRADOR_REG_DIA, 114),
    Rotulo(REGISTRADOR_REG_MES, 113),
    Rotulo(REGISTRADOR_REG_ANO, 112),
    Rotulo(REGISTRADOR_REG_HORA, 115),
    Rotulo(REGISTRADOR_REG_MINUTO, 116),
    Rotulo(REGISTRADOR_DESDE_DIA, 114),
    Rotulo(REGISTRADOR_DESDE_MES, 113),
    Rotulo(REGISTRADOR_DESDE_ANO, 112),
    Rotulo(REGISTRADOR_DESDE_HORA, 115),
    Rotulo(REGISTRADOR_DESDE_MINUTO, 116),
    Rotulo(REGISTRADOR_HASTA_DIA, 114),
    Rotulo(REGISTRADOR_HASTA_MES, 113),
    Rotulo(REGISTRADOR_HASTA_ANO, 112),
    Rotulo(REGISTRADOR_HASTA_HORA, 115),
    Rotulo(REGISTRADOR_HASTA_MINUTO, 116),
    Rotulo(REGISTRADOR_DESCARGAR, 397),
    Rotulo(REGISTRADOR_PARAR, 398),
    Rotulo(REGISTRADOR_EXPORTAR, 399),
    Rotulo(REGISTRADOR_RESET, 395),
    Rotulo(REGISTRADOR_CAMPOS, 121),
    Rotulo(REGISTRADOR_SALIR, 392),
};

// Seventeen selector captions, entries 122 to 138 in order, one for each of Selectores in
// campos_eventos.cpp, then Send (393) and exit (392).
const Elemento_Etiquetado Etiquetas_Campos_Eventos[] = {
    Rotulo(CAMPOS_EVENTOS_CAMPO_1, 122),  Rotulo(CAMPOS_EVENTOS_CAMPO_2, 123),
    Rotulo(CAMPOS_EVENTOS_CAMPO_3, 124),  Rotulo(CAMPOS_EVENTOS_CAMPO_4, 125),
    Rotulo(CAMPOS_EVENTOS_CAMPO_5, 126),  Rotulo(CAMPOS_EVENTOS_CAMPO_6, 127),
    Rotulo(CAMPOS_EVENTOS_CAMPO_7, 128),  Rotulo(CAMPOS_EVENTOS_CAMPO_8, 129),
    Rotulo(CAMPOS_EVENTOS_CAMPO_9, 130),  Rotulo(CAMPOS_EVENTOS_CAMPO_10, 131),
    Rotulo(CAMPOS_EVENTOS_CAMPO_11, 132), Rotulo(CAMPOS_EVENTOS_CAMPO_12, 133),
    Rotulo(CAMPOS_EVENTOS_CAMPO_13, 134), Rotulo(CAMPOS_EVENTOS_CAMPO_14, 135),
    Rotulo(CAMPOS_EVENTOS_CAMPO_15, 136), Rotulo(CAMPOS_EVENTOS_CAMPO_16, 137),
    Rotulo(CAMPOS_EVENTOS_CAMPO_17, 138), Rotulo(CAMPOS_EVENTOS_ENVIAR, 393),
    Rotulo(CAMPOS_EVENTOS_SALIR, 392),
};

// ZENT4_CamposCC_AutoRefrescar ignores its event. Whenever Refrescar_Eventos is 1 and no download
// runs, it clears the flag and downloads, which picks up a list the event-field panel has just
// sent. The reset is the only callback marked destructive; it asks first and then clears the
// meter's log.
const Callback_Panel Callbacks_Registrador[] = {
    LLAMADA(ZENT4_Registrador),           LLAMADA(ZENT4_Cambio_Registros),
    LLAMADA(ZENT4_Cambio_Ultimos),        LLAMADA(ZENT4_Cambio_fecha),
    LLAMADA(ZENT4_Descarga_Eventos),      LLAMADA_DESTRUCTIVA(ZENT4_Reset_Eventos),
    LLAMADA(ZENT4_Exportar_Eventos),      LLAMADA(ZENT4_Abrir_Carpeta_Eventos),
    LLAMADA(ZENT4_Abrir_Fichero_Eventos), LLAMADA(ZENT4_CamposCC_AutoRefrescar),
    LLAMADA(ZENT4_Salir_Eventos)};
// No .desde: the logger opens from the main panel's MAIN_REGISTRADOR, and its exit returns to
// panel_principal, discarding any open event-field panel first.
const Fila_Panel Fila_Registrador({.numero = NUMERO_REGISTRADOR,
                                   .nombre = "logger",
                                   .formulario = REGISTRADOR,
                                   .panel = &panel_registrador,
                                   .titulo = 111,
                                   .etiquetas = Etiquetas_Registrador,
                                   .boton = MAIN_REGISTRADOR,
                                   .salir = REGISTRADOR_SALIR,
                                   .callbacks = Callbacks_Registrador});

// Send closes the panel and flags the logger for a new download only when Enviar_Campos_Eventos
// goes ahead. Exit closes it when Descartar_Cambios allows.
const Callback_Panel Callbacks_Campos_Eventos[] = {LLAMADA(ZENT4_Campos_Actualizar),
                                                   LLAMADA(ZENT4_Enviar_ConfCampos_Eventos),
                                                   LLAMADA(ZENT4_Salir_ConfCampos_Eventos)};
// Entry 121 also captions the logger's REGISTRADOR_CAMPOS button and titles the question asked
// before a changed list is sent. The panel opens above the logger, one at a time.
const Fila_Panel Fila_Campos_Eventos({.numero = NUMERO_CAMPOS_EVENTOS,
                                      .nombre = "event-fields",
                                      .formulario = CAMPOS_EVENTOS,
                                      .panel = &panel_campos_eventos,
                                      .titulo = 121,
                                      .etiquetas = Etiquetas_Campos_Eventos,
                                      .desde = "logger",
                                      .boton = REGISTRADOR_CAMPOS,
                                      .salir = CAMPOS_EVENTOS_SALIR,
                                      .callbacks = Callbacks_Campos_Eventos});

} // namespace
