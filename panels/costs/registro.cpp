// The cost-and-emission panels' callbacks and restrictions.
#include "panels/common/registro.h"

#include "panels/costs/consulta_costes.h"
#include "panels/costs/energia_tiempo.h"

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
}
