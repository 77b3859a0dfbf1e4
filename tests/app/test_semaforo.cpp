// The link indicator during real transactions with the simulated meter, and the program
// held back while a transaction waits.
#include "tests/app/entorno.h"

#include "app/semaforo.h"
#include "lang/paneles.h"
#include "link/indicador.h"
#include "link/motor.h"
#include "platform/tray.h"
#include "platform/ui_internal.h"
#include "ZENT4_uir.h"

#include <QEvent>
#include <QIcon>
#include <QLabel>

using namespace ui;

namespace {

QLabel *esquina()
{
    return qobject_cast<QLabel *>(detail::control_rec(panel_principal, MAIN_SEMAFORO)->widget.data());
}

QImage imagen_de(int estado)
{
    return QIcon(QString::fromStdString(program_dir() + "/" + Quor_Fichero_Icono(estado)))
        .pixmap(24, 24)
        .toImage();
}

// The engine's image changes, in order; the state given last is the one of this moment.
std::vector<int> pasos;
int estado_ahora = ICONO_REPOSO;
void Grabar(int estado)
{
    Quor_Mostrar_Estado_Icono(estado);
    pasos.push_back(estado_ahora = estado);
}

// Every paint of the corner: the state of that moment, and whether the tray and the
// corner showed its image.
struct Vista {
    int estado;
    bool bandeja;
    bool esquina;
};
class Mirador : public QObject {
public:
    std::vector<Vista> vistas;
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Paint)
            vistas.push_back(
                {estado_ahora,
                 platform::tray_image(icono_comunicaciones_barra_tareas) == Quor_Fichero_Icono(estado_ahora),
                 static_cast<QLabel *>(o)->pixmap().toImage() == imagen_de(estado_ahora)});
        return false;
    }
    bool Vio(int estado) const
    {
        return std::any_of(vistas.begin(), vistas.end(),
                           [estado](const Vista &v) { return v.estado == estado; });
    }
};

class Pintadas : public QObject {
public:
    int n = 0;
    bool eventFilter(QObject *, QEvent *e) override
    {
        n += e->type() == QEvent::Paint;
        return false;
    }
};

int llamadas_durante = 0;
std::vector<int> llamadas;
int Anotar(int, int control, int event, void *, int, int)
{
    if (event == EVENT_COMMIT || event == EVENT_TIMER_TICK)
        llamadas.push_back(control);
    return 0;
}

} // namespace

class Semaforo : public Entorno_App {
protected:
    void SetUp() override
    {
        Entorno_App::SetUp();
        ASSERT_EQ(Arrancar(), 0);
        Conectar();
        process_draw_events();
        pasos.clear();
        estado_ahora = ICONO_REPOSO;
        Quor_Fijar_Receptor_Icono(Grabar);
        esquina()->installEventFilter(&mirador);
    }
    void TearDown() override
    {
        esquina()->removeEventFilter(&mirador);
        Entorno_App::TearDown();
    }
    // Every paint showed the image of its moment on the tray and in the corner; once the
    // screen has caught up, both show the idle image.
    void Comprobar_Vistas()
    {
        for (const Vista &v : mirador.vistas) {
            EXPECT_TRUE(v.bandeja) << v.estado;
            EXPECT_TRUE(v.esquina) << v.estado;
        }
        process_draw_events();
        EXPECT_EQ(platform::tray_image(icono_comunicaciones_barra_tareas), "trffc_a.ico");
        EXPECT_TRUE(esquina()->pixmap().toImage() == imagen_de(ICONO_REPOSO));
    }
    Mirador mirador;
};

TEST_F(Semaforo, ASuccessfulTransactionGoesIdleSendingReceivingIdleOnTrayAndCorner)
{
    ASSERT_EQ(Leer(), 1);
    EXPECT_EQ(pasos, (std::vector<int>{ICONO_REPOSO, ICONO_ENVIANDO, ICONO_RECIBIENDO, ICONO_REPOSO}));
    // The window painted the reply's image during the pause that follows it.
    EXPECT_TRUE(mirador.Vio(ICONO_RECIBIENDO));
    Comprobar_Vistas();
}

TEST_F(Semaforo, AFailedTransactionShowsTheErrorImageAndEndsIdle)
{
    medidor->set_fault({meter::Fault::Silent});
    EXPECT_NE(Leer(), 1);
    ASSERT_FALSE(pasos.empty());
    EXPECT_NE(std::find(pasos.begin(), pasos.end(), ICONO_ERROR), pasos.end());
    EXPECT_EQ(pasos.back(), ICONO_REPOSO);
    EXPECT_TRUE(mirador.Vio(ICONO_ERROR));
    Comprobar_Vistas();
}

TEST_F(Semaforo, ChangesBetweenTwoTurnsOfTheEventLoopCostOnePaintAndShowTheLast)
{
    for (int i = 0; i < 50; ++i)
        for (int estado : {ICONO_REPOSO, ICONO_ENVIANDO, ICONO_RECIBIENDO, ICONO_ERROR})
            Grabar(estado);
    // Nothing is drawn until the event loop runs.
    EXPECT_EQ(platform::tray_image(icono_comunicaciones_barra_tareas), "trffc_a.ico");
    EXPECT_TRUE(mirador.vistas.empty());
    process_draw_events();
    EXPECT_EQ(platform::tray_image(icono_comunicaciones_barra_tareas), "trffc_d.ico");
    EXPECT_TRUE(esquina()->pixmap().toImage() == imagen_de(ICONO_ERROR));
    EXPECT_LE(mirador.vistas.size(), 1u);
    Grabar(ICONO_REPOSO);
    Comprobar_Vistas();
}

TEST_F(Semaforo, WhileATransactionWaitsTheWindowRepaintsButNoCallbackRuns)
{
    // A slow reply: the meter sends it in pieces with a pause between them.
    meter::FaultPlan plan;
    plan.kind = meter::Fault::Split;
    plan.delay_ms = 250;
    medidor->set_fault(plan);
    Tiempos_Enlace.ciclos_tcp = 200;

    llamadas.clear();
    set_dimmed(panel_principal, MAIN_CONSULTA, false);
    set_control_callback(panel_principal, MAIN_CONSULTA, Anotar, nullptr);
    int reloj = new_panel(0, "timer", -1, -1, 10, 10);
    int timer = new_control(reloj, KIND_TIMER, "", 0, 0);
    set_control_callback(reloj, timer, Anotar, nullptr);
    set_timer_interval(reloj, timer, 0.1);

    Pintadas pintadas;
    QWidget *ventana = detail::panel_widget(panel_principal);
    ventana->installEventFilter(&pintadas);
    process_draw_events();
    llamadas.clear();
    pintadas.n = 0;

    // The timer starts only now, so a slow paint above cannot put a tick before the click.
    set_timer_enabled(reloj, timer, true);
    Despues(30, [] { user_commit(panel_principal, MAIN_CONSULTA); });
    Despues(90, [ventana] { ventana->update(); });
    Despues(120, [] { llamadas_durante = static_cast<int>(llamadas.size()); });
    EXPECT_EQ(Leer(), 1);
    EXPECT_EQ(llamadas_durante, 0);
    EXPECT_TRUE(llamadas.empty());
    EXPECT_GT(pintadas.n, 0);

    process_draw_events();
    set_timer_enabled(reloj, timer, false);
    // The click first, then the one tick that waited (two fell due).
    EXPECT_EQ(llamadas, (std::vector<int>{MAIN_CONSULTA, timer}));
    ventana->removeEventFilter(&pintadas);
    discard_panel(reloj);
}

TEST_F(Semaforo, WithoutItsImagesTheIndicatorFailsQuietlyAndTheLinkGoesOn)
{
    Quor_Quitar_Icono_Comunicaciones();
    std::string dir = Carpeta_Temporal("sin_imagenes");
    set_program_dir(dir.c_str());
    EXPECT_EQ(Quor_GEN_Presenta_iconos_comunicaciones_solo_semaforo(), 0);
    EXPECT_LT(icono_comunicaciones_barra_tareas, 0);
    EXPECT_EQ(Leer(), 1);
    set_program_dir(nullptr);
}

// The lamp of every panel through a whole session: switch, failures, recovery.
namespace {
// The lamp's changes from the moment Empezar_Luces is called.
std::vector<LinkLight> luces;
LinkLight ultima_luz = LIGHT_OFF;
void Empezar_Luces()
{
    luces.clear();
    ultima_luz = link_light();
}
void Grabar_Luz(int estado)
{
    Quor_Mostrar_Estado_Icono(estado);
    if (link_light() != ultima_luz)
        luces.push_back(ultima_luz = link_light());
}
} // namespace

class Lampara : public Entorno_App {
protected:
    void SetUp() override
    {
        Entorno_App::SetUp();
        ASSERT_EQ(Arrancar(), 0);
    }
};

TEST_F(Lampara, GreyWhileOffAmberDuringATransactionRedAfterAFailureUntilTheNextSuccess)
{
    EXPECT_EQ(link_light(), LIGHT_OFF);
    Conectar_Con_Interruptor();
    EXPECT_EQ(link_light(), LIGHT_IDLE);
    // A panel loaded now shows the same lamp.
    int otro = load_panel(0, "ZENT4.uir", MENU_DATOS);
    ASSERT_GT(otro, 0);
    EXPECT_EQ(link_light(), LIGHT_IDLE);
    discard_panel(otro);

    Quor_Fijar_Receptor_Icono(Grabar_Luz);
    Empezar_Luces();
    ASSERT_EQ(Leer(), 1);
    EXPECT_EQ(luces, (std::vector<LinkLight>{LIGHT_BUSY, LIGHT_IDLE}));

    // A silent meter: red, and red it stays through the next failure.
    Empezar_Luces();
    medidor->set_fault({meter::Fault::Silent});
    EXPECT_NE(Leer(), 1);
    EXPECT_EQ(luces, (std::vector<LinkLight>{LIGHT_BUSY, LIGHT_FAIL}));
    EXPECT_NE(Leer(), 1);
    EXPECT_EQ(link_light(), LIGHT_FAIL);

    // A damaged reply is a failure too; the first good reply brings green back.
    meter::FaultPlan crc;
    crc.kind = meter::Fault::BadCrc;
    medidor->set_fault(crc);
    EXPECT_NE(Leer(), 1);
    EXPECT_EQ(link_light(), LIGHT_FAIL);
    medidor->set_fault({});
    Empezar_Luces();
    EXPECT_EQ(Leer(), 1);
    EXPECT_EQ(luces, (std::vector<LinkLight>{LIGHT_BUSY, LIGHT_IDLE}));

    Desconectar_Con_Interruptor();
    EXPECT_EQ(link_light(), LIGHT_OFF);
}
