// What the screen shows: every panel within reach on the screen it opens on (the run
// app_small_screen gives a 1024x700 one), captions that cannot widen a window past it,
// values that look as old as they are, and displays whose tooltip says what the meter holds.
#include "tests/app/entorno.h"

#include "app/caminos.h"
#include "app/principal.h"
#include "lang/paneles.h"
#include "link/motor.h"
#include "panels/common/vigilancia.h"
#include "platform/ui_internal.h"
#include "platform/wait.h"
#include "ZENT4_uir.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QTimer>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

using namespace ui;

namespace {

QRect Pantalla_Disponible()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

// The outermost scroll area between `w` and its window, or nullptr.
QAbstractScrollArea *Area_De(QWidget *w, QWidget *ventana)
{
    QAbstractScrollArea *area = nullptr;
    for (QWidget *p = w->parentWidget(); p && p != ventana; p = p->parentWidget())
        if (auto *a = qobject_cast<QAbstractScrollArea *>(p))
            area = a;
    return area;
}

QRect En_Ventana(QWidget *w, QWidget *ventana)
{
    return QRect(w->mapTo(ventana, QPoint(0, 0)), w->size());
}

// The panel lies on the screen; each of its shown buttons lies in its visible area or
// inside a scroll area that does; the exit button and the status strip are in view, never
// scrolled away.
void Comprobar_Al_Alcance(int panel, int salir, const std::string &nombre)
{
    SCOPED_TRACE(nombre);
    QWidget *ventana = detail::panel_widget(panel);
    ASSERT_NE(ventana, nullptr);
    ui::process_draw_events();
    QRect pantalla = Pantalla_Disponible();
    EXPECT_TRUE(pantalla.contains(ventana->frameGeometry()))
        << ventana->frameGeometry().width() << "x" << ventana->frameGeometry().height() << " at "
        << ventana->frameGeometry().x() << "," << ventana->frameGeometry().y();
    QRect visible(QPoint(0, 0), ventana->size());
    for (QAbstractButton *b : ventana->findChildren<QAbstractButton *>()) {
        if (!b->isVisibleTo(ventana) || b->window() != ventana)
            continue;
        QAbstractScrollArea *area = Area_De(b, ventana);
        QWidget *mirado = area ? static_cast<QWidget *>(area) : b;
        EXPECT_TRUE(visible.contains(En_Ventana(mirado, ventana)))
            << "button " << b->objectName().toStdString() << " \"" << b->text().toStdString() << "\"";
    }
    std::vector<QWidget *> siempre;
    if (QWidget *tira = ventana->findChild<QWidget *>(QLatin1String(detail::kStripName)))
        siempre.push_back(tira);
    else
        ADD_FAILURE() << "no status strip";
    if (salir > 0) {
        detail::ControlRec *c = detail::control_rec(panel, salir);
        ASSERT_NE(c, nullptr);
        siempre.push_back(c->widget);
    }
    for (QWidget *w : siempre) {
        EXPECT_EQ(Area_De(w, ventana), nullptr) << w->objectName().toStdString() << " scrolls";
        EXPECT_TRUE(visible.contains(En_Ventana(w, ventana))) << w->objectName().toStdString();
    }
}

} // namespace

class Pantalla : public Entorno_App {};

TEST_F(Pantalla, EveryPanelIsWithinReachOnTheScreen)
{
    // The run that asks for a screen size gets it (a configuration of the offscreen platform).
    if (const char *pedida = std::getenv("ZENT4_TEST_SCREEN")) {
        QRect p = Pantalla_Disponible();
        ASSERT_EQ(std::to_string(p.width()) + "x" + std::to_string(p.height()), pedida);
    }
    ASSERT_EQ(Arrancar(), 0);
    Conectar_Con_Interruptor(Opciones_Medidor("ZENT4-EXT", '3'));
    Comprobar_Al_Alcance(panel_principal, MAIN_SALIR, "main");
    std::string con_barras;
    for (const Camino_Panel &c : Caminos_Paneles()) {
        std::string motivo;
        ASSERT_EQ(Recorrer_Camino(c, 0.02, &motivo), 0) << c.nombre << ": " << motivo;
        int panel = *c.pasos.back().abre;
        Comprobar_Al_Alcance(panel, c.pasos.back().salir, c.nombre);
        if (detail::panel_widget(panel)->findChild<QScrollArea *>(QLatin1String(detail::kScrollName)))
            con_barras += std::string(con_barras.empty() ? "" : ",") + c.nombre;
        Volver_Camino(c, 0.02);
    }
    RecordProperty("scrolling_panels", con_barras);
    // The equipment panel needs some 805 pixels: a lower screen scrolls it.
    if (Pantalla_Disponible().height() < 805) {
        EXPECT_NE(con_barras.find("equipment"), std::string::npos) << con_barras;
    }
}

// A panel's content larger than the screen scrolls inside it, the exit row and the status
// strip below it; a panel that fits is left as its form lays it out.
TEST_F(Pantalla, OnlyAPanelLargerThanTheScreenScrolls)
{
    ASSERT_EQ(Arrancar(), 0);
    QWidget *principal = detail::panel_widget(panel_principal);
    EXPECT_EQ(principal->findChild<QScrollArea *>(QLatin1String(detail::kScrollName)), nullptr);

    // The measurements panel with a table far larger than any screen.
    int grande = load_panel(0, FICHERO_UIR, MEDIDAS);
    ASSERT_GT(grande, 0);
    QWidget *w = detail::panel_widget(grande);
    QRect pantalla = Pantalla_Disponible();
    detail::control_rec(grande, MEDIDAS_V1)
        ->widget->setMinimumSize(pantalla.width() + 300, pantalla.height());
    display_panel(grande);
    ui::process_draw_events();
    auto *area = w->findChild<QScrollArea *>(QLatin1String(detail::kScrollName));
    ASSERT_NE(area, nullptr);
    EXPECT_TRUE(pantalla.contains(w->frameGeometry()));
    EXPECT_TRUE(area->isAncestorOf(detail::control_rec(grande, MEDIDAS_V1)->widget));
    Comprobar_Al_Alcance(grande, MEDIDAS_SALIR, "measurements, made large");
    discard_panel(grande);
}

// Captions 100,000 characters long (a damaged language file) widen no window past the
// screen: they are cut with an ellipsis, the whole text in the tooltip and in label().
TEST_F(Pantalla, VeryLongCaptionsAreCutAndNoWindowGrowsPastTheScreen)
{
    namespace fs = std::filesystem;
    std::string dir = Carpeta_Temporal("textos_largos");
    for (const fs::directory_entry &e : fs::directory_iterator(program_dir())) {
        if (!e.is_regular_file() || (e.status().permissions() & fs::perms::owner_exec) != fs::perms::none)
            continue;
        fs::copy_file(e.path(), fs::path(dir) / e.path().filename());
    }
    // Entries 0000 (a function button), 0013 (a data-menu button) and 0021 (a title) of the
    // English section, 100,000 characters each.
    std::ifstream in(dir + "/language.ini", std::ios::binary);
    std::stringstream todo;
    todo << in.rdbuf();
    in.close();
    std::string texto = todo.str();
    size_t ingles = texto.find("[English]");
    ASSERT_NE(ingles, std::string::npos);
    const std::string largo(100000, 'W');
    for (const char *tag : {"0000 = ", "0013 = ", "0021 = "}) {
        size_t i = texto.find(std::string("\r\n") + tag, ingles);
        ASSERT_NE(i, std::string::npos) << tag;
        size_t desde = i + 2 + std::string(tag).size();
        texto.replace(desde, texto.find("\r\n", desde) - desde, largo);
    }
    std::ofstream(dir + "/language.ini", std::ios::binary) << texto;
    set_program_dir(dir.c_str());

    ASSERT_EQ(Arrancar(), 0);
    Conectar_Con_Interruptor();
    QRect pantalla = Pantalla_Disponible();
    QWidget *principal = detail::panel_widget(panel_principal);
    ui::process_draw_events();
    EXPECT_LE(principal->frameGeometry().width(), pantalla.width());
    std::string etiqueta = label(panel_principal, MAIN_CONFIGURACION);
    EXPECT_GE(etiqueta.size(), 200u);
    EXPECT_EQ(etiqueta.find_first_not_of('W'), std::string::npos);
    auto *boton =
        qobject_cast<QAbstractButton *>(detail::control_rec(panel_principal, MAIN_CONFIGURACION)->widget);
    EXPECT_TRUE(boton->text().endsWith(QChar(0x2026))) << boton->text().size();
    EXPECT_EQ(boton->toolTip().toStdString(), etiqueta);

    const Camino_Panel *medidas = Buscar_Camino("measurements");
    ASSERT_NE(medidas, nullptr);
    std::string motivo;
    ASSERT_EQ(Recorrer_Camino(*medidas, 0.02, &motivo), 0) << motivo;
    for (int p : {panel_menu_datos, panel_medidas}) {
        QWidget *w = detail::panel_widget(p);
        ui::process_draw_events();
        EXPECT_LE(w->frameGeometry().width(), pantalla.width()) << w->objectName().toStdString();
    }
    Volver_Camino(*medidas, 0.02);
}

// A display showing the overflow mark says in its tooltip what the meter holds: no number,
// an infinity, or the digits that do not fit.
TEST_F(Pantalla, AnOverflowMarkSaysWhatTheMeterHolds)
{
    ASSERT_EQ(Arrancar(), 0); // the words in the user's language come with the main panel
    int p = load_panel(0, FICHERO_UIR, MEDIDAS);
    ASSERT_GT(p, 0);
    display_panel(p);
    const double inf = std::numeric_limits<double>::infinity();
    struct Caso {
        double valor;
        std::string dice;
    } casos[] = {
        {std::nan(""), "not a number"},
        {inf, "+infinity"},
        {-inf, "-infinity"},
        {1.5e300, "1.5e+300 V"},
    };
    for (const Caso &c : casos) {
        set_double(p, MEDIDAS_V1, c.valor);
        auto *w = detail::control_rec(p, MEDIDAS_V1)->widget.data();
        EXPECT_TRUE(static_cast<QLabel *>(w)->text().startsWith("####")) << c.dice;
        EXPECT_EQ(w->toolTip().toStdString(), c.dice);
    }
    set_double(p, MEDIDAS_V1, 230.0);
    EXPECT_EQ(detail::control_rec(p, MEDIDAS_V1)->widget->toolTip().toStdString(), "");
    discard_panel(p);
}

// Values whose last good read is older than two polling intervals are greyed at once, also
// while a read waits for a slow meter, their age in the tooltip; the next good read makes
// them live again.
TEST_F(Pantalla, ValuesOlderThanTwoIntervalsAreGreyedAtOnceWithTheirAge)
{
    ASSERT_EQ(Arrancar(), 0);
    Conectar_Con_Interruptor();
    Tiempos_Enlace.ciclos_tcp = 500; // a 5 s reply wait: the slow reply below comes in time
    const Camino_Panel *medidas = Buscar_Camino("measurements");
    std::string motivo;
    ASSERT_EQ(Recorrer_Camino(*medidas, 0.02, &motivo), 0) << motivo;
    ASSERT_TRUE(platform::wait_until([] { return has_value(panel_medidas, MEDIDAS_V1); }, 3000));
    EXPECT_FALSE(stale(panel_medidas, MEDIDAS_V1));

    // From now on the meter answers each request 3.5 s late: a read takes longer than two
    // polling intervals. What the panel shows while the read waits:
    meter::FaultPlan tarde;
    tarde.kind = meter::Fault::Late;
    tarde.delay_ms = 3500;
    medidor->set_fault(tarde);
    bool visto_gris = false;
    std::string edad, consejo;
    QTimer mirar;
    QObject::connect(&mirar, &QTimer::timeout, [&] {
        if (panel_medidas > 0 && stale(panel_medidas, MEDIDAS_V1) && !visto_gris) {
            visto_gris = true;
            edad = age_tooltip(panel_medidas, MEDIDAS_V1);
            consejo = detail::control_rec(panel_medidas, MEDIDAS_V1)->widget->toolTip().toStdString();
        }
    });
    mirar.start(100);
    platform::delay(3.2);
    mirar.stop();
    EXPECT_TRUE(visto_gris);
    EXPECT_EQ(edad.rfind("Last good read ", 0), 0u) << edad;
    EXPECT_NE(edad.find(" s ago, at "), std::string::npos) << edad;
    EXPECT_NE(consejo.find(edad), std::string::npos) << consejo;

    // The meter answers promptly again: live, no age.
    medidor->clear_faults();
    EXPECT_TRUE(platform::wait_until([] { return !stale(panel_medidas, MEDIDAS_V1); }, 8000));
    EXPECT_EQ(age_tooltip(panel_medidas, MEDIDAS_V1), "");
    Volver_Camino(*medidas, 0.02);
}
