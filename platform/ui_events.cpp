// Event dispatch of the user-interface layer: when program callbacks may run, the queue
// of what waits meanwhile, the event loops, the user-event queue, pop-ups and the cursor.
//
// The program runs one callback at a time. A callback runs only when nothing else of the
// program is running at the level of the innermost event loop: not inside another
// callback (which may be waiting for the meter, pausing, or showing a message) and not
// while the link waits. Whatever arrives meanwhile waits in `g_queue`, in order, and is
// delivered as soon as the program is back in its event loop.
#include "platform/ui.h"
#include "platform/ui_internal.h"
#include "platform/ui_widgets.h"
#include "platform/wait.h"

#include <QApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <deque>

namespace ui {

using namespace detail;

namespace {

struct Pending {
    Target target;
    int panel;
    int control;
    int event;
    int data1;
    int data2;
};

std::deque<Pending> g_queue;
std::deque<std::pair<int, int>> g_userCommits;
int g_depth = 0;               // program callbacks (and pop-ups) running
int g_userEventWaiters = 0;    // get_user_event(true) calls waiting
std::vector<int> g_loopDepths; // callback depth at which each running event loop sits
std::vector<QEventLoop *> g_loops;
bool g_quitPending = false;
int g_quitValue = 0;
bool g_flushPosted = false;

PopupHandler g_popupHandler;
std::vector<Popup> g_recorded;
bool g_popupAnswer = false; // what a question gets while pop-ups are not shown
int g_popupChoice = -1;     // what a choice gets then (negative: its safe button)
PopupIcon g_lastIcon = ICON_NONE;
Cursor g_cursor = CURSOR_NORMAL;

int allowed_depth()
{
    return g_loopDepths.empty() ? 0 : g_loopDepths.back();
}

bool can_run_now()
{
    return !platform::busy() && g_depth == allowed_depth();
}

void flush();

void schedule_flush()
{
    if (g_flushPosted || g_queue.empty() || !QCoreApplication::instance())
        return;
    g_flushPosted = true;
    QMetaObject::invokeMethod(QCoreApplication::instance(), &flush, Qt::QueuedConnection);
}

// The program went back to its event loop: commits meant for a long loop are stale.
void back_in_loop()
{
    if (g_depth == allowed_depth() && g_userEventWaiters == 0)
        g_userCommits.clear();
    schedule_flush();
}

void deliver(const Pending &e)
{
    PanelRec *p = panel_rec(e.panel);
    if (!p)
        return;
    ControlCallback cb = nullptr;
    MenuCallback menuCb = nullptr;
    void *data = nullptr;
    switch (e.target) {
    case Target::Panel:
        cb = p->callback;
        data = p->callbackData;
        break;
    case Target::Control: {
        ControlRec *c = control_rec(e.panel, e.control);
        if (!c || !c->widget)
            return;
        if (e.event == EVENT_TIMER_TICK) {
            auto *t = qobject_cast<TimerControl *>(c->widget.data());
            if (!t || !t->active())
                return; // switched off since the tick fell due
        }
        cb = c->callback;
        data = c->callbackData;
        break;
    }
    case Target::Menu: {
        auto it = p->menus.find(e.control);
        if (it == p->menus.end())
            return;
        menuCb = it->second.callback;
        data = it->second.callbackData;
        break;
    }
    }
    if (!cb && !menuCb)
        return;
    ++g_depth;
    if (cb)
        cb(e.panel, e.control, e.event, data, e.data1, e.data2);
    else
        menuCb(e.panel, e.control, data, e.panel);
    --g_depth;
    back_in_loop();
}

void flush()
{
    g_flushPosted = false;
    while (!g_queue.empty() && can_run_now()) {
        Pending e = g_queue.front();
        g_queue.pop_front();
        deliver(e);
    }
}

void on_link_wait_over()
{
    schedule_flush();
}

} // namespace

namespace detail {

void post_event(Target target, int panel, int control, int event, int data1, int data2)
{
    if (event == EVENT_TIMER_TICK) {
        for (const Pending &q : g_queue)
            if (q.event == EVENT_TIMER_TICK && q.panel == panel && q.control == control)
                return; // one tick of a timer waits at most
    }
    Pending e{target, panel, control, event, data1, data2};
    if (g_queue.empty() && can_run_now()) {
        deliver(e);
        return;
    }
    g_queue.push_back(e);
    if (can_run_now())
        flush();
    else
        schedule_flush();
}

void post_user_commit(int panel, int control)
{
    if (can_run_now() && g_userEventWaiters == 0)
        return; // nobody is looking: the event loop consumes it
    g_userCommits.emplace_back(panel, control);
}

void forget_panel(int panel)
{
    g_queue.erase(std::remove_if(g_queue.begin(), g_queue.end(),
                                 [panel](const Pending &e) { return e.panel == panel; }),
                  g_queue.end());
    g_userCommits.erase(std::remove_if(g_userCommits.begin(), g_userCommits.end(),
                                       [panel](const auto &c) { return c.first == panel; }),
                        g_userCommits.end());
}

void install_busy_hooks()
{
    platform::BusyHooks hooks;
    hooks.leave = &on_link_wait_over;
    platform::set_busy_hooks(hooks);
}

} // namespace detail

// ---------------------------------------------------------------- event loops

int run_user_interface()
{
    if (g_quitPending) {
        g_quitPending = false;
        return g_quitValue;
    }
    if (!QCoreApplication::instance())
        return -1;
    QEventLoop loop;
    g_loops.push_back(&loop);
    g_loopDepths.push_back(g_depth);
    schedule_flush();
    loop.exec();
    g_loops.pop_back();
    g_loopDepths.pop_back();
    g_quitPending = false;
    schedule_flush();
    return g_quitValue;
}

void quit_user_interface(int value)
{
    g_quitValue = value;
    if (g_loops.empty()) {
        g_quitPending = true;
        return;
    }
    g_loops.back()->exit(value);
}

int get_user_event(bool wait, int *panel, int *control)
{
    if (wait && QCoreApplication::instance()) {
        ++g_userEventWaiters;
        while (g_userCommits.empty())
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        --g_userEventWaiters;
    } else if (g_userCommits.empty() && QCoreApplication::instance()) {
        // Let input that has just arrived reach the queue.
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    if (g_userCommits.empty())
        return EVENT_NONE;
    auto [p, c] = g_userCommits.front();
    g_userCommits.pop_front();
    if (panel)
        *panel = p;
    if (control)
        *control = c;
    return EVENT_COMMIT;
}

void process_draw_events()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

bool in_callback()
{
    return g_depth > 0;
}

// ---------------------------------------------------------------- pop-ups

PopupHandler set_popup_handler(PopupHandler handler)
{
    PopupHandler old = std::move(g_popupHandler);
    g_popupHandler = std::move(handler);
    g_popupAnswer = false;
    g_popupChoice = -1;
    return old;
}

void set_popup_answer(bool yes)
{
    g_popupAnswer = yes;
}

void set_popup_choice(int index)
{
    g_popupChoice = index;
}

std::vector<Popup> recorded_popups()
{
    return g_recorded;
}

void clear_recorded_popups()
{
    g_recorded.clear();
}

namespace {

// A pop-up not shown: handed to the handler, or recorded. False when it is to be shown.
bool hand_over(const std::string &t, const std::string &m, const char *kind)
{
    if (g_popupHandler) {
        g_popupHandler(t, m);
        return true;
    }
    if (qgetenv("ZENT4_POPUPS") == "record" || !qobject_cast<QApplication *>(QCoreApplication::instance())) {
        g_recorded.push_back({t, m});
        std::fprintf(stderr, "%s: [%s] %s\n", kind, qPrintable(from_program(t)), qPrintable(from_program(m)));
        return true;
    }
    return false;
}

int show_box(QMessageBox &box, const std::string &t, const std::string &m)
{
    box.setWindowTitle(from_program(t));
    box.setText(from_program(m));
    // Nothing of the program runs while the pop-up is on the screen.
    ++g_depth;
    int r = box.exec();
    --g_depth;
    back_in_loop();
    return r;
}

} // namespace

void message_popup(const char *title, const char *message, PopupIcon icon)
{
    std::string t = title ? title : "";
    std::string m = message ? message : "";
    g_lastIcon = icon;
    if (hand_over(t, m, "popup"))
        return;
    QMessageBox box(QApplication::activeWindow());
    box.setStandardButtons(QMessageBox::Ok);
    if (icon == ICON_INFORMATION)
        box.setIcon(QMessageBox::Information);
    else if (icon == ICON_WARNING)
        box.setIcon(QMessageBox::Warning);
    show_box(box, t, m);
}

PopupIcon last_popup_icon()
{
    return g_lastIcon;
}

namespace {
QString g_yes, g_no;
} // namespace

void set_question_buttons(const char *yes, const char *no)
{
    g_yes = from_program(yes ? yes : "");
    g_no = from_program(no ? no : "");
}

bool confirm_popup(const char *title, const char *message, const char *yes, const char *no)
{
    std::string t = title ? title : "";
    std::string m = message ? message : "";
    if (hand_over(t, m, g_popupAnswer ? "question (yes)" : "question (no)"))
        return g_popupAnswer;
    QMessageBox box(QApplication::activeWindow());
    box.setIcon(QMessageBox::Question);
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    if (!g_yes.isEmpty())
        box.button(QMessageBox::Yes)->setText(g_yes);
    if (!g_no.isEmpty())
        box.button(QMessageBox::No)->setText(g_no);
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    if (yes && *yes)
        box.button(QMessageBox::Yes)->setText(from_program(yes));
    if (no && *no)
        box.button(QMessageBox::No)->setText(from_program(no));
    return show_box(box, t, m) == QMessageBox::Yes;
}

int choice_popup(const char *title, const char *message, const std::vector<std::string> &buttons, int safe)
{
    int n = static_cast<int>(buttons.size());
    if (safe < 0 || safe >= n)
        safe = 0;
    std::string t = title ? title : "";
    std::string m = message ? message : "";
    int chosen = g_popupChoice >= 0 && g_popupChoice < n ? g_popupChoice : safe;
    std::string kind = "choice (" + (n > 0 ? buttons[static_cast<size_t>(chosen)] : std::string()) + ")";
    if (hand_over(t, m, kind.c_str()) || n == 0)
        return n == 0 ? -1 : chosen;
    QMessageBox box(QApplication::activeWindow());
    box.setIcon(QMessageBox::Question);
    std::vector<QPushButton *> made;
    for (const std::string &b : buttons)
        // Roles keep the order given: every button is an "action" of its own.
        made.push_back(box.addButton(from_program(b), QMessageBox::ActionRole));
    box.setDefaultButton(made[static_cast<size_t>(safe)]);
    box.setEscapeButton(made[static_cast<size_t>(safe)]);
    show_box(box, t, m);
    auto it = std::find(made.begin(), made.end(), box.clickedButton());
    return it == made.end() ? safe : static_cast<int>(it - made.begin());
}

// ---------------------------------------------------------------- cursor

void set_mouse_cursor(Cursor cursor)
{
    g_cursor = cursor;
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return;
    while (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
    if (cursor == CURSOR_HOURGLASS)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

Cursor mouse_cursor()
{
    return g_cursor;
}

} // namespace ui
