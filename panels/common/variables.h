// The meter's selectable variables, which the event log records and the analogue outputs
// follow: their names and the captions made from them.
#pragma once

// The meter's 61 selectable variables, by code: "code: name (unit)".
constexpr int NUM_VARIABLES = 61;
extern const char *const Nombres_Variables[NUM_VARIABLES];
extern const char *const Nombres_Energias[5];

// The caption of a field-layout column for a variable code: the name from its fourth
// character on, or "? (N)" for a code the table lacks (as the selectors show it). `destino` holds 64 bytes.
void Rotulo_Variable(int codigo, char *destino);
