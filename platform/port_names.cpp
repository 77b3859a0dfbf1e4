/*
 * Maps the program's serial port numbers to device names and back, and keeps descriptions for the
 * devices. serial_port_map builds the table in layers, each overriding the one before it: COM
 * names on Windows or the detected devices elsewhere, then the "SerialPorts" user setting, then
 * the ZENT4_SERIAL_PORTS environment variable, then devices registered while the program runs. The
 * registered devices and the given descriptions live in function-local static maps that are shared
 * by every call.
 */
#include "platform/port_names.h"

#include <QSerialPortInfo>
#include <QSettings>
#include <QString>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace platform {

namespace {

std::map<int, std::string> &registered()
{
    // Registrations last for the whole run and take priority over every other source of port
    // names.
    static std::map<int, std::string> table;
    return table;
}

bool in_range(int port)
{
    return port >= kFirstSerialPort && port <= kLastSerialPort;
}

// "ttyUSB3" with prefix "ttyUSB" -> 3, or -1.
int suffix_number(const std::string &name, const std::string &prefix)
{
    // A name made only of the prefix, with no digits, gives -1. An empty prefix reads a plain
    // number, as parse_serial_port_list uses it.
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0)
        return -1;
    int value = 0;
    for (size_t i = prefix.size(); i < name.size(); ++i) {
        char c = name[i];
        // The check comes before the next multiplication, so a long run of digits is rejected
        // instead of overflowing int.
        if (c < '0' || c > '9' || value > 1000)
            return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

std::string base_name(const std::string &device)
{
    size_t slash = device.rfind('/');
    return slash == std::string::npos ? device : device.substr(slash + 1);
}

#ifndef Q_OS_WIN
// Detected devices with their numbers (fixed ones, then the rest from 49 up).
std::map<int, std::string> detected_map()
{
    std::map<int, std::string> table;
    std::vector<std::string> others;
    const auto ports = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo &info : ports) {
        std::string location = info.systemLocation().toStdString();
        int fixed = fixed_number_for_device(location);
        if (fixed > 0)
            table[fixed] = location;
        else
            others.push_back(location);
    }
    std::sort(others.begin(), others.end());
    // The fixed families take 1 to 48 (ttyS 1–16, ttyUSB 17–32, ttyACM 33–48), so the other
    // devices are numbered in sorted order from 49, skipping taken numbers, until the last port
    // number is reached.
    int next = 49;
    for (const std::string &location : others) {
        while (next <= kLastSerialPort && table.count(next))
            ++next;
        if (next > kLastSerialPort)
            break;
        table[next++] = location;
    }
    return table;
}
#endif

} // namespace

int fixed_number_for_device(const std::string &device)
{
    const std::string name = base_name(device);
    struct Family {
        const char *prefix;
        int first;
    };
    static const Family families[] = {{"ttyUSB", 17}, {"ttyACM", 33}, {"ttyS", 1}};
    for (const Family &f : families) {
        int k = suffix_number(name, f.prefix);
        // Only device numbers 0 to 15 have a fixed port. For example, ttyUSB3 gives 20, while
        // ttyUSB16 gives 0 and is numbered from 49 upwards instead.
        if (k >= 0 && k < 16)
            return f.first + k;
    }
    return 0;
}

std::map<int, std::string> parse_serial_port_list(const std::string &text)
{
    std::map<int, std::string> table;
    size_t start = 0;
    // Entries look like "3=/dev/ttyUSB0" and are separated by commas. Leading blanks of the number
    // and trailing blanks of the device are dropped, but a blank before '=' makes the number
    // invalid, so that entry is skipped. Empty text is a single empty entry and yields nothing.
    while (start <= text.size()) {
        size_t end = text.find(',', start);
        if (end == std::string::npos)
            end = text.size();
        std::string entry = text.substr(start, end - start);
        size_t eq = entry.find('=');
        if (eq != std::string::npos && eq > 0 && eq + 1 < entry.size()) {
            std::string number = entry.substr(0, eq);
            while (!number.empty() && number.front() == ' ')
                number.erase(number.begin());
            int port = suffix_number(number, "");
            std::string device = entry.substr(eq + 1);
            while (!device.empty() && device.back() == ' ')
                device.pop_back();
            if (in_range(port) && !device.empty())
                table[port] = device;
        }
        start = end + 1;
    }
    return table;
}

std::map<int, std::string> serial_port_map()
{
    std::map<int, std::string> table;
#ifdef Q_OS_WIN
    for (int n = kFirstSerialPort; n <= kLastSerialPort; ++n)
        table[n] = "COM" + std::to_string(n);
#else
    table = detected_map();
#endif
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, "ZENT4", "ZENT4");
    const QString stored = settings.value("SerialPorts").toString();
    for (const auto &[port, device] : parse_serial_port_list(stored.toStdString()))
        table[port] = device;
    if (const char *env = std::getenv("ZENT4_SERIAL_PORTS")) {
        for (const auto &[port, device] : parse_serial_port_list(env))
            table[port] = device;
    }
    for (const auto &[port, device] : registered())
        table[port] = device;
    return table;
}

std::string serial_device_for_port(int port)
{
    if (!in_range(port))
        return {};
    auto it = registered().find(port);
    if (it != registered().end())
        return it->second;
    // A registered port is answered without building the full map, which would query the system's
    // ports and the settings.
    const auto table = serial_port_map();
    auto found = table.find(port);
    return found == table.end() ? std::string() : found->second;
}

int serial_port_for_device(const std::string &device)
{
    // The map is ordered, so the lowest port number naming the device wins. The result is 0 when
    // no port names it.
    for (const auto &[port, name] : serial_port_map()) {
        if (name == device)
            return port;
    }
    return 0;
}

int register_serial_device(const std::string &device, int port)
{
    // With port 0, a device already in the map keeps its number. Otherwise it takes the highest
    // free number, counting down so it stays clear of the detected devices numbered from 49 up.
    // The result is 0 when every number is taken.
    if (port == 0) {
        const auto table = serial_port_map();
        for (const auto &[n, name] : table) {
            if (name == device)
                return n;
        }
        for (int n = kLastSerialPort; n >= kFirstSerialPort; --n) {
            if (!table.count(n)) {
                port = n;
                break;
            }
        }
        if (port == 0)
            return 0;
    }
    if (!in_range(port))
        return 0;
    registered()[port] = device;
    return port;
}

void unregister_serial_device(int port)
{
    registered().erase(port);
}

namespace {
std::map<std::string, std::string> &given_descriptions()
{
    static std::map<std::string, std::string> table;
    return table;
}
} // namespace

std::string serial_port_description(const std::string &device)
{
    // A description set by the program overrides what the system reports. The device may be given
    // by its full system location or by its port name.
    auto given = given_descriptions().find(device);
    if (given != given_descriptions().end())
        return given->second;
    const auto ports = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo &info : ports)
        if (info.systemLocation().toStdString() == device || info.portName().toStdString() == device)
            return info.description().trimmed().toStdString();
    return "";
}

void set_serial_port_description(const std::string &device, const std::string &description)
{
    // An empty description removes the given one, so the system's description is used again.
    if (description.empty())
        given_descriptions().erase(device);
    else
        given_descriptions()[device] = description;
}

} // namespace platform
