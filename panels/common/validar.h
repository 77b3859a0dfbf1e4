// What the meter cannot mean is refused before anything is sent; what is legal but unusual
// asks first. The ranges are the catalogue's (link/catalogo.h), so a panel refuses what the
// meter file and the command line refuse. Only values the user edited are checked: a value
// read from the meter goes back as it came.
#pragma once

#include <initializer_list>
#include <string>

#include "link/bloques.h"

// Whether `v` lies in the field's range (the catalogue's, else its format's).
bool En_Rango_Campo(const Campo_Registro &c, double v);
// Whether day/month/year make a date of the calendar; `anio` 0: some year (29/02 is one).
bool Fecha_Existe(int dia, int mes, int anio);

// Refuses a value: a pop-up that names the field and says why (the text of `motivo`),
// the status strip says nothing was sent, and the control (or the table's cell) gets the
// keyboard focus so that the value can be typed again. Always false, so a Send returns on
// it: `if (!Rechazar(...)) return 0;`.
bool Rechazar(int panel, int control, const std::string &motivo);
bool Rechazar_Celda(int panel, int tabla, int fila, int columna, const std::string &motivo);

// The reasons, each naming the field `nombre` (a caption of the panel).
std::string Motivo_Fuera_De_Rango(const std::string &nombre, const Campo_Registro &c, double v);
std::string Motivo_Fecha(const std::string &nombre, int dia, int mes, int anio);
std::string Motivo_Divisor_Cero(const std::string &nombre);
// "Holidays every year, row 3": a table's caption and the row.
std::string Nombre_Fila(const std::string &tabla, int fila);

// A field of the panel against its field of the catalogue: true when it was not edited
// or holds a value in range; else the refusal above (false).
bool Comprobar_Control(int panel, int control, const Campo_Registro &c, const std::string &nombre);

// A legal but unusual setting: the question (Yes/No, No the default); on No nothing is sent
// and the status strip says so. True for Yes.
bool Confirmar_Inusual(int panel, const std::string &pregunta);

// Escape or Exit with edits not sent: whether the panel holds any (a field or table cell
// that differs from what was read, a text refused as it stands), the controls in
// `aparte` not counted (commands such as a relay switch, or fields sent by a button of
// their own); and the question "Discard the changes not sent?" (No the default). True
// when the panel may close: nothing edited, or Yes.
bool Cambios_Sin_Enviar(int panel, std::initializer_list<int> aparte = {});
bool Descartar_Cambios(int panel, std::initializer_list<int> aparte = {});
