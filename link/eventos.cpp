#include "link/eventos.h"

#include <algorithm>
#include <cstdio>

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
        std::snprintf(destino, 64, "%s", Nombres_Variables[codigo] + 3);
        return;
    }
    std::snprintf(destino, 64, "? (%d)", codigo);
}

// Whatever the size of the value, so 100001.5 kWh is not shown as 100002 nor 1e6 as an
// exponent.
int Decimales_Variable(int codigo)
{
    if ((codigo >= 6 && codigo <= 25) || codigo == 29 || (codigo >= 41 && codigo <= 43))
        return 3; // currents, powers, power factors
    if (codigo == 40 || codigo == 45 || codigo < 0 || codigo >= NUM_VARIABLES)
        return 3; // reserved or unknown
    return 2;     // voltages, frequency, angles, unbalance, THD, energies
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

bool Sello_Vacio(const unsigned char *sello)
{
    for (int k = 0; k < 6; ++k)
        if (sello[k] != 0xFF)
            return false;
    return true;
}

bool Sello_Valido(const unsigned char *sello)
{
    return sello[1] >= 1 && sello[1] <= 12 && sello[2] >= 1 && sello[2] <= 31 && sello[3] <= 23 &&
           sello[4] <= 59 && sello[5] <= 59;
}

// Days of a month; February has 29 when the year is not known (0).
int Dias_Mes(int anio, int mes)
{
    static const int dias[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (mes != 2)
        return dias[mes - 1];
    bool bisiesto = anio == 0 || ((anio % 4 == 0 && anio % 100 != 0) || anio % 400 == 0);
    return bisiesto ? 29 : 28;
}

// The last slot of a month: the record at or before its last minute.
long long Ultimo_Slot_Mes(int anio, int mes, int intervalo)
{
    return Slot_Fin(Dias_Mes(anio, mes), 23, 59, intervalo);
}

// The month before (year 0 stays 0).
void Mes_Anterior(int *anio, int *mes)
{
    if (--*mes == 0) {
        *mes = 12;
        if (*anio > 0)
            --*anio;
    }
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

Fin_Descarga Comprobar_Registro(char tipo, int intervalo)
{
    if (tipo < '1' || tipo > '4')
        return DESCARGA_SIN_REGISTRO;
    if (intervalo == 0)
        return DESCARGA_INTERVALO_CERO;
    return DESCARGA_HECHA;
}

Fin_Descarga Seleccionar_Registros(const Pedido_Eventos &p, const Estado_Registro &e, Seleccion_Registros *s)
{
    Fin_Descarga previo = Comprobar_Registro(e.tipo, e.intervalo);
    if (previo != DESCARGA_HECHA)
        return previo;
    *s = Seleccion_Registros{};
    s->campos = e.tipo == '3' || e.tipo == '4';
    const int intervalo = e.intervalo;
    const unsigned char *sello = e.sello;

    // The newest record's time stamp. Only the field layout counts its records back from
    // it; the energy layout addresses them by calendar, so there the query's answer
    // (failed, or an empty stamp) ends nothing.
    if (s->campos) {
        if (e.sello_leido != 1)
            return DESCARGA_SIN_SELLO;
        if (Sello_Vacio(sello))
            return DESCARGA_LOG_VACIO;
        if (!Sello_Valido(sello))
            return DESCARGA_SELLO_NO_VALIDO;
    }
    long long slot_reciente = Slot_Fin(sello[2], sello[3], sello[4], intervalo);

    int area_bajo_prueba = 0;
    if (p.modo == EVENTOS_ULTIMOS) {
        // The last N records, oldest first, up to the newest.
        long long n = std::max(0LL, p.numero);
        if (s->campos) {
            // No further back than the log goes.
            if (e.guardados < 0)
                return DESCARGA_FALTA_CUENTA;
            n = std::min(n, e.guardados);
            s->N = n;
            s->primer_indice = std::max(0LL, n - 1);
        } else {
            // Back from the newest record through its month and, when that month holds
            // fewer, on into the months before: a range of month pieces, oldest first.
            if (e.sello_leido != 1)
                return DESCARGA_SIN_SELLO;
            if (Sello_Vacio(sello))
                return DESCARGA_LOG_VACIO;
            if (!Sello_Valido(sello))
                return DESCARGA_SELLO_NO_VALIDO;
            s->rango = true;
            int anio = 2000 + sello[0], mes = sello[1];
            long long ultimo = slot_reciente, faltan = n;
            for (int atras = 0; faltan > 0 && atras <= MESES_ATRAS_MAXIMO; ++atras) {
                if (atras > 0) {
                    Mes_Anterior(&anio, &mes);
                    ultimo = Ultimo_Slot_Mes(anio, mes, intervalo);
                }
                long long primero = std::max(0LL, ultimo - faltan + 1);
                s->tramos.insert(s->tramos.begin(), Tramo_Mes{mes - 1, primero, ultimo});
                faltan -= ultimo - primero + 1;
            }
            if (s->tramos.empty()) // none wanted
                s->tramos.push_back(Tramo_Mes{sello[1] - 1, slot_reciente + 1, slot_reciente});
            s->area_mes = s->tramos.front().area_mes;
            s->primer_slot = s->tramos.front().primer_slot;
            s->ultimo_slot = s->tramos.back().ultimo_slot;
            area_bajo_prueba = s->area_mes;
        }
    } else if (p.modo == EVENTOS_POR_FECHA) {
        const Momento_Eventos &d = p.desde, &h = p.hasta;
        long long inicio = Slot_Inicio(d.dia, d.hora, d.minuto, intervalo);
        long long fin = Slot_Fin(h.dia, h.hora, h.minuto, intervalo);
        if (!s->campos) {
            // The months as one count; across a new year only when both years are given.
            const bool con_anios = d.anio > 0 && h.anio > 0;
            const long long mes_d = (con_anios ? 12LL * d.anio : 0) + d.mes;
            const long long mes_h = (con_anios ? 12LL * h.anio : 0) + h.mes;
            bool al_reves = mes_d > mes_h || (mes_d == mes_h && d.dia > h.dia) ||
                            (mes_d == mes_h && d.dia == h.dia && d.hora > h.hora);
            if (al_reves || h.mes < 1 || h.mes > 12 || mes_h - mes_d > MESES_ATRAS_MAXIMO)
                return DESCARGA_FUERA;
            s->rango = true;
            s->area_mes = d.mes - 1;
            area_bajo_prueba = s->area_mes;
            s->primer_slot = inicio;
            s->ultimo_slot = fin;
            if (mes_h > mes_d && d.mes >= 1 && d.mes <= 12) {
                // From the first month's start slot to its end, whole months between,
                // the last month from its start to the end slot.
                int anio = d.anio, mes = d.mes;
                for (long long m = mes_d; m <= mes_h; ++m) {
                    long long primero = m == mes_d ? inicio : 0;
                    long long ultimo = m == mes_h ? fin : Ultimo_Slot_Mes(anio, mes, intervalo);
                    s->tramos.push_back(Tramo_Mes{mes - 1, primero, ultimo});
                    if (++mes == 13) {
                        mes = 1;
                        if (anio > 0)
                            ++anio;
                    }
                }
            }
        } else {
            s->primer_indice = slot_reciente - inicio;
            s->N = fin - inicio + 1;
        }
    } else {
        s->N = p.numero;
        long long inicio = Slot_Inicio(p.desde.dia, p.desde.hora, p.desde.minuto, intervalo);
        if (s->campos) {
            s->primer_indice = slot_reciente - inicio;
        } else {
            s->area_mes = p.desde.mes - 1;
            area_bajo_prueba = s->area_mes;
            s->primer_slot = inicio;
        }
    }

    // The checks: a count of 0 or more; the index under test within the log; a month
    // area within the year (an area outside 0..11 is never one the meter has).
    long long bajo_prueba = s->campos ? s->primer_indice : (s->rango ? 0 : s->area_mes);
    bool fuera = s->N < 0 || bajo_prueba < 0 || bajo_prueba > INDICE_MAXIMO_EVENTOS ||
                 (!s->campos && (area_bajo_prueba < 0 || area_bajo_prueba > 11)) ||
                 (!s->campos && s->primer_slot < 0);
    if (fuera)
        return DESCARGA_FUERA;
    // The field layout counts down to the newest record, index 0, and no further.
    if (s->campos && s->N > s->primer_indice + 1)
        s->N = s->primer_indice + 1;
    return DESCARGA_HECHA;
}

long long Direcciones_Seleccion(const Seleccion_Registros &s)
{
    if (!s.rango)
        return s.N;
    if (s.tramos.empty())
        return std::max(0LL, s.ultimo_slot - s.primer_slot + 1);
    long long total = 0;
    for (const Tramo_Mes &t : s.tramos)
        total += std::max(0LL, t.ultimo_slot - t.primer_slot + 1);
    return total;
}

void Recorrer_Seleccion(const Seleccion_Registros &s, const Lector_Evento &leer,
                        const Avisos_Descarga &avisos, Eventos_Descargados *d)
{
    d->campos = s.campos;
    d->total = Direcciones_Seleccion(s);
    d->pedidos = 0;
    d->parada = false;
    d->fallo = 1;
    d->fallidos = 0;
    d->primer_fallo = 1;
    if (avisos.empezar)
        avisos.empezar(*d);
    bool mostrado = false, parar = false;
    // A range of several months is walked piece by piece, each with its own area.
    std::vector<Tramo_Mes> tramos = s.tramos;
    if (tramos.empty())
        tramos.push_back(Tramo_Mes{s.area_mes, s.primer_slot, s.ultimo_slot});
    size_t tramo = 0;
    long long indice = s.primer_indice, slot = s.rango ? tramos[0].primer_slot : s.primer_slot, n = s.N;
    const int registros = s.campos ? REGISTROS_EVENTO_CAMPOS : REGISTROS_EVENTO_ENERGIA;
    auto quedan = [&] {
        if (!s.rango)
            return n-- > 0;
        while (slot > tramos[tramo].ultimo_slot) {
            if (++tramo == tramos.size())
                return false;
            slot = tramos[tramo].primer_slot;
        }
        return true;
    };
    while (!parar && quedan()) {
        long long posicion = s.campos ? indice-- : slot++;
        int area = s.rango ? tramos[tramo].area_mes : s.area_mes;
        unsigned char registro[2 * REGISTROS_EVENTO_CAMPOS + 2] = {};
        int resultado = leer(static_cast<int>(posicion), area, registros, registro);
        ++d->pedidos;
        const Fila_Evento *nueva = nullptr;
        if (resultado != 1 && d->fallidos++ == 0)
            d->primer_fallo = resultado;
        // A failure once a row was found ends the loop; before, the address is skipped.
        bool fin = resultado != 1 && mostrado;
        if (fin)
            d->fallo = resultado;
        if (resultado == 1 && registro[6] != 0xFF) {
            mostrado = true;
            Fila_Evento f{};
            for (int c = 0; c < 6; ++c)
                f.sello[c] = registro[c];
            f.valores = s.campos ? VALORES_CAMPOS : VALORES_ENERGIA;
            for (int k = 0; k < f.valores; ++k)
                f.valor[k] = Leer_Float(registro + (s.campos ? 8 : 6), k);
            d->filas.push_back(f);
            nueva = &d->filas.back();
        }
        if (avisos.avance)
            parar = avisos.avance(*d, nueva);
        if (fin)
            break;
    }
    d->parada = parar;
}
