// The commissioning report as a PDF (Qt's own writer, A4 pages) in the language of the
// message table: the header with the site, the installer, the date and the meter's
// identity; the checks; the live values with the phasor diagram and the harmonics chart;
// energies, demand and the newest events; the whole configuration by block. Beside it,
// the meter file of the configuration. QtGui only: the program and the command line
// write it alike.
#pragma once

#include <ctime>
#include <string>
#include <vector>

#include "informe/comprobaciones.h"
#include "informe/datos_informe.h"

// What the installer tells, and what the program adds.
struct Cabecera_Informe {
    std::string sitio;
    std::string instalador;
    std::string notas;
    std::string programa;          // "ZENT4 v1.0"
    std::tm hora{};                // when the report was made (local time)
    bool mostrar_secretos = false; // the access code in the clear (else "****")
};

// The report's pages as PDF bytes. False with `error` set when the writer failed.
bool Componer_Informe(const Datos_Informe &d, const std::vector<Comprobacion> &comprobaciones,
                      const Cabecera_Informe &cabecera, std::string *pdf, std::string *error);

// The meter file that goes beside a report: "site.pdf" gives "site.zent4.json".
std::string Ruta_Fichero_Junto(const std::string &ruta_pdf);

// Writes the report to `ruta_pdf` and, when the configuration was read, the meter file
// beside it (`ruta_fichero` receives its path, "" when none), each written atomically;
// over files that exist only when `reemplazar`. False with `error` set when a file could
// not be written.
bool Escribir_Informe(const Datos_Informe &d, const Cabecera_Informe &cabecera, const std::string &ruta_pdf,
                      std::string *ruta_fichero, std::string *error, bool reemplazar = true);
