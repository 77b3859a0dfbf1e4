// Keyboard and windows: Esc and the close box leave a function panel as its exit button
// does (and never past a dimmed one), Esc closes About, Enter presses a dialog's default
// button, the language menu marks the language in use.
#include "tests/app/entorno.h"

#include "ZENT4_uir.h"
#include "lang/idioma.h"
#include "lang/paneles.h"
#include "app/caminos.h"
#include "platform/ui_internal.h"

#include <QPushButton>

#include <set>
#include <string>

using namespace ui;

class Teclado : public Entorno_App {
protected:
    void SetUp() override
    {
        Entorno_App::SetUp();
        ASSERT_EQ(Arrancar(), 0);
        Conectar_Con_Interruptor();
    }

    void Abrir_Menu_Datos()
    {
        user_commit(panel_principal, MAIN_CONSULTA);
        process_draw_events();
        ASSERT_GT(panel_menu_datos, 0);
        ASSERT_TRUE(panel_visible(panel_menu_datos));
        ASSERT_FALSE(panel_visible(panel_principal));
    }
};

TEST_F(Teclado, EscAndTheCloseBoxLeaveAFunctionPanelAsItsExitButtonDoes)
{
    for (bool con_esc : {false, true}) {
        SCOPED_TRACE(con_esc ? "Esc" : "close box");
        Abrir_Menu_Datos();
        int menu = panel_menu_datos;
        if (con_esc)
            user_key(menu, KEY_ESCAPE);
        else
            user_close(menu);
        process_draw_events();
        EXPECT_EQ(panel_menu_datos, 0);
        EXPECT_FALSE(panel_exists(menu));
        EXPECT_TRUE(panel_visible(panel_principal));
    }
}

TEST_F(Teclado, NeitherEscNorTheCloseBoxGoPastADimmedExitButton)
{
    Abrir_Menu_Datos();
    int menu = panel_menu_datos;
    set_dimmed(menu, MENU_DATOS_SALIR, true);
    user_close(menu);
    user_key(menu, KEY_ESCAPE);
    process_draw_events();
    EXPECT_TRUE(panel_visible(menu));
    EXPECT_FALSE(panel_visible(panel_principal));
    set_dimmed(menu, MENU_DATOS_SALIR, false);
    user_key(menu, KEY_ESCAPE);
    process_draw_events();
    EXPECT_FALSE(panel_exists(menu));
}

TEST_F(Teclado, EscClosesAboutButNeverQuitsFromTheMainPanel)
{
    user_menu(panel_principal, MAIN_AYUDA);
    ASSERT_GT(panel_acerca_de, 0);
    int acerca = panel_acerca_de;
    user_key(acerca, KEY_ESCAPE);
    process_draw_events();
    EXPECT_FALSE(panel_exists(acerca));
    EXPECT_EQ(panel_acerca_de, 0);

    // Esc on the main panel does nothing: the loop keeps running until the exit button.
    Despues(30, [] { user_key(panel_principal, KEY_ESCAPE); });
    Despues(80, [] { quit_user_interface(7); });
    EXPECT_EQ(run_user_interface(), 7);
    EXPECT_TRUE(panel_visible(panel_principal));
}

// No panel opens with the keyboard focus on a button that erases data on the meter (one
// Space on opening would press it): every panel, opened the way a user reaches it.
TEST_F(Teclado, NoPanelOpensWithTheFocusOnAButtonThatErasesData)
{
    std::set<std::string> destructivos;
    for (const Camino_Panel &c : Caminos_Paneles()) {
        SCOPED_TRACE(c.nombre);
        std::string motivo;
        ASSERT_EQ(Recorrer_Camino(c, 0.0, &motivo), 0) << motivo;
        int p = *c.pasos.back().abre;
        process_draw_events();
        int foco = focus_control(p);
        EXPECT_FALSE(destructive(p, foco)) << control_name(p, foco);
        for (int id : control_ids(p))
            if (destructive(p, id))
                destructivos.insert(std::string(c.nombre) + " " + control_name(p, id));
        Volver_Camino(c, 0.0);
        EXPECT_FALSE(destructive(panel_principal, focus_control(panel_principal)));
    }
    // The buttons that erase data are known as such: the rule above is not empty.
    EXPECT_EQ(destructivos, (std::set<std::string>{"demand RESET", "energies RESET", "energy-time RESET",
                                                   "equipment GUARDAR_INTERVALO", "logger RESET",
                                                   "maximums-minimums RESET"}));
}

TEST_F(Teclado, EnterPressesTheDefaultButtonOfTheLanguageSelector)
{
    int eleccion = 0;
    Despues(30, [] {
        ASSERT_GT(Panel_Idioma, 0);
        set_int(Panel_Idioma, Lista_Idiomas, 3);
        user_key(Panel_Idioma, KEY_ENTER);
    });
    EXPECT_EQ(Quor_SeleccionarIdioma(&eleccion), 3);
    EXPECT_EQ(eleccion, 3);
}

TEST_F(Teclado, TheLanguageMenuMarksTheLanguageInUse)
{
    // Stored language 2 (English) by the fixture.
    const int items[] = {MAIN_IDIOMA_ESP, MAIN_IDIOMA_ENG, MAIN_IDIOMA_ALE, MAIN_IDIOMA_POR, MAIN_IDIOMA_ITA};
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(menu_item_checked(panel_principal, items[k]), k == 1) << k;
    user_menu(panel_principal, MAIN_IDIOMA_ITA);
    process_draw_events();
    ASSERT_EQ(popups.size(), 1u); // "restart to apply"
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(menu_item_checked(panel_principal, items[k]), k == 4) << k;
}
