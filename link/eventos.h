// The meter's event log below the panels: the names of the recordable variables, the
// slot arithmetic of the calendar addressing, the decoding of one record and the read
// of the newest records. The logger panel downloads with them; the commissioning report
// lists the newest records with them.
#pragma once

#include <functional>
#include <vector>

// The meter's 61 selectable variables, by code: "code: name (unit)".
constexpr int NUM_VARIABLES = 61;
extern const char *const Nombres_Variables[NUM_VARIABLES];
extern const char *const Nombres_Energias[5];

// The caption of a field-layout column for a variable code: the name from its fourth
// character on, or "? (N)" for a code the table lacks (as the selectors show it). `destino` holds 64 bytes.
void Rotulo_Variable(int codigo, char *destino);
// The decimals a variable is shown with: its quantity's resolution, whatever the size of
// the value, so 100001.5 kWh is not shown as 100002 nor 1e6 as an exponent.
int Decimales_Variable(int codigo);
constexpr int DECIMALES_ENERGIA = 2;

// Slots count whole intervals of `intervalo` minutes from day 1, 00:00 of a month: the
// first record at or after day/hour/minute, and the last one at or before it.
long long Slot_Inicio(int dia, int hora, int minuto, int intervalo);
long long Slot_Fin(int dia, int hora, int minuto, int intervalo);

constexpr int VALORES_CAMPOS = 17;            // values of a field-layout record (types '3', '4')
constexpr int VALORES_ENERGIA = 5;            // values of an energy-layout record (types '1', '2')
constexpr int REGISTRO_CAMPOS_EVENTOS = 2300; // the 17 event field codes

// One record as it came: the time stamp (year - 2000, month, day, hour, minute, second)
// and its values.
struct Fila_Evento {
    int sello[6];
    int valores; // VALORES_ENERGIA or VALORES_CAMPOS
    float valor[VALORES_CAMPOS];
};

// Byte 6 of a record is 0xFF when the meter has no record there.
bool Evento_Vacio(const unsigned char *registro);
// The record's bytes (as Leer_Registro_Evento gives them) in the field layout (`campos`)
// or the energy layout.
Fila_Evento Decodificar_Evento(const unsigned char *registro, bool campos);

// The newest records, newest first.
struct Eventos_Recientes {
    bool campos = false;              // field layout; else the energy layout
    int intervalo = 0;                // minutes between records (0: the log is stopped)
    int codigos[VALORES_CAMPOS] = {}; // the field layout's variable codes
    std::vector<Fila_Evento> filas;
};

// Reads the interval, the newest record's stamp and, one record a request, the last
// `cantidad` record places before it (empty places give no row), on the link now open.
// `parar` (may be empty) is asked after each request; true stops. Returns 1 (also when
// stopped or when the log is stopped or empty), or the failed read's result when the
// interval, the stamp or the field codes could not be read, or -1 for a meter type
// without an event log.
int Leer_Eventos_Recientes(int cantidad, Eventos_Recientes *e, const std::function<bool()> &parar = {});
