// The texts of the exported workbook from the message table in use, so the panel's export
// and the command line's say the same.
#pragma once

#include "lang/mensajes.h"
#include "link/exportar_eventos.h"
#include "lang/textos.h"

inline Textos_Libro_Eventos Textos_Libro()
{
    Textos_Libro_Eventos t;
    t.hoja_equipo = Mensaje(TEXTO_HOJA_EQUIPO);
    t.modelo = Mensaje(TEXTO_MODELO);
    t.direccion = Mensaje(8); // the address's caption on the main panel
    t.tipo = Mensaje(TEXTO_TIPO);
    t.enlace = Mensaje(TEXTO_ENLACE);
    t.hora_descarga = Mensaje(TEXTO_HORA_DESCARGA);
    t.zona_horaria = Mensaje(TEXTO_ZONA_HORARIA);
    t.trama_modbus_tcp = Mensaje(TEXTO_TRAMA_MODBUS_TCP);
    t.trama_rtu_tcp = Mensaje(TEXTO_TRAMA_RTU_TCP);
    // The time-stamp columns: year, month, day, hour, minute, second, as the panel labels them.
    for (int c = 0; c < 6; ++c)
        t.sello[c] = Mensaje(112 + c);
    return t;
}
