// The chores every panel repeats.
#pragma once

#include <initializer_list>
#include <span>

#include "link/resultado.h"
#include "platform/ui.h"

// Dims (or undims) / hides (or shows) each control of the list.
void Atenuar_Controles(int panel, std::initializer_list<int> controles, bool atenuar);
void Atenuar_Controles(int panel, std::span<const int> controles, bool atenuar);
void Mostrar_Controles(int panel, std::initializer_list<int> controles, bool mostrar);
// The control's value as an int (0 when it has none).
int Leer_Entero(int panel, int control);
// The pop-up whose caption and message are message-table entries.
void Aviso(int entrada_titulo, int entrada_texto, ui::PopupIcon icono = ui::ICON_NONE);

// Never write what was not read: the write buttons of a block are usable only after a
// good read of it in this opening. After a failed read the panel says "not read" in its
// status strip (the buttons stay dimmed); after a good one the status is cleared.
void Resultado_Lectura(int panel, int resultado, std::initializer_list<int> botones_escritura);
// A command or write whose result the user would otherwise not learn: on failure the
// status strip says so (entry `entrada_fallo`, by default what happened: the meter
// refused the command with exception N, no reply since ..., a damaged reply); on
// success it shows `entrada_exito` (0: clears it).
void Resultado_Orden(int panel, int resultado, int entrada_exito = 0, int entrada_fallo = 0);

// Nothing is lost by one click: a command that erases data on the meter first asks the
// question of entry `entrada_pregunta`, which names what is lost, with the answers Yes and
// No in the user's language and No as the default. On No nothing is sent and the status
// strip says so (entry `entrada_no`; 0: "not reset, nothing sent"). True for Yes.
bool Confirmar_Borrado(int panel, int entrada_pregunta, int entrada_no = 0);
