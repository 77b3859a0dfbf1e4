/*
 * Storage for the connection settings: zeros and empty texts until set.
 */
#include "link/conexion.h"

int Puerto = 0;
unsigned char Identidad = 0;
int Velocidad = 0;
int Modo = 0;
int Bits = 0;
int Paridad = 0;
int Stops = 0;
char IP[16] = "";
int TCP_Puerto = 0;
char Telefono[32] = "";
