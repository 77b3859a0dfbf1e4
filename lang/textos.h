// The names of the message-table entries the code uses (the pop-ups, status texts,
// questions and the words code-built controls show), one section per area. A name is
// given once; an entry number has one name, except where two names stand for the same
// text. Labels and titles are numbered in the labelling arrays of the panels.
#pragma once

// The pop-ups, the link state, the questions before an erase: what every area shows.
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

// The measurements panel's wiring hints (230..234).
enum Texto_Cableado {
    TEXTO_TC_INVERTIDO = 230,            // "CT reversed?" (after the phase)
    TEXTO_SIN_TENSION = 231,             // "no voltage" (after the phase)
    TEXTO_DESEQUILIBRIO_CORRIENTE = 232, // followed by the percentage
    TEXTO_DESEQUILIBRIO_TENSION = 233,   // followed by the percentage
    TEXTO_FP_INVEROSIMIL = 234,          // "implausible power factor" (after the phase)
};

// What the tariff and parameter panels say after a Send (250..257).
enum Texto_Envio {
    TEXTO_ENVIO_ACEPTADO = 250,   // every write was taken
    TEXTO_FALLO_PRIMERA = 251,    // the first write failed: nothing changed
    TEXTO_FALLO_SEGUNDA = 252,    // the second failed: the first one stays
    TEXTO_FALLO_TERCERA = 253,    // the third failed: the first two stay
    TEXTO_FALLO_FECHADOS = 254,   // holidays: the dated list failed, the yearly one was written
    TEXTO_FALLO_ANUALES = 255,    // holidays: the yearly list failed, the dated one was written
    TEXTO_FALLO_FESTIVOS = 256,   // holidays: both lists failed
    TEXTO_MODO_DESCONOCIDO = 257, // the meter holds a tariff mode the selector has no item for
};

// The configuration panels' own status texts (240..249, 303..304).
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

// The meter file's texts (340..369).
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

// The equipment panel's names and clock (379..391, 431).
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

// The event-log panels (260..305).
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

// 0600-0649: the meter file's restore and clone, what reached the meter.
enum Entrada_Restauracion {
    TEXTO_FICHERO_QUIZAS = 600,        // failed; it may have reached the meter
    TEXTO_FICHERO_EN_PARTE = 601,      // failed after part of it reached the meter
    TEXTO_FICHERO_SIN_VERIFICAR = 602, // written, not verified (the link fields)
    TITULO_FICHERO_ESCRIBIR = 603,     // caption of the question before a restore or clone
    PREGUNTA_FICHERO_RESTAURAR = 604,  // write %1 (file) to %2 (model) at address %3? Blocks: %4
    PREGUNTA_FICHERO_CLONAR = 605,     // write %1 (file) to the addresses %2? Link and MAC stay
    TEXTO_FICHERO_CLONADOS = 606,      // %1 of %2 written and verified; %3 failed: %4
    TEXTO_FICHERO_A_MEDIAS = 607,      // may be half written: %1 (blocks); restore again
    TEXTO_FICHERO_OMITIDOS = 608,      // %1 blocks skipped: this meter has none of them (%2)
    TEXTO_FICHERO_NO_ESCRITO = 609,    // nothing written: the answer was No
};

// The command line's and the connection's own texts (0650-0699).
enum Entrada_Linea_Ordenes {
    TEXTO_PRUEBE_MODBUS_TCP = 650, // no reply with RTU frames; the meter answers Modbus/TCP
    TEXTO_PRUEBE_RTU = 651,        // no reply with Modbus/TCP frames; the meter answers RTU frames
};

// Settings refused before they are sent, unusual ones asked first, relays switched by
// hand, edits not sent (780..859).
enum Entrada_Ajustes {
    TITULO_VALOR_RECHAZADO = 780,       // caption: a value the meter cannot mean, not sent
    TEXTO_VALOR_FUERA_DE_RANGO = 781,   // %1 (the field): %2 is outside %3 to %4; nothing sent
    TEXTO_FECHA_INEXISTENTE = 782,      // %1 (the field): %2 is not a date; nothing sent
    TEXTO_DIVISOR_CERO = 783,           // %1 (the field): 0 cannot be used, the meter divides by it
    TEXTO_NADA_ENVIADO_VALOR = 784,     // status: nothing sent, a value must be corrected
    TITULO_AJUSTE_INUSUAL = 785,        // caption: a legal but unusual setting
    PREGUNTA_LIMITES_INVERTIDOS = 786,  // output %1: the low limit %2 above the high limit %3; send?
    PREGUNTA_RELACION_CT = 787,         // the CT ratio %1 / %2 A is far from usual; send?
    TEXTO_INUSUAL_NO_ENVIADO = 788,     // status: not sent on No
    TEXTO_FILA_DE_TABLA = 789,          // "%1, row %2": a table's caption and the row
    TEXTO_SALIDA_ABIERTA = 790,         // the manual switch: "Output %1: open"
    TEXTO_SALIDA_CERRADA = 791,         // "Output %1: closed"
    TEXTO_AYUDA_INTERRUPTOR = 792,      // the switch's tooltip
    PREGUNTA_CERRAR_RELE = 793,         // close the relay of output %1 by hand?
    PREGUNTA_ABRIR_RELE = 794,          // open the relay of output %1 by hand?
    TEXTO_RELE_SIN_CAMBIO = 795,        // status: the relay was not switched
    TITULO_CAMBIOS_SIN_ENVIAR = 796,    // caption: changes not sent
    PREGUNTA_DESCARTAR_CAMBIOS = 797,   // "Discard the changes not sent?"
    PREGUNTA_CAMPOS_EVENTOS = 798,      // the stored records were taken with the old list; export first?
    BOTON_EXPORTAR_PRIMERO = 799,       // "Export first"
    BOTON_ENVIAR_SIN_EXPORTAR = 800,    // "Send without export"
    TEXTO_CAMPOS_NO_ENVIADOS = 801,     // status: the field list was not sent
    TEXTO_DIFERENCIA_LARGA = 802,       // a large clock difference: %1 days %2 h %3 min
    TEXTO_MAC_DECIMAL = 803,            // caption of the MAC as decimal bytes
    TEXTO_MAC_HEXADECIMAL = 804,        // caption of the MAC in hexadecimal
    TEXTO_CONFIG_DISPLAY_ENVIADA = 805, // status: the display settings were sent and read back
    TEXTO_SALIDAS_ENVIADAS = 806,       // status: both outputs were sent and read back
    TITULO_SIN_VISOR = 807,             // caption: no program of the desktop opens a help page or folder
    TEXTO_SIN_VISOR = 808,              // no program opens it; the file or folder is %1
};

// 0700-0779: what the screen says of the values it shows and of a download cut short.
enum Entrada_Pantalla {
    TEXTO_EDAD_VALORES = 700,        // tooltip of stale values: "last good read %1 s ago, at %2"
    TEXTO_NO_ES_NUMERO = 701,        // a display's tooltip: the meter holds NaN
    TEXTO_MAS_INFINITO = 702,        // ... +infinity
    TEXTO_MENOS_INFINITO = 703,      // ... -infinity
    TEXTO_DESCARGA_CORTADA = 704,    // "stopped at record %1 of %2: %3" (the reason)
    TEXTO_SIN_RESPUESTA = 705,       // the reason: "no reply"
    TEXTO_TABLA_PARCIAL = 706,       // a partial table, in the export's Meter sheet and message
    TEXTO_FECHA_NO_EXISTE = 707,     // the date in "%1" (a field's caption) does not exist: %2
    TEXTO_SIN_REGISTROS_ENTRE = 708, // no records between %1 and %2
};
