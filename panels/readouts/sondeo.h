// How every polling panel reads the meter once a second.
//
// A tick first stops the panel's timer, so no tick falls due during the read; it reads
// one block (or a short fixed series of blocks: further blocks with Leer_Registros_Equipo)
// with function 3 into the shared buffers.
// On any failure it returns with the timer left off: the panel keeps its last values and
// stays frozen until it is reopened. On success it writes the values, then restarts the
// interval count and turns the timer on again:
//
//   int ZENT4_Timer_X(int panel, int control, int event, void *, int, int) {
//       if (event != EVENT_TIMER_TICK || Sondeo_Ciclo(panel, control, 86, 64) != 1)
//           return 0;
//       ... decode Trama_Respuesta + 3 into the displays ...
//       Sondeo_Reanudar(panel, control);
//       return 0;
//   }
#pragma once

// Stops the timer and reads `cantidad` registers from `registro` (function 3, request in
// Trama_Pregunta, reply in Trama_Respuesta). Returns the transaction's result (1 = read).
int Sondeo_Ciclo(int panel, int temporizador, int registro, int cantidad);
// Ends a good cycle: the next interval counts from now.
void Sondeo_Reanudar(int panel, int temporizador);
