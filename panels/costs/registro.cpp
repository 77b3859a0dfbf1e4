// The cost-and-emission panels' callbacks and restrictions.
#include "panels/common/registro.h"

#include "panels/costs/config_costes.h"

void Registrar_Costes()
{
    // Cost and emission parameters.
    REGISTRAR(ZENT4_Conf_Costes);
    REGISTRAR(ZENT4_Enviar_Config_Costes);
    REGISTRAR(ZENT4_Releer_Config_Costes);
    REGISTRAR(ZENT4_Salir_ConfCostes);
    REGISTRAR(ZENT4_Conf_Emisiones);
    REGISTRAR(ZENT4_Enviar_Config_Emisiones);
    REGISTRAR(ZENT4_Releer_Config_Emisiones);
    REGISTRAR(ZENT4_Salir_ConfEmisiones);
}
