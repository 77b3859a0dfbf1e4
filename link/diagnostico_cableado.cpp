#include "link/diagnostico_cableado.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int V1 = 0, I1 = 6, P1 = 10, PF1 = 22;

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

} // namespace

Diagnostico_Cableado Diagnosticar_Cableado(const double v[30])
{
    Diagnostico_Cableado d;
    for (int i = 0; i < 30; ++i)
        if (!std::isfinite(v[i]))
            return d;
    d.valido = true;
    const double *V = v + V1, *I = v + I1, *P = v + P1, *PF = v + PF1;
    double v_max = std::max({V[0], V[1], V[2]});
    double i_max = std::max({I[0], I[1], I[2]});

    for (int p = 0; p < 3; ++p)
        // A phase voltage near zero while another phase is live.
        d.sin_tension[p] = v_max > 50 && V[p] < 0.1 * v_max;
    for (int p = 0; p < 3; ++p) {
        // Power flowing out on one phase while the other two import with the power factor
        // of an ordinary load (a near-zero one belongs to swapped phases, not to a CT).
        bool otras_importan = true;
        for (int q = 0; q < 3; ++q)
            if (q != p && !(P[q] > 0 && I[q] > CORRIENTE_MINIMA_CABLEADO && std::fabs(PF[q]) >= 0.4))
                otras_importan = false;
        d.tc_invertido[p] =
            !d.sin_tension[p] && I[p] > CORRIENTE_MINIMA_CABLEADO && P[p] < 0 && otras_importan;
    }
    if (v_max > 50 && !d.sin_tension[0] && !d.sin_tension[1] && !d.sin_tension[2]) {
        d.juzga_tension = true;
        d.desequilibrio_tension = Desequilibrio(V);
    }
    if (i_max > CORRIENTE_MINIMA_CABLEADO * 5) {
        d.juzga_corriente = true;
        d.desequilibrio_corriente = Desequilibrio(I);
    }
    for (int p = 0; p < 3; ++p) {
        // A loaded phase whose power factor is far below any ordinary load's: the
        // voltage and the current of this phase do not belong together.
        bool cargada = I[p] > CORRIENTE_MINIMA_CABLEADO && I[p] > 0.2 * i_max;
        d.fp_inverosimil[p] = cargada && !d.sin_tension[p] && !d.tc_invertido[p] && std::fabs(PF[p]) < 0.4;
    }
    return d;
}
