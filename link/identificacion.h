// Meter operations that several panels (and the command line) share: identification, the
// access code and the commands that carry it, the set-clock command, the event interval
// and one event-record read.
#pragma once

#include "link/resultado.h"

extern char Nombre_Equipo[16]; // model name, at most 15 characters, or empty
extern char Tipo_Equipo;       // type code, '1'..'4' on the supported meters
extern int Equipo_Con_Sufijo;  // 1 when the identification text has '-' as 6th or 7th character

// The identification on switching the link on: the long identification text (0xFFE0) or,
// from an older meter, the serial settings (2054). On success it sets Equipo_Con_Sufijo and
// returns ENLACE_BIEN; otherwise the older read's failure (an exception only when both were refused).
int Identificar_Medidor();
int Leer_Nombre_Equipo();
int Leer_Tipo_Equipo();
int Registros_Por_Evento();
int Leer_Clave_Acceso();
int Enviar_Comando_Acceso(int comando);
int Leer_Intervalo_Eventos(int puerto, int esclavo, unsigned char *destino, const char *telefono,
                           int tcp_puerto, const char *ip);
// One event record of `registros` registers into `destino`: the engine's result, or
// ENLACE_CANTIDAD_RECHAZADA for a count whose reply would not fit, refused before anything
// is sent.
int Leer_Registro_Evento(int puerto, int esclavo, unsigned char *destino, int posicion, int area_mes,
                         int registros, const char *telefono, int tcp_puerto, const char *ip);
// The set-clock frame in Trama_Pregunta from the seven data bytes (year - 2000, month,
// day, hour, minute, second, weekday 0 Sunday .. 6 Saturday): 12 bytes before the CRC.
void Comando_Fecha_Hora(const unsigned char datos[7]);
// Builds it and runs it: ENLACE_BIEN on success, ENLACE_SIN_RESPUESTA otherwise.
int Enviar_Fecha_Hora(const unsigned char datos[7]);
int Copiar_Desde(const char *texto, char *destino, int posicion);
