// When program callbacks run: never during a link wait or inside another callback,
// queued meanwhile and delivered in order; the user-event queue; nested loops.
#include "tests/ui/prueba.h"
#include "platform/ui_internal.h"
#include "platform/wait.h"

#include <QApplication>
#include <QEvent>
#include <QTableWidget>
#include <QTimer>

using namespace ui;

namespace {

// Counts the paint events a window receives.
class Pintadas : public QObject {
public:
    int n = 0;
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint)
            ++n;
        return false;
    }
};

void despues(int ms, std::function<void()> f)
{
    QTimer::singleShot(ms, qApp, std::move(f));
}

// A link wait as the engine makes it: busy, processing events.
void espera_del_enlace(double segundos)
{
    platform::BusyScope busy;
    platform::delay(segundos);
}

} // namespace

TEST_F(Prueba, UserInputBecomesTheEventsOfEachKindOfControl)
{
    user_commit(panel, PRUEBA_BOTON);
    user_commit(panel, PRUEBA_INTERRUPTOR);
    user_commit(panel, PRUEBA_ANILLO);
    user_menu(panel, PRUEBA_OPCION);
    auto *t = qobject_cast<QTableWidget *>(detail::control_rec(panel, PRUEBA_TABLA)->widget.data());
    insert_rows(panel, PRUEBA_TABLA, -1, 2);
    t->item(1, 2)->setData(Qt::EditRole, QStringLiteral("typed")); // as the user's editor does
    std::vector<Llamada> esperadas = {
        {panel, PRUEBA_BOTON, EVENT_COMMIT, 0, 0},       {panel, PRUEBA_INTERRUPTOR, EVENT_VAL_CHANGED, 0, 0},
        {panel, PRUEBA_INTERRUPTOR, EVENT_COMMIT, 0, 0}, {panel, PRUEBA_ANILLO, EVENT_VAL_CHANGED, 0, 0},
        {panel, PRUEBA_ANILLO, EVENT_COMMIT, 0, 0},      {panel, PRUEBA_OPCION, EVENT_COMMIT, panel, 0},
        {panel, PRUEBA_TABLA, EVENT_VAL_CHANGED, 2, 3},  {panel, PRUEBA_TABLA, EVENT_COMMIT, 2, 3},
    };
    EXPECT_EQ(llamadas(), esperadas);
    int on = 0;
    get_int(panel, PRUEBA_INTERRUPTOR, &on);
    EXPECT_EQ(on, 1);
    // A dimmed button takes no clicks.
    llamadas().clear();
    set_dimmed(panel, PRUEBA_BOTON, true);
    user_commit(panel, PRUEBA_BOTON);
    EXPECT_TRUE(llamadas().empty());
}

TEST_F(Prueba, TheCloseBoxIsAnEventOfThePanelAndClosesNothingByItself)
{
    display_panel(panel);
    user_close(panel);
    ASSERT_EQ(llamadas().size(), 1u);
    EXPECT_EQ(llamadas()[0], (Llamada{panel, 0, EVENT_CLOSE, 0, 0}));
    EXPECT_TRUE(panel_visible(panel));
}

TEST_F(Prueba, DuringALinkWaitWindowsPaintButCallbacksWaitThenComeInOrder)
{
    display_panel(panel);
    Pintadas pintadas;
    detail::panel_widget(panel)->installEventFilter(&pintadas);
    process_draw_events();
    pintadas.n = 0;
    llamadas().clear(); // the panel's focus event
    // The polling pattern: a tick switches its timer off.
    accion() = [this](const Llamada &l) {
        if (l.event == EVENT_TIMER_TICK)
            set_timer_enabled(panel, PRUEBA_RELOJ, false);
    };
    set_timer_enabled(panel, PRUEBA_RELOJ, true); // every 50 ms
    despues(20, [this] { user_commit(panel, PRUEBA_BOTON); });
    despues(40, [this] { user_commit(panel, PRUEBA_CASILLA); });
    despues(60, [this] { detail::panel_widget(panel)->update(); });
    espera_del_enlace(0.3);
    EXPECT_TRUE(llamadas().empty());
    EXPECT_GT(pintadas.n, 0);

    process_draw_events();
    std::vector<Llamada> esperadas = {
        {panel, PRUEBA_BOTON, EVENT_COMMIT, 0, 0},
        {panel, PRUEBA_CASILLA, EVENT_VAL_CHANGED, 0, 0},
        {panel, PRUEBA_CASILLA, EVENT_COMMIT, 0, 0},
        {panel, PRUEBA_RELOJ, EVENT_TIMER_TICK, 0, 0}, // six ticks fell due: one is delivered
    };
    EXPECT_EQ(llamadas(), esperadas);
    detail::panel_widget(panel)->removeEventFilter(&pintadas);
}

TEST_F(Prueba, ATickOfATimerSwitchedOffMeanwhileIsDropped)
{
    set_timer_enabled(panel, PRUEBA_RELOJ, true);
    {
        platform::BusyScope busy;
        platform::delay(0.12);
        set_timer_enabled(panel, PRUEBA_RELOJ, false);
    }
    process_draw_events();
    EXPECT_TRUE(llamadas().empty());
}

TEST_F(Prueba, CallbacksNeverNestEvenWhenOnePausesOrShowsAMessage)
{
    std::vector<std::string> orden;
    accion() = [&](const Llamada &l) {
        if (l.control == PRUEBA_BOTON) {
            orden.push_back("button in");
            despues(30, [this] { user_commit(panel, PRUEBA_CASILLA); });
            platform::delay(0.1); // a pause that is not a link wait
            ::setenv("ZENT4_POPUPS", "record", 1);
            message_popup("t", "m");
            ::unsetenv("ZENT4_POPUPS");
            orden.push_back("button out");
        } else if (l.control == PRUEBA_CASILLA && l.event == EVENT_COMMIT) {
            orden.push_back("check");
        }
    };
    user_commit(panel, PRUEBA_BOTON);
    EXPECT_TRUE(in_callback() == false);
    process_draw_events();
    EXPECT_EQ(orden, (std::vector<std::string>{"button in", "button out", "check"}));
}

TEST_F(Prueba, ALongLoopFetchesAQueuedCommitOfAButtonWithoutCallback)
{
    // A click on Stop while the program idles goes nowhere.
    user_commit(panel, PRUEBA_PARAR);
    int p = 0, c = 0;
    EXPECT_EQ(get_user_event(false, &p, &c), EVENT_NONE);

    int vueltas = 0;
    int visto_panel = 0;
    accion() = [&](const Llamada &l) {
        if (l.control != PRUEBA_BOTON)
            return;
        // The download: one record per link wait, a look into the queue after each.
        despues(130, [this] { user_commit(panel, PRUEBA_PARAR); });
        despues(140, [this] { user_commit(panel, PRUEBA_CASILLA); }); // has a callback
        for (vueltas = 1; vueltas <= 20; ++vueltas) {
            espera_del_enlace(0.05);
            int pp = 0, cc = 0;
            if (get_user_event(false, &pp, &cc) == EVENT_COMMIT && cc == PRUEBA_PARAR) {
                visto_panel = pp;
                break;
            }
        }
    };
    user_commit(panel, PRUEBA_BOTON);
    EXPECT_GE(vueltas, 2);
    EXPECT_LE(vueltas, 5);
    EXPECT_EQ(visto_panel, panel);
    // The check box's commit went to its callback, after the loop, not to the queue.
    process_draw_events();
    EXPECT_EQ(llamadas().back(), (Llamada{panel, PRUEBA_CASILLA, EVENT_COMMIT, 0, 0}));
    EXPECT_EQ(get_user_event(false, &p, &c), EVENT_NONE);
}

TEST_F(Prueba, NestedLoopsRunCallbacksAndEndWithTheirOwnValue)
{
    int interno = -1;
    accion() = [&](const Llamada &l) {
        if (l.control == PRUEBA_BOTON) {
            despues(10, [this] { user_commit(panel, PRUEBA_CASILLA); });
            interno = run_user_interface();
            quit_user_interface(3);
        } else if (l.control == PRUEBA_CASILLA && l.event == EVENT_COMMIT) {
            quit_user_interface(7);
        }
    };
    despues(10, [this] { user_commit(panel, PRUEBA_BOTON); });
    EXPECT_EQ(run_user_interface(), 3);
    EXPECT_EQ(interno, 7);
    // A quit asked for before the loop runs ends it at once.
    quit_user_interface(5);
    EXPECT_EQ(run_user_interface(), 5);
}

TEST_F(Prueba, APanelDiscardedByItsOwnButtonGoesQuietlyWithWhatItHadQueued)
{
    display_panel(panel);
    process_draw_events();
    llamadas().clear();
    accion() = [this](const Llamada &l) {
        if (l.control == PRUEBA_BOTON && l.event == EVENT_COMMIT)
            discard_panel(panel);
    };
    {
        platform::BusyScope busy;
        despues(10, [this] { user_commit(panel, PRUEBA_BOTON); });
        despues(20, [this] { user_commit(panel, PRUEBA_CASILLA); });
        platform::delay(0.05);
    }
    process_draw_events();
    process_draw_events();
    EXPECT_FALSE(panel_exists(panel));
    ASSERT_EQ(llamadas().size(), 1u); // the check box's events went with the panel
    EXPECT_EQ(llamadas()[0].control, PRUEBA_BOTON);
}
