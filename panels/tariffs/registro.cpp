// The tariff panels' callbacks and restrictions.
#include "panels/common/registro.h"

#include "panels/tariffs/festivos.h"
#include "panels/tariffs/perfiles.h"
#include "panels/tariffs/periodos.h"
#include "panels/tariffs/tarifas.h"

// Registers the twenty callbacks of the four panel rows, grouped per panel in the order of their
// Callback_Panel lists: six for the main tariffs panel, then five, four and five for profiles,
// holidays and periods.
void Registrar_Tarifas()
{
    REGISTRAR(ZENT4_Tarifas);
    // Registered like the others although it acts on every event, not only commits.
    REGISTRAR(ZENT4_Timer_Tariff);
    REGISTRAR(ZENT4_Enviar_Config_Tarifas);
    REGISTRAR(ZENT4_Releer_Config_Tarifas);
    REGISTRAR(ZENT4_Elegir_Modo_Tarifas);
    REGISTRAR(ZENT4_Salir_Config_Tarifas);

    REGISTRAR(ZENT4_Entrar_Perfiles);
    REGISTRAR(ZENT4_Leer_Tabla_Tarifa);
    REGISTRAR(ZENT4_Editar_Perfiles);
    REGISTRAR(ZENT4_Enviar_Perfiles);
    REGISTRAR(ZENT4_Salir_Perfiles);

    REGISTRAR(ZENT4_Entrar_Festivos);
    REGISTRAR(ZENT4_Actualizar_Festivos);
    REGISTRAR(ZENT4_Enviar_Festivos);
    REGISTRAR(ZENT4_Salir_Festivos);

    REGISTRAR(ZENT4_Entrar_Tarifas_Periodos);
    REGISTRAR(ZENT4_Leer_Tarifas_Periodos);
    REGISTRAR(ZENT4_Editar_Tarifas_Periodos);
    REGISTRAR(ZENT4_Enviar_Tarifas_Periodos);
    REGISTRAR(ZENT4_Salir_Tarifas_Periodos);
}
