// The event download over the link: the reads of the selection, the event field codes and
// one function-20 request per record. The logger panel and the command line both call it,
// so both put the same requests on the wire.
#pragma once

#include "link/eventos.h"

// Registers 2050-2051: the number of stored records, or 0 when the read fails.
unsigned int Leer_Numero_Registros();

// The whole download for what the user asked: the type and the record interval (register
// 2052), the time-stamp query, the stored count when the last records of the field layout
// are wanted, the field codes (registers 2300-2316), then the loop. DESCARGA_HECHA when the
// loop ran (`d` then holds its rows, `d->parada` when stopped); otherwise why nothing was
// fetched: `d` keeps its rows, but for an empty log (none) and unread field codes (none). The loop's notices go to `avisos`.
Fin_Descarga Descargar_Eventos(const Pedido_Eventos &p, const Avisos_Descarga &avisos,
                               Eventos_Descargados *d);

// The newest records, newest first (the commissioning report's last events).
struct Eventos_Recientes {
    bool campos = false;              // field layout; else the energy layout
    int intervalo = 0;                // minutes between records (0: the log is stopped)
    int codigos[VALORES_CAMPOS] = {}; // the field layout's variable codes
    std::vector<Fila_Evento> filas;
};

// The last `cantidad` records through the same download as the logger panel's "Last N
// records", on the link now open. `parar` (may be empty) is asked after each request;
// true stops. 1 when the records were fetched, also when stopped or when the log is
// stopped or empty; the failed read's result when the interval, the stamp or the field
// codes could not be read; -1 for a meter type without an event log.
int Leer_Eventos_Recientes(int cantidad, Eventos_Recientes *e, const std::function<bool()> &parar = {});
