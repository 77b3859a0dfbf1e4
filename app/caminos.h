// The way to each function panel: the buttons a user presses from the main panel, one
// step per panel on the way. The program options (--panel N) and the gallery of panels
// go this way, so what a user cannot reach (a button dimmed or hidden for the connected
// meter) they cannot reach either. The ways are derived from the panels' rows
// (panels/common/descriptor.h).
#pragma once

#include <string>
#include <vector>

struct Paso_Camino {
    int *desde; // the variable holding the panel the button is on
    int boton;  // the button (a constant of ZENT4_uir.h)
    int *abre;  // the variable that holds the panel it opens
    int salir;  // that panel's exit button
};

struct Camino_Panel {
    int numero;         // labelling number, or 0 for a panel without one
    const char *nombre; // short name: --panel NAME, the gallery's file name
    std::vector<Paso_Camino> pasos;
};

const std::vector<Camino_Panel> &Caminos_Paneles();
// The way to the panel named by `nombre` (a number 1..21 or a name); nullptr if none.
const Camino_Panel *Buscar_Camino(const std::string &nombre);
// Presses the buttons of the way, one after another, `pausa` seconds apart (the screen
// and the link run meanwhile). Returns 0 when the last panel is open; when a button on
// the way is dimmed or hidden, or a panel did not open, writes why to `motivo` and
// returns a negative value.
int Recorrer_Camino(const Camino_Panel &c, double pausa, std::string *motivo);
// The short name of the panel a step opens: the way that ends with that step (the
// equipment and display panels share one handle variable, so the button tells them apart).
// nullptr when no way ends with it.
const char *Nombre_Paso(const Paso_Camino &paso);
// Leaves the panels of the way by their exit buttons, last first.
void Volver_Camino(const Camino_Panel &c, double pausa);
