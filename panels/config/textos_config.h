// The configuration panels' own status texts (message-table entries 240..249).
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
