// Shared inside the user-interface layer: the handle tables and the event dispatch.
#pragma once

#include "platform/ui.h"

#include <QAction>
#include <QApplication>
#include <QIcon>
#include <QLabel>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QTableWidget>
#include <QVariant>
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
// The action of a menu item of a panel's menu bar, or nullptr when there is none.
QAction *menu_action(int panel, int menuItem);
// Checks a menu item address: 0 with *out set, ERR_BAD_PANEL, or ERR_BAD_CONTROL (recorded
// as a misuse of `function`) for an item the panel lacks.
int check_menu_item(int panel, int menuItem, QAction **out, const char *function = __builtin_FUNCTION());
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

// ---- Shared between the layer's files (ui*.cpp), one section each.

// Registry and resource file (ui.cpp).
extern std::map<int, std::unique_ptr<PanelRec>> g_panels;
extern int g_nextPanel;
extern std::string g_programDirOverride;
extern QPoint g_lastCentre; // where the panel hidden last stood, for the next one shown
extern bool g_haveLastCentre;
extern std::vector<int> g_popups; // installed pop-up panels, innermost last
std::map<std::string, ControlCallback> &control_callbacks();
std::map<std::string, MenuCallback> &menu_callbacks();
inline constexpr const char *kMount = "/zent4uir";

struct FormInfo {
    int id = 0;
    QString name;
    QString file;
    std::vector<std::pair<QString, int>> controls;
    std::vector<std::pair<QString, int>> menus;
};

struct ResourceFile {
    QString path; // absolute, empty when none is open
    std::map<int, FormInfo> forms;
};
extern ResourceFile g_resource;
QString resolve(const char *file);
bool read_index(std::map<int, FormInfo> *forms);
// Checks a control address: 0 with *out set, or ERR_BAD_PANEL / ERR_BAD_CONTROL.
int check(int panel, int control, ControlRec **out, const char *function = __builtin_FUNCTION());
template <class T>
T *widget_as(int panel, int control)
{
    ControlRec *c = control_rec(panel, control);
    return c ? qobject_cast<T *>(c->widget.data()) : nullptr;
}
void style_application(QApplication *app);

// Records a misuse by program code and returns `error` (ui_status.cpp).
int misuse(int error, const char *function, int panel, int control);
// Adds the status strip to a panel loaded from the resource file (ui_status.cpp).
void attach_status_strip(PanelRec *p);
// Refreshes the style of a widget whose dynamic properties changed.
void repolish(QWidget *w);
// Called when the program sets a field's value: widens the range of a spin box for a
// value outside it and marks the field (ui_status.cpp).
void note_set_value(QWidget *w, double value);
// Called when the user changes a field: updates its edited mark.
void note_user_value(QWidget *w);

// Wiring of user input (ui_wiring.cpp).
ControlKind kind_of(QWidget *w);
QList<int> form_values(QWidget *w, int count);
QLabel *buddy_label(QWidget *control);
void user_input(int panel, int control, int event, int d1 = 0, int d2 = 0);
void user_changed_and_committed(int panel, int control, int d1 = 0, int d2 = 0);
void wire_control(PanelRec *p, int id);
// Esc, Enter and the close box of a panel (its exit control, its default button).
void wire_keyboard(PanelRec *p);

// Panels and their placement (ui_panels.cpp).
PanelRec *new_panel_rec(QWidget *w, int parent);
void place(PanelRec *p);
// The room a panel may take on its screen: the available area less its window frame.
QRect room_on_screen(QWidget *w);
// A panel larger than that room gets it, its content in a scroll area (kScrollName) with
// the row of its exit button and the status strip below, in view.
void fit_to_screen(PanelRec *p);
inline constexpr const char *kScrollName = "zent4_scroll";
// The object name of a panel's status strip (ui_status.cpp).
inline constexpr const char *kStripName = "zent4_status_strip";

// Values and pictures (ui_values.cpp).
QIcon cached_icon(const QString &path);

// Tables (ui_tables.cpp).
QTableWidgetItem *cell(QTableWidget *t, int row, int column, bool create);
QVariant column_default(QTableWidget *t, int column);
// The range the form's `ranges` property ("0..23,0..59,1..6") gives column `column`
// (from 0) of a table: false when it gives none.
bool column_range(const QTableWidget *t, int column, double *lo, double *hi);
// The item role that keeps a cell's value read (ui::mark_cells_as_read), and whether the
// cell now holds another value.
inline constexpr int kCellReadRole = Qt::UserRole + 1;
bool cell_differs_from_read(const QModelIndex &index);

} // namespace ui::detail
