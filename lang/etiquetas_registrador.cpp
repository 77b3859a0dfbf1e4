// Labelling of the event-log panels.
#include "lang/etiquetado.h"

#include "ZENT4_uir.h"
#include "lang/paneles.h"

namespace {

// Six column headers come first, then the selection fields reuse their entries (day 114, month
// 113, year 112, hour 115, minute 116) in each of the record, from and until groups, so fields and
// columns read alike. Entry 118 serves both as the records text and as the caption of the
// by-records switch.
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

// Seventeen field captions take entries 122 to 138, one per CAMPOS_EVENTOS_CAMPO control in order,
// followed by send and quit.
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

// The second panel's title is entry 121, the same entry set as the caption of REGISTRADOR_CAMPOS,
// so that caption and this title read alike.
const Etiquetado_Panel Filas[] = {
    {NUMERO_REGISTRADOR, &panel_registrador, 111, Etiquetas_Registrador},
    {NUMERO_CAMPOS_EVENTOS, &panel_campos_eventos, 121, Etiquetas_Campos_Eventos},
};

} // namespace

// It refers to the static array, so rows copied from it keep valid element spans.
const std::span<const Etiquetado_Panel> Etiquetado_Registrador = Filas;
