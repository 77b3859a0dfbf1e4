// The readouts' callbacks and restrictions.
#include "panels/common/registro.h"

#include "ZENT4_uir.h"
#include "lang/paneles.h"
#include "panels/readouts/medidas.h"
#include "panels/readouts/menu_datos.h"

void Registrar_Lecturas()
{
    REGISTRAR(ZENT4_MenuConsultaDatos);
    REGISTRAR(ZENT4_Salir_MenuDatos);
    REGISTRAR(ZENT4_Toma_Datos);
    REGISTRAR(ZENT4_Timer_Medidas);
    REGISTRAR(ZENT4_Salir_Medidas);

    Restringir_Modelo_Simple(&panel_menu_datos, MENU_DATOS_EMISIONES);
}
