// The chores every panel repeats.
#pragma once

#include <initializer_list>

#include "platform/ui.h"

// Dims (or undims) / hides (or shows) each control of the list.
void Atenuar_Controles(int panel, std::initializer_list<int> controles, bool atenuar);
void Mostrar_Controles(int panel, std::initializer_list<int> controles, bool mostrar);
// The pop-up whose caption and message are message-table entries.
void Aviso(int entrada_titulo, int entrada_texto, ui::PopupIcon icono = ui::ICON_NONE);

// Never write what was not read: the write buttons of a block are usable only after a
// good read of it in this opening. After a failed read the panel says "not read" in its
// status strip (the buttons stay dimmed); after a good one the status is cleared.
void Resultado_Lectura(int panel, int resultado, std::initializer_list<int> botones_escritura);
// A command or write whose result the user would otherwise not learn: on failure the
// status strip says so (entry `entrada_fallo`, by default "the meter refused the
// command"); on success it shows `entrada_exito` (0: clears it).
void Resultado_Orden(int panel, int resultado, int entrada_exito = 0, int entrada_fallo = 0);
