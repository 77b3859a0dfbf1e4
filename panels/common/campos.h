// A block of registers bound to a panel's controls: the block's table (link/bloques.h)
// says what each register holds; a table of destinations, one per field in the same
// order, says which control (or table cell) shows it.
//
//   const Bloque_Registros &b = Bloque_Catalogo(BLOQUE_X);    // link/catalogo.h
//   const Destino_Campo Destinos_X[] = {{X_BYTE_A}, {X_PALABRA}}; // one per field of b
//   ...
//   if (Leer_Bloque(b, leido) == ENLACE_BIEN)                             // link/escrituras.h
//       Mostrar_Bloque(panel, b, Destinos_X, leido);
//   ...
//   Recoger_Bloque(panel, b, Destinos_X, leido, datos); // starts from what was read
//   Escribir_Bloque(b, datos);
#pragma once

#include "link/bloques.h"

struct Destino_Campo {
    int control;  // a constant of ZENT4_uir.h; 0: the field is not shown
    int fila = 0; // a table cell (from 1) when fila > 0
    int columna = 0;
};

// Shows every field of the block (data as in a read reply from data byte 0) in its
// control, as read: a value outside the control's range is shown and marked, never
// clamped. Editable fields take the shown value as the value read (ui::mark_as_read).
void Mostrar_Bloque(int panel, const Bloque_Registros &b, const Destino_Campo *destinos,
                    const unsigned char *datos);
// Codes the controls' values into `datos` (2 bytes a register of the block), which starts as a copy
// of `leido` (what was read of the block): bytes no field covers, and float fields not
// edited since they were read, go back unchanged.
void Recoger_Bloque(int panel, const Bloque_Registros &b, const Destino_Campo *destinos,
                    const unsigned char *leido, unsigned char *datos);
// After a good write: what the controls hold is now what the meter holds.
void Marcar_Bloque_Leido(int panel, const Bloque_Registros &b, const Destino_Campo *destinos);
