// TCP client conversations addressed by handle, used synchronously like the serial
// port, with an event callback for incoming data and disconnection. The callback runs
// inside the waits of platform/wait.h (or any other processing of Qt's events). Needs
// a QCoreApplication (or QApplication).
#pragma once

#include <string>

namespace platform {

enum TcpEvent {
    TCP_DATAREADY = 1,  // bytes are waiting to be read
    TCP_DISCONNECT = 2, // the server closed the conversation (or it broke)
};

// Errors are -11 and below, apart from the transaction results of the link engine.
enum TcpError {
    TCP_OK = 0,
    TCP_BAD_HANDLE = -11,
    TCP_NOT_CONNECTED = -12,
    TCP_HOST_NOT_FOUND = -13,
    TCP_CONNECTION_REFUSED = -14,
    TCP_CONNECT_TIMEOUT = -15,
    TCP_WRITE_FAILED = -16,
    TCP_WRITE_TIMEOUT = -17,
    TCP_READ_FAILED = -18,
    TCP_CONNECT_FAILED = -19,
};

constexpr int kTcpDefaultTimeoutMs = 5000;

// (handle, event, error, callback data) -> 0
using TcpCallback = int (*)(unsigned handle, int event, int error, void *callbackData);

// Connects to host:port; on success stores the conversation's handle and returns 0.
int tcp_connect(const std::string &host, unsigned port, TcpCallback callback, void *callbackData,
                int timeoutMs, unsigned *handle);
// Ends the conversation (not from inside its own callback).
int tcp_disconnect(unsigned handle);
bool tcp_connected(unsigned handle);

// Writes and waits until the bytes have left; returns the count written or a TcpError.
int tcp_write(unsigned handle, const unsigned char *data, int count, int timeoutMs);
// Reads what has arrived, up to `count` bytes, without waiting; returns the count (0
// when nothing waits) or a TcpError.
int tcp_read(unsigned handle, unsigned char *data, int count);
// Waits up to `timeoutMs` for bytes (or the end of the conversation) in this socket
// alone, processing no other event: windows do not repaint meanwhile, so keep it short
// (kQuietWaitMs). The callback gets its event as usual. Returns true when bytes arrived
// or the conversation ended.
bool tcp_wait_quietly(unsigned handle, int timeoutMs);
// Drops every byte already received (read or not), without calling the callback;
// returns how many were dropped.
int tcp_discard_input(unsigned handle);

const char *tcp_error_text(int code);

} // namespace platform
