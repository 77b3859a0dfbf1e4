// zent4-bench-startup: runs the program's start-up, waits until the main panel has been
// painted once, prints the time that took (from the entry of main) and ends.
// The language choice must be stored (ZENT4_SETTINGS_FILE), or the selector would wait.
#include "app/principal.h"
#include "lang/paneles.h"
#include "platform/ui_internal.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QWidget>

#include <cstdio>

namespace {
class Primera_Pintura : public QObject {
public:
    bool pintado = false;
    bool eventFilter(QObject *, QEvent *e) override
    {
        pintado = pintado || e->type() == QEvent::Paint;
        return false;
    }
};
} // namespace

int main(int argc, char **argv)
{
    QElapsedTimer reloj;
    reloj.start();
    if (Arranque_Programa(argc, argv) < 0)
        return 1;
    qint64 arranque = reloj.nsecsElapsed();
    Primera_Pintura pintura;
    QWidget *w = ui::detail::panel_widget(panel_principal);
    w->installEventFilter(&pintura);
    w->update();
    while (!pintura.pintado && reloj.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
    qint64 pintado = reloj.nsecsElapsed();
    std::printf("startup_ms=%.1f painted_ms=%.1f\n", arranque / 1e6, pintado / 1e6);
    w->removeEventFilter(&pintura);
    Cierre_Programa();
    return pintura.pintado ? 0 : 1;
}
