// Every form of ZENT4.uir loads, every callback it names is registered, and every
// control the program addresses is there with the kind the program expects.
#include "tests/app/entorno.h"

#include "app/callbacks.h"
#include "app/principal.h"
#include "ZENT4_uir.h"

using namespace ui;

namespace {

struct Control_Esperado {
    int panel; // form id
    int control;
    ControlKind kind;
};

// The controls the program's code addresses, form by form. Each new panel adds its own.
const Control_Esperado esperados[] = {
    // Main panel: five function buttons, the connection settings, the switch, the model
    // name, the link indicator, exit; the menu items are checked below.
    {MAIN, MAIN_CONFIGURACION, KIND_COMMAND_BUTTON},
    {MAIN, MAIN_CONSULTA, KIND_COMMAND_BUTTON},
    {MAIN, MAIN_TARIFAS, KIND_COMMAND_BUTTON},
    {MAIN, MAIN_SALIDAS, KIND_COMMAND_BUTTON},
    {MAIN, MAIN_REGISTRADOR, KIND_COMMAND_BUTTON},
    {MAIN, MAIN_PUERTO, KIND_RING},
    {MAIN, MAIN_VELOCIDAD, KIND_RING},
    {MAIN, MAIN_FORMATO, KIND_RING},
    {MAIN, MAIN_DIRECCION, KIND_NUMERIC},
    {MAIN, MAIN_IP, KIND_STRING},
    {MAIN, MAIN_PUERTO_TCP, KIND_NUMERIC},
    {MAIN, MAIN_CONECTAR, KIND_TOGGLE},
    {MAIN, MAIN_MODELO, KIND_TEXT_MESSAGE},
    {MAIN, MAIN_SEMAFORO, KIND_PICTURE},
    {MAIN, MAIN_SALIR, KIND_COMMAND_BUTTON},
    // About.
    {ABOUT, ABOUT_PRODUCTO, KIND_TEXT_MESSAGE},
    {ABOUT, ABOUT_FABRICANTE, KIND_TEXT_MESSAGE},
    {ABOUT, ABOUT_FABRICANTE_ANIO, KIND_TEXT_MESSAGE},
    // Data-consultation menu.
    {MENU_DATOS, MENU_DATOS_MEDIDAS, KIND_COMMAND_BUTTON},
    {MENU_DATOS, MENU_DATOS_ENERGIAS, KIND_COMMAND_BUTTON},
    {MENU_DATOS, MENU_DATOS_MAXIMOS, KIND_COMMAND_BUTTON},
    {MENU_DATOS, MENU_DATOS_DEMANDA, KIND_COMMAND_BUTTON},
    {MENU_DATOS, MENU_DATOS_ARMONICOS, KIND_COMMAND_BUTTON},
    {MENU_DATOS, MENU_DATOS_COSTES, KIND_COMMAND_BUTTON},
    {MENU_DATOS, MENU_DATOS_ENERGIA_TIEMPO, KIND_COMMAND_BUTTON},
    {MENU_DATOS, MENU_DATOS_EMISIONES, KIND_COMMAND_BUTTON},
    {MENU_DATOS, MENU_DATOS_SALIR, KIND_COMMAND_BUTTON},
    // Instantaneous measurements.
    {MEDIDAS, MEDIDAS_TEMPORIZADOR, KIND_TIMER},
    {MEDIDAS, MEDIDAS_TENSIONES, KIND_DECORATION},
    {MEDIDAS, MEDIDAS_CORRIENTES, KIND_DECORATION},
    {MEDIDAS, MEDIDAS_MEDIAS, KIND_DECORATION},
    {MEDIDAS, MEDIDAS_POTENCIAS, KIND_DECORATION},
    {MEDIDAS, MEDIDAS_V1, KIND_NUMERIC},
    {MEDIDAS, MEDIDAS_V2, KIND_NUMERIC},
    {MEDIDAS, MEDIDAS_V3, KIND_NUMERIC},
    {MEDIDAS, MEDIDAS_V12, KIND_NUMERIC},
    {MEDIDAS, MEDIDAS_V23, KIND_NUMERIC},
    {MEDIDAS, MEDIDAS_V31, KIND_NUMERIC},
    {MEDIDAS, MEDIDAS_I1, KIND_NUMERIC},
    {MEDIDAS, MEDIDAS_I2, KIND_NUMERIC},
    {MEDIDAS, MEDIDAS_I3, KIND_NUMERIC},
    {MEDIDAS, MEDIDAS_IN, KIND_NUMERIC},
    {MEDIDAS, MEDIDAS_P1, KIND_NUMERIC},
    {MEDIDAS, MEDIDAS_P2, KIND_NUMERIC},
    {MEDIDAS, MEDIDAS_P3, KIND_NUMERIC},
    {MEDIDAS, MEDIDAS_P, KIND_NUMERIC},
    {MEDIDAS, MEDIDAS_Q1, KIND_NUMERIC},
    {MEDIDAS, MEDIDAS_Q2, KIND_NUMERIC},
    {MEDIDAS, MEDIDAS_Q3, KIND_NUMERIC},
    {MEDIDAS, MEDIDAS_Q, KIND_NUMERIC},
    {MEDIDAS, MEDIDAS_S1, KIND_NUMERIC},
    {MEDIDAS, MEDIDAS_S2, KIND_NUMERIC},
    {MEDIDAS, MEDIDAS_S3, KIND_NUMERIC},
    {MEDIDAS, MEDIDAS_S, KIND_NUMERIC},
    {MEDIDAS, MEDIDAS_PF1, KIND_NUMERIC},
    {MEDIDAS, MEDIDAS_PF2, KIND_NUMERIC},
    {MEDIDAS, MEDIDAS_PF3, KIND_NUMERIC},
    {MEDIDAS, MEDIDAS_PF, KIND_NUMERIC},
    {MEDIDAS, MEDIDAS_F, KIND_NUMERIC},
    {MEDIDAS, MEDIDAS_UNAVG, KIND_NUMERIC},
    {MEDIDAS, MEDIDAS_ULAVG, KIND_NUMERIC},
    {MEDIDAS, MEDIDAS_IAVG, KIND_NUMERIC},
    {MEDIDAS, MEDIDAS_SALIR, KIND_COMMAND_BUTTON},
};

} // namespace

TEST(Formularios, EveryFormLoadsWithEveryCallbackItNamesRegistered)
{
    Registrar_Callbacks();
    ASSERT_EQ(open_resource_file(FICHERO_UIR), 0);
    std::vector<int> ids = resource_panels();
    EXPECT_GE(ids.size(), 2u);
    for (int id : ids) {
        int p = load_panel(0, FICHERO_UIR, id);
        ASSERT_GT(p, 0) << resource_panel_name(id);
        EXPECT_EQ(unbound_callbacks(p), std::vector<std::string>{}) << resource_panel_name(id);
        discard_panel(p);
    }
}

TEST(Formularios, TheControlsTheProgramAddressesAreThereWithTheirKind)
{
    Registrar_Callbacks();
    std::map<int, int> cargados;
    for (const auto &e : esperados) {
        if (!cargados.count(e.panel))
            cargados[e.panel] = load_panel(0, FICHERO_UIR, e.panel);
        EXPECT_EQ(control_kind(cargados[e.panel], e.control), e.kind)
            << resource_panel_name(e.panel) << " control " << e.control;
    }
    // The menu bar: Help and the five languages.
    for (int item :
         {MAIN_AYUDA, MAIN_IDIOMA_ESP, MAIN_IDIOMA_ENG, MAIN_IDIOMA_ALE, MAIN_IDIOMA_POR, MAIN_IDIOMA_ITA})
        EXPECT_EQ(set_menu_item_dimmed(cargados[MAIN], item, false), 0) << item;
    // The frame formats carry the values 0 to 3; the port ring's TCP item is 99.
    int main_panel = cargados[MAIN];
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(list_item_value(main_panel, MAIN_FORMATO, i), i);
    EXPECT_EQ(set_int(main_panel, MAIN_PUERTO, 99), 0);
    for (auto &[id, p] : cargados)
        discard_panel(p);
}
