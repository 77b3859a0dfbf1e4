// Panel labelling: the title and the worded elements of each function panel come from
// the message table when the panel opens, so a panel opened after a language switch
// speaks the new language.
#pragma once

#include <span>

// What an entry of the message table is set on.
enum Tipo_Elemento {
    ETIQUETA_CONTROL, // a control's caption (label text)
    TEXTO_CONTROL,    // the displayed text of a text control
    CABECERA_COLUMNA, // a table column's header (a = column, from 1)
    ETIQUETA_FILA,    // a table row's label (a = row, from 1)
    ELEMENTO_LISTA,   // the text of item a (from 0) of a selection list; its value stays a
    CELDA_TABLA,      // the text of a table cell (a = row, b = column, from 1)
};

struct Elemento_Etiquetado {
    Tipo_Elemento tipo;
    int control; // a constant of ZENT4_uir.h
    int a;
    int b;
    int entrada; // message-table entry
};

// Small constructors, so a panel's array reads like its labelling table.
constexpr Elemento_Etiquetado Rotulo(int control, int entrada)
{
    return {ETIQUETA_CONTROL, control, 0, 0, entrada};
}
constexpr Elemento_Etiquetado Texto(int control, int entrada)
{
    return {TEXTO_CONTROL, control, 0, 0, entrada};
}
constexpr Elemento_Etiquetado Cabecera(int control, int columna, int entrada)
{
    return {CABECERA_COLUMNA, control, columna, 0, entrada};
}
constexpr Elemento_Etiquetado Fila(int control, int fila, int entrada)
{
    return {ETIQUETA_FILA, control, fila, 0, entrada};
}
constexpr Elemento_Etiquetado Elemento(int control, int indice, int entrada)
{
    return {ELEMENTO_LISTA, control, indice, 0, entrada};
}
constexpr Elemento_Etiquetado Celda(int control, int fila, int columna, int entrada)
{
    return {CELDA_TABLA, control, fila, columna, entrada};
}

// One row of the labelling table: the panel number, the variable holding the panel's
// handle, the entry of its title and the elements, in the order they are set.
struct Etiquetado_Panel {
    int numero;
    int *panel;
    int titulo;
    std::span<const Elemento_Etiquetado> elementos;
};

// Each folder's rows (lang/etiquetas_*.cpp).
extern const std::span<const Etiquetado_Panel> Etiquetado_Lecturas;      // 1..6
extern const std::span<const Etiquetado_Panel> Etiquetado_Configuracion; // 10..13
extern const std::span<const Etiquetado_Panel> Etiquetado_Registrador;   // 14, 15
extern const std::span<const Etiquetado_Panel> Etiquetado_Tarifas;       // 16..19
extern const std::span<const Etiquetado_Panel> Etiquetado_Costes;        // 7..9, 20, 21

// Labels function panel `numero` (1 to 22) when `panel` is the handle held for that
// number; does nothing otherwise.
void CargaTextosIdiomas(int panel, int numero);
