// The commissioning report's reading: everything the report shows, read from the meter
// on the link now open, with progress and Stop. No texts and no drawing here: the checks
// (informe/comprobaciones.h) judge these data and informe/pdf_informe.h lays them out.
#pragma once

#include <ctime>
#include <string>
#include <vector>

#include "link/copia_medidor.h"
#include "link/descarga_eventos.h"
#include "link/fichero_medidor.h"

constexpr int MEDIDAS_INFORME = 30;     // the live quantities (V1 .. Iavg)
constexpr int EVENTOS_INFORME = 20;     // the newest records listed
constexpr double PROMEDIO_INFORME = 10; // seconds the live values are averaged over

// A part of the report: read (1; a block this meter lacks counts as read, with no data),
// not read because of a failure (the engine result), or not tried (0: stopped, or an
// earlier failure left the link silent).
struct Parte_Leida {
    int resultado = 0;
    bool Leida() const { return resultado == 1; }
};

struct Datos_Informe {
    // Who and how: the identification, the address and the link ("tcp 127.0.0.1:502 ...").
    std::string modelo;
    char tipo = 0;
    int direccion = 0;
    std::string enlace;

    // The meter's clock against the PC's, both local time, read in the same moment.
    Parte_Leida reloj;
    std::tm hora_medidor{};
    std::tm hora_pc{};
    long long diferencia_reloj = 0; // seconds, meter less PC

    // The live values: mean, minimum and maximum of each over the samples.
    Parte_Leida medidas;
    int muestras = 0;
    double media[MEDIDAS_INFORME] = {};
    double minimo[MEDIDAS_INFORME] = {};
    double maximo[MEDIDAS_INFORME] = {};

    // Blocks as Leer_Bloque gives them (informe/comprobaciones.h reads them by field key).
    Parte_Leida armonicos, energias, energia_tiempo, demanda;
    std::vector<unsigned char> datos_armonicos, datos_energias, datos_energia_tiempo, datos_demanda;

    // The event log: the newest records and how full the log is.
    Parte_Leida eventos;
    Eventos_Recientes recientes;
    long long registros_guardados = -1; // stored records, -1 when not read

    // The whole configuration, as the meter file keeps it.
    Parte_Leida configuracion;
    Fichero_Medidor fichero;

    bool detenido = false; // Stop was asked: the parts not read yet stay unread

    // True when every part was read.
    bool Completo() const;
};

struct Opciones_Informe {
    double segundos_promedio = PROMEDIO_INFORME; // tests and the benchmark shorten it
    double periodo_muestras = 1.0;               // seconds between two reads of the live values
    int eventos = EVENTOS_INFORME;
};

// How the link reaches the meter now, as the meter file keeps it ("tcp 127.0.0.1:502
// modbus-tcp", "serial /dev/ttyUSB0 9600 8E1").
std::string Texto_Enlace_Actual();

// Reads the report's data from the meter on the link now open: the identification (its
// failure ends the reading with its result), the clock, the live values sampled over
// `segundos_promedio`, harmonics, energies, energy and time, demand, the event interval,
// stored records and newest records, and the configuration (link/copia_medidor.h).
// `avance` is told what is read and may stop the reading (also while the live values are
// averaged); it may be empty. Returns 1 when the meter was identified (the parts say what
// was read), 0 when stopped, or the identification's result.
int Leer_Datos_Informe(Datos_Informe *d, const std::string &enlace, const Opciones_Informe &opciones = {},
                       const Avance_Copia &avance = {});
