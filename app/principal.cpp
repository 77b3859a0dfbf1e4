#include "app/principal.h"

#include "app/callbacks.h"
#include "app/conexion.h"
#include "app/opciones.h"
#include "app/semaforo.h"
#include "lang/idioma.h"
#include "lang/mensajes.h"
#include "lang/paneles.h"
#include "link/conexion.h"
#include "link/indicador.h"
#include "link/motor.h"
#include "platform/ui.h"
#include "ZENT4_uir.h"

int Arranque_Programa(int argc, char *argv[])
{
    if (ui::init(argc, argv) < 0)
        return -1;
    Registrar_Callbacks();

    int panel = ui::load_panel(0, FICHERO_UIR, MAIN);
    if (panel < 0)
        return -1;
    Preparar_Controles_Conexion(panel);
    Aplicar_Opciones_Controles(panel);

    char **tabla = Quor_AsignarIdiomaNUEVO();
    if (!tabla) {
        ui::discard_panel(panel);
        return -1;
    }
    etiqueta = tabla;

    Quor_GEN_Presenta_iconos_comunicaciones_solo_semaforo();
    ui::set_panel_title(panel, NOMBRE_PROGRAMA);
    ui::display_panel(panel);
    panel_principal = panel;
    Quor_Semaforo_En_Panel(panel_principal);
    CargaInicialTextosIdiomas(panel);
    return 0;
}

void Cierre_Programa()
{
    // The result does not matter: closing a port that was never opened is harmless.
    Quor_Cerrar_Puerto(Puerto);
    ui::discard_panel(panel_principal);
    panel_principal = 0;
    Quor_Semaforo_En_Panel(0);
    Quor_Quitar_Icono_Comunicaciones();
}

int ZENT4_Principal(int argc, char *argv[])
{
    int codigo = 0;
    if (!Leer_Opciones(argc, argv, &codigo))
        return codigo;
    Guardar_Idioma_Opciones();
    if (Arranque_Programa(argc, argv) < 0)
        return -1;
    Programar_Pasos_Demo();
    codigo = ui::run_user_interface();
    Cierre_Programa();
    return codigo;
}

int panelCB(int, int, int event, void *, int, int)
{
    if (event == ui::EVENT_CLOSE)
        ui::quit_user_interface(0);
    return 0;
}

int QuitCallback(int, int, int event, void *, int, int)
{
    if (event == ui::EVENT_COMMIT)
        ui::quit_user_interface(0);
    return 0;
}

void CargaInicialTextosIdiomas(int panel)
{
    if (panel <= 0 || panel != panel_principal)
        return;
    struct {
        int control;
        int entrada;
    } const textos[] = {
        {MAIN_CONFIGURACION, 0}, {MAIN_CONSULTA, 1}, {MAIN_TARIFAS, 2},     {MAIN_SALIDAS, 3},
        {MAIN_REGISTRADOR, 4},   {MAIN_PUERTO, 5},   {MAIN_VELOCIDAD, 6},   {MAIN_FORMATO, 7},
        {MAIN_DIRECCION, 8},     {MAIN_IP, 9},       {MAIN_PUERTO_TCP, 10}, {MAIN_CONECTAR, 11},
    };
    for (const auto &t : textos)
        ui::set_label(panel, t.control, Mensaje(t.entrada));
}
