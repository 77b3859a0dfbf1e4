// The connection section of the main panel: the connect switch, the identification of
// the meter and the restrictions of the plain models.
#pragma once

#include "link/conexion.h"

// The connect switch (commit only).
int ZENT4_Seleccionar_Puerto(int panel, int control, int event, void *callbackData, int eventData1,
                             int eventData2);
// The port selector (commit / value changed): the IP and TCP port fields are editable
// only while "TCP/IP" is chosen and the link is off.
int ZENT4_Cambio_Puerto(int panel, int control, int event, void *callbackData, int eventData1,
                        int eventData2);

// The IP field (value changed / commit): marked while its text is not an address.
int ZENT4_Cambio_IP(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
// The TCP port field (commit): a new port presets the framing choice beside it.
int ZENT4_Cambio_Puerto_TCP(int panel, int control, int event, void *callbackData, int eventData1,
                            int eventData2);

// True for a dotted IPv4 address "a.b.c.d" with every number 0..255.
bool IP_Valida(const char *texto);

// The framings of the choice beside the TCP port (its values).
enum { ENTRAMADO_MODBUS_TCP = 0, ENTRAMADO_RTU_TCP = 1 };
// The framing a TCP port starts with: Modbus/TCP on 502, RTU frames on any other.
int Entramado_Del_Puerto_TCP(int puerto_tcp);
// The engine's link number for a TCP port and a framing (99, or 100/101 where the
// framing is not the one the port starts with).
int Puerto_Enlace_TCP(int puerto_tcp, int entramado);
// Chooses a framing beside the TCP port the panel shows now (the --framing option).
void Elegir_Entramado_TCP(int panel, int entramado);
// The framing choice in the user's language.
void Rotular_Entramado_TCP(int panel);

void Aplicar_Conexion(int panel);
void Identificar_Equipo(int panel);

// Fills the port selector with the machine's serial ports (by their system names, with
// their stable numbers) and "TCP/IP" as 99, keeping the chosen value when it is still
// offered; then sets the IP and TCP port fields' state. Called once the main panel is loaded.
void Preparar_Controles_Conexion(int panel);
