// The wiring faults the simulated meter injects, as the measurements panel names them:
// each fault gives exactly its own hint, and a sound installation none.
#include "tests/app/entorno.h"

#include <cctype>
#include <string>

#include "ZENT4_uir.h"
#include "lang/mensajes.h"
#include "lang/paneles.h"
#include "meter/load.h"
#include "meter/wiring.h"
#include "panels/readouts/cableado.h"

namespace {

struct Fallo_Cableado {
    const char *opcion;     // as zent4-meter --wiring-fault takes it; "" for none
    const char *fase;       // the phase the hint names, if it names one
    int entrada;            // the hint's message entry; 0 for no hint
    const char *porcentaje; // what follows the text, if anything
    bool sola;              // the hint comes alone (see the swapped phases below)
};

const Fallo_Cableado fallos[] = {
    {"", nullptr, 0, nullptr, true},
    {"ct-reversed:2", "L2", TEXTO_TC_INVERTIDO, nullptr, true},
    {"no-voltage:3", "L3", TEXTO_SIN_TENSION, nullptr, true},
    {"current-imbalance:40", nullptr, TEXTO_DESEQUILIBRIO_CORRIENTE, " 40 %", true},
    {"voltage-imbalance:6", nullptr, TEXTO_DESEQUILIBRIO_TENSION, " 6 %", true},
    // L1's input gets L2's current and the other way round: L1 reads a strongly negative
    // power factor, L2 one near zero, which no load has. While the load's own power
    // factor is below 0.866 (about one minute in twelve) L2's power turns slightly
    // positive; L1, then the only phase exporting, must still not read as a reversed CT.
    {"swapped:1-2", "L2", TEXTO_FP_INVEROSIMIL, nullptr, true},
    // Below the thresholds an imbalance is no fault.
    {"current-imbalance:20", nullptr, 0, nullptr, true},
    {"voltage-imbalance:2", nullptr, 0, nullptr, true},
};

// Only once the language file is loaded.
std::string Aviso(const Fallo_Cableado &f)
{
    if (f.entrada == 0)
        return "";
    return (f.fase ? std::string(f.fase) + ": " : std::string()) + Mensaje(f.entrada) +
           (f.porcentaje ? f.porcentaje : "");
}

meter::WiringFaults Fallos(const char *opcion)
{
    meter::WiringFaults w;
    std::string error;
    if (*opcion) {
        EXPECT_TRUE(meter::add_wiring_fault(opcion, w, &error)) << error;
    }
    return w;
}

} // namespace

class Cableado_Medidor : public Entorno_App, public ::testing::WithParamInterface<Fallo_Cableado> {
protected:
    void SetUp() override
    {
        Entorno_App::SetUp();
        ASSERT_EQ(Arrancar(), 0);
    }
};

TEST_P(Cableado_Medidor, TheMeasurementsPanelNamesTheInjectedFault)
{
    meter::Options o = Opciones_Medidor();
    o.wiring = Fallos(GetParam().opcion);
    // A working afternoon: the load's power factor keeps the swapped phases' values away
    // from the border between importing and exporting (see the next test).
    o.start_clock = meter::CivilTime{2026, 3, 2, 14, 0, 0};
    Conectar_Con_Interruptor(o);
    Pulsar(panel_principal, MAIN_CONSULTA);
    Pulsar(panel_menu_datos, MENU_DATOS_MEDIDAS);
    Tick(panel_medidas, MEDIDAS_TEMPORIZADOR);
    std::string t;
    ui::get_text(panel_medidas, MEDIDAS_CABLEADO, &t);
    EXPECT_EQ(t, Aviso(GetParam()));
}

// The same over a whole week of the simulated load, a minute apart, on the values as the
// meter's floats carry them.
TEST_P(Cableado_Medidor, TheHintHoldsAllWeek)
{
    const Fallo_Cableado &f = GetParam();
    meter::WiringFaults w = Fallos(f.opcion);
    const std::string esperado = Aviso(f);
    const int64_t lunes = meter::seconds_from_civil(meter::CivilTime{2026, 3, 2, 0, 0, 0});
    int otros = 0, sin_el = 0;
    std::string ejemplo;
    for (int64_t t = lunes; t < lunes + 7 * 86400; t += 60) {
        meter::Variables v{};
        meter::sample_load(t, v, w);
        double medidas[30];
        for (int k = 0; k < 30; ++k)
            medidas[k] = static_cast<float>(v[static_cast<size_t>(k)]);
        std::string aviso = Avisos_Cableado(medidas);
        if (aviso.find(esperado) == std::string::npos)
            ++sin_el;
        if (aviso != esperado) {
            ++otros;
            ejemplo = aviso;
        }
    }
    EXPECT_EQ(sin_el, 0) << "e.g. \"" << ejemplo << "\"";
    if (f.sola) {
        EXPECT_EQ(otros, 0) << "e.g. \"" << ejemplo << "\"";
    } else {
        EXPECT_LT(otros, 7 * 1440 / 8);
    }
}

INSTANTIATE_TEST_SUITE_P(Fallos, Cableado_Medidor, ::testing::ValuesIn(fallos),
                         [](const ::testing::TestParamInfo<Fallo_Cableado> &i) {
                             std::string n = *i.param.opcion ? i.param.opcion : "none";
                             for (char &c : n)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return n;
                         });

TEST(Cableado_Carga, TheOptionTextIsCheckedWhole)
{
    for (const char *malo : {"ct-reversed", "ct-reversed:0", "ct-reversed:4", "ct-reversed:2x",
                             "no-voltage:", "swapped:1-1", "swapped:1", "swapped:1-4", "current-imbalance:0",
                             "current-imbalance:101", "voltage-imbalance:51", "reversed:2"}) {
        meter::WiringFaults w;
        std::string error;
        EXPECT_FALSE(meter::add_wiring_fault(malo, w, &error)) << malo;
        EXPECT_FALSE(w.any()) << malo;
        EXPECT_FALSE(error.empty()) << malo;
    }
    meter::WiringFaults w;
    ASSERT_TRUE(meter::add_wiring_fault("swapped:3-1", w, nullptr));
    ASSERT_TRUE(meter::add_wiring_fault("voltage-imbalance:50", w, nullptr));
    EXPECT_EQ(w.swapped[0], 3);
    EXPECT_EQ(w.swapped[1], 1);
    EXPECT_EQ(w.voltage_imbalance, 50);
}
