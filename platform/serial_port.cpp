#include "platform/serial_port.h"

#include "platform/port_names.h"
#include "platform/wait.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QSerialPort>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>

#ifdef __linux__
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#endif

namespace platform {

namespace {

std::map<int, std::unique_ptr<QSerialPort>> &open_ports()
{
    static std::map<int, std::unique_ptr<QSerialPort>> ports;
    return ports;
}

// The system's detail of the last failure, by code.
std::map<int, std::string> &last_detail()
{
    static std::map<int, std::string> details;
    return details;
}

QSerialPort *find_port(int port)
{
    auto it = open_ports().find(port);
    return it == open_ports().end() ? nullptr : it->second.get();
}

int classify_open_error(const QSerialPort &serial)
{
    switch (serial.error()) {
    case QSerialPort::DeviceNotFoundError:
        return SERIAL_NO_SUCH_PORT;
    case QSerialPort::PermissionError:
        // Qt reports a lock held by another program as a permission error too.
        if (serial.errorString().contains("lock", Qt::CaseInsensitive))
            return SERIAL_PORT_BUSY;
        return SERIAL_ACCESS_DENIED;
    case QSerialPort::OpenError:
        return SERIAL_PORT_BUSY;
    case QSerialPort::UnsupportedOperationError:
        return SERIAL_BAD_SETTINGS;
    default:
        return SERIAL_OPEN_FAILED;
    }
}

int fail(int code, const QString &detail)
{
    last_detail()[code] = detail.toStdString();
    return code;
}

#ifdef __linux__
// A pseudo-terminal (the simulated meter's, a virtual port of socat) carries no bits:
// Linux clears PARENB on it, so Qt finds even parity not taken and refuses it. There the
// parity is told by INPCK (check the parity of what arrives) beside PARODD, which the
// terminal keeps, as libmodbus marks a parity line: the far side can see the format.
bool is_pseudo_terminal(int fd)
{
    struct stat info {};
    return fstat(fd, &info) == 0 && S_ISCHR(info.st_mode) && major(info.st_rdev) >= 136 &&
           major(info.st_rdev) <= 143;
}

bool mark_parity(int fd, int parity)
{
    termios tio{};
    if (tcgetattr(fd, &tio) != 0)
        return false;
    tio.c_cflag &= ~static_cast<tcflag_t>(PARENB | PARODD);
    tio.c_iflag &= ~static_cast<tcflag_t>(INPCK);
    if (parity != 0) {
        tio.c_cflag |= PARENB;
        tio.c_iflag |= INPCK;
    }
    if (parity == 1)
        tio.c_cflag |= PARODD;
    return tcsetattr(fd, TCSANOW, &tio) == 0;
}
#endif

// Qt's parity setting, but on a pseudo-terminal the parity is marked as above.
bool set_parity(QSerialPort &serial, QSerialPort::Parity qtParity, int parity)
{
#ifdef __linux__
    int fd = static_cast<int>(serial.handle());
    if (is_pseudo_terminal(fd)) {
        serial.setParity(qtParity); // refused for even parity: the terminal drops PARENB
        serial.clearError();
        return mark_parity(fd, parity);
    }
#endif
    (void)parity;
    return serial.setParity(qtParity);
}

} // namespace

int serial_open(int port, int baud, int parity, int dataBits, int stopBits, int inputQueue, int outputQueue)
{
    (void)outputQueue; // Qt buffers output without a limit
    serial_close(port);
    const std::string device = serial_device_for_port(port);
    if (device.empty())
        return fail(SERIAL_NO_SUCH_PORT, QString("no device has port number %1").arg(port));

    QSerialPort::Parity qtParity;
    switch (parity) {
    case 0:
        qtParity = QSerialPort::NoParity;
        break;
    case 1:
        qtParity = QSerialPort::OddParity;
        break;
    case 2:
        qtParity = QSerialPort::EvenParity;
        break;
    default:
        return fail(SERIAL_BAD_SETTINGS, QString("parity %1").arg(parity));
    }
    if (dataBits < 5 || dataBits > 8)
        return fail(SERIAL_BAD_SETTINGS, QString("%1 data bits").arg(dataBits));
    if (stopBits != 1 && stopBits != 2)
        return fail(SERIAL_BAD_SETTINGS, QString("%1 stop bits").arg(stopBits));
    if (baud <= 0)
        return fail(SERIAL_BAD_SETTINGS, QString("baud rate %1").arg(baud));

    auto serial = std::make_unique<QSerialPort>();
    // A path is used as it is; "COM3" or "ttyUSB0" is looked up by Qt.
    serial->setPortName(QString::fromStdString(device));
    if (inputQueue > 0)
        serial->setReadBufferSize(inputQueue);
    if (!serial->open(QIODevice::ReadWrite)) {
        int code = classify_open_error(*serial);
        if (code == SERIAL_NO_SUCH_PORT && QFileInfo::exists(QString::fromStdString(device)))
            code = SERIAL_OPEN_FAILED;
        return fail(code, QString::fromStdString(device) + ": " + serial->errorString());
    }
    bool ok = serial->setBaudRate(baud) &&
              serial->setDataBits(static_cast<QSerialPort::DataBits>(dataBits)) &&
              set_parity(*serial, qtParity, parity) &&
              serial->setStopBits(stopBits == 2 ? QSerialPort::TwoStop : QSerialPort::OneStop) &&
              serial->setFlowControl(QSerialPort::NoFlowControl);
    if (!ok) {
        QString detail = QString::fromStdString(device) + ": " + serial->errorString();
        serial->close();
        return fail(SERIAL_BAD_SETTINGS, detail);
    }
    serial->setProperty("zent4_device", QString::fromStdString(device));
    open_ports()[port] = std::move(serial);
    return SERIAL_OK;
}

int serial_close(int port)
{
    auto it = open_ports().find(port);
    if (it == open_ports().end())
        return SERIAL_NOT_OPEN;
    it->second->close();
    open_ports().erase(it);
    return SERIAL_OK;
}

bool serial_is_open(int port)
{
    return find_port(port) != nullptr;
}

bool serial_gone(int port)
{
    QSerialPort *serial = find_port(port);
    if (!serial)
        return false;
    if (serial->error() == QSerialPort::ResourceError)
        return true;
#ifdef Q_OS_UNIX
    // A path that no longer leads to a device (a link to it follows it).
    QString device = serial->property("zent4_device").toString();
    if (device.startsWith(QLatin1Char('/')) && !QFileInfo::exists(device))
        return true;
#endif
    return false;
}

int serial_flush_input(int port)
{
    QSerialPort *serial = find_port(port);
    if (!serial)
        return SERIAL_NOT_OPEN;
    // Bytes the system has received but Qt has not read yet are dropped too.
    serial->clear(QSerialPort::Input);
    serial->readAll();
    return SERIAL_OK;
}

int serial_flush_output(int port)
{
    QSerialPort *serial = find_port(port);
    if (!serial)
        return SERIAL_NOT_OPEN;
    serial->clear(QSerialPort::Output);
    return SERIAL_OK;
}

int serial_write(int port, const unsigned char *data, int count, int timeoutMs)
{
    QSerialPort *serial = find_port(port);
    if (!serial)
        return SERIAL_NOT_OPEN;
    if (count <= 0)
        return 0;
    qint64 queued = serial->write(reinterpret_cast<const char *>(data), count);
    if (queued < 0)
        return fail(SERIAL_IO_ERROR, serial->errorString());
    serial->flush();
    wait_until([serial] { return serial->bytesToWrite() == 0 || !serial->isOpen(); }, timeoutMs);
    if (!serial->isOpen())
        return fail(SERIAL_IO_ERROR, serial->errorString());
    qint64 left = serial->bytesToWrite();
    if (left > 0) {
        // What is still queued would go out later, in the middle of the next exchange.
        serial->clear(QSerialPort::Output);
    }
    return static_cast<int>(queued - left);
}

int serial_read(int port, unsigned char *data, int count, int timeoutMs)
{
    QSerialPort *serial = find_port(port);
    if (!serial)
        return SERIAL_NOT_OPEN;
    if (count <= 0)
        return 0;
    bool failed = false;
    auto done = [&] {
        if (serial->error() == QSerialPort::ResourceError || !serial->isOpen()) {
            failed = true;
            return true;
        }
        return serial->bytesAvailable() >= count;
    };
    const WaitClock::time_point deadline = WaitClock::now() + std::chrono::milliseconds(timeoutMs);
    // First the port alone for a moment (see kQuietWaitMs), then the event loop.
    const WaitClock::time_point quiet_end =
        std::min(deadline, WaitClock::now() + std::chrono::milliseconds(kQuietWaitMs));
    while (!done()) {
        auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(quiet_end - WaitClock::now()).count();
        if (left <= 0)
            break;
        if (!serial->waitForReadyRead(static_cast<int>(left))) {
            if (serial->error() != QSerialPort::TimeoutError)
                break; // the event loop's wait sees what failed
            serial->clearError();
        }
    }
    wait_until(done, deadline);
    qint64 got = serial->read(reinterpret_cast<char *>(data), count);
    if (got < 0 || (failed && got == 0))
        return fail(SERIAL_IO_ERROR, serial->errorString());
    return static_cast<int>(got);
}

const char *serial_error_text(int code)
{
    static std::string text;
    const char *reason;
    switch (code) {
    case SERIAL_OK:
        return "no error";
    case SERIAL_NO_SUCH_PORT:
        reason = "no such port";
        break;
    case SERIAL_ACCESS_DENIED:
        reason = "access denied";
        break;
    case SERIAL_PORT_BUSY:
        reason = "port busy: another program is using it";
        break;
    case SERIAL_BAD_SETTINGS:
        reason = "the port refused these settings";
        break;
    case SERIAL_NOT_OPEN:
        reason = "the port is not open";
        break;
    case SERIAL_IO_ERROR:
        reason = "the port failed while sending or receiving";
        break;
    case SERIAL_TIMEOUT:
        reason = "time-out";
        break;
    case SERIAL_OPEN_FAILED:
        reason = "the port could not be opened";
        break;
    default:
        return "unknown serial port error";
    }
    text = reason;
    auto it = last_detail().find(code);
    if (it != last_detail().end() && !it->second.empty())
        text += " (" + it->second + ")";
    return text.c_str();
}

} // namespace platform
