// Start-up and shutdown (the main panel itself: app/panel_principal.h).
#pragma once

#include "app/panel_principal.h"
#include "panels/common/programa.h"

// The whole run: start-up, the event loop and shutdown. 0 on a normal end, -1 when
// start-up fails. `main` is this.
int ZENT4_Principal(int argc, char *argv[]);
// Its two halves: start-up up to the labelled main panel on the screen (0, or -1 when
// the program must end), and shutdown after the event loop.
int Arranque_Programa(int argc, char *argv[]);
void Cierre_Programa();
