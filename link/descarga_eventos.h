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
