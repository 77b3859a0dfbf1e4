/*
 * Runs the event-log download over the open link. Descargar_Eventos reads the record interval,
 * checks the meter type and reads the newest record's stamp. It then builds the selection, reading
 * the stored count only when the selection asks for it, and reads the field codes. Finally it
 * walks the selection with one Leer_Registro_Evento request per address. Leer_Eventos_Recientes
 * wraps it for the last N records and maps its end to a result code.
 */
#include "link/descarga_eventos.h"

#include "link/conexion.h"
#include "link/resultado.h"
#include "link/identificacion.h"
#include "link/registros.h"
#include "link/tramas.h"

unsigned int Leer_Numero_Registros()
{
    // The count spans two registers and is decoded as 32 bits from the reply's data at byte 3.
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
    // Only the second byte of the interval read is taken as the interval.
    e.intervalo = intervalo[1];
    d->intervalo = e.intervalo;
    Fin_Descarga fin = Comprobar_Registro(e.tipo, e.intervalo);
    if (fin != DESCARGA_HECHA)
        return fin;
    // The newest record's time stamp: index 0, or month area 0xFFFF.
    e.sello_leido = Leer_Registro_Evento(Puerto, Identidad, e.sello, 0, -1, 4, Telefono, TCP_Puerto, IP);
    Seleccion_Registros s;
    fin = Seleccionar_Registros(p, e, &s);
    // A failed count read gives 0, so the second selection keeps N at 0 and the loop fetches
    // nothing.
    if (fin == DESCARGA_FALTA_CUENTA) {
        e.guardados = Leer_Numero_Registros();
        fin = Seleccionar_Registros(p, e, &s);
    }
    if (fin == DESCARGA_SIN_SELLO)
        d->fallo = e.sello_leido;
    // An empty log leaves no rows; the other early ends keep whatever rows `d` already held.
    if (fin == DESCARGA_LOG_VACIO)
        d->filas.clear();
    if (fin != DESCARGA_HECHA)
        return fin;

    d->filas.clear();
    d->con_codigos = false;
    // The codes are read for either layout; con_codigos tells whether codigos holds them.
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

int Leer_Eventos_Recientes(int cantidad, Eventos_Recientes *e, const std::function<bool()> &parar)
{
    Pedido_Eventos p;
    p.modo = EVENTOS_ULTIMOS;
    p.numero = cantidad;
    Avisos_Descarga avisos;
    // An empty `parar` never stops the loop.
    avisos.avance = [&parar](const Eventos_Descargados &, const Fila_Evento *) { return parar && parar(); };
    Eventos_Descargados d;
    // The energy layout goes on into the months before in the download itself.
    Fin_Descarga fin = Descargar_Eventos(p, avisos, &d);
    e->campos = Tipo_Equipo == '3' || Tipo_Equipo == '4';
    e->intervalo = d.intervalo;
    for (int k = 0; k < VALORES_CAMPOS; ++k)
        e->codigos[k] = d.codigos[k];
    // The loop appends rows oldest first, so reversing them gives newest first.
    e->filas.assign(d.filas.rbegin(), d.filas.rend()); // newest first
    switch (fin) {
    case DESCARGA_SIN_REGISTRO:
        return -1;
    case DESCARGA_SIN_INTERVALO:
    case DESCARGA_SIN_SELLO:
    case DESCARGA_SIN_CAMPOS:
        // If d.fallo happens to be 1, -1 is returned instead, so a failed download never reads as
        // success.
        return d.fallo != 1 ? d.fallo : -1;
    default:
        return 1; // fetched, stopped, or nothing to fetch (log stopped, empty or no date)
    }
}
