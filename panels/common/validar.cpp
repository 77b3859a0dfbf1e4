/*
 * Checks what the user typed before a panel sends it and, when a value is refused, says why and
 * where. A Send handler calls Comprobar_Control, or En_Rango_Campo and Fecha_Existe, for each
 * field. On a failure it builds a reason with a Motivo_ function and hands it to Rechazar or
 * Rechazar_Celda, which raise the warning, mark the status strip and return false. Exit handlers
 * call Descartar_Cambios, which asks only when Cambios_Sin_Enviar finds an edited or invalid
 * control.
 */
#include "panels/common/validar.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "lang/mensajes.h"
#include "lang/sustitucion.h"
#include "lang/textos.h"
#include "platform/ui.h"

namespace {

// "31", "2.5": as the user typed it.
std::string Cifra(double v)
{
    // Whole values below 1e15 print with no decimals, so 31.0 gives "31"; any other value uses %g,
    // so 2.5 gives "2.5".
    char texto[40];
    if (v == std::floor(v) && std::fabs(v) < 1e15)
        std::snprintf(texto, sizeof texto, "%.0f", v);
    else
        std::snprintf(texto, sizeof texto, "%g", v);
    return texto;
}

void Avisar_Rechazo(int panel, const std::string &motivo)
{
    ui::message_popup(Mensaje(TITULO_VALOR_RECHAZADO), motivo.c_str(), ui::ICON_WARNING);
    ui::set_status_text(panel, Mensaje(TEXTO_NADA_ENVIADO_VALOR), true);
}

} // namespace

bool En_Rango_Campo(const Campo_Registro &c, double v)
{
    double minimo = 0, maximo = 0;
    Rango_Campo(c, &minimo, &maximo);
    // The 1e-9 slack at both ends lets a bound reached through float arithmetic still count as
    // inside: with a maximum of 59, the value 59.0000000001 passes.
    return v >= minimo - 1e-9 && v <= maximo + 1e-9;
}

bool Fecha_Existe(int dia, int mes, int anio)
{
    if (mes < 1 || mes > 12 || dia < 1)
        return false;
    // February holds 29 here, for a year of 0 or below, where any year is meant.
    static const int dias[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (mes == 2 && anio > 0) {
        // Gregorian rule: 2024 and 2000 are leap years and 1900 is not, so 29/02/1900 is refused.
        bool bisiesto = (anio % 4 == 0 && anio % 100 != 0) || anio % 400 == 0;
        return dia <= (bisiesto ? 29 : 28);
    }
    return dia <= dias[mes - 1];
}

bool Rechazar(int panel, int control, const std::string &motivo)
{
    Avisar_Rechazo(panel, motivo);
    ui::set_focus(panel, control);
    return false;
}

bool Rechazar_Celda(int panel, int tabla, int fila, int columna, const std::string &motivo)
{
    Avisar_Rechazo(panel, motivo);
    ui::set_focus_cell(panel, tabla, fila, columna);
    return false;
}

std::string Motivo_Fuera_De_Rango(const std::string &nombre, const Campo_Registro &c, double v)
{
    double minimo = 0, maximo = 0;
    Rango_Campo(c, &minimo, &maximo);
    return Con_Textos(TEXTO_VALOR_FUERA_DE_RANGO, {nombre, Cifra(v), Cifra(minimo), Cifra(maximo)});
}

std::string Motivo_Fecha(const std::string &nombre, int dia, int mes, int anio)
{
    char fecha[40];
    // With no year the date reads dd/mm, as in 29/02.
    if (anio > 0)
        std::snprintf(fecha, sizeof fecha, "%02d/%02d/%04d", dia, mes, anio);
    else
        std::snprintf(fecha, sizeof fecha, "%02d/%02d", dia, mes);
    return Con_Textos(TEXTO_FECHA_INEXISTENTE, {nombre, fecha});
}

std::string Motivo_Divisor_Cero(const std::string &nombre)
{
    return Con_Textos(TEXTO_DIVISOR_CERO, {nombre});
}

std::string Nombre_Fila(const std::string &tabla, int fila)
{
    return Con_Textos(TEXTO_FILA_DE_TABLA, {tabla, std::to_string(fila)});
}

bool Comprobar_Control(int panel, int control, const Campo_Registro &c, const std::string &nombre)
{
    // An untouched control passes without being read, so a value that came from the meter goes
    // back even if it lies outside the catalogue's range.
    if (!ui::edited(panel, control))
        return true;
    double v = 0;
    if (ui::control_kind(panel, control) == ui::KIND_NUMERIC) {
        ui::get_double(panel, control, &v);
    } else {
        int entero = 0;
        ui::get_int(panel, control, &entero);
        v = entero;
    }
    if (En_Rango_Campo(c, v))
        return true;
    return Rechazar(panel, control, Motivo_Fuera_De_Rango(nombre, c, v));
}

bool Confirmar_Inusual(int panel, const std::string &pregunta)
{
    if (ui::confirm_popup(Mensaje(TITULO_AJUSTE_INUSUAL), pregunta.c_str(), Mensaje(BOTON_SI),
                          Mensaje(BOTON_NO)))
        return true;
    ui::set_status_text(panel, Mensaje(TEXTO_INUSUAL_NO_ENVIADO));
    return false;
}

bool Cambios_Sin_Enviar(int panel, std::initializer_list<int> aparte)
{
    for (int control : ui::control_ids(panel)) {
        if (std::find(aparte.begin(), aparte.end(), control) != aparte.end())
            continue;
        // Tables are checked cell by cell, with rows and columns counted from 1, before the dimmed
        // and hidden test, so edits in a hidden table still count.
        if (ui::control_kind(panel, control) == ui::KIND_TABLE) {
            int filas = ui::row_count(panel, control), columnas = ui::column_count(panel, control);
            for (int f = 1; f <= filas; ++f)
                for (int c = 1; c <= columnas; ++c)
                    if (ui::cell_edited(panel, control, f, c))
                        return true;
            continue;
        }
        if (ui::dimmed(panel, control) || !ui::visible(panel, control))
            continue;
        if (ui::edited(panel, control) || ui::invalid(panel, control))
            return true;
    }
    return false;
}

bool Descartar_Cambios(int panel, std::initializer_list<int> aparte)
{
    if (!Cambios_Sin_Enviar(panel, aparte))
        return true;
    return ui::confirm_popup(Mensaje(TITULO_CAMBIOS_SIN_ENVIAR), Mensaje(PREGUNTA_DESCARTAR_CAMBIOS),
                             Mensaje(BOTON_SI), Mensaje(BOTON_NO));
}
