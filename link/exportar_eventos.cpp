/*
 * Builds the two sheets of the event workbook and the texts they carry. Hoja_Eventos turns the
 * downloaded rows into a sheet whose value captions and decimals come either from the field codes
 * read with the download or from the energy names, while Hoja_Equipo writes caption/value pairs
 * about the meter, taking its link text from Texto_Enlace_Eventos and its zone from Zona_Horaria.
 * Every text from the message table or the meter passes through Utf8 before it enters a sheet, and
 * the link and identity values are read from the connection's globals at the time of the call.
 */
#include "link/exportar_eventos.h"

#include <cstdio>

#include "link/busqueda.h"
#include "link/conexion.h"
#include "link/identificacion.h"
#include "link/motor.h"
#include "platform/local_time.h"
#include "platform/port_names.h"
#include "platform/ui.h"

namespace {

std::string Utf8(const std::string &texto)
{
    return ui::utf8_text(texto);
}

} // namespace

platform::Sheet Hoja_Eventos(const Eventos_Descargados &d, const Textos_Libro_Eventos &t)
{
    platform::Sheet hoja;
    hoja.name = "Sheet1";
    for (const std::string &s : t.sello)
        hoja.captions.push_back(Utf8(s));
    char rotulo[64];
    // Columns with no caption keep 0 decimals; a row indexes only its own `valores` entries, so an
    // energy row (5 values) uses indices 0..4 only.
    int decimales[VALORES_CAMPOS] = {};
    for (int k = 0; k < VALORES_CAMPOS; ++k) {
        std::string texto;
        if (d.campos && d.con_codigos) {
            Rotulo_Variable(d.codigos[k], rotulo);
            texto = rotulo;
            decimales[k] = Decimales_Variable(d.codigos[k]);
        } else if (!d.campos && k < VALORES_ENERGIA) {
            texto = Nombres_Energias[k];
            decimales[k] = DECIMALES_ENERGIA;
        }
        hoja.captions.push_back(Utf8(texto));
    }
    // Six stamp captions plus 17 value captions make 23; the resize pads with empty captions up to
    // column 36.
    hoja.captions.resize(COLUMNAS_EXPORTADAS);
    for (const Fila_Evento &f : d.filas) {
        std::vector<platform::Cell> celdas;
        for (int c = 0; c < 6; ++c)
            celdas.push_back(platform::Cell::of_int(f.sello[c]));
        for (int k = 0; k < f.valores; ++k)
            celdas.push_back(platform::Cell::of_fixed(f.valor[k], decimales[k]));
        hoja.rows.push_back(std::move(celdas));
    }
    return hoja;
}

std::string Texto_Enlace_Eventos(const Textos_Libro_Eventos &t)
{
    // Port numbers from QUOR_PUERTO_TCP up are written as a TCP link (IP:port and framing); lower
    // ones as a serial port.
    if (Puerto >= QUOR_PUERTO_TCP)
        return std::string(IP) + ":" + std::to_string(TCP_Puerto) + ", " +
               (Quor_Enmarcado_MBAP(Puerto, TCP_Puerto) ? t.trama_modbus_tcp : t.trama_rtu_tcp);
    std::string dispositivo = platform::serial_device_for_port(Puerto);
    const char *formato = Nombre_Formato(Modo);
    // When the platform names no device the port shows as "COM" plus its number, and a format code
    // with no name shows as "? (code)".
    return (dispositivo.empty() ? "COM" + std::to_string(Puerto) : dispositivo) + ", " +
           std::to_string(Velocidad) + " baud, " + (formato ? formato : "? (" + std::to_string(Modo) + ")");
}

std::string Zona_Horaria()
{
    std::time_t t = std::time(nullptr);
    std::tm local{};
    platform::local_time(t, &local);
    char desfase[16] = "", nombre[64] = "";
    std::strftime(desfase, sizeof desfase, "%z", &local);
    std::strftime(nombre, sizeof nombre, "%Z", &local);
    std::string z = desfase;
    // "%z" gives five characters such as "+0100", which become "UTC+01:00"; any other length,
    // empty included, stays as strftime gave it.
    if (z.size() == 5)
        z = "UTC" + z.substr(0, 3) + ":" + z.substr(3);
    if (nombre[0])
        z += std::string(" (") + nombre + ")";
    return z;
}

std::string Texto_Hora_Descarga(const std::tm &t)
{
    char texto[96];
    // tm_mon counts from 0 and tm_year from 1900, hence the +1 and the +1900.
    std::snprintf(texto, sizeof texto, "%02d/%02d/%d %02d:%02d:%02d", t.tm_mday, t.tm_mon + 1,
                  t.tm_year + 1900, t.tm_hour, t.tm_min, t.tm_sec);
    return texto;
}

platform::Sheet Hoja_Equipo(const Textos_Libro_Eventos &t, const std::string &hora_descarga)
{
    platform::Sheet hoja;
    hoja.name = Utf8(t.hoja_equipo);
    auto fila = [&hoja](const std::string &rotulo, const std::string &valor) {
        hoja.rows.push_back({platform::Cell::of_text(Utf8(rotulo)), platform::Cell::of_text(Utf8(valor))});
    };
    // Row 1 holds the first pair (the sheet has no captions of its own).
    hoja.captions = {Utf8(t.modelo), Utf8(Nombre_Equipo)};
    fila(t.direccion, std::to_string(Identidad));
    fila(t.tipo, std::string(1, Tipo_Equipo));
    fila(t.enlace, Texto_Enlace_Eventos(t));
    fila(t.hora_descarga, hora_descarga);
    fila(t.zona_horaria, Zona_Horaria());
    return hoja;
}
