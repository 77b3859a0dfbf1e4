// The wiring hints of the measurements panel: a table of installations, and one on the
// panel against the simulated meter.
#include "tests/app/entorno.h"

#include <string>

#include "ZENT4_uir.h"
#include "lang/mensajes.h"
#include "lang/paneles.h"
#include "panels/readouts/cableado.h"

namespace {

// A balanced three-phase load: 230 V, 20 A, PF 0.9 on each phase.
struct Instalacion {
    // The 30 values follow the meter's order: 0-2 are the phase voltages, 6-8 the currents, 10-12
    // the powers in kW (230 × 20 × 0.9 / 1000 = 4.14), and 22-24 the power factors. Every other
    // entry stays zero.
    double v[30] = {};
    Instalacion()
    {
        for (int p = 0; p < 3; ++p) {
            v[p] = 230;
            v[6 + p] = 20;
            v[10 + p] = 230 * 20 * 0.9 / 1000;
            v[22 + p] = 0.9;
        }
    }
};

} // namespace

class Cableado : public Entorno_App {
protected:
    void SetUp() override
    {
        Entorno_App::SetUp();
        ASSERT_EQ(Arrancar(), 0);
    }
};

// Each case spoils a healthy installation one way. No current at all, or all three phases
// exporting, is not a fault. The imbalance figures match the largest departure from the mean:
// currents 40, 20, 20 have mean 26.67, off by 13.33, giving 50 %; voltages 250, 230, 230 have mean
// 236.67, off by 13.33, giving about 6 %.
TEST_F(Cableado, HintsNameTheFaultAndStaySilentWhenAllIsWell)
{
    struct Caso {
        const char *nombre;
        void (*estropear)(double *v);
        std::string esperado;
    } casos[] = {
        {"all well", [](double *) {}, ""},
        {"light load, no current",
         [](double *v) {
             v[6] = v[7] = v[8] = 0;
             v[22] = v[23] = v[24] = 0;
         },
         ""},
        {"CT of L2 reversed",
         [](double *v) {
             // Only L2's power and power factor are flipped, so a single phase exporting is read
             // as a reversed CT.
             v[11] = -v[11];
             v[23] = -0.9;
         },
         std::string("L2: ") + Mensaje(230)},
        {"all three exporting (a generator)", [](double *v) { v[10] = v[11] = v[12] = -4; }, ""},
        {"L3 voltage missing",
         [](double *v) {
             // 3 V, with no power and no power factor on L3, is named as a missing voltage rather
             // than a reversed CT.
             v[2] = 3;
             v[12] = 0;
             v[24] = 0;
         },
         std::string("L3: ") + Mensaje(231)},
        {"current imbalance", [](double *v) { v[6] = 40; }, Mensaje(232) + std::string(" 50 %")},
        {"voltage imbalance", [](double *v) { v[0] = 250; }, Mensaje(233) + std::string(" 6 %")},
        {"swapped phase on L1",
         [](double *v) {
             // The power factor is negative while the power stays positive. That gives the
             // swapped-phase hint, not the reversed-CT one.
             v[22] = -0.1;
             v[10] = 0.2;
         },
         std::string("L1: ") + Mensaje(234)},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        Instalacion i;
        c.estropear(i.v);
        EXPECT_EQ(Avisos_Cableado(i.v), c.esperado);
    }
}

TEST_F(Cableado, ThePanelShowsTheHintFromWhatItRead)
{
    Conectar_Con_Interruptor();
    Instalacion i;
    // Only L1's power is negated and its power factor stays 0.9, yet the panel still names a
    // reversed CT on L1.
    i.v[10] = -i.v[10];
    // Each value is a float over two registers, so value k goes to register 6 + 2k: V1 at 6, P1 (k
    // = 10) at 26.
    for (int k = 0; k < 30; ++k)
        medidor->set_float(static_cast<uint16_t>(6 + 2 * k), static_cast<float>(i.v[k]));
    Pulsar(panel_principal, MAIN_CONSULTA);
    Pulsar(panel_menu_datos, MENU_DATOS_MEDIDAS);
    Tick(panel_medidas, MEDIDAS_TEMPORIZADOR);
    std::string t;
    ui::get_text(panel_medidas, MEDIDAS_CABLEADO, &t);
    EXPECT_EQ(t, std::string("L1: ") + Mensaje(230));
    // Hard to miss: shown at the top, and L1's row of powers marked with it.
    EXPECT_TRUE(ui::visible(panel_medidas, MEDIDAS_CABLEADO));
    // L1's row, power and power factor are each marked, with the hint as their tooltip. L2's
    // power, which is sound, is left unmarked.
    for (int c : {MEDIDAS_FILA_L1, MEDIDAS_P1, MEDIDAS_PF1}) {
        EXPECT_TRUE(ui::marked(panel_medidas, c)) << c;
        EXPECT_EQ(ui::tooltip(panel_medidas, c), t);
    }
    EXPECT_FALSE(ui::marked(panel_medidas, MEDIDAS_P2));

    // Put right: the hint and the marks go.
    for (int k = 0; k < 30; ++k)
        medidor->set_float(static_cast<uint16_t>(6 + 2 * k), static_cast<float>(Instalacion().v[k]));
    // One tick on healthy values is enough to hide the hint and drop every mark and tooltip.
    Tick(panel_medidas, MEDIDAS_TEMPORIZADOR);
    EXPECT_FALSE(ui::visible(panel_medidas, MEDIDAS_CABLEADO));
    EXPECT_FALSE(ui::marked(panel_medidas, MEDIDAS_P1));
    EXPECT_EQ(ui::tooltip(panel_medidas, MEDIDAS_P1), "");
}
