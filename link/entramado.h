// Framers of the two reply framings: given the request and the bytes received so far,
// say whether the reply is complete, how long it is, and whether it answers the
// request. Pure functions over byte buffers: the engine feeds them whatever arrives from
// the pipe (serial line or TCP stream) and reads on until they say complete.
//
// A reply answers a request when it comes from the addressed slave, carries the
// request's function code (the top bit set for an exception), and has the length the
// request asks for: 2n data bytes for a read of n registers, the echo for writes, the
// length hint for function 14, the hint plus the sub-response header for function 20.
// A write (functions 5, 6, 15, 16) is answered by the echo of the request's register
// and value (or count); any other echo is a damaged reply.
#pragma once

enum Estado_Trama {
    TRAMA_INCOMPLETA = 0, // more bytes needed; *longitud is the least total length now known
    TRAMA_COMPLETA = 1,   // the first *longitud bytes are the reply, intact
    TRAMA_DANADA = 2,     // these bytes are no intact answer to the request
    TRAMA_AJENA = 3,      // Modbus/TCP only: the first *longitud bytes are a whole frame of
                          // another transaction (a late reply), to be dropped
};

// Longest frames a slave can send: address + 253-byte PDU + CRC, and the Modbus/TCP
// header + unit + 253-byte PDU.
constexpr int QUOR_MAX_RTU = 256;
constexpr int QUOR_MAX_MBAP = 260;

// RTU framing (serial line, and RTU frames over TCP): `pregunta` is the request as
// built (slave, function, fields; no CRC), `pista` the engine's length hint. The CRC
// is checked once the frame is whole. A function-14 reply without a usable hint (below
// 5, as the set-clock command sends) ends at the first length of 5 bytes or more whose
// CRC checks.
int Quor_Trama_RTU(const unsigned char *pregunta, int longitud_pregunta, int pista,
                   const unsigned char *recibido, int recibidos, int *longitud);

// Modbus/TCP framing: `pregunta_mbap` is the request as sent (6-byte header, unit,
// function, fields). The header's length field gives the frame's length; a frame with
// another transaction identifier is TRAMA_AJENA; the rest of the frame is checked
// against the request as for RTU.
int Quor_Trama_MBAP(const unsigned char *pregunta_mbap, int longitud_pregunta, int pista,
                    const unsigned char *recibido, int recibidos, int *longitud);
