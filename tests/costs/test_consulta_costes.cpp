// The cost, emission and energy-and-time consultations on real widgets, offscreen,
// polling the simulated meter.
#include "tests/app/entorno.h"

#include <cstdio>
#include <string>
#include <vector>

#include "ZENT4_uir.h"
#include "panels/common/nombres.h"
#include "lang/mensajes.h"
#include "lang/paneles.h"
#include "link/conexion.h"
#include "panels/costs/consulta_costes.h"
#include "panels/costs/energia_tiempo.h"

using namespace ui;

namespace {

// Fourteen cost controls in the order the test fills them: control k shows the float at register
// 1028 + 2k, so C1..C7 come from 1028..1040 and E1..E7 from 1042..1054.
const int Costes[14] = {COSTES_C1, COSTES_C2, COSTES_C3, COSTES_C4, COSTES_C5, COSTES_C6, COSTES_C7,
                        COSTES_E1, COSTES_E2, COSTES_E3, COSTES_E4, COSTES_E5, COSTES_E6, COSTES_E7};
// Emission control k is expected at register 1042 + 2k, so E1..E7 here cover the same registers as
// the cost panel's E1..E7, and M1..M7 follow at 1056..1068.
const int Emisiones[14] = {EMISIONES_E1, EMISIONES_E2, EMISIONES_E3, EMISIONES_E4, EMISIONES_E5,
                           EMISIONES_E6, EMISIONES_E7, EMISIONES_M1, EMISIONES_M2, EMISIONES_M3,
                           EMISIONES_M4, EMISIONES_M5, EMISIONES_M6, EMISIONES_M7};
// Ten energy totals, total k at register 66 + 2k.
const int Totales[10] = {ENERGIA_TIEMPO_E1, ENERGIA_TIEMPO_E2, ENERGIA_TIEMPO_E3, ENERGIA_TIEMPO_E4,
                         ENERGIA_TIEMPO_E5, ENERGIA_TIEMPO_E6, ENERGIA_TIEMPO_E7, ENERGIA_TIEMPO_E8,
                         ENERGIA_TIEMPO_E9, ENERGIA_TIEMPO_E10};

} // namespace

// Each test starts with the program running, the link up through the switch and the data menu
// opened from the main panel; the ASSERTs stop a test whose setup failed before it touches a
// missing panel.
class Consulta : public Entorno_App {
protected:
    void SetUp() override
    {
        Entorno_App::SetUp();
        ASSERT_EQ(Arrancar(), 0);
        Conectar_Con_Interruptor();
        ASSERT_EQ(Identidad, 1);
        Pulsar(panel_principal, MAIN_CONSULTA);
        ASSERT_GT(panel_menu_datos, 0);
    }

    // Returns -1 whenever get_double does not write v.
    double Valor(int panel, int control)
    {
        double v = -1;
        get_double(panel, control, &v);
        return v;
    }

    std::string Texto(int panel, int control)
    {
        std::string t;
        get_text(panel, control, &t);
        return t;
    }
};

TEST_F(Consulta, CostsAndEmissionsReadTheirOverlappingBlocks)
{
    // Distinct floats over 1028..1069: value k of the cost block is 100 + k.
    for (int k = 0; k < 21; ++k)
        medidor->set_float(static_cast<uint16_t>(1028 + 2 * k), 100.0f + k);

    Pulsar(panel_menu_datos, MENU_DATOS_COSTES);
    ASSERT_GT(panel_costes, 0);
    EXPECT_EQ(panel_title(panel_costes), Mensaje(58));
    EXPECT_EQ(Texto(panel_costes, COSTES_TOTAL_2), Mensaje(62));
    EXPECT_TRUE(timer_enabled(panel_costes, COSTES_TEMPORIZADOR));
    // Emptied here so Tramas() holds only the frames of the tick that follows.
    medidor->clear_requests();
    Tick(panel_costes, COSTES_TEMPORIZADOR);
    // One read per tick: address 01, function 03, start 0x0404 = 1028, count 0x001C = 28
    // registers, i.e. 14 two-register floats, then the two CRC bytes.
    EXPECT_EQ(Tramas(), std::vector<std::string>{"01 03 04 04 00 1C 04 F2"});
    for (int k = 0; k < 14; ++k)
        EXPECT_DOUBLE_EQ(Valor(panel_costes, Costes[k]), 100.0 + k) << "cost value " << k + 1;
    // Cost values 8 to 14 are kept to compare with the emission panel's first seven.
    std::vector<double> energia_costes;
    for (int k = 7; k < 14; ++k)
        energia_costes.push_back(Valor(panel_costes, Costes[k]));
    Pulsar(panel_costes, COSTES_SALIR);
    // Leaving discards the panel and sets its handle back to 0.
    EXPECT_EQ(panel_costes, 0);
    EXPECT_TRUE(panel_visible(panel_menu_datos));

    Pulsar(panel_menu_datos, MENU_DATOS_EMISIONES);
    ASSERT_GT(panel_emisiones, 0);
    EXPECT_EQ(panel_title(panel_emisiones), Mensaje(69));
    EXPECT_EQ(label(panel_emisiones, EMISIONES_M7), Mensaje(73));
    medidor->clear_requests();
    Tick(panel_emisiones, EMISIONES_TEMPORIZADOR);
    // Start 0x0412 = 1042 = 1028 + 2·7 and 28 registers again, so the block overlaps the cost
    // block's second half.
    EXPECT_EQ(Tramas(), std::vector<std::string>{"01 03 04 12 00 1C E5 36"});
    // The first seven emission values are the cost panel's last seven.
    for (int k = 0; k < 7; ++k)
        EXPECT_DOUBLE_EQ(Valor(panel_emisiones, Emisiones[k]), energia_costes[static_cast<size_t>(k)]);
    // Emission k is cost value 7 + k, hence 107 + k.
    for (int k = 0; k < 14; ++k)
        EXPECT_DOUBLE_EQ(Valor(panel_emisiones, Emisiones[k]), 107.0 + k) << "emission value " << k + 1;
    Pulsar(panel_emisiones, EMISIONES_SALIR);
    EXPECT_EQ(panel_emisiones, 0);
    EXPECT_TRUE(panel_visible(panel_menu_datos));
}

TEST_F(Consulta, AFailedReadIsTriedAgainLater)
{
    // The first tick reads 1.0 with no fault in place.
    medidor->set_float(1028, 1.0f);
    Pulsar(panel_menu_datos, MENU_DATOS_COSTES);
    Tick(panel_costes, COSTES_TEMPORIZADOR);
    meter::FaultPlan silencio;
    silencio.kind = meter::Fault::Silent;
    medidor->set_fault_at(silencio, meter::Target{1, -1});
    // Changed before the silent tick, so a 2.0 on the panel can only come from a read that
    // answered.
    medidor->set_float(1028, 2.0f);
    Tick(panel_costes, COSTES_TEMPORIZADOR);
    EXPECT_DOUBLE_EQ(Valor(panel_costes, COSTES_C1), 1.0);
    // After the failure the timer runs at a 5 second interval.
    EXPECT_DOUBLE_EQ(timer_interval(panel_costes, COSTES_TEMPORIZADOR), 5.0);
    // The old value stays on the panel, marked stale, and no pop-up is raised.
    EXPECT_TRUE(stale(panel_costes, COSTES_C1));
    EXPECT_TRUE(popups.empty());
    Tick(panel_costes, COSTES_TEMPORIZADOR);
    // The next tick is answered and the new value replaces the stale one.
    EXPECT_DOUBLE_EQ(Valor(panel_costes, COSTES_C1), 2.0);
    EXPECT_TRUE(timer_enabled(panel_costes, COSTES_TEMPORIZADOR));
}

TEST_F(Consulta, EnergyAndTimeReadsTheCountersThenTheTotals)
{
    // 0x0001E240 = 123456 s = 34 h 17 min; 59 s.
    medidor->set_register(1024, 0x0001);
    // Registers 1024 and 1025 form one 32-bit counter, high word first: 1·65536 + 0xE240 (57920) =
    // 123456 s.
    medidor->set_register(1025, 0xE240);
    // The second counter is 0·65536 + 59 = 59 s.
    medidor->set_register(1026, 0);
    medidor->set_register(1027, 59);
    for (int k = 0; k < 10; ++k)
        medidor->set_float(static_cast<uint16_t>(66 + 2 * k), 50.25f + k);

    Pulsar(panel_menu_datos, MENU_DATOS_ENERGIA_TIEMPO);
    int p = panel_energia_tiempo;
    ASSERT_GT(p, 0);
    EXPECT_EQ(panel_title(p), Mensaje(63));
    EXPECT_EQ(label(p, ENERGIA_TIEMPO_RESET), Mensaje(68));
    medidor->clear_requests();
    Tick(p, ENERGIA_TIEMPO_TEMPORIZADOR);
    // Each tick sends two reads in this order: 0x0400 = 1024 for 4 registers (both counters), then
    // 0x0042 = 66 for 0x14 = 20 registers (the ten totals).
    EXPECT_EQ(Tramas(), (std::vector<std::string>{"01 03 04 00 00 04 45 39", "01 03 00 42 00 14 E5 D1"}));
    EXPECT_DOUBLE_EQ(Valor(p, ENERGIA_TIEMPO_CONTADOR_1), 123456.0);
    EXPECT_DOUBLE_EQ(Valor(p, ENERGIA_TIEMPO_CONTADOR_2), 59.0);
    // 123456 s is 34 h (122400 s) and 1056 s, i.e. 17 min and 36 s; the seconds are dropped.
    EXPECT_EQ(Texto(p, ENERGIA_TIEMPO_HORAS_1), "34 h 17 min");
    EXPECT_EQ(Texto(p, ENERGIA_TIEMPO_HORAS_2), "0 h 0 min");
    // The counters by their names.
    EXPECT_EQ(Texto(p, ENERGIA_TIEMPO_NOMBRE_CONTADOR_1), Mensaje(407));
    EXPECT_EQ(Texto(p, ENERGIA_TIEMPO_NOMBRE_CONTADOR_2), Mensaje(408));
    // 38274205 s is 10631 h (38271600 s) and 2605 s, i.e. 43 min; the hours are grouped in
    // thousands with a space.
    EXPECT_EQ(Texto_Horas(38274205), "10 631 h 43 min");
    for (int k = 0; k < 10; ++k)
        EXPECT_DOUBLE_EQ(Valor(p, Totales[k]), 50.25 + k) << "total " << k + 1;

    // The energy read fails: the counters are new, the totals stay, the panel tries later.
    medidor->set_register(1027, 60);
    medidor->set_float(66, 99.0f);
    meter::FaultPlan excepcion;
    excepcion.kind = meter::Fault::Exception;
    // The fault falls on the totals' read only, so the counters' read before it in the same tick
    // still answers.
    medidor->set_fault_at(excepcion, meter::Target{-1, 66});
    Tick(p, ENERGIA_TIEMPO_TEMPORIZADOR);
    EXPECT_DOUBLE_EQ(Valor(p, ENERGIA_TIEMPO_CONTADOR_2), 60.0);
    // 60 s is the first count that shows a whole minute.
    EXPECT_EQ(Texto(p, ENERGIA_TIEMPO_HORAS_2), "0 h 1 min");
    // The 99.0 put at register 66 never arrives, so the last good total stays.
    EXPECT_DOUBLE_EQ(Valor(p, ENERGIA_TIEMPO_E1), 50.25);
    EXPECT_DOUBLE_EQ(timer_interval(p, ENERGIA_TIEMPO_TEMPORIZADOR), 5.0);
    EXPECT_TRUE(popups.empty());
}

TEST_F(Consulta, EnergyAndTimeResetsTheEnergiesAndHasAnExitOfItsOwn)
{
    // Register 2059 = 0x080B holds the value the reset sends back.
    medidor->set_register(2059, 4321);
    Pulsar(panel_menu_datos, MENU_DATOS_ENERGIA_TIEMPO);
    int p = panel_energia_tiempo;
    medidor->clear_requests();
    // The reset asks first, and the answer is set to yes only for this press.
    set_popup_answer(true); // the question before the reset
    Pulsar(p, ENERGIA_TIEMPO_RESET);
    set_popup_answer(false);
    std::vector<meter::Request> q = medidor->requests();
    ASSERT_EQ(q.size(), 2u);
    // Before resetting, the panel reads 1 register at 0x080B = 2059.
    EXPECT_EQ(Hex(q[0].frame), "01 03 08 0B 00 01 F7 A8");
    // The second request uses function byte 0x0E, carries the 4321 just read in bytes 4 and 5, and
    // then a 1 in byte 6.
    EXPECT_EQ(q[1].frame[1], 0x0E);
    EXPECT_EQ(q[1].frame[4] * 256 + q[1].frame[5], 4321);
    EXPECT_EQ(q[1].frame[6], 1);
    EXPECT_TRUE(timer_enabled(p, ENERGIA_TIEMPO_TEMPORIZADOR));

    // The exit stops the timer, discards the panel and shows the data menu.
    Pulsar(p, ENERGIA_TIEMPO_SALIR);
    EXPECT_EQ(panel_energia_tiempo, 0);
    EXPECT_FALSE(panel_exists(p));
    EXPECT_TRUE(panel_visible(panel_menu_datos));
}
