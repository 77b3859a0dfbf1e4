/*
 * Judges the installation from the report data and turns each judgement into a verdict with the
 * figure behind it. Comprobar_Instalacion gathers the checks into one vector: five wiring entries
 * from Cableado, then clock, power factor, CT ratio, VT ratio, interval and log use. Each check
 * gives VEREDICTO_SIN_DATOS when its source was not read: the measurements, clock or events not
 * Leida(), a negative record count, or a configuration field that comes back NaN. The wiring and
 * power-factor checks read the averages in d.media, and the CT check reads the maxima in d.maximo.
 */
#include "informe/comprobaciones.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "link/catalogo.h"
#include "link/diagnostico_cableado.h"

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
// Offsets into the measurement arrays (media, minimo, maximo); V1, I1, P1 and PF1 are each the
// first of three consecutive per-phase entries.
constexpr int V1 = 0, I1 = 6, P1 = 10, PF1 = 22, PF = 25, UNAVG = 27, ULAVG = 28;

// Always passes three doubles, and printf ignores those the format does not use; the text is cut
// at 95 characters. Integer callers get their value converted to double here, so "%.0f" is the
// right conversion.
std::string Formato(const char *formato, double a, double b = 0, double c = 0)
{
    char t[96];
    std::snprintf(t, sizeof t, formato, a, b, c);
    return t;
}

// "P1 4.10 / P2 -3.98 / P3 4.05 kW": the three phases of a quantity.
std::string Tres_Fases(const char *nombre, const double *x, const char *decimales, const char *unidad)
{
    std::string s;
    for (int p = 0; p < 3; ++p) {
        char t[48];
        std::snprintf(t, sizeof t, decimales, x[p]);
        s += (p ? " / " : "") + std::string(nombre) + std::to_string(p + 1) + " " + t;
    }
    // An empty unit adds no trailing space, as in the power-factor line "PF1 0.98 / PF2 0.97 / PF3
    // 0.99".
    return *unidad ? s + " " + unidad : s;
}

Comprobacion Sin_Datos(Tipo_Comprobacion t)
{
    return {t, VEREDICTO_SIN_DATOS, ""};
}

// Always appends exactly five entries in the order of Tipo_Comprobacion, even when nothing was
// read, so that the positions of the later checks do not shift.
void Cableado(const Datos_Informe &d, std::vector<Comprobacion> *c)
{
    if (!d.medidas.Leida()) {
        for (Tipo_Comprobacion t : {COMPROBACION_SENTIDO_TC, COMPROBACION_TENSIONES, COMPROBACION_FASES,
                                    COMPROBACION_DESEQ_TENSION, COMPROBACION_DESEQ_CORRIENTE})
            c->push_back(Sin_Datos(t));
        return;
    }
    const double *m = d.media;
    Diagnostico_Cableado x = Diagnosticar_Cableado(m);
    double i_max = std::max({m[I1], m[I1 + 1], m[I1 + 2]});
    bool con_carga = i_max > CORRIENTE_MINIMA_CABLEADO;
    auto alguno = [](const bool *f) { return f[0] || f[1] || f[2]; };

    // Without load the directions and the pairing cannot be seen: worth a look.
    Veredicto sin_carga = con_carga ? VEREDICTO_BIEN : VEREDICTO_ATENCION;
    c->push_back({COMPROBACION_SENTIDO_TC, alguno(x.tc_invertido) ? VEREDICTO_FALLO : sin_carga,
                  Tres_Fases("P", m + P1, "%.2f", "kW")});
    c->push_back({COMPROBACION_TENSIONES, alguno(x.sin_tension) ? VEREDICTO_FALLO : VEREDICTO_BIEN,
                  Tres_Fases("V", m + V1, "%.1f", "V")});
    c->push_back({COMPROBACION_FASES, alguno(x.fp_inverosimil) ? VEREDICTO_FALLO : sin_carga,
                  Tres_Fases("PF", m + PF1, "%.2f", "")});
    // Voltage imbalance that cannot be judged has no data and an empty figure, while current
    // imbalance that cannot be judged is worth a look and shows the three currents instead, e.g.
    // "I1 0.02 / I2 0.00 / I3 0.01 A".
    c->push_back({COMPROBACION_DESEQ_TENSION,
                  !x.juzga_tension    ? VEREDICTO_SIN_DATOS
                  : x.Aviso_Tension() ? VEREDICTO_ATENCION
                                      : VEREDICTO_BIEN,
                  x.juzga_tension ? Formato("%.1f %%", x.desequilibrio_tension) : ""});
    c->push_back({COMPROBACION_DESEQ_CORRIENTE,
                  !x.juzga_corriente    ? VEREDICTO_ATENCION
                  : x.Aviso_Corriente() ? VEREDICTO_ATENCION
                                        : VEREDICTO_BIEN,
                  x.juzga_corriente ? Formato("%.1f %%", x.desequilibrio_corriente)
                                    : Tres_Fases("I", m + I1, "%.2f", "A")});
}

Comprobacion Factor_Potencia(const Datos_Informe &d)
{
    if (!d.medidas.Leida())
        return Sin_Datos(COMPROBACION_FACTOR_POTENCIA);
    const double *m = d.media;
    double pf = m[PF];
    std::string cifra = Formato("PF %.2f (%.2f .. %.2f)", pf, d.minimo[PF], d.maximo[PF]);
    double i_max = std::max({m[I1], m[I1 + 1], m[I1 + 2]});
    // The comparison is negated so that a NaN current counts as no load; either way the figure
    // with its minimum and maximum is still shown.
    if (!(i_max > CORRIENTE_MINIMA_CABLEADO) || !std::isfinite(pf))
        return {COMPROBACION_FACTOR_POTENCIA, VEREDICTO_ATENCION, cifra};
    // Judged on the magnitude: 0.3 fails, 0.5 is worth a look, and 0.9 passes unless it is
    // negative. A reading of -0.9 therefore ends as attention.
    double a = std::fabs(pf);
    Veredicto v = a < FACTOR_POTENCIA_FALLO      ? VEREDICTO_FALLO
                  : a < FACTOR_POTENCIA_ATENCION ? VEREDICTO_ATENCION
                                                 : VEREDICTO_BIEN;
    // An installation that exports in all is a generator, or wired the wrong way round.
    if (v == VEREDICTO_BIEN && pf < 0)
        v = VEREDICTO_ATENCION;
    return {COMPROBACION_FACTOR_POTENCIA, v, cifra};
}

Comprobacion Intervalo(const Datos_Informe &d)
{
    if (!d.eventos.Leida())
        return Sin_Datos(COMPROBACION_INTERVALO);
    int n = d.recientes.intervalo;
    // An interval of 0 fails; 15 shows as "15 min".
    return {COMPROBACION_INTERVALO, n == 0 ? VEREDICTO_FALLO : VEREDICTO_BIEN, Formato("%.0f min", n)};
}

Comprobacion Uso_Registro(const Datos_Informe &d)
{
    if (d.registros_guardados < 0)
        return Sin_Datos(COMPROBACION_USO_REGISTRO);
    double n = static_cast<double>(d.registros_guardados);
    if (!d.recientes.campos)
        // The energy layout keeps its records by month: no count of places to fill.
        return {COMPROBACION_USO_REGISTRO, n > 0 ? VEREDICTO_BIEN : VEREDICTO_ATENCION, Formato("%.0f", n)};
    // The percentage is taken over the field layout's capacity: 107640 records give just under 90
    // % and pass, while 107641 reach 90 % and are worth a look. An empty log is worth a look as
    // well.
    double uso = 100 * n / CAPACIDAD_REGISTRO;
    return {COMPROBACION_USO_REGISTRO,
            n == 0 || uso >= USO_REGISTRO_ATENCION ? VEREDICTO_ATENCION : VEREDICTO_BIEN,
            Formato("%.0f / %.0f (%.1f %%)", n, static_cast<double>(CAPACIDAD_REGISTRO), uso)};
}

} // namespace

double Valor_Leido(const std::vector<unsigned char> &datos, int bloque, const std::string &clave)
{
    const Bloque_Registros &b = Bloque_Catalogo(bloque);
    int i = Indice_Campo(b, clave);
    // The data must hold two bytes for each register of the block; a shorter vector, such as an
    // empty one for a block not read, gives NaN.
    if (i < 0 || datos.size() < static_cast<size_t>(2 * Registros_Bloque(b)))
        return NaN;
    return Leer_Campo(b, b.campos[static_cast<size_t>(i)], datos.data());
}

double Valor_Configuracion(const Datos_Informe &d, int bloque, const std::string &clave)
{
    const Bloque_Fichero *f = d.fichero.Bloque(bloque);
    int i = Indice_Campo(Bloque_Catalogo(bloque), clave);
    // The file's values are indexed by the catalogue's field position, so a key whose index falls
    // past the values read gives NaN.
    if (!f || i < 0 || static_cast<size_t>(i) >= f->valores.size())
        return NaN;
    return f->valores[static_cast<size_t>(i)].numero;
}

Comprobacion Comprobar_Reloj(const Datos_Informe &d)
{
    if (!d.reloj.Leida())
        return Sin_Datos(COMPROBACION_RELOJ);
    // The limits are judged on the absolute difference, while the figure keeps the sign. For
    // example, -45 prints as "-45 s" and is worth a look, 30 exactly passes, and 301 fails.
    long long x = d.diferencia_reloj, a = x < 0 ? -x : x;
    Veredicto v = a > RELOJ_FALLO_S      ? VEREDICTO_FALLO
                  : a > RELOJ_ATENCION_S ? VEREDICTO_ATENCION
                                         : VEREDICTO_BIEN;
    char t[32];
    std::snprintf(t, sizeof t, "%+lld s", x);
    return {COMPROBACION_RELOJ, v, t};
}

Comprobacion Comprobar_Relacion_TC(const Datos_Informe &d)
{
    double primario = Valor_Configuracion(d, BLOQUE_EQUIPO, "ct_primary_a");
    double secundario = Valor_Configuracion(d, BLOQUE_EQUIPO, "ct_secondary_a");
    if (!std::isfinite(primario) || !std::isfinite(secundario))
        return Sin_Datos(COMPROBACION_RELACION_TC);
    std::string cifra = Formato("%.0f / %.0f A", primario, secundario);
    // A CT's secondary is 1 A or 5 A, and it steps the current down.
    if ((secundario != 1 && secundario != 5) || primario < secundario)
        return {COMPROBACION_RELACION_TC, VEREDICTO_FALLO, cifra};
    // A current well above the primary: the ratio set is not the CT's.
    if (d.medidas.Leida()) {
        // Uses the maxima, not the averages: with a primary of 100 A, a peak of 125 A exceeds 120
        // A and is worth a look, and the figure gains " (I 125.0 A)".
        double i_max = std::max({d.maximo[I1], d.maximo[I1 + 1], d.maximo[I1 + 2]});
        if (i_max > 1.2 * primario)
            return {COMPROBACION_RELACION_TC, VEREDICTO_ATENCION, cifra + Formato(" (I %.1f A)", i_max)};
    }
    return {COMPROBACION_RELACION_TC, VEREDICTO_BIEN, cifra};
}

Comprobacion Comprobar_Relacion_TT(const Datos_Informe &d)
{
    double primario = Valor_Configuracion(d, BLOQUE_EQUIPO, "vt_primary_v");
    double secundario = Valor_Configuracion(d, BLOQUE_EQUIPO, "vt_secondary_v");
    if (!std::isfinite(primario) || !std::isfinite(secundario))
        return Sin_Datos(COMPROBACION_RELACION_TT);
    std::string cifra = Formato("%.0f / %.0f V", primario, secundario);
    if (secundario <= 0 || primario < secundario)
        return {COMPROBACION_RELACION_TT, VEREDICTO_FALLO, cifra};
    // The primary is the network's voltage, between phases or to neutral: the voltages
    // measured (scaled by the ratio) should be near one of them.
    if (d.medidas.Leida() && d.media[ULAVG] > 50) {
        // This runs only when a line voltage above 50 V was measured. Within 20 % of the primary
        // counts as near: with a 400 V primary, 380 V between phases passes, while 230 V to
        // neutral alone would not.
        auto cerca = [primario](double v) { return std::fabs(v / primario - 1) <= 0.2; };
        if (!cerca(d.media[ULAVG]) && !cerca(d.media[UNAVG]))
            return {COMPROBACION_RELACION_TT, VEREDICTO_ATENCION,
                    cifra + Formato(" (U %.0f V)", d.media[ULAVG])};
    }
    return {COMPROBACION_RELACION_TT, VEREDICTO_BIEN, cifra};
}

// The pushes follow the declaration order of Tipo_Comprobacion, so reordering these calls changes
// what each index of the result means to its readers.
std::vector<Comprobacion> Comprobar_Instalacion(const Datos_Informe &d)
{
    std::vector<Comprobacion> c;
    Cableado(d, &c);
    c.push_back(Comprobar_Reloj(d));
    c.push_back(Factor_Potencia(d));
    c.push_back(Comprobar_Relacion_TC(d));
    c.push_back(Comprobar_Relacion_TT(d));
    c.push_back(Intervalo(d));
    c.push_back(Uso_Registro(d));
    return c;
}
