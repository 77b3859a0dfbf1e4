// Labelling of panels, and the About pop-up.
#include "tests/app/entorno.h"

#include "app/acerca_de.h"
#include "app/principal.h"
#include "lang/etiquetado.h"
#include "lang/idioma.h"
#include "lang/mensajes.h"
#include "lang/sustitucion.h"
#include "lang/paneles.h"
#include "lang/textos.h"
#include "platform/ui_internal.h"
#include "ZENT4_uir.h"

#include <QWidget>

#include <filesystem>
#include <fstream>
#include <iterator>

using namespace ui;

class Etiquetado : public Entorno_App {};

TEST_F(Etiquetado, EachNumberTitlesOnlyThePanelHeldForIt)
{
    ASSERT_EQ(Arrancar(), 0);
    struct {
        int numero;
        int *global;
        int titulo;
    } const tabla[] = {
        {1, &panel_menu_datos, 12},   {2, &panel_medidas, 21},         {3, &panel_energias, 26},
        {4, &panel_demanda, 41},      {5, &panel_maximos, 47},         {6, &panel_armonicos, 55},
        {7, &panel_costes, 58},       {8, &panel_energia_tiempo, 63},  {9, &panel_emisiones, 69},
        {10, &panel_menu_config, 74}, {11, &panel_equipo, 77},         {12, &panel_equipo, 94},
        {13, &panel_salidas, 99},     {14, &panel_registrador, 111},   {15, &panel_campos_eventos, 121},
        {16, &panel_tarifas, 139},    {17, &panel_perfiles, 155},      {18, &panel_festivos, 170},
        {19, &panel_periodos, 178},   {20, &panel_config_costes, 187}, {21, &panel_config_emisiones, 191},
        {22, &panel_acerca_de, 213},
    };
    int ajeno = new_panel(0, "other", -1, -1, 10, 10);
    for (const auto &t : tabla) {
        SCOPED_TRACE(t.numero);
        int p = new_panel(0, "untitled", -1, -1, 10, 10);
        *t.global = p;
        CargaTextosIdiomas(p, t.numero);
        EXPECT_EQ(panel_title(p), Mensaje(t.titulo));
        // A panel that is not the one held for the number stays as it is...
        CargaTextosIdiomas(ajeno, t.numero);
        EXPECT_EQ(panel_title(ajeno), "other");
        // ...and so does the held one under a number that is not its own.
        set_panel_title(p, "untitled");
        CargaTextosIdiomas(p, t.numero == 6 ? 4 : 6);
        EXPECT_EQ(panel_title(p), "untitled");
        *t.global = 0;
        discard_panel(p);
    }
    // The empty stand-in panels lack the controls the labelling sets: expected here.
    clear_misuses();
    CargaTextosIdiomas(ajeno, 0);
    CargaTextosIdiomas(ajeno, 23);
    EXPECT_EQ(panel_title(ajeno), "other");
    // The main panel's own labelling ignores any other panel.
    set_label(panel_principal, MAIN_CONECTAR, "mine");
    CargaInicialTextosIdiomas(ajeno);
    EXPECT_EQ(label(panel_principal, MAIN_CONECTAR), "mine");
    discard_panel(ajeno);
}

TEST_F(Etiquetado, AboutOpensModalInTheNewLanguageWhileTheMainPanelKeepsItsTextsAndTheLink)
{
    Guardar_Idioma(2); // English
    ASSERT_EQ(Arrancar(), 0);
    Conectar();
    std::string conectar_ingles = label(panel_principal, MAIN_CONECTAR);
    EXPECT_EQ(conectar_ingles, Mensaje(11));

    Cambiar_Idioma(1);            // Spanish, from the menu
    ASSERT_EQ(popups.size(), 1u); // "restart to apply"
    user_menu(panel_principal, MAIN_AYUDA);
    ASSERT_GT(panel_acerca_de, 0);
    int acerca = panel_acerca_de;
    EXPECT_TRUE(panel_visible(acerca));
    EXPECT_EQ(detail::panel_widget(acerca)->windowModality(), Qt::ApplicationModal);
    EXPECT_EQ(panel_title(acerca), Mensaje(213));
    EXPECT_EQ(panel_title(acerca), "Acerca de ZENT4");
    std::string texto;
    get_text(acerca, ABOUT_PRODUCTO, &texto);
    EXPECT_EQ(texto, "ZENT4");
    get_text(acerca, ABOUT_FABRICANTE, &texto);
    EXPECT_EQ(texto, ACERCA_FABRICANTE);
    get_text(acerca, ABOUT_VERSION, &texto);
    EXPECT_EQ(texto, std::string(Mensaje(420)) + " " + VERSION_PROGRAMA);
    EXPECT_EQ(std::string(NOMBRE_PROGRAMA), std::string("ZENT4 v") + VERSION_PROGRAMA);
    EXPECT_EQ(label(panel_principal, MAIN_CONECTAR), conectar_ingles);

    // Focus comes and goes without effect; the close box removes the pop-up.
    Terminar_Help(acerca, 0, EVENT_GOT_FOCUS, nullptr, 0, 0);
    EXPECT_TRUE(panel_visible(acerca));
    user_close(acerca);
    process_draw_events();
    EXPECT_FALSE(panel_exists(acerca));
    EXPECT_EQ(panel_acerca_de, 0);
    EXPECT_TRUE(panel_visible(panel_principal));
    EXPECT_EQ(Leer(), 1); // the connection is as it was

    // Each Help loads a new About; its Close button closes it.
    user_menu(panel_principal, MAIN_AYUDA);
    EXPECT_GT(panel_acerca_de, acerca);
    int segundo = panel_acerca_de;
    EXPECT_EQ(label(segundo, ABOUT_SALIR), Mensaje(TEXTO_CERRAR));
    user_commit(segundo, ABOUT_SALIR);
    process_draw_events();
    EXPECT_FALSE(panel_exists(segundo));
    EXPECT_EQ(panel_acerca_de, 0);
}

// The Help menu's guide and register map: pages beside the program, opened as HTML.
TEST_F(Etiquetado, TheHelpMenuOpensTheGuideAndTheRegisterMapAsLocalPages)
{
    ASSERT_EQ(Arrancar(), 0);
    std::vector<std::string> abiertos;
    set_desktop_handler([&abiertos](const std::string &ruta) {
        abiertos.push_back(ruta);
        return true;
    });
    struct {
        int elemento;
        const char *pagina;
        const char *contiene;
        bool tablas;
    } const casos[] = {
        {MAIN_GUIA, "guide.html", "Connecting", false},
        {MAIN_MAPA, "register-map.html", "2054", true},
    };
    for (const auto &c : casos) {
        abiertos.clear();
        user_menu(panel_principal, c.elemento);
        process_draw_events();
        ASSERT_EQ(abiertos.size(), 1u) << c.pagina;
        EXPECT_EQ(std::filesystem::path(abiertos[0]).filename(), c.pagina);
        std::ifstream f(abiertos[0]);
        std::string html((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
        EXPECT_NE(html.find("<html"), std::string::npos) << c.pagina;
        EXPECT_NE(html.find(c.contiene), std::string::npos) << c.pagina;
        EXPECT_EQ(html.find("<table") != std::string::npos, c.tablas)
            << c.pagina << ": its tables stay tables";
    }
    EXPECT_TRUE(popups.empty());
    EXPECT_EQ(menu_item_text(panel_principal, MAIN_GUIA), Mensaje(402));
    EXPECT_EQ(submenu_title(panel_principal, MAIN_GUIA), Mensaje(401));
    set_desktop_handler(nullptr);
}

// Without a browser the page is written all the same, and a pop-up says where it is.
TEST_F(Etiquetado, WithoutAViewerTheHelpSaysWhereThePageIs)
{
    ASSERT_EQ(Arrancar(), 0);
    std::string ruta;
    set_desktop_handler([&ruta](const std::string &r) {
        ruta = r;
        return false;
    });
    user_menu(panel_principal, MAIN_MAPA);
    process_draw_events();
    set_desktop_handler(nullptr);
    ASSERT_FALSE(ruta.empty());
    EXPECT_TRUE(std::filesystem::exists(ruta));
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0].title, Mensaje(TITULO_SIN_VISOR));
    EXPECT_EQ(popups[0].message, Con_Textos(TEXTO_SIN_VISOR, {ruta}));
}
