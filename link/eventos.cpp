#include "link/eventos.h"

#include <cstdio>

#include "link/catalogo.h"
#include "link/conexion.h"
#include "link/identificacion.h"
#include "link/registros.h"
#include "link/tramas.h"

const char *const Nombres_Variables[NUM_VARIABLES] = {
    "0: V1 (V)",
    "1: V2 (V)",
    "2: V3 (V)",
    "3: V12 (V)",
    "4: V23 (V)",
    "5: V31(V)",
    "6: I1 (A)",
    "7: I2 (A)",
    "8: I3 (A)",
    "9: In (A)",
    "10: P1 (kW)",
    "11: P2 (kW)",
    "12: P3 (kW)",
    "13: P (kW)",
    "14: Q1 (kvar)",
    "15: Q2 (kvar)",
    "16: Q3 (kvar)",
    "17: Q (kvar)",
    "18: S1 (kVA)",
    "19: S2 (kVA)",
    "20: S3 (kVA)",
    "21: S (kVA)",
    "22: PF1",
    "23: PF2",
    "24: PF3",
    "25: PF",
    "26: F (Hz)",
    "27: Unavg (V)",
    "28: Ulavg (V)",
    "29: Iavg (A)",
    "30: Phase angle of V1 ( °)",
    "31: Phase angle of V2 ( °)",
    "32: Phase angle of V3 ( °)",
    "33: Phase angle of I1 ( °)",
    "34: Phase angle of I2 ( °)",
    "35: Phase angle of I3 ( °)",
    "36: Positive-sequence component of voltage (V)",
    "37: Negative-sequence component of voltage (V)",
    "38: Zero-sequence component of voltage (V)",
    "39: Unbalance factor of voltage",
    "40: Reserved",
    "41: Positive-sequence component of current (A)",
    "42: Negative-sequence component of current (A)",
    "43: Zero-sequence component of current (A)",
    "44: Unbalance factor of current",
    "45: Reserved",
    "46: THD-V1 (%)",
    "47: THD-V2 (%)",
    "48: THD-V3 (%)",
    "49: THD-I1 (%)",
    "50: THD-I2 (%)",
    "51: THD-I3 (%)",
    "52: EP+ (kWh)",
    "53: EP- (kWh)",
    "54: EQ+ (kvarh)",
    "55: EQ- (kvarh)",
    "56: EVA",
    "57: EQI",
    "58: EQII",
    "59: EQIII",
    "60: EQIV (kvarh)",
};

const char *const Nombres_Energias[5] = {"kWh+", "kWh-", "kvarh+", "kvarh-", "kVAh"};

void Rotulo_Variable(int codigo, char *destino)
{
    if (codigo >= 0 && codigo < NUM_VARIABLES) {
        Copiar_Desde(Nombres_Variables[codigo], destino, 3);
        return;
    }
    std::snprintf(destino, 64, "? (%d)", codigo);
}

namespace {

// Floor and ceiling of a quotient of whole numbers, for negative numerators too.
long long Cociente_Abajo(long long a, long long b)
{
    long long q = a / b;
    return (a % b != 0 && a < 0) ? q - 1 : q;
}

long long Cociente_Arriba(long long a, long long b)
{
    return -Cociente_Abajo(-a, b);
}

long long Minutos_Del_Mes(int dia, int hora, int minuto)
{
    return 60LL * (24LL * (dia - 1) + hora) + minuto;
}

} // namespace

// Computed from whole minutes, so an interval that does not divide 60 still lands on the
// records the meter takes.
long long Slot_Inicio(int dia, int hora, int minuto, int intervalo)
{
    return Cociente_Arriba(Minutos_Del_Mes(dia, hora, minuto), intervalo);
}

long long Slot_Fin(int dia, int hora, int minuto, int intervalo)
{
    return Cociente_Abajo(Minutos_Del_Mes(dia, hora, minuto), intervalo);
}

// The decimals a variable is shown with: its quantity's resolution, whatever the size of
// the value, so 100001.5 kWh is not shown as 100002 nor 1e6 as an exponent.
int Decimales_Variable(int codigo)
{
    if ((codigo >= 6 && codigo <= 25) || codigo == 29 || (codigo >= 41 && codigo <= 43))
        return 3; // currents, powers, power factors
    if (codigo == 40 || codigo == 45 || codigo < 0 || codigo >= NUM_VARIABLES)
        return 3; // reserved or unknown
    return 2;     // voltages, frequency, angles, unbalance, THD, energies
}

bool Evento_Vacio(const unsigned char *registro)
{
    return registro[6] == 0xFF;
}

Fila_Evento Decodificar_Evento(const unsigned char *registro, bool campos)
{
    Fila_Evento f{};
    for (int c = 0; c < 6; ++c)
        f.sello[c] = registro[c];
    // The field layout has two bytes before its values that are not shown.
    f.valores = campos ? VALORES_CAMPOS : VALORES_ENERGIA;
    for (int k = 0; k < f.valores; ++k)
        f.valor[k] = Leer_Float(registro + (campos ? 8 : 6), k);
    return f;
}

namespace {

bool Bisiesto(int anio)
{
    return (anio % 4 == 0 && anio % 100 != 0) || anio % 400 == 0;
}

int Dias_Del_Mes(int anio, int mes)
{
    static const int dias[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return mes == 2 && Bisiesto(anio) ? 29 : dias[(mes - 1) % 12];
}

} // namespace

int Leer_Eventos_Recientes(int cantidad, Eventos_Recientes *e, const std::function<bool()> &parar)
{
    e->filas.clear();
    unsigned char intervalo[2] = {};
    int r = Leer_Intervalo_Eventos(Puerto, Identidad, intervalo, Telefono, TCP_Puerto, IP);
    if (r != 1)
        return r;
    if (Tipo_Equipo == '1' || Tipo_Equipo == '2')
        e->campos = false;
    else if (Tipo_Equipo == '3' || Tipo_Equipo == '4')
        e->campos = true;
    else
        return -1;
    e->intervalo = intervalo[1];
    if (e->campos) {
        if ((r = Leer_Registros(REGISTRO_CAMPOS_EVENTOS, VALORES_CAMPOS)) != 1)
            return r;
        for (int k = 0; k < VALORES_CAMPOS; ++k)
            e->codigos[k] = Leer_Registro_16(Trama_Respuesta + 3, k);
    }
    if (e->intervalo == 0)
        return 1;
    // The newest record's stamp: the field layout counts back from it by index, the
    // energy layout by calendar slot from its month area.
    unsigned char sello[8] = {};
    if ((r = Leer_Registro_Evento(Puerto, Identidad, sello, 0, -1, 4, Telefono, TCP_Puerto, IP)) != 1)
        return r;
    if (Evento_Vacio(sello) || sello[1] < 1 || sello[1] > 12 || sello[2] < 1 || sello[2] > 31)
        return 1; // an empty log
    int anio = 2000 + sello[0], mes = sello[1];
    long long slot = Slot_Fin(sello[2], sello[3], sello[4], e->intervalo);
    int registros = Registros_Por_Evento();
    bool alguno = false;
    for (int k = 0; k < cantidad; ++k) {
        int posicion = k;
        if (!e->campos) {
            while (slot < 0) {
                // Back into the month before: its last slot.
                mes = mes == 1 ? 12 : mes - 1;
                anio -= mes == 12;
                slot = Slot_Fin(Dias_Del_Mes(anio, mes), 23, 59, e->intervalo);
            }
            posicion = static_cast<int>(slot--);
        }
        unsigned char registro[2 * 38 + 2] = {};
        int leido = Leer_Registro_Evento(Puerto, Identidad, registro, posicion, mes - 1, registros, Telefono,
                                         TCP_Puerto, IP);
        if (leido == 1 && !Evento_Vacio(registro)) {
            alguno = true;
            e->filas.push_back(Decodificar_Evento(registro, e->campos));
        } else if (leido != 1 && alguno) {
            break; // as the download: a failure after a record ends the run
        }
        if (parar && parar())
            break;
    }
    return 1;
}
