// What the tariff and parameter panels say after a Send: a short status text on the
// panel (never a pop-up), so the user learns whether the meter took the writes.
#pragma once

#include "lang/textos.h"

// Status text after a block's writes (Escribir_Bloque, link/escrituras.h): `resultado`
// is its result, `fallido` the index of the write that failed.
void Informar_Envio(int panel, int resultado, int fallido);
