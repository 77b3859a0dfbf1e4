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

// The numbers the function panels are labelled under.
enum Numero_Panel {
    NUMERO_MENU_DATOS = 1,
    NUMERO_MEDIDAS = 2,
    NUMERO_ENERGIAS = 3,
    NUMERO_DEMANDA = 4,
    NUMERO_MAXIMOS = 5,
    NUMERO_ARMONICOS = 6,
    NUMERO_COSTES = 7,
    NUMERO_ENERGIA_TIEMPO = 8,
    NUMERO_EMISIONES = 9,
    NUMERO_MENU_CONFIG = 10,
    NUMERO_EQUIPO = 11,
    NUMERO_PANTALLA = 12,
    NUMERO_SALIDAS = 13,
    NUMERO_REGISTRADOR = 14,
    NUMERO_CAMPOS_EVENTOS = 15,
    NUMERO_TARIFAS = 16,
    NUMERO_PERFILES = 17,
    NUMERO_FESTIVOS = 18,
    NUMERO_PERIODOS = 19,
    NUMERO_CONFIG_COSTES = 20,
    NUMERO_CONFIG_EMISIONES = 21,
    NUMERO_ACERCA_DE = 22,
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

// Notes the labelling of a function panel: each panel's row does (panels/common/descriptor.h)
// as the program starts.
void Anotar_Etiquetado(const Etiquetado_Panel &p);

// Labels function panel `numero` (1 to 22) when `panel` is the handle held for that
// number; does nothing otherwise.
void CargaTextosIdiomas(int panel, int numero);
