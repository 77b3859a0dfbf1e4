// Opening and leaving a function panel the program's way.
#include "tests/app/entorno.h"

#include "panels/common/navegacion.h"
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

// ---- The way to each panel, as --panel N and the gallery go.

#include "app/caminos.h"
#include "panels/common/descriptor.h"
#include "panels/common/programa.h"
#include "meter/simulator.h"

#include <QProcess>

#include <filesystem>
#include <set>
#include <string>

class Caminos : public Entorno_App {};

TEST_F(Caminos, TheWayOpensThePanelThroughItsButtonsAndStopsAtADimmedOne)
{
    ASSERT_EQ(Arrancar(), 0);
    Conectar_Con_Interruptor(Opciones_Medidor("ZENT4"));
    const Camino_Panel *medidas = Buscar_Camino("2");
    ASSERT_NE(medidas, nullptr);
    EXPECT_EQ(Buscar_Camino("measurements"), medidas);
    EXPECT_EQ(Buscar_Camino("0"), nullptr);
    EXPECT_EQ(Buscar_Camino("nothing"), nullptr);
    std::string motivo;
    ASSERT_EQ(Recorrer_Camino(*medidas, 0.1, &motivo), 0) << motivo;
    EXPECT_TRUE(ui::panel_visible(panel_medidas));
    Volver_Camino(*medidas, 0.1);
    EXPECT_EQ(panel_medidas, 0);
    EXPECT_EQ(panel_menu_datos, 0);
    EXPECT_TRUE(ui::panel_visible(panel_principal));

    // The emissions button is dimmed for a plain model: the way ends there, saying why.
    const Camino_Panel emisiones = {
        9, "emissions", {medidas->pasos[0], {&panel_menu_datos, MENU_DATOS_EMISIONES, &panel_emisiones, 0}}};
    EXPECT_EQ(Recorrer_Camino(emisiones, 0.1, &motivo), -2);
    EXPECT_NE(motivo.find("dimmed"), std::string::npos) << motivo;
    EXPECT_EQ(panel_emisiones, 0);
}

// --screenshots names each picture after its panel: the equipment and display panels share
// one handle, so the step's button tells them apart.
TEST_F(Caminos, EachStepIsNamedAfterThePanelItOpens)
{
    for (const Camino_Panel &c : Caminos_Paneles()) {
        SCOPED_TRACE(c.nombre);
        ASSERT_NE(Nombre_Paso(c.pasos.back()), nullptr);
        EXPECT_STREQ(Nombre_Paso(c.pasos.back()), c.nombre);
    }
    const Camino_Panel *red = Buscar_Camino("network");
    ASSERT_NE(red, nullptr);
    std::vector<std::string> nombres;
    for (const Paso_Camino &p : red->pasos)
        nombres.push_back(Nombre_Paso(p));
    EXPECT_EQ(nombres, (std::vector<std::string>{"config-menu", "equipment", "network"}));
}

// The rows the ways, the labelling and the registration come from: a name or number given
// twice, a way through a panel nobody describes, or a callback or form that is not there
// would send --panel, the gallery or a click astray.
TEST_F(Caminos, EveryRowIsWholeAndNamesOnlyWhatExists)
{
    ASSERT_EQ(Arrancar(), 0);
    std::set<std::string> nombres;
    std::set<int> numeros;
    for (const Descriptor_Panel *d : Descriptores_Paneles()) {
        SCOPED_TRACE(d->nombre);
        EXPECT_TRUE(nombres.insert(d->nombre).second);
        if (d->numero > 0) {
            EXPECT_TRUE(numeros.insert(d->numero).second);
        }
        if (d->desde) {
            EXPECT_NE(Buscar_Descriptor(d->desde), nullptr);
        }
        for (const Callback_Panel &c : d->callbacks)
            EXPECT_EQ(find_callback(c.nombre), c.funcion) << c.nombre;
        int p = load_panel(0, FICHERO_UIR, d->formulario);
        EXPECT_GT(p, 0);
        if (p > 0)
            discard_panel(p);
    }
    EXPECT_EQ(Caminos_Paneles().size(), 22u);
}

TEST_F(Caminos, TheProgramOpensAPanelFromTheCommandLineAndSavesWhatIsOpen)
{
    meter::Simulator medidor_propio(Opciones_Medidor());
    uint16_t puerto = medidor_propio.listen_tcp(0, true);
    medidor_propio.start();
    std::string dir = Carpeta_Temporal("capturas");
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("ZENT4_POPUPS", "record");
    env.insert("ZENT4_SETTINGS_FILE", QString::fromStdString(ajustes));
    p.setProcessEnvironment(env);
    p.start(ZENT4_EXE,
            {"--port", "99", "--ip", "127.0.0.1", "--tcp-port", QString::number(puerto), "--connect",
             "--panel", "measurements", "--screenshots", QString::fromStdString(dir)});
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    for (const char *f : {"main.png", "data-menu.png", "measurements.png"})
        EXPECT_TRUE(std::filesystem::exists(dir + "/" + f)) << f;

    // An unknown panel is a wrong option.
    p.start(ZENT4_EXE, {"--panel", "99"});
    ASSERT_TRUE(p.waitForFinished(10000));
    EXPECT_EQ(p.exitCode(), 2);
}
