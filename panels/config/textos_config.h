// The configuration panels' own status texts (message-table entries 240..249, 303..304) and
// the meter file's texts (340..369).
#pragma once

enum Entrada_Configuracion {
    TEXTO_RELOJ_NO_PUESTO = 240,    // the meter's clock was not set
    TEXTO_FECHA_SIN_DATOS = 241,    // manual date neither typed nor loaded: nothing sent
    TEXTO_DIRECCION_MAL = 242,      // an address or the MAC is not numbers 0..255: nothing sent
    TEXTO_INTERVALO_BORRA = 243,    // saving the interval clears the event log
    TEXTO_ENVIO_INTERRUMPIDO = 244, // a write of a series failed: the earlier ones stay made
    TEXTO_ENVIADO = 245,            // sent to the meter
    TITULO_ENLACE_PERDIDO = 246,    // the title of the question before a write that cuts the link
    PREGUNTA_ENLACE_SERIE = 247,    // the link will be lost: reconnect with address %1, %2 baud, %3
    PREGUNTA_ENLACE_TCP = 248,      // the TCP link will be lost: reconnect to %1:%2
    TEXTO_ENLACE_NO_ENVIADO = 249,  // the answer was No: nothing sent

    // Saving the interval clears the event log: the question, and its answer No.
    PREGUNTA_GUARDAR_INTERVALO = 303,
    TEXTO_INTERVALO_NO_GUARDADO = 304,
};

enum Entrada_Fichero {
    TEXTO_FICHERO_BOTON_GUARDAR = 340,   // Save to file...
    TEXTO_FICHERO_BOTON_COMPARAR = 341,  // Compare with file...
    TEXTO_FICHERO_BOTON_RESTAURAR = 342, // Restore from file...
    TEXTO_FICHERO_BOTON_CLONAR = 343,    // Clone to addresses...
    TEXTO_FICHERO_TITULO = 344,          // Meter file
    TEXTO_FICHERO_SOLO_DIFERENCIAS = 345,
    TEXTO_FICHERO_CON_ENLACE = 346,  // also write address, baud rate, format, IP and port
    TEXTO_FICHERO_DIRECCIONES = 347, // Addresses (e.g. 1-10,12)
    TEXTO_FICHERO_OTRO = 348,        // Compare with another file...
    TEXTO_FICHERO_RESTAURAR = 349,
    TEXTO_FICHERO_CLONAR = 350,
    TEXTO_FICHERO_PARAR = 351,
    TEXTO_FICHERO_COLUMNA_BLOQUE = 352,
    TEXTO_FICHERO_COLUMNA_CAMPO = 353,
    TEXTO_FICHERO_COLUMNA_MEDIDOR = 354, // also the model in the clone summary
    TEXTO_FICHERO_COLUMNA_FICHERO = 355,
    TEXTO_FICHERO_COLUMNA_UNIDAD = 356,
    TEXTO_FICHERO_LEYENDO = 357,      // reading %1 (%2 of %3)
    TEXTO_FICHERO_GUARDADO = 358,     // saved to %1
    TEXTO_FICHERO_FALLO = 359,        // failed: %1
    TEXTO_FICHERO_INSERVIBLE = 360,   // the file cannot be used: %1
    TEXTO_FICHERO_DIFERENCIAS = 361,  // %1 differences
    TEXTO_FICHERO_DETENIDO = 362,     // stopped
    TEXTO_FICHERO_BLOQUE_IGUAL = 363, // all %1 fields equal (an identical block, folded)
    TEXTO_FICHERO_COLUMNA_RESULTADO = 364,
    TEXTO_FICHERO_COLUMNA_DIRECCION = 365,
    TEXTO_FICHERO_VERIFICADO = 366, // written and verified
    TEXTO_FICHERO_YA_IGUAL = 367,   // already equal
    TEXTO_FICHERO_OMITIDO = 368,    // skipped: this meter has no such block
    TEXTO_FICHERO_FALLIDO = 369,    // failed
};

// The equipment panel's names and clock (379..391).
enum Entrada_Equipo {
    PREGUNTA_ENLACE_NOMBRES = 379,    // the link will be lost: address %1, %2 (baud rate), %3 (format)
    TEXTO_VELOCIDAD_SIN_CAMBIO = 380, // a baud-rate code without a name, kept: code %1
    TEXTO_FORMATO_SIN_CAMBIO = 381,   // a format code without a name, kept: code %1
    TEXTO_RELOJ_EQUIPO = 382,         // "Meter clock"
    TEXTO_RELOJ_PC = 383,             // "PC clock"
    TEXTO_DIFERENCIA_RELOJ = 384,     // "Difference" (seconds the meter is ahead)
    TEXTO_FECHA_MANUAL = 386,         // the manual-date switch
    TEXTO_RED = 388,                  // the network settings: button and panel title
    TEXTO_PALABRA_RED = 389,          // the network word
    TEXTO_MASCARA = 390,              // "Subnet mask"
    TEXTO_PUERTA_ENLACE = 391,        // "Gateway"
    TEXTO_INTERVALO_REGISTRO = 431,   // "Record interval (min)" (display byte B)
};
