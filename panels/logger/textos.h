// Entries of the message table that the event-log panels use.
#pragma once

enum Entrada_Registrador {
    TEXTO_INTERVALO_CERO = 260,       // the record interval is 0: no slot can be worked out
    TEXTO_LOG_VACIO = 261,            // the meter's event log holds no record
    TEXTO_SIN_SELLO = 262,            // the time-stamp query failed
    TEXTO_SIN_INTERVALO = 263,        // the record-interval read failed
    TEXTO_SIN_REGISTRO_EVENTOS = 264, // this meter type has no event log
    TEXTO_SELECCION_FUERA = 265,      // the selection lies outside the log
    TEXTO_ELEGIR_MODO = 266,          // energy meters: choose by records or by date
    TEXTO_PROGRESO = 267,             // "address %1 of %2, rows found %3"
    TEXTO_DESCARGA_PARADA = 268,      // stopped, %1 rows
    TEXTO_DESCARGA_HECHA = 269,       // finished, %1 rows
    TEXTO_EXPORTADO = 270,            // "Exported to" (followed by the path)
    TEXTO_TITULO_EXPORTACION = 271,   // caption: the export failed
    TEXTO_EXPORTACION_FALLIDA = 272,  // the events could not be saved to (the path follows)
    TEXTO_SELLO_NO_VALIDO = 273,      // the newest record's time stamp is not a date
    TEXTO_SIN_CAMPOS = 274,           // the event field codes could not be read
    TEXTO_SIN_PROGRAMA = 275,         // no program of the desktop opens the exported file

    // The question before the event log is cleared, and its answers.
    PREGUNTA_BORRAR_EVENTOS = 297,      // every event is lost; Export first saves the %1 of the table
    BOTON_EXPORTAR_ANTES = 298,         // "Export", then clear
    BOTON_BORRAR_SIN_EXPORTAR = 299,    // "Reset without export"
    BOTON_CANCELAR = 300,               // "Cancel"
    TEXTO_EVENTOS_NO_BORRADOS = 301,    // cancelled: nothing sent
    TEXTO_EXPORTACION_SIN_BORRAR = 302, // the export failed: the log was not cleared
    TEXTO_TABLA_VACIA_SIN_BORRAR = 305, // Export chosen with an empty table: nothing cleared
    TEXTO_EXPORTACION_PARCIAL = 280,    // caption: the workbook was written, the CSV was not
};

// The export's first sheet: the meter the records came from (414, 417..419; model and
// type are the common texts).
enum Entrada_Hoja_Equipo {
    TEXTO_HOJA_EQUIPO = 414,   // the sheet's name: "Meter"
    TEXTO_ENLACE = 417,        // the link: port or address, framing
    TEXTO_HORA_DESCARGA = 418, // when the rows were downloaded
    TEXTO_ZONA_HORARIA = 419,  // the PC's time zone
};
