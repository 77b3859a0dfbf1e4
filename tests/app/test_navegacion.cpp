// Opening and leaving a function panel the program's way.
#include "tests/app/entorno.h"

#include "app/navegacion.h"
#include "lang/paneles.h"
#include "ZENT4_uir.h"

using namespace ui;

class Navegacion : public Entorno_App {};

TEST_F(Navegacion, OpeningHidesTheCallerAndLeavingDiscardsThePanelAndShowsWhereToReturn)
{
    ASSERT_EQ(Arrancar(), 0);
    int abierto = 0;
    ASSERT_GT(Abrir_Panel(panel_principal, ABOUT, &abierto), 0);
    EXPECT_EQ(panel_llamante, panel_principal);
    EXPECT_FALSE(panel_visible(panel_principal));
    EXPECT_TRUE(panel_visible(abierto));

    // A polling panel's timer: started by the opening, stopped by the exit.
    int reloj = new_control(abierto, KIND_TIMER, "", 0, 0);
    Arrancar_Temporizador(abierto, reloj, 1.0);
    EXPECT_TRUE(timer_enabled(abierto, reloj));
    EXPECT_DOUBLE_EQ(timer_interval(abierto, reloj), 1.0);

    int viejo = abierto;
    Cerrar_Panel(&abierto, reloj, panel_principal);
    EXPECT_EQ(abierto, 0);
    EXPECT_FALSE(panel_exists(viejo));
    EXPECT_TRUE(panel_visible(panel_principal));

    // A panel shown over its caller leaves the caller on the screen.
    ASSERT_GT(Abrir_Panel_Encima(panel_principal, ABOUT, &abierto), 0);
    EXPECT_TRUE(panel_visible(panel_principal));
    Cerrar_Panel(&abierto, 0, panel_principal);

    // A panel that cannot be loaded brings the caller back and leaves the handle alone.
    int intacto = 0;
    EXPECT_LT(Abrir_Panel(panel_principal, 9999, &intacto), 0);
    EXPECT_EQ(intacto, 0);
    EXPECT_TRUE(panel_visible(panel_principal));
}
