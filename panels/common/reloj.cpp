/*
 * Fills Fecha_Hora records from the PC's local clock or from three of the meter's registers. It
 * then formats their two-digit, date and time texts through Texto_Dos_Cifras.
 */
#include "panels/common/reloj.h"

#include <cstdio>
#include <ctime>

#include "link/identificacion.h"
#include "link/registros.h"
#include "link/tramas.h"
#include "platform/local_time.h"

const char *Texto_Dos_Cifras(int valor)
{
    // Eight rotating buffers: a text stays valid until eight later calls, which covers the three
    // used within one snprintf.
    static char textos[8][16];
    static int siguiente = 0;
    char *texto = textos[siguiente];
    siguiente = (siguiente + 1) % 8;
    std::snprintf(texto, sizeof textos[0], valor < 10 ? "0%d" : "%d", valor);
    return texto;
}

// Returns 0 (Sunday) to 6, counting January and February as months of the previous year. Example
// 5/3/2024: 2024+506-20+5, plus t[2]=2, plus 5, is 2522, and 2522 % 7 = 2, a Tuesday. A month
// outside 1..12 gives 0.
int Dia_Semana(int dia, int mes, int anio)
{
    static const int t[12] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    if (mes < 1 || mes > 12)
        return 0;
    int y = anio;
    if (mes < 3)
        y -= 1;
    int resultado = (y + y / 4 - y / 100 + y / 400 + t[mes - 1] + dia) % 7;
    return resultado < 0 ? resultado + 7 : resultado;
}

namespace {

void Copiar_Dos_Cifras(char *destino, int valor)
{
    // Values read from the meter are bytes, so three characters always suffice.
    std::snprintf(destino, 4, "%s", Texto_Dos_Cifras(valor));
}

void Rellenar_Textos(Fecha_Hora *r)
{
    Copiar_Dos_Cifras(r->texto_segundo, r->segundo);
    Copiar_Dos_Cifras(r->texto_minuto, r->minuto);
    Copiar_Dos_Cifras(r->texto_hora, r->hora);
    Copiar_Dos_Cifras(r->texto_dia, r->dia);
    Copiar_Dos_Cifras(r->texto_mes, r->mes);
    std::snprintf(r->texto_fecha, sizeof r->texto_fecha, "%s/%s/%d", Texto_Dos_Cifras(r->dia),
                  Texto_Dos_Cifras(r->mes), r->anio);
    std::snprintf(r->texto_hora_completa, sizeof r->texto_hora_completa, "%s:%s:%s",
                  Texto_Dos_Cifras(r->hora), Texto_Dos_Cifras(r->minuto), Texto_Dos_Cifras(r->segundo));
}

} // namespace

void Leer_Reloj_PC(Fecha_Hora *registro)
{
    std::time_t ahora = std::time(nullptr);
    std::tm local{};
    platform::local_time(ahora, &local);
    registro->segundo = local.tm_sec;
    registro->minuto = local.tm_min;
    registro->hora = local.tm_hour;
    registro->dia = local.tm_mday;
    registro->mes = local.tm_mon + 1;
    registro->anio = local.tm_year + 1900;
    registro->dia_semana = Dia_Semana(registro->dia, registro->mes, registro->anio);
    Rellenar_Textos(registro);
}

int Leer_Reloj_Equipo(Fecha_Hora *registro)
{
    // When the read fails, returns 0 and leaves the record as it was. Otherwise three registers
    // carry six bytes: the year offset from 2000 first, then month, day, hour, minute and second.
    if (Leer_Registros(2044, 3) != ENLACE_BIEN)
        return 0;
    // The register data start after the reply's first three bytes.
    const unsigned char *d = Trama_Respuesta + 3;
    registro->anio = d[0] + 2000;
    registro->mes = d[1];
    registro->dia = d[2];
    registro->hora = d[3];
    registro->minuto = d[4];
    registro->segundo = d[5];
    registro->dia_semana = Dia_Semana(registro->dia, registro->mes, registro->anio);
    Rellenar_Textos(registro);
    return 1;
}
