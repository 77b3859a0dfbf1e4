// The event-log panels' callbacks and restrictions.
#include "panels/common/registro.h"

#include "panels/logger/campos_eventos.h"
#include "panels/logger/registrador.h"

// Registers each callback of the logger panel and of the event-field configuration panel, one
// macro call apiece; the last three are not declared in registrador.h.
void Registrar_Registrador()
{
    REGISTRAR(ZENT4_Registrador);
    REGISTRAR(ZENT4_Cambio_Registros);
    REGISTRAR(ZENT4_Cambio_Ultimos);
    REGISTRAR(ZENT4_Cambio_fecha);
    REGISTRAR(ZENT4_Descarga_Eventos);
    // The log reset clears the meter's event log, and it alone goes through REGISTRAR_DESTRUCTIVO;
    // every other callback here uses REGISTRAR.
    REGISTRAR_DESTRUCTIVO(ZENT4_Reset_Eventos);
    REGISTRAR(ZENT4_Exportar_Eventos);
    REGISTRAR(ZENT4_Abrir_Carpeta_Eventos);
    REGISTRAR(ZENT4_Abrir_Fichero_Eventos);
    REGISTRAR(ZENT4_CamposCC_AutoRefrescar);
    REGISTRAR(ZENT4_Salir_Eventos);
    REGISTRAR(ZENT4_Campos_Actualizar);
    REGISTRAR(ZENT4_Enviar_ConfCampos_Eventos);
    REGISTRAR(ZENT4_Salir_ConfCampos_Eventos);
}
