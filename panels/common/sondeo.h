// How every polling panel reads the meter once a second.
//
// A tick first stops the panel's timer, so no tick falls due during the read; it reads
// one block (further blocks of the same cycle with Sondeo_Leer). On any failure it
// returns with the timer left off: the panel keeps its last values, greyed as stale with
// "No reply since hh:mm:ss" in its status strip, and stays so until it is reopened. On
// success it writes the values, then Sondeo_Reanudar restarts the interval count, turns
// the timer on again and clears the stale marking:
//
//   int ZENT4_Timer_X(int panel, int control, int event, void *, int, int) {
//       if (event != EVENT_TIMER_TICK || Sondeo_Ciclo(panel, control, 86, 64) != 1)
//           return 0;
//       Mostrar_Bloque(panel, Bloque_X, Destinos_X, Trama_Respuesta + 3);
//       Sondeo_Reanudar(panel, control);
//       return 0;
//   }
#pragma once

// Stops the timer and reads `cantidad` registers from `registro` with function 3 (4 with
// `funcion` 4) into the shared buffers. Returns the transaction's result (1 = read); on a
// failure the panel is marked stale.
int Sondeo_Ciclo(int panel, int temporizador, int registro, int cantidad, int funcion = 3);
// A further read of the same cycle; on a failure the panel is marked stale.
int Sondeo_Leer(int panel, int registro, int cantidad, int funcion = 3);
// Ends a good cycle: the next interval counts from now; the values are live.
void Sondeo_Reanudar(int panel, int temporizador);
// Marks the panel's values stale after a failure ("No reply since ...", the time of the
// last good cycle, or of the failure when there was none).
void Sondeo_Fallo(int panel);
// Forgets a panel that is left (its next opening starts afresh).
void Sondeo_Olvidar(int panel);
