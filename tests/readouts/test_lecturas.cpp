// The energies, demand, maximums-and-minimums and harmonics panels on real widgets,
// offscreen, polling the simulated meter: the frames on the wire, where each register
// lands, what a failed second read leaves, and the reset commands.
#include "tests/app/entorno.h"

#include <cstdio>
#include <string>
#include <vector>

#include "ZENT4_uir.h"
#include "platform/ui_internal.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QTableWidget>
#include "app/conexion.h"
#include "lang/mensajes.h"
#include "lang/paneles.h"
#include "link/conexion.h"
#include "panels/readouts/armonicos.h"
#include "panels/readouts/demanda.h"
#include "panels/readouts/energias.h"
#include "panels/readouts/maximos.h"
#include "panels/readouts/menu_datos.h"

using namespace ui;

namespace {

// Only the kind is set. Handed to set_fault_at, this makes the simulated meter answer one chosen
// read with an exception.
meter::FaultPlan Excepcion()
{
    meter::FaultPlan p;
    p.kind = meter::Fault::Exception;
    return p;
}

// One row per read-only panel: the menu button that opens it, the handle it fills, its timer, its
// exit button and its title's message entry.
struct Panel_Lectura {
    const char *nombre;
    int boton;     // on the data menu
    int *variable; // the panel's handle
    int temporizador, salir, titulo;
    // Each frame is a Modbus RTU read of holding registers: address 01, function 03, start, count,
    // then the CRC. For example, 00 56 00 40 reads 64 registers from 86, which is 32 floats.
    std::vector<std::string> lecturas; // the frames of one tick
};

// Maximums and minimums take 108 registers from 166 and 108 more from 274 (0x112). Harmonics take
// 78 registers from 528 and 120 from 606 (0x25E). Both frames of a panel go out in the same tick.
const Panel_Lectura Paneles[] = {
    {"energies",
     MENU_DATOS_ENERGIAS,
     &panel_energias,
     ENERGIAS_TEMPORIZADOR,
     ENERGIAS_SALIR,
     26,
     {"01 03 00 56 00 40 A4 2A"}},
    {"demand",
     MENU_DATOS_DEMANDA,
     &panel_demanda,
     DEMANDA_TEMPORIZADOR,
     DEMANDA_SALIR,
     41,
     {"01 03 01 7E 00 24 24 35"}},
    {"maxmin",
     MENU_DATOS_MAXIMOS,
     &panel_maximos,
     MAXIMOS_TEMPORIZADOR,
     MAXIMOS_SALIR,
     47,
     {"01 03 00 A6 00 6C A5 C4", "01 03 01 12 00 6C E4 1E"}},
    {"harmonics",
     MENU_DATOS_ARMONICOS,
     &panel_armonicos,
     ARMONICOS_TEMPORIZADOR,
     ARMONICOS_SALIR,
     55,
     {"01 03 02 10 00 4E C5 83", "01 03 02 5E 00 78 25 82"}},
};

} // namespace

class Lecturas : public Entorno_App {
protected:
    void SetUp() override
    {
        Entorno_App::SetUp();
        ASSERT_EQ(Arrancar(), 0);
        Conectar_Con_Interruptor();
        // The frames above all begin with address 1, the identity the connection must have found.
        ASSERT_EQ(Identidad, 1);
        Pulsar(panel_principal, MAIN_CONSULTA);
        ASSERT_GT(panel_menu_datos, 0);
    }

    // The menu button stores the opened panel's handle in *variable, so a value of 0 there means
    // the panel did not open.
    int Abrir(int boton, int *variable)
    {
        Pulsar(panel_menu_datos, boton);
        EXPECT_GT(*variable, 0);
        return *variable;
    }

    // v starts at -1, so a call that writes nothing leaves a value no case expects.
    double Celda(int panel, int tabla, int fila, int columna)
    {
        double v = -1;
        get_cell_double(panel, tabla, fila, columna, &v);
        return v;
    }

    double Valor(int panel, int control)
    {
        double v = -1;
        get_double(panel, control, &v);
        return v;
    }
};

TEST_F(Lecturas, EachPanelOpensLabelledPollsWithItsFramesAndReturnsToTheMenu)
{
    // Each panel hides the menu and polls once a second, sending exactly its frames per tick and
    // polling on afterwards. Exit zeroes its handle and shows the menu again.
    for (const Panel_Lectura &p : Paneles) {
        SCOPED_TRACE(p.nombre);
        int panel = Abrir(p.boton, p.variable);
        EXPECT_FALSE(panel_visible(panel_menu_datos));
        EXPECT_TRUE(timer_enabled(panel, p.temporizador));
        EXPECT_DOUBLE_EQ(timer_interval(panel, p.temporizador), 1.0);
        EXPECT_EQ(panel_title(panel), Mensaje(p.titulo));
        // Clearing the requests makes Tramas hold only this one tick's frames.
        medidor->clear_requests();
        Tick(panel, p.temporizador);
        EXPECT_EQ(Tramas(), p.lecturas);
        EXPECT_TRUE(timer_enabled(panel, p.temporizador));
        Pulsar(panel, p.salir);
        EXPECT_EQ(*p.variable, 0);
        EXPECT_TRUE(panel_visible(panel_menu_datos));
    }
    EXPECT_TRUE(popups.empty());
}

TEST_F(Lecturas, EnergiesAndDemandLandInTheirDisplays)
{
    // There are 32 energy floats from register 86, and float i holds 1000 + i.
    for (int i = 0; i < 32; ++i)
        medidor->set_float(static_cast<uint16_t>(86 + 2 * i), 1000.0f + i);
    for (int i = 0; i < 18; ++i)
        medidor->set_float(static_cast<uint16_t>(382 + 2 * i), 10.5f + i);
    int e = Abrir(MENU_DATOS_ENERGIAS, &panel_energias);
    Tick(e, ENERGIAS_TEMPORIZADOR);
    // Per kind: the total, tariffs 1 to 6, the previous period.
    const int kinds[4][3] = {{ENERGIAS_TOTAL_1, ENERGIAS_E1_T1, ENERGIAS_ANTERIOR_1},
                             {ENERGIAS_TOTAL_2, ENERGIAS_E2_T1, ENERGIAS_ANTERIOR_2},
                             {ENERGIAS_TOTAL_3, ENERGIAS_E3_T1, ENERGIAS_ANTERIOR_3},
                             {ENERGIAS_TOTAL_4, ENERGIAS_E4_T1, ENERGIAS_ANTERIOR_4}};
    // Each kind takes 8 floats: the total, tariffs 1 to 6, then the previous period. Kind k's
    // total is therefore 1000 + 8k, tariff 1 is 1001 + 8k and the previous period is 1007 + 8k.
    // Tariff 6 of kind 4 is 1000 + 24 + 6 = 1030.
    for (int k = 0; k < 4; ++k) {
        EXPECT_DOUBLE_EQ(Valor(e, kinds[k][0]), 1000.0 + 8 * k);
        EXPECT_DOUBLE_EQ(Valor(e, kinds[k][1]), 1001.0 + 8 * k);
        EXPECT_DOUBLE_EQ(Valor(e, kinds[k][2]), 1007.0 + 8 * k);
    }
    EXPECT_DOUBLE_EQ(Valor(e, ENERGIAS_E4_T6), 1030.0);
    EXPECT_EQ(ui::label(e, ENERGIAS_CLASE_1).empty(), false);
    std::string t;
    get_text(e, ENERGIAS_CAPTION_ANTERIOR_4, &t);
    EXPECT_EQ(t, Mensaje(40));
    // "Tariff" heads the row labels once, not every column again.
    EXPECT_TRUE(visible(e, ENERGIAS_TARIFA_0));
    for (int c : {ENERGIAS_TARIFA_1, ENERGIAS_TARIFA_2, ENERGIAS_TARIFA_3, ENERGIAS_TARIFA_4})
        EXPECT_FALSE(visible(e, c));
    Pulsar(e, ENERGIAS_SALIR);

    int d = Abrir(MENU_DATOS_DEMANDA, &panel_demanda);
    Tick(d, DEMANDA_TEMPORIZADOR);
    // The 18 demand floats from 382 hold 10.5 + i, so D9 shows 19.5 and D17 shows 27.5.
    EXPECT_DOUBLE_EQ(Valor(d, DEMANDA_D0), 10.5);
    EXPECT_DOUBLE_EQ(Valor(d, DEMANDA_D9), 19.5);
    EXPECT_DOUBLE_EQ(Valor(d, DEMANDA_D17), 27.5);
}

// The table is filled column by column: 27 rows × 4 columns = 108 floats, with rows counted from
// 1. Register 218 (float 26) ends column 1 at row 27, and 220 starts column 2. Column 3 starts at
// 274, the second frame's start, so each read fills two columns.
TEST_F(Lecturas, MaximumsAndMinimumsFillTheTableColumnByColumn)
{
    // Float i of the area from 166 holds 1 + i.
    for (int i = 0; i < 108; ++i)
        medidor->set_float(static_cast<uint16_t>(166 + 2 * i), 1.0f + i);
    int p = Abrir(MENU_DATOS_MAXIMOS, &panel_maximos);
    Tick(p, MAXIMOS_TEMPORIZADOR);
    struct Caso {
        int registro, fila, columna;
    } casos[] = {{166, 1, 1}, {218, 27, 1}, {220, 1, 2}, {272, 27, 2},
                 {274, 1, 3}, {328, 1, 4},  {380, 27, 4}};
    for (const Caso &c : casos)
        EXPECT_DOUBLE_EQ(Celda(p, MAXIMOS_TABLA, c.fila, c.columna), 1.0 + (c.registro - 166) / 2)
            << "register " << c.registro;
    EXPECT_EQ(column_count(p, MAXIMOS_TABLA), 4);
    EXPECT_EQ(row_count(p, MAXIMOS_TABLA), 27);
    // The four columns fit the table at the panel's size, nothing cut or scrolled away.
    process_draw_events();
    // The draw events processed just above settle the layout, so the header length and the
    // viewport width are measured at the panel's real size.
    auto *t = qobject_cast<QTableWidget *>(detail::control_rec(p, MAXIMOS_TABLA)->widget.data());
    ASSERT_NE(t, nullptr);
    EXPECT_LE(t->horizontalHeader()->length(), t->viewport()->width());
    EXPECT_FALSE(t->horizontalScrollBar()->isVisible());
}

// Each harmonic register is one unsigned 16-bit value scaled by its place: 1234 shows as 12.34 at
// 528, as 123.4 at 534 and as 1.234 at 537, and 65535 shows as 655.35. From 546 the table takes
// six registers per column, placed at rows 1-3 and 6-8. 605 is 59 = 9 × 6 + 5 past 546, so it
// lands in row 8 of column 10.
TEST_F(Lecturas, HarmonicsScaleTheirRegistersAndPlaceTheTableByOrder)
{
    struct Caso {
        int registro;
        uint16_t valor;
        int control, fila, columna; // a display, or a cell of the table
        double mostrado;
    } casos[] = {
        {528, 1234, ARMONICOS_R0, 0, 0, 12.34},   {534, 1234, ARMONICOS_R6, 0, 0, 123.4},
        {537, 1234, ARMONICOS_R9, 0, 0, 1.234},   {540, 2301, ARMONICOS_R12, 0, 0, 230.1},
        {545, 1414, ARMONICOS_R17, 0, 0, 1.414},  {546, 11, ARMONICOS_TABLA, 1, 1, 0.11},
        {548, 13, ARMONICOS_TABLA, 3, 1, 0.13},   {549, 14, ARMONICOS_TABLA, 6, 1, 0.14},
        {551, 16, ARMONICOS_TABLA, 8, 1, 0.16},   {552, 65535, ARMONICOS_TABLA, 1, 2, 655.35},
        {605, 0, ARMONICOS_TABLA, 8, 10, 0.0},    {606, 606, ARMONICOS_TABLA, 1, 11, 6.06},
        {725, 725, ARMONICOS_TABLA, 8, 30, 7.25},
    };
    for (const Caso &c : casos)
        medidor->set_register(static_cast<uint16_t>(c.registro), c.valor);
    int p = Abrir(MENU_DATOS_ARMONICOS, &panel_armonicos);
    Tick(p, ARMONICOS_TEMPORIZADOR);
    for (const Caso &c : casos) {
        // A row of 0 marks a display; any other row names a cell of the table.
        double v = c.fila ? Celda(p, c.control, c.fila, c.columna) : Valor(p, c.control);
        EXPECT_NEAR(v, c.mostrado, 1e-9) << "register " << c.registro;
    }
    // Rows 4 and 5 part the voltages from the currents: nothing is written there.
    std::string t;
    // Rows 4 and 5 get neither a value nor a visible row.
    get_cell_text(p, ARMONICOS_TABLA, 4, 1, &t);
    EXPECT_EQ(t, "");
    // ...and they are not shown.
    EXPECT_FALSE(row_visible(p, ARMONICOS_TABLA, 4));
    EXPECT_FALSE(row_visible(p, ARMONICOS_TABLA, 5));
    EXPECT_TRUE(row_visible(p, ARMONICOS_TABLA, 6));
    EXPECT_EQ(label(p, ARMONICOS_TABLA), Mensaje(57));
}

// Both tables change only when both reads succeeded; after the failure the panel tries
// again later.
TEST_F(Lecturas, ASecondReadFailingChangesNothingAndIsTriedAgain)
{
    // segundo is the first register of the panel's second frame, the read made to fail. Register
    // 166 and register 546 are both set each round, so whichever panel is open shows 5 and then 7
    // in cell (1, 1).
    struct Caso {
        const char *nombre;
        int boton, *variable, temporizador, tabla, salir, segundo;
    } casos[] = {{"maxmin", MENU_DATOS_MAXIMOS, &panel_maximos, MAXIMOS_TEMPORIZADOR, MAXIMOS_TABLA,
                  MAXIMOS_SALIR, 274},
                 {"harmonics", MENU_DATOS_ARMONICOS, &panel_armonicos, ARMONICOS_TEMPORIZADOR,
                  ARMONICOS_TABLA, ARMONICOS_SALIR, 606}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        medidor->set_float(166, 5.0f);
        medidor->set_register(546, 500);
        int p = Abrir(c.boton, c.variable);
        Tick(p, c.temporizador);
        ASSERT_DOUBLE_EQ(Celda(p, c.tabla, 1, 1), 5.0);

        medidor->set_float(166, 7.0f);
        medidor->set_register(546, 700);
        // Target{-1, c.segundo} aims the exception at the read starting at segundo.
        medidor->set_fault_at(Excepcion(), meter::Target{-1, c.segundo});
        medidor->clear_requests();
        Tick(p, c.temporizador);
        // Both frames still go out. The changed cell lies in the first read, which succeeded, yet
        // it keeps 5: the first read's data is dropped when the second fails.
        EXPECT_EQ(Tramas().size(), 2u);
        EXPECT_DOUBLE_EQ(Celda(p, c.tabla, 1, 1), 5.0);
        EXPECT_TRUE(timer_enabled(p, c.temporizador));
        // After the failure the timer slows from 1 s to 5 s and the table is marked stale, while
        // the status strip shows the meter's exception.
        EXPECT_DOUBLE_EQ(timer_interval(p, c.temporizador), 5.0);
        EXPECT_TRUE(stale(p, c.tabla));
        EXPECT_EQ(status_text(p), "The meter refused: exception 4 (device failure)");

        // The next try resumes.
        Tick(p, c.temporizador);
        // The fault does not come back on this tick: the table takes the new value and loses its
        // stale mark.
        EXPECT_DOUBLE_EQ(Celda(p, c.tabla, 1, 1), 7.0);
        EXPECT_FALSE(stale(p, c.tabla));
        Pulsar(p, c.salir);
    }
    EXPECT_TRUE(popups.empty());
}

// Every reset asks first, naming what is lost, with No as the default: No sends nothing
// (not even the access-code read), the panel polls on and says so; Yes reads the access
// code and sends it back with the command byte.
TEST_F(Lecturas, EachResetAsksFirstNoSendsNothingAndYesSendsTheCommand)
{
    struct Caso {
        const char *nombre;
        // orden is the command byte the reset sends, and pregunta is the message entry of its
        // question. Energies and energy-and-time share both.
        int boton, *variable, temporizador, reset, salir, orden, pregunta;
    } casos[] = {
        {"energies", MENU_DATOS_ENERGIAS, &panel_energias, ENERGIAS_TEMPORIZADOR, ENERGIAS_RESET,
         ENERGIAS_SALIR, 1, 291},
        {"energy and time", MENU_DATOS_ENERGIA_TIEMPO, &panel_energia_tiempo, ENERGIA_TIEMPO_TEMPORIZADOR,
         ENERGIA_TIEMPO_RESET, ENERGIA_TIEMPO_SALIR, 1, 291},
        {"demand", MENU_DATOS_DEMANDA, &panel_demanda, DEMANDA_TEMPORIZADOR, DEMANDA_RESET, DEMANDA_SALIR, 2,
         292},
        {"maxmin", MENU_DATOS_MAXIMOS, &panel_maximos, MAXIMOS_TEMPORIZADOR, MAXIMOS_RESET, MAXIMOS_SALIR, 3,
         293},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        // 0x04D2 is the access code the reset must read back and echo.
        medidor->set_register(2059, 0x04D2);
        int p = Abrir(c.boton, c.variable);
        // The reset button is marked destructive.
        EXPECT_TRUE(destructive(p, c.reset));

        // No (the answer a question gets unless told otherwise).
        popups.clear();
        medidor->clear_requests();
        Pulsar(p, c.reset);
        ASSERT_EQ(popups.size(), 1u);
        EXPECT_EQ(popups[0].title, Mensaje(290));
        EXPECT_EQ(popups[0].message, Mensaje(c.pregunta));
        // Answering No sends not a single frame, the code read included.
        EXPECT_TRUE(medidor->requests().empty());
        EXPECT_TRUE(timer_enabled(p, c.temporizador));
        EXPECT_EQ(status_text(p), Mensaje(296));

        // Yes.
        popups.clear();
        // The answer is Yes for this one press only and goes back to No, so later questions
        // default to No again.
        set_popup_answer(true);
        Pulsar(p, c.reset);
        set_popup_answer(false);
        EXPECT_EQ(popups.size(), 1u);
        std::vector<meter::Request> q = medidor->requests();
        ASSERT_EQ(q.size(), 2u);
        // The first request reads one register at 0x080B = 2059, the access code.
        EXPECT_EQ(Hex(q[0].frame), "01 03 08 0B 00 01 F7 A8");
        ASSERT_EQ(q[1].frame.size(), 10u);
        // The command frame is 10 bytes long. Bytes 2, 3 and 7 are copied from the frame itself,
        // so only address 1, function 0x0E, the code 04 D2 in bytes 4-5 and the command byte in
        // byte 6 are checked; the last two bytes are not compared.
        std::vector<uint8_t> cuerpo(q[1].frame.begin(), q[1].frame.begin() + 8);
        std::vector<uint8_t> esperado = {
            1, 0x0E, q[1].frame[2], q[1].frame[3], 0x04, 0xD2, static_cast<uint8_t>(c.orden), q[1].frame[7]};
        EXPECT_EQ(Hex(cuerpo), Hex(esperado));
        EXPECT_TRUE(timer_enabled(p, c.temporizador));
        EXPECT_EQ(status_text(p), "");
        Pulsar(p, c.salir);
    }
}

// The maximums and minimums reset asks with what really happens: the values move to the
// previous-period columns (those there go), they are not simply lost.
TEST_F(Lecturas, TheMaxMinResetQuestionSaysWhereTheValuesGo)
{
    medidor->set_register(2059, 0x04D2);
    // V1: maximum since the reset at 166, its previous-period maximum at 274.
    float maximo = medidor->get_float(166);
    // The current maximum must be a real value, so that finding it at 274 afterwards shows it was
    // moved there rather than being a zero.
    ASSERT_GT(maximo, 100.0f);
    int p = Abrir(MENU_DATOS_MAXIMOS, &panel_maximos);
    popups.clear();
    set_popup_answer(true);
    Pulsar(p, MAXIMOS_RESET);
    set_popup_answer(false);
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_NE(popups[0].message.find("move to the previous-period columns"), std::string::npos)
        << popups[0].message;
    // After Yes, register 274 holds the old maximum from 166.
    EXPECT_FLOAT_EQ(medidor->get_float(274), maximo);
    Pulsar(p, MAXIMOS_SALIR);
}

// A failed code read sends 0xFFFF, which the meter refuses: the panel says so and polls
// on.
TEST_F(Lecturas, AResetTheMeterRefusesSaysSoAndPollsOn)
{
    struct Caso {
        const char *nombre;
        int boton, *variable, temporizador, reset, salir, orden;
    } casos[] = {
        {"energies", MENU_DATOS_ENERGIAS, &panel_energias, ENERGIAS_TEMPORIZADOR, ENERGIAS_RESET,
         ENERGIAS_SALIR, 1},
        {"demand", MENU_DATOS_DEMANDA, &panel_demanda, DEMANDA_TEMPORIZADOR, DEMANDA_RESET, DEMANDA_SALIR, 2},
        {"maxmin", MENU_DATOS_MAXIMOS, &panel_maximos, MAXIMOS_TEMPORIZADOR, MAXIMOS_RESET, MAXIMOS_SALIR, 3},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        int p = Abrir(c.boton, c.variable);
        medidor->clear_requests();
        // With the code read refused, the command still goes out, carrying FF FF in place of the
        // code. It is the refusal of that command which the strip reports as exception 3.
        medidor->set_fault_at(Excepcion(), meter::Target{-1, 2059});
        set_popup_answer(true);
        Pulsar(p, c.reset);
        set_popup_answer(false);
        std::vector<meter::Request> q = medidor->requests();
        ASSERT_EQ(q.size(), 2u);
        EXPECT_EQ(q[1].frame[4], 0xFF);
        EXPECT_EQ(q[1].frame[5], 0xFF);
        EXPECT_EQ(q[1].frame[6], c.orden);
        EXPECT_TRUE(timer_enabled(p, c.temporizador));
        EXPECT_EQ(status_text(p), std::string(Mensaje(229)) + ": exception 3 (illegal data value)");
        EXPECT_EQ(popups.size(), 1u); // the question only: the refusal is said in the strip
        popups.clear();
        Pulsar(p, c.salir);
    }
}

TEST_F(Lecturas, AResetFollowedByARefreshShowsTheClearedValues)
{
    // This test lets the meter's values run, so the energy total is positive on the first tick and
    // only the reset can bring it under 1.
    medidor->freeze(false);
    medidor->set_register(2059, 1234);
    int p = Abrir(MENU_DATOS_ENERGIAS, &panel_energias);
    Tick(p, ENERGIAS_TEMPORIZADOR);
    ASSERT_GT(Valor(p, ENERGIAS_TOTAL_1), 0.0);
    set_popup_answer(true);
    Pulsar(p, ENERGIAS_RESET);
    Tick(p, ENERGIAS_TEMPORIZADOR);
    // A little energy may have been counted since the reset, never the old total.
    EXPECT_LT(Valor(p, ENERGIAS_TOTAL_1), 1.0);
}
