// The commissioning report's texts: message-table entries 500..589 (the menu item, the
// dialog, its status texts and every heading and word of the report).
#pragma once

enum Entrada_Informe {
    TEXTO_INFORME_MENU = 500,   // menu item "Commissioning report..."
    TEXTO_INFORME_TITULO = 501, // the dialog's and the report's title
    TEXTO_INFORME_SITIO = 502,  // captions of the dialog, and lines of the header
    TEXTO_INFORME_INSTALADOR = 503,
    TEXTO_INFORME_NOTAS = 504,
    TEXTO_INFORME_ESCRIBIR = 505,      // button: read the meter and write the report
    TEXTO_INFORME_CONECTAR = 506,      // status: connect to a meter first
    TEXTO_INFORME_LEYENDO = 507,       // status: "Reading %1 (%2 of %3)"
    TEXTO_INFORME_GUARDADO = 508,      // status: "Report saved: %1"
    TEXTO_INFORME_DETENIDO = 509,      // status: stopped, nothing written
    TEXTO_INFORME_FALLO = 510,         // status: "The report could not be written: %1"
    TEXTO_INFORME_INCOMPLETO = 511,    // status: some parts could not be read (marked in it)
    TEXTO_INFORME_SIN_IDENTIDAD = 512, // status: the meter did not answer its identification
    // The report's header.
    TEXTO_INFORME_FECHA = 513,
    TEXTO_INFORME_PROGRAMA = 514,
    TEXTO_INFORME_MEDIDOR = 515,
    TEXTO_INFORME_TIPO = 516,
    TEXTO_INFORME_DIRECCION = 517,
    TEXTO_INFORME_ENLACE = 518,
    TEXTO_INFORME_FIRMA = 519, // the installer's signature line
    // The checks: the heading, the columns, the verdicts and each check's name.
    TEXTO_INFORME_COMPROBACIONES = 520,
    TEXTO_INFORME_COMPROBACION = 521,
    TEXTO_INFORME_RESULTADO = 522,
    TEXTO_INFORME_CIFRA = 523,
    TEXTO_INFORME_BIEN = 524,
    TEXTO_INFORME_ATENCION = 525,
    TEXTO_INFORME_FALLA = 526,
    TEXTO_INFORME_SIN_DATOS = 527,
    TEXTO_INFORME_SENTIDO_TC = 528, // ... in the order of Tipo_Comprobacion, 528..538
    TEXTO_INFORME_USO_REGISTRO = 538,
    // Live values.
    TEXTO_INFORME_VALORES = 539, // "Live values: mean of %1 readings over %2 s"
    TEXTO_INFORME_MAGNITUD = 540,
    TEXTO_INFORME_MEDIA = 541,
    TEXTO_INFORME_MINIMO = 542,
    TEXTO_INFORME_MAXIMO = 543,
    TEXTO_INFORME_FASORES = 544,
    TEXTO_INFORME_ARMONICOS = 545,
    // Energies, demand, events.
    TEXTO_INFORME_ENERGIAS = 546,
    TEXTO_INFORME_TOTAL = 547,
    TEXTO_INFORME_PERIODO_ANTERIOR = 548,
    TEXTO_INFORME_TIEMPO_SERVICIO = 549,
    TEXTO_INFORME_TIEMPO_CARGA_ALTA = 550,
    TEXTO_INFORME_DEMANDA = 551,
    TEXTO_INFORME_DEMANDA_AHORA = 552,
    TEXTO_INFORME_DEMANDA_MAXIMA = 553,
    TEXTO_INFORME_EVENTOS = 554, // "The newest %1 events"
    TEXTO_INFORME_SIN_EVENTOS = 555,
    TEXTO_INFORME_REGISTROS = 556, // "Stored records"
    // Configuration.
    TEXTO_INFORME_CONFIGURACION = 557,
    TEXTO_INFORME_CAMPO = 558,
    TEXTO_INFORME_VALOR = 559,
    TEXTO_INFORME_UNIDAD = 560,
    TEXTO_INFORME_NO_LEIDO = 561, // a part that could not be read
    TEXTO_INFORME_PAGINA = 562,   // "Page %1 of %2"
    TEXTO_INFORME_HORA_MEDIDOR = 563,
    TEXTO_INFORME_HORA_PC = 564,
    TEXTO_INFORME_FICHERO = 565, // "Meter file: %1" (beside the report)
};
