// The report's checks on installations made up value by value: each check's verdict at
// its limits, and what a wiring fault turns into.
#include "informe/comprobaciones.h"
#include "link/catalogo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace {

// Indexes into media, minimo and maximo: V1, I1, P1, Q1 and PF1 each start three per-phase
// entries, 3..5 hold the line-to-line voltages, and PF, UNAVG and ULAVG hold single values.
constexpr int V1 = 0, I1 = 6, P1 = 10, Q1 = 14, PF1 = 22, PF = 25, UNAVG = 27, ULAVG = 28;

// A healthy installation: 230 V, 20 A at PF 0.9 on each phase, CT 100/5, VT 400/400,
// clock right, interval 15 minutes, 2880 records, every part read.
Datos_Informe Sana()
{
    Datos_Informe d;
    // Each part marked read with a result of 1; the cases below mark a part unread with -1.
    for (Parte_Leida *p : {&d.reloj, &d.medidas, &d.armonicos, &d.energias, &d.energia_tiempo, &d.demanda,
                           &d.eventos, &d.configuracion})
        p->resultado = 1;
    d.muestras = 11;
    for (int f = 0; f < 3; ++f) {
        d.media[V1 + f] = 230;
        d.media[3 + f] = 398;
        d.media[I1 + f] = 20;
        // 230 · 20 · 0.9 / 1000 = 4.14 kW per phase, the figure the CT direction check shows.
        d.media[P1 + f] = 230 * 20 * 0.9 / 1000;
        // 0.436 is about the sine that goes with a cosine of 0.9, so Q is about 2.0 kvar per
        // phase.
        d.media[Q1 + f] = 230 * 20 * 0.436 / 1000;
        d.media[PF1 + f] = 0.9;
    }
    d.media[PF] = 0.9;
    d.media[UNAVG] = 230;
    d.media[ULAVG] = 398;
    // Minimum and maximum equal the mean, as for a meter whose values did not move.
    for (int k = 0; k < MEDIDAS_INFORME; ++k)
        d.minimo[k] = d.maximo[k] = d.media[k];
    d.recientes.campos = true;
    d.recientes.intervalo = 15;
    d.registros_guardados = 2880;
    // valores gets one entry per catalogue field of the equipment block, so every index
    // Indice_Campo returns for these keys falls in range.
    const Bloque_Registros &b = Bloque_Catalogo(BLOQUE_EQUIPO);
    Bloque_Fichero e;
    e.id = BLOQUE_EQUIPO;
    e.valores.resize(b.campos.size());
    d.fichero.bloques.push_back(e);
    auto poner = [&d, &b](const char *clave, double v) {
        d.fichero.bloques[0].valores[static_cast<size_t>(Indice_Campo(b, clave))].numero = v;
    };
    poner("ct_primary_a", 100);
    poner("ct_secondary_a", 5);
    poner("vt_primary_v", 400);
    poner("vt_secondary_v", 400);
    return d;
}

// Writes into the first block, so it needs the equipment block Sana adds; the case with no
// configuration clears the blocks without calling it.
void Poner(Datos_Informe &d, const char *clave, double v)
{
    const Bloque_Registros &b = Bloque_Catalogo(BLOQUE_EQUIPO);
    d.fichero.bloques[0].valores[static_cast<size_t>(Indice_Campo(b, clave))].numero = v;
}

// Runs every check and picks the one of type t; a missing type is reported as a test failure and
// gives no data, so the remaining cases still run.
Veredicto De(const Datos_Informe &d, Tipo_Comprobacion t)
{
    for (const Comprobacion &c : Comprobar_Instalacion(d))
        if (c.tipo == t)
            return c.veredicto;
    ADD_FAILURE() << "no check " << t;
    return VEREDICTO_SIN_DATOS;
}

} // namespace

TEST(Comprobaciones, AHealthyInstallationPassesEveryCheckInOrder)
{
    std::vector<Comprobacion> c = Comprobar_Instalacion(Sana());
    ASSERT_EQ(c.size(), static_cast<size_t>(NUM_COMPROBACIONES));
    for (size_t k = 0; k < c.size(); ++k) {
        // The checks come back one per type in enum order, so a vector can be indexed by type.
        EXPECT_EQ(c[k].tipo, static_cast<Tipo_Comprobacion>(k));
        EXPECT_EQ(c[k].veredicto, VEREDICTO_BIEN) << k << ": " << c[k].cifra;
        EXPECT_FALSE(c[k].cifra.empty()) << k;
    }
    EXPECT_EQ(c[COMPROBACION_SENTIDO_TC].cifra, "P1 4.14 / P2 4.14 / P3 4.14 kW");
    EXPECT_EQ(c[COMPROBACION_RELOJ].cifra, "+0 s");
    EXPECT_EQ(c[COMPROBACION_RELACION_TC].cifra, "100 / 5 A");
    // 2880 / 119601 · 100 = 2.41, shown with one decimal.
    EXPECT_EQ(c[COMPROBACION_USO_REGISTRO].cifra, "2880 / 119601 (2.4 %)");
}

TEST(Comprobaciones, EachCheckTurnsAtItsLimits)
{
    // The clock cases put the limits at 30 s and 300 s on both sides: 30 s passes, 31 s warns, 300
    // s warns, 301 s fails.
    struct Caso {
        const char *que;
        std::function<void(Datos_Informe &)> cambiar;
        Tipo_Comprobacion tipo;
        Veredicto esperado;
    } casos[] = {
        {"clock 30 s ahead", [](Datos_Informe &d) { d.diferencia_reloj = 30; }, COMPROBACION_RELOJ,
         VEREDICTO_BIEN},
        {"clock 31 s behind", [](Datos_Informe &d) { d.diferencia_reloj = -31; }, COMPROBACION_RELOJ,
         VEREDICTO_ATENCION},
        {"clock 5 min ahead", [](Datos_Informe &d) { d.diferencia_reloj = 300; }, COMPROBACION_RELOJ,
         VEREDICTO_ATENCION},
        {"clock 5 min 1 s behind", [](Datos_Informe &d) { d.diferencia_reloj = -301; }, COMPROBACION_RELOJ,
         VEREDICTO_FALLO},
        {"clock not read", [](Datos_Informe &d) { d.reloj.resultado = -1; }, COMPROBACION_RELOJ,
         VEREDICTO_SIN_DATOS},
        {"PF 0.7", [](Datos_Informe &d) { d.media[PF] = 0.7; }, COMPROBACION_FACTOR_POTENCIA,
         VEREDICTO_ATENCION},
        {"PF 0.3", [](Datos_Informe &d) { d.media[PF] = 0.3; }, COMPROBACION_FACTOR_POTENCIA,
         VEREDICTO_FALLO},
        {"exporting at PF -0.95", [](Datos_Informe &d) { d.media[PF] = -0.95; }, COMPROBACION_FACTOR_POTENCIA,
         VEREDICTO_ATENCION},
        {"CT secondary 2 A", [](Datos_Informe &d) { Poner(d, "ct_secondary_a", 2); },
         COMPROBACION_RELACION_TC, VEREDICTO_FALLO},
        {"CT stepping up", [](Datos_Informe &d) { Poner(d, "ct_primary_a", 1); }, COMPROBACION_RELACION_TC,
         VEREDICTO_FALLO},
        {"20 A through a 10 A CT", [](Datos_Informe &d) { Poner(d, "ct_primary_a", 10); },
         COMPROBACION_RELACION_TC, VEREDICTO_ATENCION},
        {"VT 230/230 on 230 V to neutral",
         [](Datos_Informe &d) { Poner(d, "vt_primary_v", 230), Poner(d, "vt_secondary_v", 230); },
         COMPROBACION_RELACION_TT, VEREDICTO_BIEN},
        {"VT 20 kV on a 400 V network",
         [](Datos_Informe &d) { Poner(d, "vt_primary_v", 20000), Poner(d, "vt_secondary_v", 100); },
         COMPROBACION_RELACION_TT, VEREDICTO_ATENCION},
        {"VT stepping up", [](Datos_Informe &d) { Poner(d, "vt_primary_v", 100); }, COMPROBACION_RELACION_TT,
         VEREDICTO_FALLO},
        {"no configuration", [](Datos_Informe &d) { d.fichero.bloques.clear(); }, COMPROBACION_RELACION_TC,
         VEREDICTO_SIN_DATOS},
        {"log stopped", [](Datos_Informe &d) { d.recientes.intervalo = 0; }, COMPROBACION_INTERVALO,
         VEREDICTO_FALLO},
        {"log 90 % full", [](Datos_Informe &d) { d.registros_guardados = 107641; }, COMPROBACION_USO_REGISTRO,
         VEREDICTO_ATENCION},
        {"log empty", [](Datos_Informe &d) { d.registros_guardados = 0; }, COMPROBACION_USO_REGISTRO,
         VEREDICTO_ATENCION},
    };
    // A fresh healthy installation for each case, so every verdict comes from that one change
    // only.
    for (const Caso &c : casos) {
        Datos_Informe d = Sana();
        c.cambiar(d);
        EXPECT_EQ(De(d, c.tipo), c.esperado) << c.que;
    }
}

TEST(Comprobaciones, WiringFaultsFailTheirOwnLineOnly)
{
    struct Caso {
        const char *que;
        std::function<void(Datos_Informe &)> cambiar;
        Tipo_Comprobacion falla;
    } casos[] = {
        {"CT of L2 reversed",
         [](Datos_Informe &d) {
             // Reversing L2's CT flips the sign of its P, Q and PF, and lowers the overall PF.
             d.media[P1 + 1] = -d.media[P1 + 1];
             d.media[Q1 + 1] = -d.media[Q1 + 1];
             d.media[PF1 + 1] = -0.9;
             d.media[PF] = 0.3;
         },
         COMPROBACION_SENTIDO_TC},
        {"no voltage on L3", [](Datos_Informe &d) { d.media[V1 + 2] = 0.3; }, COMPROBACION_TENSIONES},
        {"L1 and L2 swapped: L2 near zero", [](Datos_Informe &d) { d.media[PF1 + 1] = 0.1; },
         COMPROBACION_FASES},
    };
    for (const Caso &c : casos) {
        Datos_Informe d = Sana();
        c.cambiar(d);
        // Only the three wiring checks are compared: the faulted one must fail and the other two
        // must still pass.
        for (Tipo_Comprobacion t : {COMPROBACION_SENTIDO_TC, COMPROBACION_TENSIONES, COMPROBACION_FASES})
            EXPECT_EQ(De(d, t), t == c.falla ? VEREDICTO_FALLO : VEREDICTO_BIEN) << c.que << ", check " << t;
    }
    Datos_Informe d = Sana();
    // L1 at 40 A against 20 A on L2 and L3 is a warning, not a failure.
    d.media[I1] = 40;
    EXPECT_EQ(De(d, COMPROBACION_DESEQ_CORRIENTE), VEREDICTO_ATENCION);
    // With the measurements marked unread, the CT check gives no data even though the values are
    // still there.
    d.medidas.resultado = -1;
    EXPECT_EQ(De(d, COMPROBACION_SENTIDO_TC), VEREDICTO_SIN_DATOS);
}
