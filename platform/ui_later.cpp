// Calls made later from the event loop, like a callback: never inside a link wait or
// while another callback runs.
#include "platform/ui.h"
#include "platform/wait.h"

#include <QCoreApplication>
#include <QTimer>

namespace ui {

void call_later(double seconds, std::function<void()> fn)
{
    auto *app = QCoreApplication::instance();
    if (!app)
        return;
    int ms = seconds > 0 ? static_cast<int>(seconds * 1000.0 + 0.5) : 0;
    QTimer::singleShot(ms, app, [fn = std::move(fn)]() mutable {
        if (platform::busy() || in_callback()) {
            call_later(0.05, std::move(fn));
            return;
        }
        fn();
    });
}

} // namespace ui
