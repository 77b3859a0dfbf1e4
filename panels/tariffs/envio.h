// What the tariff and parameter panels say after a Send: a short status text on the
// panel (never a pop-up), so the user learns whether the meter took the writes.
#pragma once

enum Texto_Envio {
    TEXTO_ENVIADO = 250,          // every write was taken
    TEXTO_FALLO_PRIMERA = 251,    // the first write failed: nothing changed
    TEXTO_FALLO_SEGUNDA = 252,    // the second failed: the first one stays
    TEXTO_FALLO_TERCERA = 253,    // the third failed: the first two stay
    TEXTO_FALLO_FECHADOS = 254,   // holidays: the dated list failed, the yearly one was written
    TEXTO_FALLO_ANUALES = 255,    // holidays: the yearly list failed, the dated one was written
    TEXTO_FALLO_FESTIVOS = 256,   // holidays: both lists failed
    TEXTO_MODO_DESCONOCIDO = 257, // the meter holds a tariff mode the selector has no item for
};

// Status text after a block's writes (Escribir_Bloque, link/escrituras.h): `resultado`
// is its result, `fallido` the index of the write that failed.
void Informar_Envio(int panel, int resultado, int fallido);
