// The message table: every caption, title and message in the user's language.
#pragma once

#include <cstddef>

// Message numbers the program uses: 0..NUM_MENSAJES-1.
constexpr int NUM_MENSAJES = 900;

// The table in use. Entries 0..NUM_MENSAJES-1 always exist once a table is loaded:
// an entry the language section lacks holds a visible placeholder naming its tag
// ("#0123").
extern char **etiqueta;

// Entry n of the current table, or the placeholder "#0123" (the tag, four digits) for
// any n the table lacks (negative, past the end, or no table at all). Never null; the
// text lives until the program ends.
const char *Mensaje(int n);

// Texts longer than this (in characters, after the escapes are translated) are cut to
// it when a table is read: a caption or message that long is an error in the file, and
// the panels would grow to fit it.
constexpr int LONGITUD_MAXIMA_TEXTO = 300;

// Reads section `seccion` (1-based) of the language file at `ruta` into a new table;
// nullptr after a message on failure ("Language section not found at : <ruta>" or
// "Not enough memory", caption "Error"). The table holds max(items of the section,
// NUM_MENSAJES) entries, none of them null.
char **Leer_Textos_Idioma(const char *ruta, int seccion);

// Number of entries of a table built by Leer_Textos_Idioma; -1 for any other pointer.
int Longitud_Tabla(char **tabla);

// Allocation used for the table and its texts (malloc; tests replace it to run out of
// memory). Memory it returns is released with free().
extern void *(*Reservar_Memoria_Textos)(std::size_t bytes);
