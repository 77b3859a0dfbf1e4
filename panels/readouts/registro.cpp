// The readouts' callbacks and restrictions.
#include "panels/common/registro.h"
#include "lang/textos.h"

#include "ZENT4_uir.h"
#include "lang/paneles.h"
#include "panels/readouts/armonicos.h"
#include "panels/readouts/demanda.h"
#include "panels/readouts/energias.h"
#include "panels/readouts/maximos.h"
#include "panels/readouts/medidas.h"
#include "panels/readouts/menu_datos.h"

// Registers all 21 readout handlers. The four resets use REGISTRAR_DESTRUCTIVO; these are the same
// four that filas.cpp marks LLAMADA_DESTRUCTIVA, so a new reset belongs in both places.
void Registrar_Lecturas()
{
    REGISTRAR(ZENT4_MenuConsultaDatos);
    REGISTRAR(ZENT4_Salir_MenuDatos);
    REGISTRAR(ZENT4_Toma_Datos);
    REGISTRAR(ZENT4_Timer_Medidas);
    REGISTRAR(ZENT4_Salir_Medidas);
    REGISTRAR(ZENT4_Leer_Energias_Tarifas);
    REGISTRAR(ZENT4_Timer_Energia_Tarifa);
    REGISTRAR_DESTRUCTIVO(ZENT4_Reset_Energias_Tarifas);
    REGISTRAR_DESTRUCTIVO(ZENT4_Reset_Energias);
    REGISTRAR(ZENT4_Salir_Energias);
    REGISTRAR(ZENT4_Demanda);
    REGISTRAR(ZENT4_Timer_Demanda);
    REGISTRAR_DESTRUCTIVO(ZENT4_Reset_Demanda);
    REGISTRAR(ZENT4_Salida_Demanda);
    REGISTRAR(ZENT4_Maximos_Minimos);
    REGISTRAR(ZENT4_Timer_MaxMin);
    REGISTRAR_DESTRUCTIVO(ZENT4_Reset_MaxMin);
    REGISTRAR(ZENT4_Salida_MaxMin);
    REGISTRAR(ZENT4_Armonicos);
    REGISTRAR(ZENT4_Timer_Armonicos);
    REGISTRAR(ZENT4_Salir_Armonicos);

    // The same emissions restriction that Restricciones_Menu_Datos lists in filas.cpp; the two
    // must name the same control and text.
    Restringir_Modelo_Simple(&panel_menu_datos, MENU_DATOS_EMISIONES, TEXTO_SIN_EMISIONES);
}
