#include "platform/wait.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <thread>

#ifdef _WIN32
#include <windows.h>
#endif

namespace platform {

namespace {

BusyHooks busy_hooks;
int busy_depth = 0;

using std::chrono::milliseconds;

// Below this much time left, the rest of a wait is slept: the event loop's timers count
// whole milliseconds and fire a little late, so they only take a wait to within a
// millisecond of its deadline.
constexpr WaitClock::duration kLastStretch = milliseconds(1);
// A sleep ends up to some tens of microseconds late (the system's timer slack and the
// wake-up); the last of them is spent looking at the clock (not yielding: on a busy
// machine a yield may give the processor away for milliseconds).
constexpr WaitClock::duration kSpin = std::chrono::microseconds(150);

void sleep_to(WaitClock::time_point deadline)
{
    std::this_thread::sleep_until(deadline - kSpin);
    while (WaitClock::now() < deadline) {
    }
}

// Processes the events there are, then blocks until the next one arrives or `most` has
// passed.
void process_events_for(QEventLoop &loop, QTimer &wake, WaitClock::duration most)
{
    auto ms = std::min<long long>(std::chrono::duration_cast<milliseconds>(most).count(), 1 << 30);
#ifdef _WIN32
    // The system's own bounded wait, not a timer event: under wine a timer does not always
    // wake a waiting event loop, and a wait that nothing wakes would never end. The wait
    // ends on any message new since the events were processed (socket and port
    // notifications, posted events, input) or at the time-out, to a millisecond.
    static const bool fine_ticks = timeBeginPeriod(1) == TIMERR_NOERROR;
    (void)fine_ticks;
    (void)wake;
    loop.processEvents(QEventLoop::AllEvents);
    MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(std::max<long long>(ms, 0)), QS_ALLINPUT, 0);
#else
    if (!wake.isActive())
        wake.start(static_cast<int>(ms));
    loop.processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
#endif
}

// `look_last`: process events once more after the last stretch (a condition may have
// come true meanwhile); a pause returns at once.
bool wait_for(const std::function<bool()> &done, WaitClock::time_point deadline, bool look_last)
{
    if (done())
        return true;
    if (!QCoreApplication::instance()) {
        // No event loop to run: poll the condition.
        for (;;) {
            WaitClock::duration left = deadline - WaitClock::now();
            if (done() || left <= WaitClock::duration::zero())
                break;
            std::this_thread::sleep_for(std::min<WaitClock::duration>(left, milliseconds(1)));
        }
        return done();
    }
    // A precise single-shot timer (on Windows the system's bounded wait) wakes the loop a
    // millisecond or so before the deadline; any other event (socket data, a repaint)
    // wakes it earlier and the condition is looked at again.
    QEventLoop loop;
    QTimer wake;
    wake.setSingleShot(true);
    wake.setTimerType(Qt::PreciseTimer);
    while (!done()) {
        WaitClock::duration left = deadline - WaitClock::now();
        if (left <= WaitClock::duration::zero())
            break;
        if (left <= kLastStretch) {
            sleep_to(deadline);
            if (look_last)
                loop.processEvents(QEventLoop::AllEvents);
            break;
        }
        if (left < 2 * kLastStretch) {
            // Too close for a timer of whole milliseconds: sleep down to the last stretch.
            std::this_thread::sleep_for(left - kLastStretch);
            loop.processEvents(QEventLoop::AllEvents);
            continue;
        }
        process_events_for(loop, wake, left - kLastStretch);
    }
    return done();
}

} // namespace

bool wait_until(const std::function<bool()> &done, WaitClock::time_point deadline)
{
    return wait_for(done, deadline, true);
}

bool wait_until(const std::function<bool()> &done, int timeoutMs)
{
    return wait_until(done, WaitClock::now() + milliseconds(timeoutMs > 0 ? timeoutMs : 0));
}

void delay(double seconds)
{
    WaitClock::time_point due = WaitClock::now();
    if (seconds > 0)
        due += std::chrono::duration_cast<WaitClock::duration>(std::chrono::duration<double>(seconds));
    if (!QCoreApplication::instance()) {
        sleep_to(due);
        return;
    }
    wait_for([] { return false; }, due, false);
}

void set_busy_hooks(BusyHooks hooks)
{
    busy_hooks = hooks;
}

BusyScope::BusyScope()
{
    if (busy_depth++ == 0 && busy_hooks.enter)
        busy_hooks.enter();
}

BusyScope::~BusyScope()
{
    if (--busy_depth == 0 && busy_hooks.leave)
        busy_hooks.leave();
}

bool busy()
{
    return busy_depth > 0;
}

} // namespace platform
