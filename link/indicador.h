// The link indicator: a small traffic light that shows what the link is doing.
// The engine changes the image at every step; whoever shows it (the tray icon of the
// program, a recording stand-in in tests) installs a receiver.
#pragma once

enum Estado_Icono {
    ICONO_REPOSO = 0,     // "trffc_a.ico" idle
    ICONO_RECIBIENDO = 1, // "trffc_b.ico" receiving
    ICONO_ENVIANDO = 2,   // "trffc_c.ico" sending
    ICONO_ERROR = 3,      // "trffc_d.ico" error
};

// Bare file name of the image of a state.
const char *Quor_Fichero_Icono(int estado);

// Receives every image change; nullptr removes the receiver.
using Quor_Receptor_Icono = void (*)(int estado);
void Quor_Fijar_Receptor_Icono(Quor_Receptor_Icono receptor);

// Called by the engine.
void Quor_Cambiar_Icono(int estado);
