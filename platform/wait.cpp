#include "platform/wait.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

#include <chrono>
#include <thread>

namespace platform {

namespace {
BusyHooks busy_hooks;
int busy_depth = 0;
} // namespace

bool wait_until(const std::function<bool()> &done, int timeoutMs)
{
    if (done())
        return true;
    if (timeoutMs < 0)
        timeoutMs = 0;
    QDeadlineTimer deadline(timeoutMs, Qt::PreciseTimer);
    if (!QCoreApplication::instance()) {
        // No event loop to run: poll the condition.
        while (!done() && !deadline.hasExpired())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return done();
    }
    // A precise single-shot timer wakes the loop at the deadline; any other event
    // (socket data, a repaint) wakes it earlier and the condition is looked at again.
    QEventLoop loop;
    QTimer wake;
    wake.setSingleShot(true);
    wake.setTimerType(Qt::PreciseTimer);
    while (!done()) {
        qint64 left = deadline.remainingTime();
        if (left <= 0)
            break;
        if (!wake.isActive())
            wake.start(static_cast<int>(left));
        loop.processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return done();
}

void delay(double seconds)
{
    int ms = seconds > 0 ? static_cast<int>(seconds * 1000.0 + 0.5) : 0;
    if (!QCoreApplication::instance()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        return;
    }
    wait_until([] { return false; }, ms);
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
