// The event log as a workbook, from the downloaded rows: the sheet naming the meter, then
// the records' sheet with its captions and each value with its quantity's decimals. The
// logger panel and the command line write the same sheets.
#pragma once

#include <ctime>
#include <string>

#include "link/eventos.h"
#include "platform/xlsx.h"

// The texts of the workbook that come from the message table in use (as the program keeps
// them, Windows-1252; the sheets hold them in UTF-8).
struct Textos_Libro_Eventos {
    std::string hoja_equipo;                         // the meter's sheet's name
    std::string modelo, direccion, tipo;             // its rows' captions...
    std::string enlace, hora_descarga, zona_horaria; // ...
    std::string trama_modbus_tcp, trama_rtu_tcp;     // the framing named in the link's text
    std::string sello[6];                            // captions of the time-stamp columns
};

// Columns of the records' sheet: the time stamp, 17 values, and empty ones to 36 (A to AJ).
constexpr int COLUMNAS_EXPORTADAS = 36;

// The records as the sheet they have always been ("Sheet1"): the captions of the 36
// columns (value columns from the layout and field codes of `d`; none where nothing is
// recorded), then one row per record, each value with its quantity's decimals.
platform::Sheet Hoja_Eventos(const Eventos_Descargados &d, const Textos_Libro_Eventos &t);

// The meter's sheet: model, address, type and link as they are now, when the rows were
// downloaded (`hora_descarga`, "" for never) and the PC's time zone.
platform::Sheet Hoja_Equipo(const Textos_Libro_Eventos &t, const std::string &hora_descarga);

// The link in use: "IP:port, framing" or "device, baud rate baud, format".
std::string Texto_Enlace_Eventos(const Textos_Libro_Eventos &t);

// The PC's time zone: "UTC+01:00 (CET)".
std::string Zona_Horaria();

// A time as the download's time is written: "dd/mm/yyyy hh:mm:ss".
std::string Texto_Hora_Descarga(const std::tm &t);
