/*
 * Keeps one installed receiver and passes each indicator change to it; with none installed the
 * change is dropped, and an unknown state maps to an empty file name.
 */
#include "link/indicador.h"

namespace {
Quor_Receptor_Icono receptor_icono = nullptr;
}

const char *Quor_Fichero_Icono(int estado)
{
    switch (estado) {
    case ICONO_REPOSO:
        return "trffc_a.ico";
    case ICONO_RECIBIENDO:
        return "trffc_b.ico";
    case ICONO_ENVIANDO:
        return "trffc_c.ico";
    case ICONO_ERROR:
        return "trffc_d.ico";
    default:
        return "";
    }
}

void Quor_Fijar_Receptor_Icono(Quor_Receptor_Icono receptor)
{
    receptor_icono = receptor;
}

void Quor_Cambiar_Icono(int estado)
{
    if (receptor_icono)
        receptor_icono(estado);
}
