// Registering callbacks by their own name, so the name a form calls a callback by and the
// function cannot drift apart. The panels' rows register theirs (panels/common/descriptor.h);
// app/callbacks.cpp registers the shell's own.
#pragma once

#include "platform/ui.h"

#include <vector>

#define REGISTRAR(funcion) ui::register_callback(#funcion, funcion)
#define REGISTRAR_MENU(funcion) ui::register_menu_callback(#funcion, funcion)
// A callback that erases data on the meter: no panel opens with the keyboard focus on
// its button (platform/ui.h), and it asks first (Confirmar_Borrado, panels/common/ayudas.h).
#define REGISTRAR_DESTRUCTIVO(funcion) ui::register_destructive_callback(#funcion, funcion)

// The controls the plain models lose: (the variable holding the panel's handle, the
// control, the message-table entry that says why in the dimmed control's tooltip, 0 for
// none). Restricciones_Modelo dims each one whose panel is loaded, in the order added.
struct Restriccion_Modelo {
    int *panel;
    int control;
    int motivo = 0;
};
void Restringir_Modelo_Simple(int *panel, int control, int motivo = 0);
const std::vector<Restriccion_Modelo> &Restricciones_Modelo_Simple();
// On a plain model (the identified name is "ZENT4" or "ZENT4-TCP") dims every restricted
// control whose panel is loaded, with its reason as the tooltip. The connection calls it
// after the identification, and each opening of a panel with restricted controls.
void Restricciones_Modelo();
