#include "app/caminos.h"

#include <cstdlib>

#include "ZENT4_uir.h"
#include "lang/paneles.h"
#include "platform/ui.h"
#include "platform/wait.h"

namespace {

// Steps shared by several ways.
const Paso_Camino Menu_Datos = {&panel_principal, MAIN_CONSULTA, &panel_menu_datos, MENU_DATOS_SALIR};
const Paso_Camino Registrador = {&panel_principal, MAIN_REGISTRADOR, &panel_registrador, REGISTRADOR_SALIR};
const Paso_Camino Menu_Config = {&panel_principal, MAIN_CONFIGURACION, &panel_menu_config, MENU_CONFIG_SALIR};
const Paso_Camino Equipo = {&panel_menu_config, MENU_CONFIG_EQUIPO, &panel_equipo, EQUIPO_SALIR};
const Paso_Camino Tarifas = {&panel_principal, MAIN_TARIFAS, &panel_tarifas, TARIFAS_SALIR};

} // namespace

const std::vector<Camino_Panel> &Caminos_Paneles()
{
    static const std::vector<Camino_Panel> caminos = {
        {1, "data-menu", {Menu_Datos}},
        {2,
         "measurements",
         {Menu_Datos, {&panel_menu_datos, MENU_DATOS_MEDIDAS, &panel_medidas, MEDIDAS_SALIR}}},
        {3,
         "energies",
         {Menu_Datos, {&panel_menu_datos, MENU_DATOS_ENERGIAS, &panel_energias, ENERGIAS_SALIR}}},
        {4, "demand", {Menu_Datos, {&panel_menu_datos, MENU_DATOS_DEMANDA, &panel_demanda, DEMANDA_SALIR}}},
        {5,
         "maximums-minimums",
         {Menu_Datos, {&panel_menu_datos, MENU_DATOS_MAXIMOS, &panel_maximos, MAXIMOS_SALIR}}},
        {6,
         "harmonics",
         {Menu_Datos, {&panel_menu_datos, MENU_DATOS_ARMONICOS, &panel_armonicos, ARMONICOS_SALIR}}},
        {7, "costs", {Menu_Datos, {&panel_menu_datos, MENU_DATOS_COSTES, &panel_costes, COSTES_SALIR}}},
        {8,
         "energy-time",
         {Menu_Datos,
          {&panel_menu_datos, MENU_DATOS_ENERGIA_TIEMPO, &panel_energia_tiempo, ENERGIA_TIEMPO_SALIR}}},
        {9,
         "emissions",
         {Menu_Datos, {&panel_menu_datos, MENU_DATOS_EMISIONES, &panel_emisiones, EMISIONES_SALIR}}},
        {14, "logger", {Registrador}},
        {15,
         "event-fields",
         {Registrador,
          {&panel_registrador, REGISTRADOR_CAMPOS, &panel_campos_eventos, CAMPOS_EVENTOS_SALIR}}},
        {10, "config-menu", {Menu_Config}},
        {11, "equipment", {Menu_Config, Equipo}},
        {12,
         "display",
         {Menu_Config, {&panel_menu_config, MENU_CONFIG_DISPLAY, &panel_equipo, DISPLAY_SALIR}}},
        {13, "outputs", {{&panel_principal, MAIN_SALIDAS, &panel_salidas, SALIDAS_SALIR}}},
        {0, "network", {Menu_Config, Equipo, {&panel_equipo, EQUIPO_RED, &panel_red, RED_SALIR}}},
        {16, "tariffs", {Tarifas}},
        {17, "day-profiles", {Tarifas, {&panel_tarifas, TARIFAS_PERFILES, &panel_perfiles, PERFILES_SALIR}}},
        {18, "holidays", {Tarifas, {&panel_tarifas, TARIFAS_FESTIVOS, &panel_festivos, FESTIVOS_SALIR}}},
        {19,
         "tariff-periods",
         {Tarifas, {&panel_tarifas, TARIFAS_PERIODOS, &panel_periodos, PERIODOS_SALIR}}},
        {20,
         "cost-parameters",
         {Tarifas, {&panel_tarifas, TARIFAS_COSTES, &panel_config_costes, CONFIG_COSTES_SALIR}}},
        {21,
         "emission-parameters",
         {Tarifas, {&panel_tarifas, TARIFAS_EMISIONES, &panel_config_emisiones, CONFIG_EMISIONES_SALIR}}},
    };
    return caminos;
}

const char *Nombre_Paso(const Paso_Camino &paso)
{
    for (const Camino_Panel &c : Caminos_Paneles()) {
        const Paso_Camino &ultimo = c.pasos.back();
        if (ultimo.desde == paso.desde && ultimo.boton == paso.boton && ultimo.abre == paso.abre)
            return c.nombre;
    }
    return nullptr;
}

const Camino_Panel *Buscar_Camino(const std::string &nombre)
{
    char *fin = nullptr;
    long numero = std::strtol(nombre.c_str(), &fin, 10);
    bool es_numero = !nombre.empty() && *fin == '\0';
    for (const Camino_Panel &c : Caminos_Paneles())
        if ((es_numero && c.numero == numero && numero > 0) || nombre == c.nombre)
            return &c;
    return nullptr;
}

int Recorrer_Camino(const Camino_Panel &c, double pausa, std::string *motivo)
{
    for (const Paso_Camino &p : c.pasos) {
        if (*p.desde <= 0 || !ui::panel_exists(*p.desde)) {
            *motivo = "a panel on the way did not open";
            return -1;
        }
        if (ui::dimmed(*p.desde, p.boton) || !ui::visible(*p.desde, p.boton)) {
            *motivo = "the button \"" + ui::label(*p.desde, p.boton) + "\" (" +
                      ui::control_name(*p.desde, p.boton) + ") is " +
                      (ui::dimmed(*p.desde, p.boton) ? "dimmed" : "hidden") + " for this meter";
            return -2;
        }
        ui::user_commit(*p.desde, p.boton);
        platform::delay(pausa);
    }
    const Paso_Camino &ultimo = c.pasos.back();
    if (*ultimo.abre <= 0 || !ui::panel_exists(*ultimo.abre)) {
        *motivo = "the panel did not open";
        return -1;
    }
    return 0;
}

void Volver_Camino(const Camino_Panel &c, double pausa)
{
    for (auto p = c.pasos.rbegin(); p != c.pasos.rend(); ++p) {
        if (*p->abre > 0 && ui::panel_exists(*p->abre)) {
            ui::user_commit(*p->abre, p->salir);
            platform::delay(pausa);
        }
    }
}
