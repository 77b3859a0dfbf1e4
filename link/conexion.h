// Connection settings: program-wide, read by every transaction. They start at 0 (texts
// empty) and take the main panel's values when the user switches the link on.
#pragma once

extern int Puerto;              // 1..98 a serial port number, 99 and above TCP
extern unsigned char Identidad; // the meter's slave address
extern int Velocidad;           // baud rate
extern int Modo;                // frame format 0..3
extern int Bits;                // derived from Modo
extern int Paridad;             // 0 none, 1 odd, 2 even
extern int Stops;
extern char IP[16]; // up to 15 characters
extern int TCP_Puerto;
extern char Telefono[32]; // handed to every transaction, never used

// The port number that stands for TCP (the port selector's value for "TCP/IP").
constexpr int PUERTO_TCP_IP = 99;
