// The message table: every caption, title and message in the user's language.
#pragma once

// Message numbers the program uses: 0..NUM_MENSAJES-1.
constexpr int NUM_MENSAJES = 214;

// The table in use. Entries 0..NUM_MENSAJES-1 always exist once a table is loaded:
// an entry the language section lacks holds a visible placeholder ("#123").
extern char **etiqueta;

// Entry n of the current table, or a placeholder such as "#123" for any n the table
// lacks (negative, past the end, or no table at all). Never null.
const char *Mensaje(int n);

// Reads section `seccion` (1-based) of the language file at `ruta` into a new table;
// nullptr after a message on failure.
char **Leer_Textos_Idioma(const char *ruta, int seccion);
