// Test helpers of the link: a scripted peer that plays the meter on the far side of a
// real loopback TCP connection or a real pseudo-terminal pair, frame helpers, and a
// recording receiver of the link indicator.
#pragma once

#include "link/indicador.h"
#include "link/motor.h"
#include "link/tramas.h"
#include "tests/link/frame_bytes.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <pty.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace linktest {

// One step of the peer's answer to a request.
struct Step {
    enum Kind { Send, Sleep, Close } kind;
    Bytes bytes;
    int ms = 0;
};
inline Step send(Bytes b)
{
    return {Step::Send, std::move(b), 0};
}
inline Step sleep_ms(int ms)
{
    return {Step::Sleep, {}, ms};
}
inline Step close_link()
{
    return {Step::Close, {}, 0};
}

// Plays scripts: for each, it reads one request of the given length (or, with length 0,
// nothing), records it, then runs the steps. TCP: listens on 127.0.0.1 and accepts one
// connection. Pseudo-terminal: the engine opens `device`, the peer holds the master.
class ScriptedPeer {
public:
    enum Kind { Tcp, Pty };

    explicit ScriptedPeer(Kind kind) : kind_(kind)
    {
        if (kind == Tcp) {
            listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
            int one = 1;
            ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
            sockaddr_in addr{};
            addr.sin_family = AF_INET;
            addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            addr.sin_port = 0;
            ::bind(listener_, reinterpret_cast<sockaddr *>(&addr), sizeof addr);
            ::listen(listener_, 4);
            socklen_t len = sizeof addr;
            ::getsockname(listener_, reinterpret_cast<sockaddr *>(&addr), &len);
            port_ = ntohs(addr.sin_port);
        } else {
            char name[128] = {};
            ::openpty(&fd_, &slave_fd_, name, nullptr, nullptr);
            termios raw{};
            ::tcgetattr(slave_fd_, &raw);
            ::cfmakeraw(&raw);
            ::tcsetattr(slave_fd_, TCSANOW, &raw);
            device_ = name;
        }
        thread_ = std::thread([this] { run(); });
    }

    ~ScriptedPeer()
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        cv_.notify_all();
        thread_.join();
        if (fd_ >= 0)
            ::close(fd_);
        if (slave_fd_ >= 0)
            ::close(slave_fd_);
        if (listener_ >= 0)
            ::close(listener_);
    }

    uint16_t port() const { return port_; }
    const std::string &device() const { return device_; }

    void expect(size_t request_length, std::vector<Step> steps)
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            scripts_.push_back({request_length, std::move(steps)});
        }
        cv_.notify_all();
    }

    // Waits until every script given so far has been played (or the time is up).
    bool wait_idle(int timeout_ms = 5000)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        return cv_.wait_for(lock, std::chrono::milliseconds(timeout_ms),
                            [this] { return scripts_.empty() && !playing_; });
    }

    std::vector<Bytes> requests()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return requests_;
    }

    // Bytes that reached the peer without a script asking for them.
    Bytes unexpected()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return unexpected_;
    }

private:
    struct Script {
        size_t request_length;
        std::vector<Step> steps;
    };

    void run()
    {
        for (;;) {
            Script script;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                while (scripts_.empty() && !stopping_) {
                    lock.unlock();
                    drain_unexpected(20);
                    lock.lock();
                    cv_.wait_for(lock, std::chrono::milliseconds(1));
                }
                if (stopping_)
                    return;
                script = std::move(scripts_.front());
                scripts_.pop_front();
                playing_ = true;
            }
            play(script);
            {
                std::lock_guard<std::mutex> lock(mutex_);
                playing_ = false;
            }
            cv_.notify_all();
        }
    }

    bool ensure_connected(int timeout_ms)
    {
        if (kind_ == Pty || fd_ >= 0)
            return fd_ >= 0;
        pollfd p{listener_, POLLIN, 0};
        if (::poll(&p, 1, timeout_ms) <= 0)
            return false;
        fd_ = ::accept(listener_, nullptr, nullptr);
        int one = 1;
        ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        return fd_ >= 0;
    }

    void drain_unexpected(int timeout_ms)
    {
        if (!ensure_connected(timeout_ms))
            return;
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, timeout_ms) > 0 && (p.revents & POLLIN)) {
            {
                // Bytes that come once a script is queued are its request.
                std::lock_guard<std::mutex> lock(mutex_);
                if (!scripts_.empty())
                    return;
            }
            uint8_t buf[512];
            ssize_t n = ::read(fd_, buf, sizeof buf);
            if (n > 0) {
                std::lock_guard<std::mutex> lock(mutex_);
                unexpected_.insert(unexpected_.end(), buf, buf + n);
            } else if (n == 0 && kind_ == Tcp) {
                ::close(fd_); // the engine hung up; a new connection may follow
                fd_ = -1;
            }
        }
    }

    void play(const Script &script)
    {
        if (script.request_length > 0) {
            Bytes request;
            auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            while (request.size() < script.request_length && std::chrono::steady_clock::now() < end) {
                if (!ensure_connected(50))
                    continue;
                pollfd p{fd_, POLLIN, 0};
                if (::poll(&p, 1, 50) <= 0 || !(p.revents & POLLIN))
                    continue;
                uint8_t buf[512];
                size_t want = std::min(sizeof buf, script.request_length - request.size());
                ssize_t n = ::read(fd_, buf, want);
                if (n == 0 && kind_ == Tcp) {
                    ::close(fd_); // the engine hung up; it may come back
                    fd_ = -1;
                    continue;
                }
                if (n <= 0)
                    break;
                request.insert(request.end(), buf, buf + n);
            }
            std::lock_guard<std::mutex> lock(mutex_);
            requests_.push_back(request);
        } else {
            ensure_connected(2000);
        }
        for (const Step &step : script.steps) {
            switch (step.kind) {
            case Step::Send:
                if (fd_ >= 0 && !step.bytes.empty())
                    (void)!::write(fd_, step.bytes.data(), step.bytes.size());
                break;
            case Step::Sleep:
                std::this_thread::sleep_for(std::chrono::milliseconds(step.ms));
                break;
            case Step::Close:
                if (fd_ >= 0) {
                    ::close(fd_);
                    fd_ = -1;
                }
                break;
            }
        }
    }

    Kind kind_;
    int listener_ = -1;
    int fd_ = -1;
    int slave_fd_ = -1;
    uint16_t port_ = 0;
    std::string device_;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable cv_;
    std::deque<Script> scripts_;
    bool playing_ = false;
    bool stopping_ = false;
    std::vector<Bytes> requests_;
    Bytes unexpected_;
};

// A reply that comes after the engine gave up, while it waits for the next answer (the
// input is dropped before each request, so only a reply later than that send gets in).
// Modbus/TCP drops it by its transaction id. RTU frames carry no id: the byte count
// (or a write's echo) gives away a reply to another request, but a late reply to a
// read of the same length, the same block or another, cannot be told from the answer.
struct LateCase {
    const char *what;
    Bytes first, first_reply, second, second_reply;
    int rtu_result;
    bool rtu_takes_the_late_reply;
};

inline std::vector<LateCase> late_cases()
{
    const Bytes read80 = {0x01, 0x03, 0x00, 0x06, 0x00, 0x50};
    Bytes stale = read_reply(1, 3, 80);
    stale[3] = 0x99; // the late reply's values differ from the answer's
    const Bytes write1 = {0x01, 0x06, 0x08, 0x04, 0x00, 0x01};
    const Bytes write2 = {0x01, 0x06, 0x08, 0x04, 0x00, 0x02};
    return {
        {"a read of another length",
         read80,
         stale,
         {0x01, 0x03, 0xFF, 0xE0, 0x00, 0x0F},
         read_reply(1, 3, 15),
         -2,
         false},
        {"a write of another value", write1, write1, write2, write2, -2, false},
        {"the same block", read80, stale, read80, read_reply(1, 3, 80), 1, true},
        {"another block of the same length",
         read80,
         stale,
         {0x01, 0x03, 0x00, 0x56, 0x00, 0x50},
         read_reply(1, 3, 80),
         1,
         true},
    };
}

// Records the indicator's images.
inline std::vector<int> &recorded_icons()
{
    static std::vector<int> icons;
    return icons;
}
inline void record_icon(int state)
{
    recorded_icons().push_back(state);
}

// Short times for the tests; the real ones come back at the end of each test.
struct ShortTimes {
    ShortTimes(double serial = 0.3, int cycles = 30, double pause = 0.01)
    {
        Tiempos_Enlace.espera_serie = serial;
        Tiempos_Enlace.ciclos_tcp = cycles;
        Tiempos_Enlace.ciclo_tcp = 0.01;
        Tiempos_Enlace.pausa = pause;
    }
    ~ShortTimes() { Tiempos_Enlace = Quor_Tiempos{}; }
};

inline double seconds_since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace linktest
