// Request builders, the Modbus CRC and the register codecs.
// Builders write slave, function and fields; the transaction engine appends the CRC.
#pragma once

#include <cstdint>
#include <string>

#include "link/protocolo.h"

// The one request buffer and the one reply buffer shared by every panel.
extern unsigned char Trama_Pregunta[QUOR_TAM_TRAMA];
extern unsigned char Trama_Respuesta[QUOR_TAM_TRAMA];

void Quor_Comando_Lectura(int esclavo, int funcion, int registro, int cantidad, unsigned char *salida);
void Quor_Comando_16(int esclavo, int registro, int cantidad, const unsigned char *datos,
                     unsigned char *salida, int *longitud);
// Function 6: slave, 0x06, register high, low, value high, low (6 bytes).
void Quor_Comando_6(int esclavo, int registro, int valor, unsigned char *salida);
void Quor_Comando_0x5(int esclavo, int bobina, int valor, unsigned char *salida);
void Quor_Comando_0x0E(int esclavo, int valor, int comando, unsigned char *salida);
// Function 20, one record of the event file (10 bytes): slave, 0x14, 7, reference type 6,
// file number, then the record's address as the meter type lays it out. Types '1' and '2'
// (calendar addressing): month area and slot, two bytes each. Types '3' and '4' (age
// addressing): the record index in 24 bits and the registers wanted. Any other type has
// no log: the address bytes stay zero.
void Quor_Comando_Evento(int esclavo, char tipo, int posicion, int area_mes, int registros,
                         unsigned char *salida);
int Quor_Escribir_Comando_6(int puerto, int esclavo, int registro, int valor, int informar_error,
                            const char *telefono, int tcp_puerto, const char *ip);

// Writes the CRC of the first `longitud` bytes at buffer[longitud] (low) and
// buffer[longitud + 1] (high).
void Quor_CalculoCRC_2(unsigned char *buffer, int longitud);
// The CRC register after `longitud` bytes (0xFFFF for none). Over a whole received
// frame, CRC bytes included, an intact frame gives 0.
uint16_t Quor_CRC16(const unsigned char *buffer, int longitud);

// Register codecs. `datos` points at data byte 0 of a read reply (reply offset 3)
// or at the data bytes of a write; `k` counts registers, `i` counts floats/longs.
uint16_t Leer_Registro_16(const unsigned char *datos, int k);
float Leer_Float(const unsigned char *datos, int i);
uint32_t Leer_Entero_32(const unsigned char *datos, int i);
// Copies `caracteres` text characters starting at data byte 0 into `texto` and
// terminates it (a zero byte among them ends the text earlier).
void Leer_Texto(const unsigned char *datos, int caracteres, char *texto);

void Escribir_Registro_16(unsigned char *datos, int k, uint16_t valor);
void Escribir_Float(unsigned char *datos, int i, float valor);
void Escribir_Entero_32(unsigned char *datos, int i, uint32_t valor);
// Writes `caracteres` characters of `texto` (zero-filled past its end), two per register.
void Escribir_Texto(unsigned char *datos, int caracteres, const char *texto);

// The bytes as two hexadecimal digits each, a space between them ("01 03 08 06").
std::string Bytes_Hex(const unsigned char *trama, int longitud);
