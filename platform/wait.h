// Blocking waits of the link. While the link waits, Qt's events are processed so sockets
// deliver their bytes and windows keep painting; the user-interface layer holds back
// every program callback (timer ticks, buttons, closes) until the wait ends, then
// delivers them in order.
#pragma once

#include <functional>

namespace platform {

// Pauses for the given time, processing events (a plain sleep when there is no
// application object).
void delay(double seconds);

// Processes events until `done()` is true or `timeoutMs` has passed; returns done().
bool wait_until(const std::function<bool()> &done, int timeoutMs);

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
