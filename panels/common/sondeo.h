// How every polling panel reads the meter once a second.
//
// A tick first stops the panel's timer, so no tick falls due during the read; it reads
// one block (further blocks of the same cycle with Sondeo_Leer). On any failure it
// returns: the panel keeps its last values, greyed as stale, its status strip says what
// happened ("No reply since hh:mm:ss", the meter's exception, a damaged reply, a serial
// port that went), and the timer goes on at the retry interval (5 s) instead of the
// panel's own. On success it writes the values, then Sondeo_Reanudar restarts the
// interval count, turns the timer on again at the panel's own interval and clears the
// stale marking:
//
//   int ZENT4_Timer_X(int panel, int control, int event, void *, int, int) {
//       if (event != EVENT_TIMER_TICK || Sondeo_Ciclo(panel, control, 86, 64) != ENLACE_BIEN)
//           return 0;
//       Mostrar_Bloque(panel, Bloque_X, Destinos_X, Trama_Respuesta + 3);
//       Sondeo_Reanudar(panel, control);
//       return 0;
//   }
#pragma once

#include "link/resultado.h"

struct Bloque_Registros;

// Stops the timer and reads `cantidad` registers from `registro` with function 3 (4 with
// `funcion` 4) into the shared buffers. Returns the transaction's result (1 = read); on a
// failure the panel is marked stale and tries again after the retry interval.
int Sondeo_Ciclo(int panel, int temporizador, int registro, int cantidad, int funcion = 3);
// A further read of the same cycle; on a failure as above.
int Sondeo_Leer(int panel, int registro, int cantidad, int funcion = 3);
// The whole cycle of a block of several runs (function 3): Sondeo_Ciclo for the first run,
// Sondeo_Leer for the others, each run's bytes into `datos` (2 bytes a register, the runs
// one after another). ENLACE_BIEN only when every read succeeded, so nothing is shown
// that mixes two refreshes; otherwise the first failure's result.
int Sondeo_Ciclo_Bloque(int panel, int temporizador, const Bloque_Registros &b, unsigned char *datos);
// Ends a good cycle: the next interval (the panel's own) counts from now; the values are
// live, and a failure's text leaves the status strip. When two intervals pass without
// another good cycle (a read waiting out its time-out included) they are greyed at once,
// their tooltips saying how old they are.
void Sondeo_Reanudar(int panel, int temporizador);
// After the failed exchange whose result is `resultado`: marks the panel's values stale,
// says what happened (silence is dated from the last good cycle, or from now when there
// was none), and sets the timer of the panel's cycle to try again after the retry
// interval.
void Sondeo_Fallo(int panel, int resultado);
// The link is back (panels/common/vigilancia.h): every panel waiting to try again tries at once.
// Returns how many do.
int Sondeo_Reintentar_Ya();
// Forgets a panel that is left (its next opening starts afresh).
void Sondeo_Olvidar(int panel);
