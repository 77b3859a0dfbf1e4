// The configuration panels' callbacks and restrictions.
#include "panels/common/registro.h"
#include "lang/textos.h"

#include "ZENT4_uir.h"
#include "lang/paneles.h"
#include "panels/config/display.h"
#include "panels/config/equipo.h"
#include "panels/config/fecha_hora.h"
#include "panels/config/fichero.h"
#include "panels/config/menu_config.h"
#include "panels/config/red.h"
#include "panels/config/salidas.h"

// Registers the callbacks of the configuration panels in groups: menu, equipment, network,
// display, outputs and meter file. Each name goes through REGISTRAR except the interval save, and
// the call ends with one restriction for the plain models.
void Registrar_Configuracion()
{
    REGISTRAR(ZENT4_Config);
    REGISTRAR(ZENT4_Salir_Config);

    REGISTRAR(ZENT4_Config_Equipo);
    REGISTRAR(ZENT4_Leer_Equipo);
    REGISTRAR(ZENT4_Envio_Config);
    // This is the only entry registered through REGISTRAR_DESTRUCTIVO. The configuration texts say
    // that saving the interval clears the meter's event log.
    REGISTRAR_DESTRUCTIVO(ZENT4_Guardar_Intervalo_Evento);
    REGISTRAR(ZENT4_Config_Guardar_Clave);
    REGISTRAR(ZENT4_Salir_Config_Equipo);
    REGISTRAR(ZENT4_Cargar_FechaHora);
    REGISTRAR(ZENT4_Guardar_FechaHora);
    REGISTRAR(ZENT4_Timer_Reloj_Equipo);

    REGISTRAR(ZENT4_Config_TCP);
    REGISTRAR(ZENT4_Leer_TCP);
    REGISTRAR(ZENT4_Envio_TCP);
    // The two MAC callbacks rewrite the decimal form from the hexadecimal one and the reverse
    // while the user types, through the converters declared with them.
    REGISTRAR(ZENT4_MAC_DEC);
    REGISTRAR(ZENT4_MAC_HEX);
    REGISTRAR(ZENT4_Salir_TCP);

    REGISTRAR(ZENT4_Configuracion_Display);
    REGISTRAR(ZENT4_Actualiza_Display);
    REGISTRAR(ZENT4_Envia_Display);
    REGISTRAR(ZENT4_Salir_Display);
    REGISTRAR(ZENT4_Cambio_RetroIluminacion);

    REGISTRAR(ZENT4_Config_salidas);
    REGISTRAR(ZENT4_Timer_Salidas);
    REGISTRAR(ZENT4_Leer_Salidas);
    // Each switch hands its output index, 0 or 1, to Forzar_Salida. That function asks first and
    // sends the relay command only on Yes.
    REGISTRAR(ZENT4_Switch_Alarma_1);
    REGISTRAR(ZENT4_Switch_Alarma_2);
    REGISTRAR(ZENT4_Enviar_SalidasAnalog);
    REGISTRAR(ZENT4_Salir_SalidasAnalog);

    REGISTRAR(ZENT4_Guardar_Fichero);
    REGISTRAR(ZENT4_Comparar_Fichero);
    REGISTRAR(ZENT4_Restaurar_Fichero);
    REGISTRAR(ZENT4_Clonar_Fichero);
    REGISTRAR(ZENT4_Fichero_Comparar_Otro);
    REGISTRAR(ZENT4_Fichero_Solo_Diferencias);
    REGISTRAR(ZENT4_Fichero_Restaurar);
    REGISTRAR(ZENT4_Fichero_Clonar);
    REGISTRAR(ZENT4_Salir_Fichero);

    // The plain models have no outputs.
    Restringir_Modelo_Simple(&panel_equipo, EQUIPO_SALIDAS, TEXTO_SIN_SALIDAS);
}
