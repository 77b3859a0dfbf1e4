// Serial port numbers 1..98 and the devices they stand for.
//
// Windows: port n is COMn.
//
// Linux: each detected serial device has a fixed number, taken from its name, so a
// device keeps its number whatever else is plugged in:
//   /dev/ttySk    -> k + 1    (k 0..15:  ports 1..16)
//   /dev/ttyUSBk  -> k + 17   (k 0..15:  ports 17..32)
//   /dev/ttyACMk  -> k + 33   (k 0..15:  ports 33..48)
//   any other detected device (ttyAMA, rfcomm, ...) -> the free numbers from 49 up,
//   in the order of their names.
// Overrides, each winning over the ones before it:
//   1. the settings entry "SerialPorts" of the ZENT4 settings (organisation "ZENT4",
//      application "ZENT4"), a text like "7=/dev/pts/5,8=/dev/ttyUSB0";
//   2. the environment variable ZENT4_SERIAL_PORTS, in the same form;
//   3. devices registered at run time (register_serial_device), e.g. a pseudo-terminal
//      given with --device.
#pragma once

#include <map>
#include <string>

namespace platform {

constexpr int kFirstSerialPort = 1;
constexpr int kLastSerialPort = 98;

// The device name of a port number ("COM3", "/dev/ttyUSB0"), or "" when the number
// names no device.
std::string serial_device_for_port(int port);

// The port number of a device path, or 0 when it has none.
int serial_port_for_device(const std::string &device);

// Gives a device a number for the rest of the run. With `port` 0 the device keeps the
// number it already has, else gets the highest free number. Returns the number, or 0
// when `port` is out of range or every number is taken.
int register_serial_device(const std::string &device, int port = 0);
void unregister_serial_device(int port);

// What the system says a device is ("FT232R USB UART"), or "" when it says nothing.
// Text in UTF-8.
std::string serial_port_description(const std::string &device);
// Gives a device a description for the rest of the run (tests, devices given by hand);
// an empty text removes it.
void set_serial_port_description(const std::string &device, const std::string &description);

// The whole table as it stands now (number -> device).
std::map<int, std::string> serial_port_map();

// Parses "7=/dev/pts/5,8=/dev/ttyUSB0" (entries out of range or malformed are skipped).
std::map<int, std::string> parse_serial_port_list(const std::string &text);

// The fixed number of a Linux device name from the table above, 0 for other names.
int fixed_number_for_device(const std::string &device);

} // namespace platform
