#include "link/descarga_eventos.h"

#include <algorithm>

#include "link/conexion.h"
#include "link/resultado.h"
#include "link/identificacion.h"
#include "link/registros.h"
#include "link/tramas.h"

unsigned int Leer_Numero_Registros()
{
    if (Leer_Registros(2050, 2) != 1)
        return 0;
    return Leer_Entero_32(Trama_Respuesta + 3, 0);
}

Fin_Descarga Descargar_Eventos(const Pedido_Eventos &p, const Avisos_Descarga &avisos, Eventos_Descargados *d)
{
    // The interval read re-reads the type first: the layout follows the type just read.
    unsigned char intervalo[2] = {};
    d->fallo = Leer_Intervalo_Eventos(Puerto, Identidad, intervalo, Telefono, TCP_Puerto, IP);
    if (d->fallo != 1)
        return DESCARGA_SIN_INTERVALO;
    Estado_Registro e;
    e.tipo = Tipo_Equipo;
    e.intervalo = intervalo[1];
    d->intervalo = e.intervalo;
    Fin_Descarga fin = Comprobar_Registro(e.tipo, e.intervalo);
    if (fin != DESCARGA_HECHA)
        return fin;
    // The newest record's time stamp: index 0, or month area 0xFFFF.
    e.sello_leido = Leer_Registro_Evento(Puerto, Identidad, e.sello, 0, -1, 4, Telefono, TCP_Puerto, IP);
    Seleccion_Registros s;
    fin = Seleccionar_Registros(p, e, &s);
    if (fin == DESCARGA_FALTA_CUENTA) {
        e.guardados = Leer_Numero_Registros();
        fin = Seleccionar_Registros(p, e, &s);
    }
    if (fin == DESCARGA_SIN_SELLO)
        d->fallo = e.sello_leido;
    if (fin == DESCARGA_LOG_VACIO)
        d->filas.clear();
    if (fin != DESCARGA_HECHA)
        return fin;

    d->filas.clear();
    d->con_codigos = false;
    d->fallo = Leer_Registros(2300, VALORES_CAMPOS);
    if (d->fallo != 1)
        return DESCARGA_SIN_CAMPOS;
    d->con_codigos = true;
    for (int k = 0; k < VALORES_CAMPOS; ++k)
        d->codigos[k] = Leer_Registro_16(Trama_Respuesta + 3, k);
    Recorrer_Seleccion(
        s,
        [](int posicion, int area_mes, int registros, unsigned char *destino) {
            return Leer_Registro_Evento(Puerto, Identidad, destino, posicion, area_mes, registros, Telefono,
                                        TCP_Puerto, IP);
        },
        avisos, d);
    return DESCARGA_HECHA;
}

namespace {

int Dias_Del_Mes(int anio, int mes)
{
    static const int dias[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool bisiesto = (anio % 4 == 0 && anio % 100 != 0) || anio % 400 == 0;
    return mes == 2 && bisiesto ? 29 : dias[mes - 1];
}

} // namespace

int Leer_Eventos_Recientes(int cantidad, Eventos_Recientes *e, const std::function<bool()> &parar)
{
    Pedido_Eventos p;
    p.modo = EVENTOS_ULTIMOS;
    p.numero = cantidad;
    Avisos_Descarga avisos;
    avisos.avance = [&parar](const Eventos_Descargados &, const Fila_Evento *) { return parar && parar(); };
    Eventos_Descargados d;
    Fin_Descarga fin = Descargar_Eventos(p, avisos, &d);
    // The energy layout counts back no further than the start of the newest record's month
    // (as the panel's "Last N records" does); the newest records are wanted whatever their
    // month, so the rest comes from the end of the month before.
    if (fin == DESCARGA_HECHA && !d.campos && !d.parada && d.fallo == ENLACE_BIEN && !d.filas.empty() &&
        static_cast<long long>(d.filas.size()) < cantidad && d.intervalo > 0) {
        int anio = 2000 + d.filas.back().sello[0], mes = d.filas.back().sello[1];
        if (mes >= 1 && mes <= 12) {
            mes = mes == 1 ? 12 : mes - 1;
            anio -= mes == 12 ? 1 : 0;
            Seleccion_Registros s;
            s.campos = false;
            s.area_mes = mes - 1;
            long long ultimo = Slot_Fin(Dias_Del_Mes(anio, mes), 23, 59, d.intervalo);
            long long faltan = cantidad - static_cast<long long>(d.filas.size());
            s.primer_slot = std::max(0LL, ultimo - faltan + 1);
            s.N = ultimo - s.primer_slot + 1;
            Eventos_Descargados antes;
            Recorrer_Seleccion(
                s,
                [](int posicion, int area_mes, int registros, unsigned char *destino) {
                    return Leer_Registro_Evento(Puerto, Identidad, destino, posicion, area_mes, registros,
                                                Telefono, TCP_Puerto, IP);
                },
                avisos, &antes);
            d.filas.insert(d.filas.begin(), antes.filas.begin(), antes.filas.end());
        }
    }
    e->campos = Tipo_Equipo == '3' || Tipo_Equipo == '4';
    e->intervalo = d.intervalo;
    for (int k = 0; k < VALORES_CAMPOS; ++k)
        e->codigos[k] = d.codigos[k];
    e->filas.assign(d.filas.rbegin(), d.filas.rend()); // newest first
    switch (fin) {
    case DESCARGA_SIN_REGISTRO:
        return -1;
    case DESCARGA_SIN_INTERVALO:
    case DESCARGA_SIN_SELLO:
    case DESCARGA_SIN_CAMPOS:
        return d.fallo != 1 ? d.fallo : -1;
    default:
        return 1; // fetched, stopped, or nothing to fetch (log stopped, empty or no date)
    }
}
