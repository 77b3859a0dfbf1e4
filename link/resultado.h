// The result of one exchange with the meter, as the engine and the register routines give
// it back. The values are fixed: stored files, tests and the command line's exit statuses
// rely on them. A failed TCP receive may also come back as the TCP library's own negative
// error code, so results travel as int; compare them with these names.
#pragma once

enum Resultado_Enlace : int {
    ENLACE_BIEN = 1,                  // the meter answered the request
    ENLACE_SIN_RESPUESTA = -1,        // short write, or no reply (serial)
    ENLACE_DANADA = -2,               // damaged reply: wrong CRC, cut short, or not an answer to it
    ENLACE_EXCEPCION = -3,            // exception reply (or no IP address on a TCP link)
    ENLACE_SILENCIO_TCP = -4,         // no reply over TCP
    ENLACE_CERRADA = -5,              // the TCP connection was closed
    ENLACE_CANTIDAD_RECHAZADA = -100, // a count the protocol cannot carry: refused, nothing sent
};

// The English name of a Modbus exception code, as the program's status texts give it
// ("illegal data address"); "unknown" for a code the protocol does not define.
inline const char *Nombre_Excepcion(int codigo)
{
    switch (codigo) {
    case 1:
        return "illegal function";
    case 2:
        return "illegal data address";
    case 3:
        return "illegal data value";
    case 4:
        return "device failure";
    case 5:
        return "acknowledged, still working";
    case 6:
        return "device busy";
    case 8:
        return "memory parity error";
    case 10:
        return "gateway path unavailable";
    case 11:
        return "no answer from the device behind the gateway";
    default:
        return "unknown";
    }
}
