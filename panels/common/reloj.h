// Date and time routines: a record filled from the PC clock or the meter clock.
#pragma once

struct Fecha_Hora {
    int segundo;
    int minuto;
    int hora;
    int dia;
    int mes;
    int anio;       // full year
    int dia_semana; // 0 Sunday .. 6 Saturday
    char texto_segundo[4];
    char texto_minuto[4];
    char texto_hora[4];
    char texto_dia[4];
    char texto_mes[4];
    char texto_fecha[16];         // "05/03/2024"
    char texto_hora_completa[16]; // "14:30:00"
};

// The value in decimal with a leading "0" below 10. The text lives in a small ring of
// static buffers, enough for the texts of one record.
const char *Texto_Dos_Cifras(int valor);
int Dia_Semana(int dia, int mes, int anio);
void Leer_Reloj_PC(Fecha_Hora *registro);
int Leer_Reloj_Equipo(Fecha_Hora *registro);
