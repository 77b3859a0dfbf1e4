// Serial ports addressed by number (1..98, see port_names.h), used synchronously: every
// call returns when its work is done or its time-out has passed. While a call waits,
// Qt's events are processed (platform/wait.h), so windows keep painting. Needs a
// QCoreApplication (or QApplication).
#pragma once

#include <string>

namespace platform {

// Results of serial_open and the other calls; 0 or a byte count means success.
enum SerialError {
    SERIAL_OK = 0,
    SERIAL_NO_SUCH_PORT = -1,  // the number names no device, or the device is not there
    SERIAL_ACCESS_DENIED = -2, // no permission to open the device
    SERIAL_PORT_BUSY = -3,     // another program holds the device
    SERIAL_BAD_SETTINGS = -4,  // baud rate, data bits, parity or stop bits refused
    SERIAL_NOT_OPEN = -5,      // the port is not open
    SERIAL_IO_ERROR = -6,      // the device failed while reading or writing
    SERIAL_TIMEOUT = -7,       // a write did not finish in time
    SERIAL_OPEN_FAILED = -8,   // any other failure to open
};

// parity: 0 none, 1 odd, 2 even. Queue sizes are the input/output buffers in bytes.
// Opening a port that is already open closes it first and opens it with the new
// settings.
int serial_open(int port, int baud, int parity, int dataBits, int stopBits, int inputQueue, int outputQueue);
int serial_close(int port);
bool serial_is_open(int port);
// True when the device of an open port has gone since it was opened (a USB adapter
// pulled, the far side of a pseudo-terminal closed): the system reported the device
// failed, or (Unix) its device file is no longer there. False for a port not open.
bool serial_gone(int port);

// Drop what waits in the input queue (received, not yet read) / the output queue.
int serial_flush_input(int port);
int serial_flush_output(int port);

// Writes `count` bytes and waits until they have left; returns the number of bytes
// written (fewer on time-out) or a negative SerialError.
int serial_write(int port, const unsigned char *data, int count, int timeoutMs);

// Reads up to `count` bytes, waiting until that many have arrived or the time-out
// ends; returns the number read (0..count) or a negative SerialError.
int serial_read(int port, unsigned char *data, int count, int timeoutMs);

// Text of a SerialError ("port busy", "no such port", ...), with the system's own
// detail of the last failure of that kind when there is one.
const char *serial_error_text(int code);

} // namespace platform
