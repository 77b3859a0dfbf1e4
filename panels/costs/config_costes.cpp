#include "panels/costs/config_costes.h"

#include "ZENT4_uir.h"
#include "app/navegacion.h"
#include "lang/etiquetado.h"
#include "lang/mensajes.h"
#include "lang/paneles.h"
#include "link/registros.h"
#include "link/tramas.h"
#include "panels/common/ayudas.h"
#include "panels/common/campos.h"
#include "panels/common/textos.h"
#include "panels/tariffs/envio.h"
#include "platform/ui.h"

namespace {

constexpr Campo_Registro Parametro(int registro)
{
    return {registro, FORMATO_CENTESIMAS, 1.0, 0.0, 655.35};
}

const Campo_Registro Campos_Costes[NUM_PARAMETROS] = {
    Parametro(2320), Parametro(2321), Parametro(2322), Parametro(2323), Parametro(2324), Parametro(2325),
    Parametro(2326), Parametro(2327), Parametro(2328), Parametro(2329), Parametro(2330), Parametro(2331),
};
const Campo_Registro Campos_Emisiones[NUM_PARAMETROS] = {
    Parametro(2332), Parametro(2333), Parametro(2334), Parametro(2335), Parametro(2336), Parametro(2337),
    Parametro(2338), Parametro(2339), Parametro(2340), Parametro(2341), Parametro(2342), Parametro(2343),
};
const Bloque_Registros Bloque_Costes = {"cost parameters", REGISTRO_PARAMETROS_COSTES, NUM_PARAMETROS,
                                        Campos_Costes, NUM_PARAMETROS};
const Bloque_Registros Bloque_Emisiones = {"emission parameters", REGISTRO_PARAMETROS_EMISIONES,
                                           NUM_PARAMETROS, Campos_Emisiones, NUM_PARAMETROS};

// Parameter k is shown in field k.
const Destino_Campo Destinos_Costes[NUM_PARAMETROS] = {
    {CONFIG_COSTES_PARAMETRO_1},  {CONFIG_COSTES_PARAMETRO_2},  {CONFIG_COSTES_PARAMETRO_3},
    {CONFIG_COSTES_PARAMETRO_4},  {CONFIG_COSTES_PARAMETRO_5},  {CONFIG_COSTES_PARAMETRO_6},
    {CONFIG_COSTES_PARAMETRO_7},  {CONFIG_COSTES_PARAMETRO_8},  {CONFIG_COSTES_PARAMETRO_9},
    {CONFIG_COSTES_PARAMETRO_10}, {CONFIG_COSTES_PARAMETRO_11}, {CONFIG_COSTES_PARAMETRO_12},
};
const Destino_Campo Destinos_Emisiones[NUM_PARAMETROS] = {
    {CONFIG_EMISIONES_PARAMETRO_1},  {CONFIG_EMISIONES_PARAMETRO_2},  {CONFIG_EMISIONES_PARAMETRO_3},
    {CONFIG_EMISIONES_PARAMETRO_4},  {CONFIG_EMISIONES_PARAMETRO_5},  {CONFIG_EMISIONES_PARAMETRO_6},
    {CONFIG_EMISIONES_PARAMETRO_7},  {CONFIG_EMISIONES_PARAMETRO_8},  {CONFIG_EMISIONES_PARAMETRO_9},
    {CONFIG_EMISIONES_PARAMETRO_10}, {CONFIG_EMISIONES_PARAMETRO_11}, {CONFIG_EMISIONES_PARAMETRO_12},
};

// One of the two panels: its block, its fields and its Send button.
struct Panel_Parametros {
    const Bloque_Registros &bloque;
    const Destino_Campo *destinos;
    int enviar;
    unsigned char leido[2 * NUM_PARAMETROS];
};
Panel_Parametros Costes = {Bloque_Costes, Destinos_Costes, CONFIG_COSTES_ENVIAR, {}};
Panel_Parametros Emisiones = {Bloque_Emisiones, Destinos_Emisiones, CONFIG_EMISIONES_ENVIAR, {}};

int Leer(int panel, Panel_Parametros &p)
{
    int r = Leer_Registros(p.bloque.registro, p.bloque.cantidad);
    if (r == 1) {
        for (int i = 0; i < 2 * NUM_PARAMETROS; ++i)
            p.leido[i] = Trama_Respuesta[3 + i];
        Mostrar_Bloque(panel, p.bloque, p.destinos, p.leido);
    }
    Resultado_Lectura(panel, r, {p.enviar});
    return r;
}

void Enviar(int panel, Panel_Parametros &p)
{
    // Each field back to hundredths through the codec: a value read and sent unchanged
    // writes the register it came from.
    unsigned char datos[2 * NUM_PARAMETROS];
    Recoger_Bloque(panel, p.bloque, p.destinos, p.leido, datos);
    const Bloque_Escritura serie[] = {{p.bloque.registro, p.bloque.cantidad, datos, 0.5}};
    int fallido = -1;
    int r = Escribir_Serie(serie, 1, PARAR_EN_FALLO, &fallido);
    if (r == 1) {
        for (int i = 0; i < 2 * NUM_PARAMETROS; ++i)
            p.leido[i] = datos[i];
        Marcar_Bloque_Leido(panel, p.bloque, p.destinos);
    }
    Informar_Envio(panel, r, fallido);
}

} // namespace

int Leer_Config_Costes(int panel)
{
    return Leer(panel, Costes);
}

int Leer_Config_Emisiones(int panel)
{
    return Leer(panel, Emisiones);
}

int ZENT4_Conf_Costes(int panel, int, int event, void *, int, int)
{
    if (event != ui::EVENT_COMMIT || Abrir_Panel(panel, CONFIG_COSTES, &panel_config_costes) < 0)
        return 0;
    Leer_Config_Costes(panel_config_costes);
    CargaTextosIdiomas(panel_config_costes, 20);
    ui::set_label(panel_config_costes, CONFIG_COSTES_LEER, Mensaje(TEXTO_LEER_DE_NUEVO));
    return 0;
}

int ZENT4_Enviar_Config_Costes(int panel, int, int event, void *, int, int)
{
    if (event == ui::EVENT_COMMIT)
        Enviar(panel, Costes);
    return 0;
}

int ZENT4_Releer_Config_Costes(int panel, int, int event, void *, int, int)
{
    if (event == ui::EVENT_COMMIT)
        Leer_Config_Costes(panel);
    return 0;
}

int ZENT4_Salir_ConfCostes(int, int, int event, void *, int, int)
{
    if (event == ui::EVENT_COMMIT)
        Cerrar_Panel(&panel_config_costes, 0, panel_tarifas);
    return 0;
}

int ZENT4_Conf_Emisiones(int panel, int, int event, void *, int, int)
{
    if (event != ui::EVENT_COMMIT || Abrir_Panel(panel, CONFIG_EMISIONES, &panel_config_emisiones) < 0)
        return 0;
    Leer_Config_Emisiones(panel_config_emisiones);
    CargaTextosIdiomas(panel_config_emisiones, 21);
    ui::set_label(panel_config_emisiones, CONFIG_EMISIONES_LEER, Mensaje(TEXTO_LEER_DE_NUEVO));
    return 0;
}

int ZENT4_Enviar_Config_Emisiones(int panel, int, int event, void *, int, int)
{
    if (event == ui::EVENT_COMMIT)
        Enviar(panel, Emisiones);
    return 0;
}

int ZENT4_Releer_Config_Emisiones(int panel, int, int event, void *, int, int)
{
    if (event == ui::EVENT_COMMIT)
        Leer_Config_Emisiones(panel);
    return 0;
}

int ZENT4_Salir_ConfEmisiones(int, int, int event, void *, int, int)
{
    if (event == ui::EVENT_COMMIT)
        Cerrar_Panel(&panel_config_emisiones, 0, panel_tarifas);
    return 0;
}
