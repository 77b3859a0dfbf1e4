/*
 * Turns the profile and periods tables into runs of equal value for the panels' strips. Tramos_Dia
 * picks the tariff for each of the 1440 minutes of a day, and Tramos_Anio picks the profile for
 * each of the 365 days of a common year, by a linear search over the table rows for each unit.
 * Every unit's value goes through Anadir, which stretches the last run when the value repeats. The
 * result is an ordered list of contiguous runs covering the whole range, or empty for a mode other
 * than 1 or 2.
 */
#include "panels/tariffs/franjas.h"

namespace {

constexpr int PUNTOS = 8;
constexpr int FILAS = 12;

int Valor_Valido(int v)
{
    return v >= 1 && v <= 6 ? v : 1;
}

// Adds `valor` at `unidad` to the runs, joining it to the last run when it goes on.
void Anadir(std::vector<Tramo> &tramos, int unidad, int valor)
{
    if (!tramos.empty() && tramos.back().valor == valor && tramos.back().hasta == unidad)
        tramos.back().hasta = unidad + 1;
    else
        tramos.push_back({unidad, unidad + 1, valor});
}

} // namespace

std::vector<Tramo> Tramos_Dia(const int horas[8], const int minutos[8], const int tarifas[8])
{
    std::vector<Tramo> tramos;
    for (int ahora = 0; ahora < MINUTOS_DIA; ++ahora) {
        // mejor_hora starts at -1 so a point at 0:00 (en 0) can still win; ultima starts at 1, the
        // tariff of a day with no usable point.
        int mejor = -1, mejor_hora = -1, ultima = 1, ultima_hora = -1;
        for (int k = 0; k < PUNTOS; ++k) {
            if (horas[k] < 0 || horas[k] > 23 || minutos[k] < 0 || minutos[k] > 59)
                continue;
            int t = Valor_Valido(tarifas[k]);
            int en = horas[k] * 60 + minutos[k];
            // With >=, a later row at the same time overrides an earlier one. Example: points 6:00
            // tariff 2 and 22:00 tariff 3 give minute 300 (5:00) no earlier point, so it takes
            // ultima, tariff 3.
            if (en <= ahora && en >= mejor_hora) {
                mejor_hora = en;
                mejor = t;
            }
            if (en >= ultima_hora) {
                ultima_hora = en;
                ultima = t;
            }
        }
        Anadir(tramos, ahora, mejor >= 0 ? mejor : ultima);
    }
    return tramos;
}

std::vector<Tramo> Tramos_Anio(int modo, const int meses[12], const int dias[12], const int perfiles[12])
{
    std::vector<Tramo> tramos;
    if (modo != 1 && modo != 2)
        return tramos;
    static const int dias_mes[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    int unidad = 0;
    for (int mes = 1; mes <= 12; ++mes) {
        for (int dia = 1; dia <= dias_mes[mes - 1]; ++dia, ++unidad) {
            int fila = 0;
            if (modo == 1) {
                fila = mes >= 4 && mes <= 9 ? 1 : 0;
            } else {
                // A day never exceeds 31, so month*32+day orders dates: 15 March is 3*32+15 = 111,
                // before 1 April at 129.
                int hoy = mes * 32 + dia;
                int mejor = -1, mejor_clave = -1, ultima = -1, ultima_clave = -1;
                for (int f = 0; f < FILAS; ++f) {
                    if (meses[f] < 1 || meses[f] > 12)
                        continue;
                    int clave = meses[f] * 32 + (dias[f] < 1 ? 1 : dias[f]);
                    // Strict > here, so of two rows with the same start the earlier row wins.
                    if (clave <= hoy && clave > mejor_clave) {
                        mejor = f;
                        mejor_clave = clave;
                    }
                    if (clave > ultima_clave) {
                        ultima = f;
                        ultima_clave = clave;
                    }
                }
                fila = mejor >= 0 ? mejor : (ultima >= 0 ? ultima : 0);
            }
            Anadir(tramos, unidad, Valor_Valido(perfiles[fila]));
        }
    }
    return tramos;
}
