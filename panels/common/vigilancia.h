// The keeper of the link. While the connect switch is on it hears the end of every
// exchange and looks at the link itself once a second:
//
// - When the meter stops answering, or the far end closes the TCP connection, or the
//   serial port's device goes (a USB adapter pulled), the link is lost: the switch stays
//   on, the main panel's status strip says "Link lost since hh:mm:ss" (and names a port
//   that went), and the link lights are red, never the idle green, until the meter
//   answers again.
// - A TCP connection the meter closed while the link was idle (meters close idle
//   connections) is opened again at once, before the next request goes out or at the
//   next look, whichever comes first: no job fails on it and the link is not lost.
// - A link that was closed, or whose port went, is reopened here with the settings of
//   the switch action (the engine never opens or closes it), after growing waits: 1 s,
//   2 s, then every 5 s. Once it is open again the polling panels that wait for their
//   next try try at once; with none waiting, one short read asks the meter.
//
// It also words a failure for a status strip: silence, an exception reply, a damaged
// reply, a port that went.
#pragma once

#include <string>

// The keeper's times. The real values are the defaults; tests shorten them.
struct Tiempos_Vigilancia {
    double reintento_sondeo = 5.0; // a polling panel whose read failed tries again after this
    double esperas_reapertura[3] = {1.0, 2.0, 5.0}; // before the 1st, the 2nd and every later reopening
    double vigilancia = 1.0;                        // how often the link itself is looked at
};
extern Tiempos_Vigilancia Tiempos_Enlace_Perdido;

// Told when the link is lost (true) and when it is back (false): the shell's indicator
// (the tray, the corner and the lamps) is set here at start-up; nullptr tells nobody.
extern void (*Aviso_Enlace_Perdido)(bool perdido);

// The connect switch of `panel` acted (called at the end of every switch action): the
// keeper starts afresh, watching while the switch is on.
void Vigilar_Enlace(int panel);

// The link is lost (see above), and since when ("hh:mm:ss").
bool Enlace_Perdido();
std::string Enlace_Perdido_Desde();
// The serial port of the link went and has not come back: its device name, else "".
std::string Puerto_Desaparecido();
// Time of the last exchange the meter answered, "hh:mm:ss" ("" before the first).
std::string Hora_Ultima_Respuesta();

// What a failed read says in a status strip, from the engine's result and the reply of
// that exchange in Trama_Respuesta: "No reply since `desde`" for silence (or "The serial
// port ... is gone"), "The meter refused: exception N (name)", or that the reply was
// damaged.
std::string Texto_Fallo_Lectura(int resultado, const std::string &desde);
// The same for a command or write: an exception reply reads "The meter refused the
// command: exception N (name)"; silence is dated from the last answer on the link.
std::string Texto_Fallo_Orden(int resultado);
