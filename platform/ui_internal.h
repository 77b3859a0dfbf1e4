// Shared inside the user-interface layer: the handle tables and the event dispatch.
#pragma once

#include "platform/ui.h"

#include <QAction>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ui::detail {

QString from_program(const char *text);
QString from_program(const std::string &text);
std::string to_program(const QString &text);

struct ControlRec {
    QPointer<QWidget> widget;
    ControlKind kind = KIND_UNKNOWN;
    QString name;
    ControlCallback callback = nullptr;
    void *callbackData = nullptr;
};

struct MenuRec {
    QPointer<QAction> action;
    QString name;
    MenuCallback callback = nullptr;
    void *callbackData = nullptr;
};

struct PanelRec {
    int handle = 0;
    int resourceId = 0;
    int parent = 0;
    QPointer<QWidget> widget;
    ControlCallback callback = nullptr;
    void *callbackData = nullptr;
    std::map<int, ControlRec> controls;
    std::map<int, MenuRec> menus;
    int nextCodeControl = 1;
    bool placed = false;              // put on the screen once already
    bool discarding = false;          // closing on our own account, not the user's close box
    std::vector<std::string> unbound; // callback names of the form nobody registered
};

PanelRec *panel_rec(int panel);
ControlRec *control_rec(int panel, int control);
// The window of a panel (tests that need to look at the widgets themselves).
QWidget *panel_widget(int panel);

// Event dispatch (ui_events.cpp). Every program callback goes through here: it runs at
// once when the program is idle in an event loop, otherwise it waits in order.
enum class Target { Control, Panel, Menu };
void post_event(Target target, int panel, int control, int event, int data1 = 0, int data2 = 0);
// A commit of a control without a callback: kept for get_user_event while the program
// is busy in a callback, dropped otherwise.
void post_user_commit(int panel, int control);
// Forgets queued events of a panel that goes away.
void forget_panel(int panel);
void install_busy_hooks();

} // namespace ui::detail
