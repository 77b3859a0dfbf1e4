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
            // The newest record's month area, back to the start of that month at most.
            if (!Sello_Valido(sello))
                return DESCARGA_SELLO_NO_VALIDO;
            s->area_mes = sello[1] - 1;
            area_bajo_prueba = s->area_mes;
            s->primer_slot = std::max(0LL, slot_reciente - n + 1);
            s->N = n > 0 ? slot_reciente - s->primer_slot + 1 : 0;
        }
    } else if (p.modo == EVENTOS_POR_FECHA) {
        const Momento_Eventos &d = p.desde, &h = p.hasta;
        long long inicio = Slot_Inicio(d.dia, d.hora, d.minuto, intervalo);
        long long fin = Slot_Fin(h.dia, h.hora, h.minuto, intervalo);
        if (!s->campos) {
            bool al_reves = d.mes > h.mes || (d.mes == h.mes && d.dia > h.dia) ||
                            (d.mes == h.mes && d.dia == h.dia && d.hora > h.hora);
            if (al_reves)
                return DESCARGA_FUERA;
            s->rango = true;
            s->area_mes = d.mes - 1;
            area_bajo_prueba = s->area_mes;
            s->primer_slot = inicio;
            s->ultimo_slot = fin;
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
    return s.rango ? std::max(0LL, s.ultimo_slot - s.primer_slot + 1) : s.N;
}

void Recorrer_Seleccion(const Seleccion_Registros &s, const Lector_Evento &leer,
                        const Avisos_Descarga &avisos, Eventos_Descargados *d)
{
    d->campos = s.campos;
    d->total = Direcciones_Seleccion(s);
    d->pedidos = 0;
    d->parada = false;
    d->fallo = 1;
    if (avisos.empezar)
        avisos.empezar(*d);
    bool mostrado = false, parar = false;
    long long indice = s.primer_indice, slot = s.primer_slot, n = s.N;
    const int registros = s.campos ? REGISTROS_EVENTO_CAMPOS : REGISTROS_EVENTO_ENERGIA;
    while (!parar && (s.rango ? slot <= s.ultimo_slot : n-- > 0)) {
        long long posicion = s.campos ? indice-- : slot++;
        unsigned char registro[2 * REGISTROS_EVENTO_CAMPOS + 2] = {};
        int resultado = leer(static_cast<int>(posicion), s.area_mes, registros, registro);
        ++d->pedidos;
        const Fila_Evento *nueva = nullptr;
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
