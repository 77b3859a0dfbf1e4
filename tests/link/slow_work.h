// Work queued in the event loop for the engine tests that need it.
#pragma once

#include <QTimer>

#include <chrono>
#include <thread>

namespace linktest {

// Work of `ms` milliseconds queued in the event loop (a slow repaint, say), run at the
// next processing of events.
inline void queue_slow_work(int ms)
{
    QTimer::singleShot(0, [ms] { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); });
}

} // namespace linktest
