// The user-interface layer: progress bars.
#include "platform/ui.h"
#include "platform/ui_internal.h"

#include <QProgressBar>

namespace ui {

using namespace detail;

namespace {

// Runs the shared panel and control check, then requires the control's widget to be a
// QProgressBar; anything else is reported as a wrong-kind misuse. On a failed check `*bar` is left
// unset.
int bar_check(int panel, int control, QProgressBar **bar, const char *function)
{
    ControlRec *c = nullptr;
    if (int e = check(panel, control, &c, function))
        return e;
    *bar = qobject_cast<QProgressBar *>(c->widget.data());
    return *bar ? 0 : misuse(ERR_WRONG_KIND, function, panel, control);
}

} // namespace

int set_progress(int panel, int control, int value, int maximum)
{
    QProgressBar *bar;
    if (int e = bar_check(panel, control, &bar, __func__))
        return e;
    // A maximum of zero or less puts the bar into Qt's busy mode (range 0 to 0) and ignores
    // `value`.
    if (maximum <= 0) {
        bar->setRange(0, 0);
        return 0;
    }
    // Unchanged figures are not set again: the bar repaints on every change.
    value = std::clamp(value, 0, maximum);
    // Value is first clamped into 0..maximum: 150 with maximum 100 becomes 100, and -5 becomes 0.
    if (bar->minimum() != 0 || bar->maximum() != maximum)
        bar->setRange(0, maximum);
    if (bar->value() != value)
        bar->setValue(value);
    return 0;
}

// Either out pointer may be null. After busy mode the maximum reads back as 0.
int progress(int panel, int control, int *value, int *maximum)
{
    QProgressBar *bar;
    if (int e = bar_check(panel, control, &bar, __func__))
        return e;
    if (value)
        *value = bar->value();
    if (maximum)
        *maximum = bar->maximum();
    return 0;
}

} // namespace ui
