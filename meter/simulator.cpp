#include "meter/simulator.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "link/tramas.h"
#include "meter/civil_time.h"
#include "meter/framing.h"
#include "meter/line.h"
#include "meter/model.h"
#include "meter/state_file.h"
#include "meter/transport.h"

namespace meter {

namespace {

using Clock = std::chrono::steady_clock;

// A request that stops short of its length is dropped after this much silence; a frame
// of a function the meter does not know ends at such a pause.
constexpr auto line_pause = std::chrono::milliseconds(50);
constexpr auto tick_period = std::chrono::milliseconds(200);
// At most this much is read from one client in one turn of the loop, and no more is read
// while this much waits unhandled: a client that floods the meter gets its share of the
// time, not all of it.
constexpr size_t read_budget = 16384;
constexpr size_t input_limit = 4096;
constexpr size_t kernel_send_buffer = 65536;
// When accept fails for want of descriptors (or memory), the listeners rest this long.
constexpr auto accept_pause = std::chrono::milliseconds(500);
// A log line of one kind is printed at most this often (with a count of the rest).
constexpr auto log_spacing = std::chrono::seconds(10);

enum class Framing { Mbap, Rtu };

struct Outgoing {
    std::vector<uint8_t> bytes;
    size_t sent = 0;
    Clock::time_point due;
    bool close_after = false;
};

struct Connection {
    transport::Handle fd = transport::kNoHandle;
    Framing framing = Framing::Rtu;
    bool socket = true;         // false: a terminal, never closed on a protocol error
    bool device = false;        // a serial device given by path: dropped when it hangs up
    bool pty = false;           // a pseudo-terminal of ours: the master's line settings are read
    std::string peer;           // for log lines
    std::vector<uint8_t> input; // bytes received and not yet cut into frames
    Clock::time_point last_input;
    Clock::time_point last_heard; // a TCP client's connecting, its last bytes or its last reply leaving
    std::deque<Outgoing> output;
    size_t output_bytes = 0; // unsent bytes of `output`
    bool blocked = false;    // the last write found no room; since `blocked_since`
    Clock::time_point blocked_since;
    bool dead = false;
};

struct Listener {
    transport::Handle fd = transport::kNoHandle;
    Framing framing = Framing::Mbap;
};

// The next number of a splitmix64 sequence.
uint64_t next_random(uint64_t &state)
{
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

uint16_t word_at(const uint8_t *p)
{
    return static_cast<uint16_t>((p[0] << 8) | p[1]);
}

// A request frame decoded as far as it goes (the unit and fault are filled by the caller).
Request decode(const std::vector<uint8_t> &frame, bool rtu)
{
    Request r;
    r.frame = frame;
    r.rtu = rtu;
    const uint8_t *pdu;
    size_t size;
    if (rtu) {
        if (frame.size() < 4)
            return r;
        r.unit = frame[0];
        pdu = frame.data() + 1;
        size = frame.size() - 3;
    } else {
        if (frame.size() < 8)
            return r;
        r.unit = frame[6];
        pdu = frame.data() + 7;
        size = frame.size() - 7;
    }
    r.function = pdu[0];
    switch (r.function) {
    case 3:
    case 4:
        if (size >= 5) {
            r.first = word_at(pdu + 1);
            r.count = word_at(pdu + 3);
        }
        break;
    case 5:
    case 6:
        if (size >= 5) {
            r.first = word_at(pdu + 1);
            r.count = 1;
            r.values = {word_at(pdu + 3)};
        }
        break;
    case 16:
        if (size >= 6) {
            r.first = word_at(pdu + 1);
            r.count = word_at(pdu + 3);
            for (size_t i = 0; i < static_cast<size_t>(r.count) && 6 + 2 * i + 1 < size; ++i)
                r.values.push_back(word_at(pdu + 6 + 2 * i));
        }
        break;
    case 20:
        if (size >= 9)
            r.address = (static_cast<uint32_t>(pdu[5]) << 24) | (static_cast<uint32_t>(pdu[6]) << 16) |
                        (static_cast<uint32_t>(pdu[7]) << 8) | pdu[8];
        break;
    default:
        break;
    }
    return r;
}

} // namespace

struct Simulator::Impl {
    Options options;

    mutable std::mutex mutex; // the models, the fault plan, the request record, the state
    struct Meter {
        uint8_t address;
        std::unique_ptr<Model> model;
        uint64_t drop_state; // the sequence behind Options::drop_percent
    };
    std::vector<Meter> meters; // the first one first
    LinkState saved;           // the state file's contents, also of meters not on this link now
    bool state_warned = false;
    FaultPlan fault;
    struct TargetedFault {
        FaultPlan plan;
        Target target;
        int seen = 0; // requests counted towards target.nth so far
    };
    std::vector<TargetedFault> targeted;
    std::vector<uint8_t> last_request;
    int requests_seen = 0;
    std::deque<Request> history;

    std::mutex io_mutex; // the descriptors; held by the serving thread except in poll()
    std::vector<Listener> listeners;
    std::vector<std::unique_ptr<Connection>> connections;
    std::vector<transport::Handle> held_fds; // the far side of our pseudo-terminals
    transport::Waker waker;
    std::thread thread;
    std::atomic<bool> running{false};
    Clock::time_point next_tick;
    Clock::time_point listeners_rest_until; // accept failed for want of descriptors

    // Log lines that a misbehaving peer could repeat many times a second.
    enum LogKind { RefusedClient, AcceptFailed, DroppedClient, IdleClient, LogKinds };
    Clock::time_point last_log[LogKinds] = {};
    int unlogged[LogKinds] = {};

    explicit Impl(Options o) : options(std::move(o))
    {
        std::vector<uint8_t> addresses = options.addresses;
        if (addresses.empty())
            addresses.push_back(options.slave);
        for (size_t i = 0; i < addresses.size(); ++i) {
            if (addresses[i] < 1 || addresses[i] > 247)
                throw std::runtime_error("address " + std::to_string(addresses[i]) + ": a meter's is 1..247");
            if (std::find(addresses.begin(), addresses.begin() + static_cast<long>(i), addresses[i]) !=
                addresses.begin() + static_cast<long>(i))
                throw std::runtime_error("address " + std::to_string(addresses[i]) + " given twice");
        }
        const bool keep_state = !options.state_file.empty();
        if (keep_state) {
            std::string error;
            switch (read_state(options.state_file, addresses[0], saved, error)) {
            case StateRead::Loaded:
                break;
            case StateRead::Missing:
                std::fprintf(stderr,
                             "zent4-meter: no state file %s yet: the meters start from their defaults, "
                             "and it is made now\n",
                             options.state_file.c_str());
                break;
            case StateRead::Bad:
                throw std::runtime_error("the state file " + error +
                                         " (mend the file, or remove it to start from the defaults)");
            }
        }
        double wall = local_wall_seconds(std::chrono::system_clock::now());
        for (size_t i = 0; i < addresses.size(); ++i) {
            uint8_t a = addresses[i];
            auto kept = saved.find(a);
            auto model =
                std::make_unique<Model>(options, wall, kept == saved.end() ? nullptr : &kept->second);
            // Each meter its own serial number: 12345678, then one more for each.
            uint32_t serial = 12345678u + static_cast<uint32_t>(i);
            model->set(reg::ident_block, static_cast<uint16_t>(serial >> 16));
            model->set(reg::ident_block + 1, static_cast<uint16_t>(serial & 0xFFFF));
            if (keep_state)
                saved[a] = model->settings();
            meters.push_back({a, std::move(model), options.drop_seed ^ (static_cast<uint64_t>(a) << 32)});
        }
        if (keep_state)
            save_state(); // a state file that cannot be written shows at once
    }

    ~Impl()
    {
        for (auto &c : connections)
            transport::close_handle(c->fd);
        for (Listener &l : listeners)
            transport::close_handle(l.fd);
        for (transport::Handle h : held_fds)
            transport::close_handle(h);
    }

    void poke() { waker.poke(); }

    Meter *meter_at(uint8_t address)
    {
        for (Meter &m : meters)
            if (m.address == address)
                return &m;
        return nullptr;
    }
    Model &model_of(uint8_t address)
    {
        Meter *m = meter_at(address);
        if (!m)
            throw std::out_of_range("no meter at address " + std::to_string(address));
        return *m->model;
    }

    void save_state()
    {
        std::string error;
        if (write_state(options.state_file, saved, error) || state_warned)
            return;
        std::fprintf(stderr,
                     "zent4-meter: cannot write the state file (%s); settings will not survive a restart\n",
                     error.c_str());
        state_warned = true;
    }

    // After a request: the settings it changed go to the state file. True when some did.
    bool note_settings(Meter &m)
    {
        if (!m.model->take_settings_changed() || options.state_file.empty())
            return false;
        saved[m.address] = m.model->settings();
        return true;
    }

    // Whether the request is lost on the line (Options::drop_percent).
    bool dropped(Meter &m)
    {
        if (options.drop_percent <= 0)
            return false;
        return static_cast<double>(next_random(m.drop_state) % 1000000) < options.drop_percent * 10000.0;
    }

    enum class LineMatch { Same, OtherBaud, OtherFormat, UnknownBaud };
    // How the master's side of a pseudo-terminal stands to Options::line, read now (the
    // master may have changed it since the last request).
    LineMatch line_match(const Connection &c, LineSettings &master) const
    {
        if (!c.pty || !options.line)
            return LineMatch::Same;
        bool known = false;
        if (!transport::terminal_line(c.fd, master, known))
            return LineMatch::Same;
        if (!known)
            return LineMatch::UnknownBaud;
        if (master.baud != options.line->baud)
            return LineMatch::OtherBaud;
        return master.same_format(*options.line) ? LineMatch::Same : LineMatch::OtherFormat;
    }

    void trace(const char *what, const uint8_t *bytes, size_t size)
    {
        if (options.trace)
            std::fprintf(stderr, "%s %s\n", what, Bytes_Hex(bytes, static_cast<int>(size)).c_str());
    }

    // Prints "zent4-meter: <text>" unless a line of that kind went out in the last
    // log_spacing; the next one that goes out tells how many were left out.
    void log_spaced(LogKind kind, const std::string &text)
    {
        Clock::time_point now = Clock::now();
        if (last_log[kind] != Clock::time_point{} && now - last_log[kind] < log_spacing) {
            ++unlogged[kind];
            return;
        }
        if (unlogged[kind] > 0)
            std::fprintf(stderr, "zent4-meter: %s (and %d more like it since the last such line)\n",
                         text.c_str(), unlogged[kind]);
        else
            std::fprintf(stderr, "zent4-meter: %s\n", text.c_str());
        last_log[kind] = now;
        unlogged[kind] = 0;
    }

    int socket_clients() const
    {
        return static_cast<int>(
            std::count_if(connections.begin(), connections.end(),
                          [](const std::unique_ptr<Connection> &c) { return c->socket; }));
    }

    // No more is read from a client while its unsent replies or its unhandled input are
    // this large; it is read again once they shrink.
    bool reading_paused(const Connection &c) const
    {
        return c.output_bytes >= options.client_backlog_bytes || c.input.size() >= input_limit;
    }

    // -------------------------------------------------------------------------------
    // Serving

    void serve()
    {
        next_tick = Clock::now();
        std::vector<transport::Watch> fds;
        while (running) {
            Clock::time_point now = Clock::now();
            Clock::time_point wake_at = next_tick;
            size_t listener_count = 0;
            {
                std::lock_guard lock(io_mutex);
                fds.clear();
                fds.push_back({.handle = waker.handle(), .read = true});
                // Listeners rest while accept lacks descriptors; the backlog waits.
                bool listening = now >= listeners_rest_until;
                if (listening) {
                    for (Listener &l : listeners)
                        fds.push_back({.handle = l.fd, .read = true});
                    listener_count = listeners.size();
                } else {
                    wake_at = std::min(wake_at, listeners_rest_until);
                }
                for (auto &c : connections) {
                    transport::Watch watch{.handle = c->fd, .read = !reading_paused(*c)};
                    if (!c->output.empty()) {
                        if (c->output.front().due <= now)
                            watch.write = true;
                        else
                            wake_at = std::min(wake_at, c->output.front().due);
                    }
                    if (!c->input.empty() && c->framing == Framing::Rtu)
                        wake_at = std::min(wake_at, c->last_input + line_pause);
                    if (idle_watched(*c))
                        wake_at = std::min(wake_at, c->last_heard + idle_limit());
                    fds.push_back(watch);
                }
            }
            auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(wake_at - now).count() + 1;
            if (!transport::wait_ready(fds, static_cast<int>(std::clamp<long long>(wait, 0, 1000))))
                break;
            std::lock_guard lock(io_mutex);
            if (fds[0].readable)
                waker.drain();
            // Descriptors may have been added while we waited; they wait for the next turn.
            size_t index = 1;
            for (size_t i = 0; i < listener_count; ++i, ++index)
                if (fds[index].readable)
                    accept_from(listeners[i]);
            for (auto &c : connections) {
                auto found = std::find_if(fds.begin() + static_cast<long>(index), fds.end(),
                                          [&](const transport::Watch &w) { return w.handle == c->fd; });
                if (found == fds.end())
                    continue;
                if (c->device && (found->hung_up || found->failed || found->invalid)) {
                    std::fprintf(stderr, "zent4-meter: the serial device hung up\n");
                    c->dead = true;
                } else if (found->readable || found->hung_up || found->failed) {
                    // A client that is not being read and whose socket failed is gone:
                    // without reading, the error would wake the loop again and again.
                    if (reading_paused(*c) && c->socket && (found->hung_up || found->failed))
                        c->dead = true;
                    else
                        receive(*c);
                }
            }
            now = Clock::now();
            for (auto &c : connections) {
                send_due(*c);
                // Replies went out: frames that waited for room are handled now.
                if (!c->dead && !c->input.empty() && c->output_bytes < options.client_backlog_bytes)
                    cut_frames(*c);
                if (reading_paused(*c))
                    c->last_input = now; // the line is not quiet: the meter is not listening
                else if (!c->input.empty() && c->framing == Framing::Rtu && now - c->last_input >= line_pause)
                    line_went_quiet(*c);
                if (c->blocked &&
                    now - c->blocked_since >= std::chrono::milliseconds(options.stalled_client_ms))
                    stalled(*c);
                if (idle_watched(*c) && now - c->last_heard >= idle_limit())
                    idle(*c);
            }
            std::erase_if(connections, [](const std::unique_ptr<Connection> &c) {
                if (c->dead)
                    transport::close_handle(c->fd);
                return c->dead;
            });
            if (Clock::now() >= next_tick) {
                std::lock_guard model_lock(mutex);
                double wall = local_wall_seconds(std::chrono::system_clock::now());
                for (Meter &m : meters)
                    m.model->tick(wall);
                next_tick = Clock::now() + tick_period;
            }
        }
    }

    void accept_from(const Listener &l)
    {
        for (;;) {
            transport::Accepted a = transport::accept_client(l.fd);
            if (a.status == transport::AcceptStatus::Retry)
                continue;
            if (a.status != transport::AcceptStatus::Accepted) {
                if (a.status == transport::AcceptStatus::OutOfResources) {
                    // The connection stays in the backlog; polling the listener now would
                    // only wake us again at once.
                    listeners_rest_until = Clock::now() + accept_pause;
                    log_spaced(AcceptFailed, "cannot take a new connection: " + a.error + " (" +
                                                 std::to_string(socket_clients()) +
                                                 " clients connected); new connections wait");
                }
                return;
            }
            const std::string &peer = a.peer;
            if (socket_clients() >= options.max_clients) {
                log_spaced(RefusedClient, "refused a connection from " + peer + ": already serving " +
                                              std::to_string(options.max_clients) +
                                              " clients, the most allowed (--max-clients)");
                transport::close_handle(a.handle);
                continue;
            }
            // Replies are small: a modest kernel buffer is plenty for a master that reads,
            // and bounds what one that does not read ties up.
            transport::tune_client(a.handle, kernel_send_buffer);
            auto c = std::make_unique<Connection>();
            c->fd = a.handle;
            c->framing = l.framing;
            c->socket = true;
            c->peer = peer;
            c->last_heard = Clock::now();
            connections.push_back(std::move(c));
        }
    }

    // A client that has taken none of its ready replies for too long: a TCP client is
    // dropped; on a terminal nobody is reading, and the replies are thrown away.
    void stalled(Connection &c)
    {
        if (c.socket) {
            log_spaced(DroppedClient, "dropped the client " + c.peer + ": it took none of its replies for " +
                                          std::to_string(options.stalled_client_ms) + " ms");
            c.dead = true;
            return;
        }
        c.output.clear();
        c.output_bytes = 0;
        c.blocked = false;
    }

    // A TCP client is idle while it sends nothing and has no reply on its way (one that
    // stops taking its replies is a stalled client instead).
    bool idle_watched(const Connection &c) const
    {
        return c.socket && !c.dead && options.idle_client_ms > 0 && c.output.empty();
    }
    std::chrono::milliseconds idle_limit() const { return std::chrono::milliseconds(options.idle_client_ms); }

    void idle(Connection &c)
    {
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%g", options.idle_client_ms / 1000.0);
        log_spaced(IdleClient, "closed the client " + c.peer + ": it sent nothing for " + seconds +
                                   " s (--idle-timeout)");
        c.dead = true;
    }

    void receive(Connection &c)
    {
        uint8_t buffer[4096];
        size_t budget = read_budget;
        while (budget > 0 && !c.dead && !reading_paused(c)) {
            size_t room = std::min({sizeof buffer, budget, input_limit - c.input.size()});
            transport::Io io = transport::read_some(c.fd, buffer, room);
            if (io.status == transport::IoStatus::Done) {
                c.input.insert(c.input.end(), buffer, buffer + io.bytes);
                c.last_input = Clock::now();
                c.last_heard = c.last_input;
                budget -= io.bytes;
                cut_frames(c);
                continue;
            }
            if (io.status == transport::IoStatus::Interrupted)
                continue;
            // A socket at its end or failing is gone; a terminal reads 0 when it has
            // nothing more (and the meter holds the far side of its own terminals open).
            if (c.socket && io.status != transport::IoStatus::WouldBlock)
                c.dead = true;
            break;
        }
    }

    // Cuts whole frames from the input and answers them, while the client's unsent
    // replies leave room. The input is moved down once at the end, not once per frame.
    void cut_frames(Connection &c)
    {
        size_t start = 0;
        while (start < c.input.size() && !c.dead && c.output_bytes < options.client_backlog_bytes) {
            const uint8_t *bytes = c.input.data() + start;
            size_t size = c.input.size() - start;
            if (c.framing == Framing::Mbap) {
                int length = mbap_frame_length(bytes, size);
                if (length < 0) {
                    c.dead = true; // not a Modbus/TCP peer
                    break;
                }
                if (length == 0 || size < static_cast<size_t>(length))
                    break;
                std::vector<uint8_t> frame(bytes, bytes + length);
                start += static_cast<size_t>(length);
                answer(c, frame);
            } else {
                int length = rtu_request_length(bytes, size);
                if (length <= 0 || size < static_cast<size_t>(length)) {
                    if (size > max_frame_bytes)
                        start = c.input.size();
                    break; // wait for the rest, or for the line to go quiet
                }
                std::vector<uint8_t> frame(bytes, bytes + length);
                if (rtu_crc_ok(frame.data(), frame.size()))
                    start += static_cast<size_t>(length);
                else
                    start = c.input.size(); // out of step: start again after the damage
                answer(c, frame);
            }
        }
        c.input.erase(c.input.begin(), c.input.begin() + static_cast<long>(start));
    }

    void line_went_quiet(Connection &c)
    {
        // A frame whose length the function does not tell: take it if its CRC checks.
        if (rtu_request_length(c.input.data(), c.input.size()) < 0 &&
            rtu_crc_ok(c.input.data(), c.input.size())) {
            std::vector<uint8_t> frame = std::move(c.input);
            c.input.clear();
            answer(c, frame);
            return;
        }
        c.input.clear();
    }

    // The fault for a request addressed to the meter at `address`: a targeted one that
    // picks it (the earliest set), else the plan of set_fault.
    FaultPlan choose_fault(const Request &r, uint8_t address)
    {
        FaultPlan plan;
        bool chosen = false;
        for (auto t = targeted.begin(); t != targeted.end();) {
            bool counts = (t->target.unit < 0 || t->target.unit == address) &&
                          (t->target.reg < 0 || r.touches(static_cast<uint16_t>(t->target.reg)));
            if (counts && ++t->seen >= std::max(t->target.nth, 1)) {
                if (!chosen)
                    plan = t->plan;
                chosen = true;
                t = targeted.erase(t);
                continue;
            }
            ++t;
        }
        if (!chosen && fault.kind != Fault::None && fault.count != 0) {
            plan = fault;
            if (fault.count > 0 && --fault.count == 0)
                fault.kind = Fault::None;
        }
        return plan;
    }

    void remember(Request request)
    {
        if (options.request_history == 0)
            return;
        while (history.size() >= options.request_history)
            history.pop_front();
        history.push_back(std::move(request));
    }

    // The reply of a meter that did not understand the request (the line garbled it): the
    // reply it would give, without carrying out a write or a command.
    static std::vector<uint8_t> unheard_reply(Model &model, const uint8_t *pdu, size_t size)
    {
        if ((pdu[0] == 5 || pdu[0] == 6 || pdu[0] == 16) && size >= 5)
            return {pdu, pdu + 5};
        if (pdu[0] == 14 && size >= 7)
            return {pdu, pdu + 7};
        return model.process(pdu, size); // reads change nothing
    }

    void answer(Connection &c, const std::vector<uint8_t> &frame)
    {
        std::vector<uint8_t> wire;
        FaultPlan plan;
        {
            std::lock_guard lock(mutex);
            ++requests_seen;
            last_request = frame;
            trace("rx", frame.data(), frame.size());
            Request request = decode(frame, c.framing == Framing::Rtu);
            const uint8_t *pdu;
            size_t size;
            uint8_t unit;
            bool broadcast = false;
            Meter *meter = nullptr; // the one addressed; none for a broadcast
            if (c.framing == Framing::Rtu) {
                if (!rtu_crc_ok(frame.data(), frame.size()) || frame.size() < 4)
                    return remember(std::move(request));
                unit = frame[0];
                broadcast = unit == 0;
                meter = meter_at(unit);
                if (!meter && !broadcast)
                    return remember(std::move(request));
                pdu = frame.data() + 1;
                size = frame.size() - 3;
            } else {
                unit = frame[6];
                meter = unit == 0 || unit == 0xFF ? &meters.front() : meter_at(unit);
                if (!meter)
                    return remember(std::move(request));
                pdu = frame.data() + 7;
                size = frame.size() - 7;
            }
            request.for_this_meter = true;
            if (meter && dropped(*meter)) {
                request.dropped = true;
                return remember(std::move(request));
            }
            LineSettings master;
            LineMatch match = line_match(c, master);
            if (match != LineMatch::Same) {
                request.garbled = true;
                remember(std::move(request));
                if (broadcast || match == LineMatch::UnknownBaud)
                    return;
                wire = wrap_rtu(unit, unheard_reply(*meter->model, pdu, size));
                if (match == LineMatch::OtherBaud)
                    wire = received_as(wire, *options.line, master);
                else
                    wire.back() ^= 0xFF; // parity and framing errors: the reply arrives damaged
            } else {
                if (!broadcast)
                    plan = choose_fault(request, meter->address);
                request.fault = plan.kind;
                remember(std::move(request));
                std::vector<uint8_t> reply;
                bool changed = false;
                if (plan.kind == Fault::Exception) {
                    reply = {static_cast<uint8_t>(pdu[0] | 0x80), plan.exception_code};
                } else if (broadcast) {
                    for (Meter &m : meters) {
                        m.model->process(pdu, size);
                        changed = note_settings(m) || changed;
                    }
                } else {
                    reply = meter->model->process(pdu, size);
                    changed = note_settings(*meter);
                }
                if (changed)
                    save_state();
                if (broadcast || reply.empty())
                    return;
                if (c.framing == Framing::Rtu)
                    wire = wrap_rtu(unit, reply);
                else
                    wire = wrap_mbap(static_cast<uint16_t>((frame[0] << 8) | frame[1]), unit, reply);
            }
        }
        send_with_fault(c, std::move(wire), plan);
    }

    void send_with_fault(Connection &c, std::vector<uint8_t> wire, const FaultPlan &plan)
    {
        Clock::time_point now = Clock::now();
        auto delay = std::chrono::milliseconds(std::max(plan.delay_ms, 0));
        size_t keep = static_cast<size_t>(std::max(plan.keep_bytes, 0));
        switch (plan.kind) {
        case Fault::Silent:
            return;
        case Fault::BadCrc:
            if (c.framing == Framing::Rtu)
                wire.back() ^= 0xFF;
            break;
        case Fault::Truncated:
            wire.resize(std::min(keep, wire.size()));
            break;
        case Fault::Late:
            queue(c, std::move(wire), now + delay, false);
            return;
        case Fault::Split: {
            size_t first = std::clamp<size_t>(keep, 1, wire.size() - 1);
            size_t second = first + (wire.size() - first) / 2;
            std::vector<size_t> cuts{0, first};
            if (second > first && second < wire.size())
                cuts.push_back(second);
            cuts.push_back(wire.size());
            for (size_t i = 0; i + 1 < cuts.size(); ++i)
                queue(c,
                      std::vector<uint8_t>(wire.begin() + static_cast<long>(cuts[i]),
                                           wire.begin() + static_cast<long>(cuts[i + 1])),
                      now + delay * static_cast<int>(i), false);
            return;
        }
        case Fault::CloseMidReply:
            wire.resize(std::min(keep, wire.size()));
            queue(c, std::move(wire), now, c.socket);
            return;
        default:
            break;
        }
        queue(c, std::move(wire), now, false);
    }

    void queue(Connection &c, std::vector<uint8_t> bytes, Clock::time_point due, bool close_after)
    {
        // Nothing overtakes a reply queued earlier on the same connection.
        if (!c.output.empty())
            due = std::max(due, c.output.back().due);
        c.output_bytes += bytes.size();
        c.output.push_back({std::move(bytes), 0, due, close_after});
        send_due(c);
    }

    void send_due(Connection &c)
    {
        Clock::time_point now = Clock::now();
        while (!c.dead && !c.output.empty() && c.output.front().due <= now) {
            Outgoing &o = c.output.front();
            while (o.sent < o.bytes.size()) {
                transport::Io io =
                    transport::write_some(c.fd, o.bytes.data() + o.sent, o.bytes.size() - o.sent, c.socket);
                if (io.status == transport::IoStatus::Done) {
                    o.sent += io.bytes;
                    c.output_bytes -= io.bytes;
                    c.blocked = false;
                    continue;
                }
                if (io.status == transport::IoStatus::Interrupted)
                    continue;
                if (io.status == transport::IoStatus::WouldBlock) {
                    if (!c.blocked) {
                        c.blocked = true;
                        c.blocked_since = now;
                    }
                    return;
                }
                if (c.socket) {
                    c.dead = true;
                } else {
                    c.output.clear();
                    c.output_bytes = 0;
                }
                return;
            }
            trace("tx", o.bytes.data(), o.bytes.size());
            bool close_now = o.close_after;
            c.output.pop_front();
            if (c.output.empty()) {
                c.blocked = false;
                c.last_heard = now; // a client that waited for its reply was not idle
            }
            if (close_now) {
                c.dead = true;
                return;
            }
        }
    }

    void add_connection(transport::Handle fd, Framing framing, bool socket, bool device = false,
                        bool pty = false)
    {
        auto c = std::make_unique<Connection>();
        c->fd = fd;
        c->framing = framing;
        c->socket = socket;
        c->device = device;
        c->pty = pty;
        std::lock_guard lock(io_mutex);
        connections.push_back(std::move(c));
        poke();
    }
};

Simulator::Simulator(Options options) : impl_(std::make_unique<Impl>(std::move(options)))
{
}

Simulator::~Simulator()
{
    stop();
}

uint16_t Simulator::listen_tcp(uint16_t port, bool rtu_framing, const std::string &address)
{
    transport::Listening l = transport::listen_tcp(address, port);
    std::lock_guard lock(impl_->io_mutex);
    impl_->listeners.push_back({l.handle, rtu_framing ? Framing::Rtu : Framing::Mbap});
    impl_->poke();
    return l.port;
}

std::string Simulator::open_pty()
{
    // The terminal starts at the meter's own line settings (9600 8N1 when none are set),
    // the format marked so that it can be read back on a pseudo-terminal.
    transport::Terminal t = transport::open_pty(impl_->options.line.value_or(LineSettings{}));
    {
        std::lock_guard lock(impl_->io_mutex);
        impl_->held_fds.push_back(t.held);
    }
    impl_->add_connection(t.master, Framing::Rtu, false, false, true);
    return t.name;
}

void Simulator::open_device(const std::string &path, int baud, int mode)
{
    LineSettings line;
    line.baud = baud;
    parse_format(mode == 1 ? "8O1" : mode == 2 ? "8E1" : mode == 3 ? "8N2" : "8N1", line);
    transport::Handle h = transport::open_device(path, line);
    impl_->add_connection(h, Framing::Rtu, false, true);
}

void Simulator::start()
{
    if (impl_->running.exchange(true))
        return;
    impl_->thread = std::thread([this] { impl_->serve(); });
}

void Simulator::stop()
{
    if (!impl_->running.exchange(false))
        return;
    impl_->poke();
    impl_->thread.join();
    // Clients lose their connections; listeners and terminals stay for a later start().
    std::lock_guard lock(impl_->io_mutex);
    std::erase_if(impl_->connections, [](const std::unique_ptr<Connection> &c) {
        if (c->socket)
            transport::close_handle(c->fd);
        return c->socket;
    });
}

void Simulator::set_fault(const FaultPlan &plan)
{
    std::lock_guard lock(impl_->mutex);
    impl_->fault = plan;
}

void Simulator::set_fault_at(const FaultPlan &plan, Target target)
{
    std::lock_guard lock(impl_->mutex);
    impl_->targeted.push_back({plan, target, 0});
}

int Simulator::pending_faults() const
{
    std::lock_guard lock(impl_->mutex);
    return static_cast<int>(impl_->targeted.size());
}

void Simulator::clear_faults()
{
    std::lock_guard lock(impl_->mutex);
    impl_->fault = {};
    impl_->targeted.clear();
}

bool Simulator::Unit::blank_event(const CivilTime &when)
{
    std::lock_guard lock(impl_->mutex);
    return impl_->model_of(address_).blank_record(seconds_from_civil(when));
}

bool Simulator::Unit::blank_event_index(uint32_t index)
{
    std::lock_guard lock(impl_->mutex);
    Model &model = impl_->model_of(address_);
    const auto &log = model.records();
    if (index >= log.size())
        return false;
    return model.blank_record(log[log.size() - 1 - index].time);
}

bool Simulator::Unit::set_event_value(uint32_t index, int code, float value)
{
    std::lock_guard lock(impl_->mutex);
    const auto &log = impl_->model_of(address_).records();
    if (index >= log.size())
        return false;
    return impl_->model_of(address_).set_record_value(log[log.size() - 1 - index].time, code, value);
}

std::optional<CivilTime> Simulator::Unit::event_time(uint32_t index) const
{
    std::lock_guard lock(impl_->mutex);
    const auto &log = impl_->model_of(address_).records();
    if (index >= log.size())
        return std::nullopt;
    return civil_from_seconds(log[log.size() - 1 - index].time);
}

int Simulator::Unit::event_count() const
{
    std::lock_guard lock(impl_->mutex);
    return static_cast<int>(impl_->model_of(address_).records().size());
}

CivilTime Simulator::Unit::clock() const
{
    std::lock_guard lock(impl_->mutex);
    return civil_from_seconds(impl_->model_of(address_).clock());
}

void Simulator::Unit::set_register(uint16_t reg, uint16_t value)
{
    std::lock_guard lock(impl_->mutex);
    impl_->model_of(address_).set(reg, value);
}

uint16_t Simulator::Unit::get_register(uint16_t reg) const
{
    std::lock_guard lock(impl_->mutex);
    return impl_->model_of(address_).get(reg);
}

void Simulator::Unit::set_float(uint16_t reg, float value)
{
    std::lock_guard lock(impl_->mutex);
    impl_->model_of(address_).set_float(reg, value);
}

float Simulator::Unit::get_float(uint16_t reg) const
{
    std::lock_guard lock(impl_->mutex);
    return impl_->model_of(address_).get_float(reg);
}

void Simulator::Unit::set_name(const std::string &name)
{
    std::lock_guard lock(impl_->mutex);
    impl_->model_of(address_).set_name(name);
}

void Simulator::Unit::set_type(char type)
{
    std::lock_guard lock(impl_->mutex);
    impl_->model_of(address_).set_type(type);
}

void Simulator::Unit::freeze(bool frozen)
{
    std::lock_guard lock(impl_->mutex);
    impl_->model_of(address_).freeze(frozen);
}

Simulator::Unit Simulator::unit(uint8_t address)
{
    return Unit(impl_.get(), address);
}

std::vector<uint8_t> Simulator::addresses() const
{
    std::lock_guard lock(impl_->mutex);
    std::vector<uint8_t> out;
    for (const Impl::Meter &m : impl_->meters)
        out.push_back(m.address);
    return out;
}

Simulator::Unit Simulator::first() const
{
    std::lock_guard lock(impl_->mutex);
    return Unit(impl_.get(), impl_->meters.front().address);
}

bool Simulator::blank_event(const CivilTime &when)
{
    return first().blank_event(when);
}

bool Simulator::blank_event_index(uint32_t index)
{
    return first().blank_event_index(index);
}

bool Simulator::set_event_value(uint32_t index, int code, float value)
{
    return first().set_event_value(index, code, value);
}

std::optional<CivilTime> Simulator::event_time(uint32_t index) const
{
    return first().event_time(index);
}

int Simulator::event_count() const
{
    return first().event_count();
}

CivilTime Simulator::clock() const
{
    return first().clock();
}

void Simulator::set_register(uint16_t reg, uint16_t value)
{
    first().set_register(reg, value);
}

uint16_t Simulator::get_register(uint16_t reg) const
{
    return first().get_register(reg);
}

void Simulator::set_float(uint16_t reg, float value)
{
    first().set_float(reg, value);
}

float Simulator::get_float(uint16_t reg) const
{
    return first().get_float(reg);
}

void Simulator::set_name(const std::string &name)
{
    first().set_name(name);
}

void Simulator::set_type(char type)
{
    first().set_type(type);
}

void Simulator::set_slave(uint8_t slave)
{
    std::lock_guard lock(impl_->mutex);
    if (!impl_->meter_at(slave))
        impl_->meters.front().address = slave;
}

void Simulator::freeze(bool frozen)
{
    std::lock_guard lock(impl_->mutex);
    for (Impl::Meter &m : impl_->meters)
        m.model->freeze(frozen);
}

std::vector<uint8_t> Simulator::last_request() const
{
    std::lock_guard lock(impl_->mutex);
    return impl_->last_request;
}

int Simulator::requests_seen() const
{
    std::lock_guard lock(impl_->mutex);
    return impl_->requests_seen;
}

std::vector<Request> Simulator::requests() const
{
    std::lock_guard lock(impl_->mutex);
    return {impl_->history.begin(), impl_->history.end()};
}

void Simulator::clear_requests()
{
    std::lock_guard lock(impl_->mutex);
    impl_->history.clear();
}

int Simulator::clients() const
{
    std::lock_guard lock(impl_->io_mutex);
    return impl_->socket_clients();
}

size_t Simulator::buffered_bytes() const
{
    std::lock_guard lock(impl_->io_mutex);
    size_t total = 0;
    for (const auto &c : impl_->connections)
        total += c->input.size() + c->output_bytes;
    return total;
}

} // namespace meter
