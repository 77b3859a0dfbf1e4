// Panel labelling: the title and the worded elements of each function panel come from
// the message table when the panel opens, so a panel opened after a language switch
// speaks the new language.
#pragma once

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

// Labels function panel `numero` (1 to 22) when `panel` is the handle held for that
// number; does nothing otherwise.
void CargaTextosIdiomas(int panel, int numero);
