// The cost-and-emission panels' callbacks and restrictions.
#include "panels/common/registro.h"

#include "panels/costs/consulta_costes.h"
#include "panels/costs/energia_tiempo.h"
#include "panels/costs/config_costes.h"

// Registers the seventeen callbacks named in the five rows of panels/costs/filas.cpp, each once.
// ZENT4_Reset_Energias, the energy-time panel's reset, is not among them.
void Registrar_Costes()
{
    REGISTRAR(ZENT4_Consulta_Costes);
    REGISTRAR(ZENT4_Timer_Consulta_Costes);
    REGISTRAR(ZENT4_Salir_Consulta_Costes);
    REGISTRAR(ZENT4_Consulta_Emisiones);
    REGISTRAR(ZENT4_Timer_Consulta_Emisiones);
    REGISTRAR(ZENT4_Salir_Consulta_Emisiones);
    REGISTRAR(ZENT4_Leer_Energias_Tiempo);
    REGISTRAR(ZENT4_Timer_Consulta_EnergiaTiempo);
    REGISTRAR(ZENT4_Salir_Energia_Tiempo);

    // Cost and emission parameters.
    REGISTRAR(ZENT4_Conf_Costes);
    // Send and re-read of each parameters panel sit between its opener and exit, as in their rows'
    // callback lists.
    REGISTRAR(ZENT4_Enviar_Config_Costes);
    REGISTRAR(ZENT4_Releer_Config_Costes);
    REGISTRAR(ZENT4_Salir_ConfCostes);
    REGISTRAR(ZENT4_Conf_Emisiones);
    REGISTRAR(ZENT4_Enviar_Config_Emisiones);
    REGISTRAR(ZENT4_Releer_Config_Emisiones);
    REGISTRAR(ZENT4_Salir_ConfEmisiones);
}
