/*
 * Turns the wiring diagnosis of the 30 live values into one line of hints joined by " · ", and
 * reports which phases those hints name. Avisos_Cableado fills the line with the helpers Anadir,
 * Fase and Porcentaje.
 */
#include "panels/readouts/cableado.h"

#include <cstdio>

#include "lang/mensajes.h"
#include "link/diagnostico_cableado.h"

namespace {

void Anadir(std::string *s, const std::string &aviso)
{
    // The separator goes only between hints, so one hint stands alone and no hints give "".
    if (!s->empty())
        *s += " · ";
    *s += aviso;
}

std::string Fase(int p, int entrada)
{
    return "L" + std::to_string(p + 1) + ": " + Mensaje(entrada);
}

std::string Porcentaje(int entrada, double x)
{
    char t[32];
    // The value is rounded to a whole percent, e.g. 4.6 gives " 5 %".
    std::snprintf(t, sizeof t, " %.0f %%", x);
    return Mensaje(entrada) + std::string(t);
}

} // namespace

std::string Avisos_Cableado(const double v[30], bool fases[3])
{
    bool propias[3] = {};
    // With no caller array, the phase marks go to a local one and are dropped.
    if (!fases)
        fases = propias;
    Diagnostico_Cableado d = Diagnosticar_Cableado(v);
    // A phase is marked only for its own faults (no voltage, reversed CT, implausible PF);
    // unbalance marks none.
    for (int p = 0; p < 3; ++p)
        fases[p] = d.valido && (d.sin_tension[p] || d.tc_invertido[p] || d.fp_inverosimil[p]);
    std::string s;
    // An invalid diagnosis gives an empty line and no marked phase.
    if (!d.valido)
        return s;
    // The hints come in a fixed order: no voltage, reversed CT, voltage unbalance, current
    // unbalance, implausible PF.
    for (int p = 0; p < 3; ++p)
        if (d.sin_tension[p])
            Anadir(&s, Fase(p, TEXTO_SIN_TENSION));
    for (int p = 0; p < 3; ++p)
        if (d.tc_invertido[p])
            Anadir(&s, Fase(p, TEXTO_TC_INVERTIDO));
    if (d.Aviso_Tension())
        Anadir(&s, Porcentaje(TEXTO_DESEQUILIBRIO_TENSION, d.desequilibrio_tension));
    if (d.Aviso_Corriente())
        Anadir(&s, Porcentaje(TEXTO_DESEQUILIBRIO_CORRIENTE, d.desequilibrio_corriente));
    for (int p = 0; p < 3; ++p)
        if (d.fp_inverosimil[p])
            Anadir(&s, Fase(p, TEXTO_FP_INVEROSIMIL));
    return s;
}
