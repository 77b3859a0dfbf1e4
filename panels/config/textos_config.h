// The configuration panels' own status texts (message-table entries 240..249, 303..304).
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
