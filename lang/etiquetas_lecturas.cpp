// Labelling of the data-consultation menu and the readout panels.
#include "lang/etiquetado.h"

#include "ZENT4_uir.h"
#include "lang/paneles.h"

namespace {

const Elemento_Etiquetado Etiquetas_Menu_Datos[] = {
    Rotulo(MENU_DATOS_MEDIDAS, 13),        Rotulo(MENU_DATOS_ENERGIAS, 14),  Rotulo(MENU_DATOS_MAXIMOS, 15),
    Rotulo(MENU_DATOS_DEMANDA, 16),        Rotulo(MENU_DATOS_ARMONICOS, 17), Rotulo(MENU_DATOS_COSTES, 18),
    Rotulo(MENU_DATOS_ENERGIA_TIEMPO, 19), Rotulo(MENU_DATOS_EMISIONES, 20),
};

const Elemento_Etiquetado Etiquetas_Medidas[] = {
    Rotulo(MEDIDAS_TENSIONES, 22),
    Rotulo(MEDIDAS_CORRIENTES, 23),
    Rotulo(MEDIDAS_MEDIAS, 24),
    Rotulo(MEDIDAS_POTENCIAS, 25),
};

const Etiquetado_Panel Filas[] = {
    {NUMERO_MENU_DATOS, &panel_menu_datos, 12, Etiquetas_Menu_Datos},
    {NUMERO_MEDIDAS, &panel_medidas, 21, Etiquetas_Medidas},
    {3, &panel_energias, 26, {}},
    {4, &panel_demanda, 41, {}},
    {5, &panel_maximos, 47, {}},
    {6, &panel_armonicos, 55, {}},
};

} // namespace

const std::span<const Etiquetado_Panel> Etiquetado_Lecturas = Filas;
