// Names for the message-table entries that several places use: the pop-ups and the
// program's status texts. (Labels and titles are numbered in the labelling tables.)
#pragma once

enum Entrada_Mensaje {
    // Pop-ups.
    AVISO_TITULO_PUERTO = 195,      // caption: serial port / identification failed
    AVISO_TITULO_TCP = 196,         // caption: TCP connection failed
    AVISO_TCP_FALLIDA = 197,        // the TCP connection failed
    AVISO_SIN_IDENTIFICACION = 198, // the meter did not answer the identification read
    AVISO_TITULO_ENVIADO = 199,     // caption: configuration sent / interval saved
    AVISO_CONFIG_ENVIADA = 200,     // the equipment configuration was sent
    AVISO_TITULO_RANGO = 201,       // caption: interval or access code out of range
    AVISO_INTERVALO_RANGO = 202,    // the event interval must lie between 0 and 59
    AVISO_INTERVALO_GUARDADO = 203, // the event interval was saved
    AVISO_TITULO_TARIFA = 204,      // caption: wrong tariff in a day profile
    AVISO_TARIFA_RANGO = 205,       // a day profile's tariff must lie between 1 and 6
    AVISO_INICIO_PERIODO = 206,     // a period start is invalid
    AVISO_TITULO_PERIODOS = 207,    // caption of the tariff-period checks
    AVISO_PERFIL_COLUMNA_1 = 208,   // a profile in column 1 outside 1 to 6
    AVISO_PERFIL_COLUMNA_2 = 209,   // a profile in column 2 outside 1 to 6
    AVISO_FECHA_ENVIADA = 210,      // the date and time were sent
    AVISO_CLAVE_RANGO = 211,        // the access code must lie between 0 and 9999
    AVISO_CLAVE_GUARDADA = 212,     // the access code was saved

    // Status texts of the link state (214..229).
    TEXTO_SIN_RESPUESTA_DESDE = 214, // "No reply since" (followed by hh:mm:ss)
    TEXTO_NO_LEIDO = 215,            // the panel's read failed: nothing read to show or send
    TEXTO_LEER_DE_NUEVO = 216,       // caption of the button that reads again
    TEXTO_CONECTANDO = 217,          // "Connecting to" (followed by what is tried)
    TEXTO_TRAMA_MODBUS_TCP = 218,    // the TCP port speaks Modbus/TCP
    TEXTO_TRAMA_RTU_TCP = 219,       // the TCP port carries RTU frames
    TEXTO_IP_NO_VALIDA = 220,        // the IP address text is not an address
    TEXTO_MONITOR = 221,             // traffic monitor: title
    TEXTO_MONITOR_PAUSA = 222,
    TEXTO_MONITOR_BORRAR = 223,
    TEXTO_MONITOR_COPIAR = 224,
    TEXTO_MONITOR_TRANSACCIONES = 225,
    TEXTO_MONITOR_FALLOS = 226,
    TEXTO_MONITOR_MEDIA = 227,
    TEXTO_MONITOR_PEOR = 228,
    TEXTO_ORDEN_RECHAZADA = 229, // the meter refused a command (followed by its exception)

    // What happened to the link (310..329).
    TEXTO_RECHAZO_EXCEPCION = 310,    // "The meter refused: exception %1 (%2)"
    TEXTO_EXCEPCION = 311,            // "exception %1 (%2)", after entry 229
    TEXTO_RESPUESTA_DANADA = 312,     // the reply came damaged
    TEXTO_ENLACE_PERDIDO_DESDE = 313, // "Link lost since" (followed by hh:mm:ss)
    TEXTO_PUERTO_DESAPARECIDO = 314,  // "The serial port %1 is gone"
    // The names of the exception codes.
    TEXTO_EXCEPCION_1 = 315,    // illegal function
    TEXTO_EXCEPCION_2 = 316,    // illegal data address
    TEXTO_EXCEPCION_3 = 317,    // illegal data value
    TEXTO_EXCEPCION_4 = 318,    // device failure
    TEXTO_EXCEPCION_5 = 319,    // acknowledge (accepted, still working)
    TEXTO_EXCEPCION_6 = 320,    // device busy
    TEXTO_EXCEPCION_8 = 321,    // memory parity error
    TEXTO_EXCEPCION_10 = 322,   // gateway path unavailable
    TEXTO_EXCEPCION_11 = 323,   // the device behind the gateway does not answer
    TEXTO_EXCEPCION_OTRA = 324, // any other code: unknown

    // The link check (traffic monitor) and the bus scan (main panel).
    TEXTO_COMPROBAR_ENLACE = 325,  // button: run the link check
    TEXTO_RESPUESTAS = 326,        // the check's counts: whole replies...
    TEXTO_PERDIDAS = 327,          // ...nothing came back...
    TEXTO_DANADAS = 328,           // ...damaged (CRC or length)...
    TEXTO_EXCEPCIONES = 329,       // ...exception replies
    TEXTO_TIEMPOS_RESPUESTA = 331, // "Reply time min / median / 95 % / max"
    TEXTO_BUSCAR_EQUIPO = 332,     // button and title: find the meter
    TEXTO_PARAR = 333,             // button: stop a long job
    TEXTO_USAR = 334,              // button: take the chosen row into the connection controls
    TEXTO_ALGO_RESPONDE = 335,     // "Something answers at %1 baud, not in this format"
    TEXTO_ALGO_RESPONDE_TCP = 336, // the same over TCP: not in this framing
    TEXTO_DIRECCION = 337,         // column headers of the scan's table
    TEXTO_MODELO = 338,
    TEXTO_TIPO = 339,

    // The question before a command that erases data on the meter (290..296).
    TITULO_BORRADO = 290,           // caption of the questions
    PREGUNTA_BORRAR_ENERGIAS = 291, // energies, tariff energies, previous period, time counters
    PREGUNTA_BORRAR_DEMANDA = 292,  // demand values and their maximums
    PREGUNTA_BORRAR_MAXIMOS = 293,  // maximums and minimums
    BOTON_SI = 294,                 // the answers Yes and No
    BOTON_NO = 295,
    TEXTO_BORRADO_CANCELADO = 296, // the answer was No: nothing sent
};

// Names instead of codes, and the texts every panel shares (370..469).
enum Entrada_Nombres {
    TEXTO_CUATRO_HILOS = 370,             // wiring 0: three phases and neutral
    TEXTO_CUATRO_HILOS_EQUILIBRADO = 371, // wiring 1: four wires, balanced (one CT)
    TEXTO_TRES_HILOS = 372,               // wiring 2: three phases without neutral
    TEXTO_KWH_IMPORTADA = 373,            // pulse-output energies 0..3
    TEXTO_KWH_EXPORTADA = 374,
    TEXTO_KVARH_INDUCTIVA = 375,
    TEXTO_KVARH_CAPACITIVA = 376,
    TEXTO_VENTANA_FIJA = 377,       // demand: one sub-period
    TEXTO_VENTANA_DESLIZANTE = 378, // demand: %1 sub-periods
    TEXTO_FECHA_HORA = 385,         // "Date and time"
    TEXTO_SALIR = 392,              // button captions
    TEXTO_ENVIAR = 393,
    TEXTO_LEER = 394,
    TEXTO_RESET = 395,
    TEXTO_CERRAR = 396,
    TEXTO_IDIOMA = 400,         // the main panel's menus: "Language"
    TEXTO_AYUDA = 401,          // "Help"
    TEXTO_GUIA = 402,           // "User guide"
    TEXTO_MAPA_REGISTROS = 403, // "Register map"
    TEXTO_ESTADO_ENLACE = 404,  // the lamp's tooltip
    TEXTO_SI = 405,             // the answers of a question
    TEXTO_NO = 406,
    TEXTO_SIN_SALIDAS = 409,  // why a button is dimmed: the model has no outputs
    TEXTO_LEER_PRIMERO = 410, // why a write button is dimmed: nothing read yet
    TEXTO_VERSION = 420,
    TEXTO_POTENCIA_ACTIVA = 422, // the words of the display items' names
    TEXTO_POTENCIA_REACTIVA = 423,
    TEXTO_POTENCIA_APARENTE = 424,
    TEXTO_FACTOR_POTENCIA = 425,
    TEXTO_ANGULOS_FASE = 426,
    TEXTO_FACTOR_CRESTA = 427,
    TEXTO_FUNDAMENTAL = 428,
    TEXTO_DESEQUILIBRIO = 429,
    TEXTO_FRECUENCIA = 430,
    TEXTO_MONITOR_HORA = 432, // the traffic monitor's columns
    TEXTO_MONITOR_SENTIDO = 433,
    TEXTO_MONITOR_RESULTADO = 434,
    TEXTO_MONITOR_SIGNIFICADO = 435,
    TEXTO_MONITOR_TRAMA = 436,
    TEXTO_FALLO_SIN_RESPUESTA = 437, // the kinds of a failed transaction
    TEXTO_FALLO_DANADA = 438,
    TEXTO_FALLO_EXCEPCION = 439,
    TEXTO_FALLO_TIEMPO = 440,
    TEXTO_FALLO_CERRADA = 441,
    TEXTO_FALLO_RECEPCION = 442,
    TEXTO_FALLO_CANTIDAD = 590,     // a count of registers refused before sending
    TEXTO_CANTIDAD_RECHAZADA = 591, // ...and the status text that says so
    TEXTO_LEER_REGISTROS = 443,     // what a frame says (the monitor's meaning column)
    TEXTO_LEER_ENTRADAS = 444,
    TEXTO_ESCRIBIR_BOBINA = 445,
    TEXTO_ESCRIBIR_REGISTRO = 446,
    TEXTO_ESCRIBIR_REGISTROS = 447,
    TEXTO_ORDEN_EQUIPO = 448,
    TEXTO_REGISTRO_EVENTO = 449,
    TEXTO_REGISTROS_RECIBIDOS = 450,
    TEXTO_EXCEPCION_CODIGO = 451,
    TEXTO_EXCEPCION_FUNCION = 452,
    TEXTO_EXCEPCION_DIRECCION = 453,
    TEXTO_EXCEPCION_VALOR = 454,
    TEXTO_EXCEPCION_EQUIPO = 455,
    TEXTO_FUNCION = 456,
    TEXTO_HECHO = 457,
    TEXTO_PONER_RELOJ = 387,      // "Set clock"
    TEXTO_SIN_EMISIONES = 458,    // why a button is dimmed: the model has no emissions
    TEXTO_CONECTAR_PRIMERO = 459, // why a button is dimmed: no meter connected
    TEXTO_CORRIENTE_NEUTRO = 460,
};
