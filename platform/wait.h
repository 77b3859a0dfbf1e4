// Blocking waits of the link. While the link waits, Qt's events are processed so sockets
// deliver their bytes and windows keep painting; the user-interface layer holds back
// every program callback (timer ticks, buttons, closes) until the wait ends, then
// delivers them in order.
#pragma once

#include <chrono>
#include <functional>

namespace platform {

using WaitClock = std::chrono::steady_clock;

// Pauses for the given time, processing events (a plain sleep when there is no
// application object). The pause ends within a tenth of a millisecond of its due time
// on a machine that is not overloaded: the event loop wakes in whole milliseconds, so
// it runs until a millisecond or less is left and the rest is slept.
void delay(double seconds);

// Processes events until `done()` is true or the deadline has passed; returns done().
// The last fraction of a millisecond before the deadline is slept, then events are
// processed once more.
bool wait_until(const std::function<bool()> &done, WaitClock::time_point deadline);
// The same with a time-out in milliseconds from now.
bool wait_until(const std::function<bool()> &done, int timeoutMs);

// A wait for a reply first watches its socket or port alone, for at most this long: no
// other event is processed meanwhile (windows repaint a frame or so later), so a quick
// reply is taken the moment it arrives and not after a repaint that happened to start
// just before it. Then the wait goes on in the event loop.
constexpr int kQuietWaitMs = 20;

// The user-interface layer installs these: `enter` is called when a link wait begins,
// `leave` when the outermost one ends (then queued callbacks may run).
struct BusyHooks {
    void (*enter)() = nullptr;
    void (*leave)() = nullptr;
};
void set_busy_hooks(BusyHooks hooks);

// Marks a transaction in progress for its lifetime (nests).
class BusyScope {
public:
    BusyScope();
    ~BusyScope();
    BusyScope(const BusyScope &) = delete;
    BusyScope &operator=(const BusyScope &) = delete;
};
bool busy();

} // namespace platform
