// One row per function panel, in the panel's own folder: everything the rest of the
// program needs to know about the panel. The labelling, the ways the program options
// and the gallery go (app/caminos.h), the registration of the callbacks and the
// restrictions of the plain models are all derived from these rows; nothing else lists
// the panels.
//
//   const Callback_Panel Callbacks_Medidas[] = {
//       LLAMADA(ZENT4_Toma_Datos), LLAMADA(ZENT4_Timer_Medidas), LLAMADA(ZENT4_Salir_Medidas)};
//   const Fila_Panel Medidas({
//       .numero = NUMERO_MEDIDAS, .nombre = "measurements", .formulario = MEDIDAS,
//       .panel = &panel_medidas, .titulo = 21, .etiquetas = Etiquetas_Medidas,
//       .desde = "data-menu", .boton = MENU_DATOS_MEDIDAS, .salir = MEDIDAS_SALIR,
//       .callbacks = Callbacks_Medidas});
//
// A row is a static object of the panel's folder: it notes itself as the program starts.
#pragma once

#include "lang/etiquetado.h"
#include "panels/common/registro.h"
#include "platform/ui.h"

#include <span>
#include <vector>

// A callback of the panel, registered under its own name (the name its form gives).
struct Callback_Panel {
    const char *nombre;
    ui::ControlCallback funcion;
    // It erases data on the meter: no panel opens with the focus on its button
    // (REGISTRAR_DESTRUCTIVO, panels/common/registro.h).
    bool destructivo = false;
};
#define LLAMADA(funcion)                                                                                     \
    Callback_Panel                                                                                           \
    {                                                                                                        \
#funcion, funcion, false                                                                             \
    }
#define LLAMADA_DESTRUCTIVA(funcion)                                                                         \
    Callback_Panel                                                                                           \
    {                                                                                                        \
#funcion, funcion, true                                                                              \
    }

struct Descriptor_Panel {
    int numero = 0;                                   // labelling number (CargaTextosIdiomas), 0 for none
    const char *nombre = "";                          // short name: --panel NAME, the gallery's picture
    int formulario = 0;                               // the form's constant (ZENT4_uir.h)
    int *panel = nullptr;                             // the variable holding its handle while it is loaded
    int titulo = 0;                                   // message entry of its title (with a number)
    std::span<const Elemento_Etiquetado> etiquetas{}; // its labelling, in the order set
    // The way to it: the button `boton` on the panel named `desde` (nullptr: the main
    // panel) opens it, and `salir` leaves it. A panel without a button of its own
    // (boton 0) has no way.
    const char *desde = nullptr;
    int boton = 0;
    int salir = 0;
    std::span<const Callback_Panel> callbacks{};
    // Controls the plain models lose (Restringir_Modelo_Simple).
    std::span<const Restriccion_Modelo> restricciones{};
};

// Notes a row; its labelling is noted with lang/etiquetado.h at once.
struct Fila_Panel {
    explicit Fila_Panel(const Descriptor_Panel &d);
};

// Every row, in the order the ways list them: by the main panel's function button the way
// starts from, then by number (unnumbered panels last).
std::vector<const Descriptor_Panel *> Descriptores_Paneles();
// The row named `nombre`, or nullptr.
const Descriptor_Panel *Buscar_Descriptor(const char *nombre);
// Registers the callbacks and the restrictions of every row.
void Registrar_Paneles();
