// The question asked before a write that changes the link itself (the meter's address,
// baud rate or frame format, or its IP address and TCP port while the link is TCP).
#pragma once

#include <initializer_list>
#include <string>

#include "lang/sustitucion.h" // Con_Textos

// Asks whether to send: the message `entrada` with the values to reconnect with. True for
// Yes; for No the panel's status says nothing was sent.
bool Confirmar_Enlace(int panel, int entrada, std::initializer_list<std::string> valores);

// The texts of the meter's baud-rate and frame-format codes ("9600", "8E1"); a code
// outside the lists reads "? (code)".
std::string Texto_Velocidad(int codigo);
std::string Texto_Formato(int codigo);
