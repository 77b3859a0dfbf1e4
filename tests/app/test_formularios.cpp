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

// The controls the program's code addresses that no panel test drives. The function
// panels' controls need no line here: their tests drive every one of them, and any call
// on a control id a form lacks, or on a control of the wrong kind, fails the test.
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
    for (int item : {MAIN_GUIA, MAIN_MAPA, MAIN_AYUDA, MAIN_IDIOMA_ESP, MAIN_IDIOMA_ENG, MAIN_IDIOMA_ALE,
                     MAIN_IDIOMA_POR, MAIN_IDIOMA_ITA})
        EXPECT_EQ(set_menu_item_dimmed(cargados[MAIN], item, false), 0) << item;
    // The frame formats carry the values 0 to 3; the port ring's TCP item is 99.
    int main_panel = cargados[MAIN];
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(list_item_value(main_panel, MAIN_FORMATO, i), i);
    EXPECT_EQ(set_int(main_panel, MAIN_PUERTO, 99), 0);
    for (auto &[id, p] : cargados)
        discard_panel(p);
}
