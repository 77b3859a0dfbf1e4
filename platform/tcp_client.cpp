/*
 * Keeps TCP conversations in a table keyed by handles counted up from 1, each entry owning its
 * QTcpSocket together with the caller's callback and data. tcp_connect blocks in wait_until until
 * the socket is connected or has given up, and only then files the entry and wires readyRead and
 * disconnected to notify. notify looks the handle up again at every signal, so an erased
 * conversation gets no call. Reading only takes what Qt has already buffered, while writing, quiet
 * waiting and discarding block on this one socket. tcp_disconnect cuts every signal before it
 * erases the entry.
 */
#include "platform/tcp_client.h"

#include "platform/wait.h"

#include <QSignalBlocker>
#include <QTcpSocket>

#ifdef Q_OS_UNIX
#include <poll.h>
#endif

#include <map>
#include <memory>

namespace platform {

namespace {

// The table entry owns its socket, so erasing the entry destroys the socket with it.
struct Conversation {
    std::unique_ptr<QTcpSocket> socket;
    TcpCallback callback = nullptr;
    void *callbackData = nullptr;
};

// A function-local static, built on first use, so the table exists before any call needs it.
std::map<unsigned, Conversation> &conversations()
{
    static std::map<unsigned, Conversation> table;
    return table;
}

// Handles start at 1 and the counter only counts up, so a handle freed by tcp_disconnect is not
// handed out again.
unsigned next_handle = 1;

QTcpSocket *find_socket(unsigned handle)
{
    auto it = conversations().find(handle);
    return it == conversations().end() ? nullptr : it->second.socket.get();
}

// The handle is looked up at each event rather than captured with the entry, so a signal arriving
// for an erased or callback-less conversation does nothing.
void notify(unsigned handle, int event, int error)
{
    auto it = conversations().find(handle);
    if (it != conversations().end() && it->second.callback)
        it->second.callback(handle, event, error, it->second.callbackData);
}

// Bytes (or the end of the stream) may wait in the system for this socket.
bool system_holds_input(const QTcpSocket &s)
{
#ifdef Q_OS_UNIX
    // A zero timeout makes poll only look: a result above 0 means the descriptor is readable,
    // which includes the end of the stream.
    pollfd p{static_cast<int>(s.socketDescriptor()), POLLIN, 0};
    return ::poll(&p, 1, 0) > 0;
#else
    (void)s;
    // Elsewhere the answer is always yes, and the caller's waitForReadyRead(0) decides instead.
    return true;
#endif
}

} // namespace

int tcp_connect(const std::string &host, unsigned port, TcpCallback callback, void *callbackData,
                int timeoutMs, unsigned *handle)
{
    // A zero or negative timeout means the default of kTcpDefaultTimeoutMs (5000 ms).
    if (timeoutMs <= 0)
        timeoutMs = kTcpDefaultTimeoutMs;
    if (host.empty())
        return TCP_HOST_NOT_FOUND;
    // Port 0, or any port above the 16-bit range, is refused without a connection attempt, so the
    // cast to quint16 below never truncates.
    if (port == 0 || port > 65535)
        return TCP_CONNECTION_REFUSED;
    auto socket = std::make_unique<QTcpSocket>();
    // LowDelayOption turns off Nagle's coalescing, so short requests leave at once instead of
    // waiting for more bytes.
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    QTcpSocket *s = socket.get();
    socket->connectToHost(QString::fromStdString(host), static_cast<quint16>(port));
    // The wait ends at the first settled state (connected, or back to unconnected after a failure)
    // or after timeoutMs.
    wait_until(
        [s] {
            return s->state() == QAbstractSocket::ConnectedState ||
                   s->state() == QAbstractSocket::UnconnectedState;
        },
        timeoutMs);
    if (s->state() != QAbstractSocket::ConnectedState) {
        // The error and the state are both read before abort(), which puts the socket back to
        // UnconnectedState.
        QAbstractSocket::SocketError error = s->error();
        // A socket still looking up the host or connecting after the wait has run out of time,
        // whatever its error says.
        bool pending = s->state() != QAbstractSocket::UnconnectedState;
        s->abort();
        if (pending)
            return TCP_CONNECT_TIMEOUT;
        switch (error) {
        case QAbstractSocket::HostNotFoundError:
            return TCP_HOST_NOT_FOUND;
        case QAbstractSocket::ConnectionRefusedError:
            return TCP_CONNECTION_REFUSED;
        case QAbstractSocket::SocketTimeoutError:
            return TCP_CONNECT_TIMEOUT;
        default:
            return TCP_CONNECT_FAILED;
        }
    }
    // A handle is used only after a successful connection, so failed attempts consume none.
    unsigned h = next_handle++;
    // The lambdas capture the handle, not the socket, and reach the callback through the table.
    QObject::connect(s, &QTcpSocket::readyRead, [h] { notify(h, TCP_DATAREADY, 0); });
    QObject::connect(s, &QTcpSocket::disconnected, [h] { notify(h, TCP_DISCONNECT, 0); });
    // Moving the unique_ptr keeps the same socket object, so `s` and the connections made above
    // stay valid.
    conversations()[h] = Conversation{std::move(socket), callback, callbackData};
    *handle = h;
    return TCP_OK;
}

int tcp_disconnect(unsigned handle)
{
    auto it = conversations().find(handle);
    if (it == conversations().end())
        return TCP_BAD_HANDLE;
    QTcpSocket *s = it->second.socket.get();
    // Every signal is cut first, so the disconnected signal that abort() can emit never reaches
    // the callback for a handle about to vanish.
    QObject::disconnect(s, nullptr, nullptr, nullptr);
    s->abort();
    // Erasing the entry destroys the socket.
    conversations().erase(it);
    return TCP_OK;
}

bool tcp_connected(unsigned handle)
{
    QTcpSocket *s = find_socket(handle);
    return s && s->state() == QAbstractSocket::ConnectedState;
}

int tcp_write(unsigned handle, const unsigned char *data, int count, int timeoutMs)
{
    QTcpSocket *s = find_socket(handle);
    if (!s)
        return TCP_BAD_HANDLE;
    if (s->state() != QAbstractSocket::ConnectedState)
        return TCP_NOT_CONNECTED;
    // A zero or negative count returns 0 without touching the socket.
    if (count <= 0)
        return 0;
    if (timeoutMs <= 0)
        timeoutMs = kTcpDefaultTimeoutMs;
    // write only queues the bytes in Qt's buffer; `queued` is how many it accepted.
    qint64 queued = s->write(reinterpret_cast<const char *>(data), count);
    if (queued < 0)
        return TCP_WRITE_FAILED;
    // flush pushes as much of the queue to the system as it can right away.
    s->flush();
    wait_until([s] { return s->bytesToWrite() == 0 || s->state() != QAbstractSocket::ConnectedState; },
               timeoutMs);
    // Bytes still queued after the wait mean a timeout while connected, and a failure otherwise:
    // for example, 40 of 100 bytes unsent after 5000 ms on a live connection give
    // TCP_WRITE_TIMEOUT.
    if (s->bytesToWrite() > 0)
        return s->state() == QAbstractSocket::ConnectedState ? TCP_WRITE_TIMEOUT : TCP_WRITE_FAILED;
    // The count the socket accepted, which equals `count` once everything has left.
    return static_cast<int>(queued);
}

int tcp_read(unsigned handle, unsigned char *data, int count)
{
    QTcpSocket *s = find_socket(handle);
    if (!s)
        return TCP_BAD_HANDLE;
    if (count <= 0)
        return 0;
    // read returns only what Qt has buffered, 0 when nothing waits. The connection state is not
    // checked, so bytes received before a disconnection can still be read.
    qint64 got = s->read(reinterpret_cast<char *>(data), count);
    return got < 0 ? TCP_READ_FAILED : static_cast<int>(got);
}

bool tcp_wait_quietly(unsigned handle, int timeoutMs)
{
    QTcpSocket *s = find_socket(handle);
    if (!s)
        return false;
    // Buffered bytes, or a conversation already over, answer true without waiting.
    if (s->bytesAvailable() > 0 || s->state() != QAbstractSocket::ConnectedState)
        return true;
    // A zero or negative timeout only looks and never waits.
    if (timeoutMs <= 0)
        return false;
    // Delivers readyRead (or disconnected) to the callback when something comes.
    bool arrived = s->waitForReadyRead(timeoutMs);
    // A failed wait still counts as an answer when the conversation ended during it.
    return arrived || s->state() != QAbstractSocket::ConnectedState;
}

int tcp_discard_input(unsigned handle)
{
    QTcpSocket *s = find_socket(handle);
    if (!s)
        return TCP_BAD_HANDLE;
    // Pull in what the system holds for us, quietly, then drop it all. Most of the time
    // there is nothing: one look at the system's count settles it.
    QSignalBlocker quiet(s);
    // The blocker keeps readyRead from reaching notify while the socket is drained. Bytes Qt
    // already buffered are dropped first.
    int dropped = static_cast<int>(s->readAll().size());
    // Each pass pulls in only what the system already holds: poll finds nothing in the common
    // case, so the loop does not run. With 30 bytes waiting it runs once and the result grows by
    // 30.
    while (s->state() == QAbstractSocket::ConnectedState && system_holds_input(*s) && s->waitForReadyRead(0))
        dropped += static_cast<int>(s->readAll().size());
    return dropped;
}

// Every TcpError has its own text, and any other code gets the generic one.
const char *tcp_error_text(int code)
{
    switch (code) {
    case TCP_OK:
        return "no error";
    case TCP_BAD_HANDLE:
        return "no such TCP conversation";
    case TCP_NOT_CONNECTED:
        return "not connected";
    case TCP_HOST_NOT_FOUND:
        return "host not found";
    case TCP_CONNECTION_REFUSED:
        return "connection refused";
    case TCP_CONNECT_TIMEOUT:
        return "connection timed out";
    case TCP_WRITE_FAILED:
        return "write failed";
    case TCP_WRITE_TIMEOUT:
        return "write timed out";
    case TCP_READ_FAILED:
        return "read failed";
    case TCP_CONNECT_FAILED:
        return "connection failed";
    default:
        return "unknown TCP error";
    }
}

} // namespace platform
