#include "panels/readouts/cableado.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "lang/mensajes.h"

namespace {

constexpr int V1 = 0, I1 = 6, P1 = 10, PF1 = 22;
constexpr double CORRIENTE_MINIMA = 0.2; // A: below this a phase carries no load worth judging

// Largest deviation from the mean, in % of the mean.
double Desequilibrio(const double *x)
{
    double media = (x[0] + x[1] + x[2]) / 3;
    if (!(media > 0))
        return 0;
    double peor = 0;
    for (int p = 0; p < 3; ++p)
        peor = std::max(peor, std::fabs(x[p] - media));
    return 100 * peor / media;
}

void Anadir(std::string *s, const std::string &aviso)
{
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
    std::snprintf(t, sizeof t, " %.0f %%", x);
    return Mensaje(entrada) + std::string(t);
}

} // namespace

std::string Avisos_Cableado(const double v[30], bool fases[3])
{
    bool propias[3] = {};
    if (!fases)
        fases = propias;
    fases[0] = fases[1] = fases[2] = false;
    for (int i = 0; i < 30; ++i)
        if (!std::isfinite(v[i]))
            return "";
    std::string s;
    const double *V = v + V1, *I = v + I1, *P = v + P1, *PF = v + PF1;
    double v_max = std::max({V[0], V[1], V[2]});
    double i_max = std::max({I[0], I[1], I[2]});

    bool sin_tension[3] = {}, invertido[3] = {};
    for (int p = 0; p < 3; ++p) {
        // A phase voltage near zero while another phase is live.
        sin_tension[p] = v_max > 50 && V[p] < 0.1 * v_max;
        if (sin_tension[p])
            Anadir(&s, Fase(p, TEXTO_SIN_TENSION));
        fases[p] = fases[p] || sin_tension[p];
    }
    for (int p = 0; p < 3; ++p) {
        // Power flowing out on one phase while the other two import with the power factor
        // of an ordinary load (a near-zero one belongs to swapped phases, not to a CT).
        bool otras_importan = true;
        for (int q = 0; q < 3; ++q)
            if (q != p && !(P[q] > 0 && I[q] > CORRIENTE_MINIMA && std::fabs(PF[q]) >= 0.4))
                otras_importan = false;
        invertido[p] = !sin_tension[p] && I[p] > CORRIENTE_MINIMA && P[p] < 0 && otras_importan;
        if (invertido[p])
            Anadir(&s, Fase(p, TEXTO_TC_INVERTIDO));
        fases[p] = fases[p] || invertido[p];
    }
    if (v_max > 50 && !sin_tension[0] && !sin_tension[1] && !sin_tension[2]) {
        double d = Desequilibrio(V);
        if (d > DESEQUILIBRIO_TENSION_MAXIMO)
            Anadir(&s, Porcentaje(TEXTO_DESEQUILIBRIO_TENSION, d));
    }
    if (i_max > CORRIENTE_MINIMA * 5) {
        double d = Desequilibrio(I);
        if (d > DESEQUILIBRIO_CORRIENTE_MAXIMO)
            Anadir(&s, Porcentaje(TEXTO_DESEQUILIBRIO_CORRIENTE, d));
    }
    for (int p = 0; p < 3; ++p) {
        // A loaded phase whose power factor is far below any ordinary load's: the
        // voltage and the current of this phase do not belong together.
        bool cargada = I[p] > CORRIENTE_MINIMA && I[p] > 0.2 * i_max;
        if (cargada && !sin_tension[p] && !invertido[p] && std::fabs(PF[p]) < 0.4) {
            Anadir(&s, Fase(p, TEXTO_FP_INVEROSIMIL));
            fases[p] = true;
        }
    }
    return s;
}
