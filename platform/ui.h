// Our stand-in for the original user-interface run-time, on Qt 6 Widgets.
//
// Panels come from the resource file (Qt Designer forms packed into "ZENT4.uir") and are
// addressed by int handles; controls are addressed by (panel handle, control id). The
// ids are generated from the forms into "ZENT4_uir.h" as PANEL and PANEL_CONTROL
// constants, as the original run-time's resource header did.
//
// Every text that goes in or out of this layer is a single-byte Windows-1252 string:
// the layer converts at its boundary.
//
// Texts that arrive as well-formed UTF-8 with accented letters (literals of the program's
// own sources, such as "Notificación") are taken as UTF-8; every other text is
// Windows-1252. Texts going out (get_text, label, ...) are always Windows-1252.
//
// Functions that can fail return a negative value on failure (an unknown panel or
// control, a control of the wrong kind) and 0 or a handle on success.
//
// Callbacks never nest: a callback runs only when the program is idle in an event loop.
// Whatever the user does while a callback runs (a link wait, a delay, a message pop-up
// inside it) is queued and delivered in order after it returns; a nested
// run_user_interface() opens a new level at which callbacks run again. Timer ticks are
// coalesced (one queued tick per timer) and dropped when the timer is off by then.
//
// The forms' conventions (kinds of controls, callback names, formats) are written down in
// resources/forms/CONVENTIONS.md.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace ui {

// Events handed to callbacks.
enum Event {
    EVENT_NONE = 0,
    EVENT_COMMIT = 1,      // button pressed, value entered, list item chosen
    EVENT_VAL_CHANGED = 2, // value changed by the user
    EVENT_TIMER_TICK = 3,  // timer control interval elapsed
    EVENT_CLOSE = 4,       // panel close box
    EVENT_GOT_FOCUS = 5,
    EVENT_LOST_FOCUS = 6,
    EVENT_DOUBLE_CLICK = 7, // a table row double-clicked: eventData1 its row, eventData2 its column
};

// Errors.
enum Error {
    ERR_NONE = 0,
    ERR_BAD_PANEL = -1,
    ERR_BAD_CONTROL = -2,
    ERR_WRONG_KIND = -3,
    ERR_NO_FILE = -4,
    ERR_BAD_INDEX = -5,
};

// Control callback: (panel, control, event, callback data, event data 1, event data 2) -> 0.
// A panel callback gets control 0.
using ControlCallback = int (*)(int panel, int control, int event, void *callbackData, int eventData1,
                                int eventData2);
// Menu item callback: (menu bar, menu item, callback data, panel).
using MenuCallback = void (*)(int menuBar, int menuItem, void *callbackData, int panel);

// A text of the program (Windows-1252, or UTF-8 as above) as UTF-8, for files.
std::string utf8_text(const std::string &programText);

// --- Callback registry: forms name callbacks, the program registers them by name. ---
void register_callback(const char *name, ControlCallback fn);
void register_menu_callback(const char *name, MenuCallback fn);
ControlCallback find_callback(const char *name);
MenuCallback find_menu_callback(const char *name);
// A callback that erases data on the meter (a reset): registered as register_callback
// does, and marked, so that a control it is bound to is destructive (see `Focus` below).
void register_destructive_callback(const char *name, ControlCallback fn);
bool is_destructive_callback(ControlCallback fn);
// Every name registered so far (both kinds).
std::vector<std::string> registered_callbacks();

// --- Run-time ---
// Creates the application object if there is none (argc/argv kept alive by the caller).
// Returns 0, or negative when no user interface can be brought up.
int init(int argc, char **argv);
// Registers the binary resource file; negative when it is missing or unreadable.
int open_resource_file(const char *path);
// Folder of the running program, without a trailing separator.
std::string program_dir();
// Tests: pretends the program runs from `dir` (nullptr or "" goes back to the truth).
void set_program_dir(const char *dir);
// Where the program's file `name` (the resource file, the language file, an image) is:
// beside the program first (a build folder, a folder install), then in the installed
// data folder, share/zent4 beside the program's bin folder. Returns the path of the first
// that holds it, or the one beside the program when none does. Writes the places it
// looked to standard error, the first time and whenever the answer changes.
std::string find_program_file(const char *name);
// The icon of every window of the program (an image file found as above), and the name
// of its desktop entry (without ".desktop"), which lets the desktop match the windows to
// the menu entry. Negative when the image cannot be read.
int set_program_icon(const char *imageFile, const char *desktopEntry);
// The panel ids (constants of ZENT4_uir.h) of every form in the open resource file, and
// the form name of one.
std::vector<int> resource_panels();
std::string resource_panel_name(int panelId);

// --- Panels ---
// Loads panel `panelId` (a constant of ZENT4_uir.h) from the resource file; with a parent
// handle the new panel is a child of it. Returns the handle, or negative.
int load_panel(int parent, const char *resourceFile, int panelId);
// Builds an empty panel in code (a centred panel when top/left are negative), at least
// as wide as its whole title needs in a title bar.
int new_panel(int parent, const char *title, int top, int left, int height, int width);
int display_panel(int panel);
int hide_panel(int panel);
int discard_panel(int panel);
bool panel_exists(int panel);
bool panel_visible(int panel);
int set_panel_title(int panel, const char *title);
// Grows a shown panel to what its controls now need (texts set after it was placed can
// be longer than the form's); it never shrinks.
int fit_panel(int panel);
std::string panel_title(int panel);
// Modal pop-up: blocks every other panel until removed.
int install_popup(int panel);
int remove_popup(int panel);
// The form's panel id of a loaded panel (0 for panels built in code).
int panel_resource_id(int panel);
// The panel's own callback (close, focus); forms name it on their top-level widget.
int set_panel_callback(int panel, ControlCallback fn, void *callbackData);
// Callback names that the panel's form gives but nobody registered (they stay unbound).
std::vector<std::string> unbound_callbacks(int panel);
// Writes a picture of the panel as it is now (PNG); negative on failure. With the
// environment variable ZENT4_PANEL_TEXTS set, also PATH.txt: the texts the panel's
// visible controls show, "name<TAB>text" a line, sorted (for comparing two builds).
int save_panel_image(int panel, const char *pngPath);

// Controls built in code (selector-style panels).
enum ControlKind {
    KIND_UNKNOWN = 0,
    KIND_NUMERIC,      // integer or real value, editable or a display
    KIND_STRING,       // editable text
    KIND_TEXT_MESSAGE, // read-only text
    KIND_CHECK_BOX,
    KIND_TOGGLE,   // on/off switch
    KIND_RING,     // selection ring (drop-down)
    KIND_LIST_BOX, // selection list
    KIND_COMMAND_BUTTON,
    KIND_PICTURE,
    KIND_TABLE,
    KIND_TIMER,
    KIND_DECORATION, // a group frame with a caption
    KIND_STRIP,      // coloured segments along a scale (a day, a year)
    KIND_PROGRESS,   // progress bar (a display)
};
int new_control(int panel, ControlKind kind, const char *label, int top, int left);
int set_control_width(int panel, int control, int width);
int set_control_callback(int panel, int control, ControlCallback fn, void *callbackData);
ControlKind control_kind(int panel, int control);
// The callback a control's form named (nullptr when none, or nobody registered it).
ControlCallback control_callback(int panel, int control);
// The ids of the panel's controls, and a control's form name.
std::vector<int> control_ids(int panel);
std::string control_name(int panel, int control);

// --- Values ---
int set_int(int panel, int control, int value); // numeric, check box, toggle, ring/list (selects by value)
int set_double(int panel, int control, double value); // numeric
int set_text(int panel, int control, const char *text);
int get_int(int panel, int control, int *value);
int get_double(int panel, int control, double *value);
int get_text(int panel, int control, std::string *text);

// --- Attributes ---
int set_label(int panel, int control, const char *text);
std::string label(int panel, int control);
// The text shown when the pointer rests on a control ("" removes it): why it is dimmed.
int set_tooltip(int panel, int control, const char *text);
std::string tooltip(int panel, int control);
int set_dimmed(int panel, int control, bool dimmed);
bool dimmed(int panel, int control);
int set_visible(int panel, int control, bool visible);
bool visible(int panel, int control);
int set_timer_enabled(int panel, int control, bool enabled);
bool timer_enabled(int panel, int control);
int set_timer_interval(int panel, int control, double seconds);
double timer_interval(int panel, int control);
int reset_timer(int panel, int control); // restart the interval count

// --- Selection lists and rings ---
int clear_list(int panel, int control);
int add_list_item(int panel, int control, const char *text, int value);
int delete_list_item(int panel, int control, int index);
int list_count(int panel, int control);
int set_list_item_text(int panel, int control, int index, const char *text);
std::string list_item_text(int panel, int control, int index);
int list_item_value(int panel, int control, int index);
int list_index(int panel, int control); // index of the chosen item, negative when none

// --- Tables (rows and columns count from 1) ---
int insert_rows(int panel, int control, int beforeRow, int count); // beforeRow -1 appends
int delete_rows(int panel, int control, int firstRow, int count);  // count -1: to the end
int row_count(int panel, int control);
int column_count(int panel, int control);
int set_cell_int(int panel, int control, int row, int column, int value);
int set_cell_double(int panel, int control, int row, int column, double value);
int set_cell_text(int panel, int control, int row, int column, const char *text);
int get_cell_int(int panel, int control, int row, int column, int *value);
int get_cell_double(int panel, int control, int row, int column, double *value);
int get_cell_text(int panel, int control, int row, int column, std::string *text);
int set_column_label(int panel, int control, int column, const char *text);
// The row of the table's current cell (from 1), 0 when none; setting 0 clears it.
int current_row(int panel, int control);
int set_current_row(int panel, int control, int row);
// The text shown when the pointer rests on a cell (a whole frame the column cuts short).
int set_cell_tooltip(int panel, int control, int row, int column, const char *text);
std::string cell_tooltip(int panel, int control, int row, int column);
// A list that follows its newest row: true when the last row is in view (or the table
// does not scroll), and the table scrolled to its last row.
bool table_shows_end(int panel, int control);
int scroll_table_to_end(int panel, int control);
std::string column_label(int panel, int control, int column); // "" for a wrong table or column
bool column_visible(int panel, int control, int column);
int set_row_label(int panel, int control, int row, const char *text);
int set_column_visible(int panel, int control, int column, bool visible);
// The printf format a column's numbers are shown with (a form gives them in its table
// property `formats`); "" shows them as %g (doubles) or %d (integers).
int set_column_format(int panel, int control, int column, const char *format);
std::string column_format(int panel, int control, int column);
bool row_visible(int panel, int control, int row); // false for a row the form hides (`hiddenRows`)
int set_cell_dimmed(int panel, int control, int row, int column, bool dimmed);
bool cell_dimmed(int panel, int control, int row, int column);
std::string row_label(int panel, int control, int row);
// Per-column ranges of numeric cells: the form's table property `ranges` (one item per
// column, "0..23,0..59,1..6"; an empty item leaves a column free) limits what the cell
// editor takes. A value the program sets outside it is shown as it is, never clamped,
// and the cell is marked while it holds it.
bool cell_out_of_range(int panel, int control, int row, int column);
// Cells and what was read into them: every cell's value now becomes its value read; from
// then on a cell is marked while it holds another value (the user edited it), until the
// next mark (a new read, or a good send).
// A row shown apart from the others (a difference in a comparison), or not.
int set_row_highlighted(int panel, int control, int row, bool highlighted);
bool row_highlighted(int panel, int control, int row);
int mark_cells_as_read(int panel, int control);
bool cell_edited(int panel, int control, int row, int column);

// --- Link state, shown on every panel ---
// Every panel loaded from the resource file gets a status strip along its bottom (unless
// its form sets the top-level property `statusStrip` to false, as the main panel, which
// has its own indicator, and About do): a small link light and a line of status text.
enum LinkLight {
    LIGHT_OFF = 0,  // grey: the link is off
    LIGHT_IDLE = 1, // green: the last transaction succeeded
    LIGHT_BUSY = 2, // amber: a transaction is running
    LIGHT_FAIL = 3, // red: the last transaction failed (until the next success)
};
void set_link_light(LinkLight light); // all panels, now and loaded later
LinkLight link_light();
// The link changes what it shows several times per transaction. `show` draws the rest of
// the indicator (a tray image, a picture) at the next turn of the event loop, also while
// the link waits, ahead of the paints already queued: a change costs the link nothing,
// and the next paint shows the state of that moment. Calls before that turn come to one
// (the last `show` given runs). Without an application object it runs at once.
void show_link_state_soon(void (*show)());
// The panel's status text ("" clears it); `warning` shows it in the colour of a failure.
int set_status_text(int panel, const char *text, bool warning = false);
std::string status_text(int panel);

// Stale values: a display (numeric display, display label, table) greyed because the
// value it shows is no longer live. set_panel_stale marks every display of the panel.
int set_stale(int panel, int control, bool isStale);
bool stale(int panel, int control);
int set_panel_stale(int panel, bool isStale);
// The panel's values were read good just now and are expected again within `seconds`:
// they are live (not stale) now, and when that time passes without a new call they are
// greyed at once, also while the link waits, each display's tooltip saying their age with
// `ageText` ("%1": seconds since the good read, "%2": its time hh:mm:ss), kept up to
// date every second. `seconds` <= 0 stops the watch.
int expect_fresh(int panel, double seconds, const char *ageText);
// The tooltip of a stale display ("" when it is live or has none).
std::string age_tooltip(int panel, int control);
// The words a numeric display's tooltip uses for what has no digits (English until set).
void set_value_words(const char *notANumber, const char *plusInfinity, const char *minusInfinity);
// A numeric display holds no value yet (it shows "---" until one is set).
bool has_value(int panel, int control);

// Editable fields and what was read into them.
// The range of a numeric field limits what the user can type. A value the program sets
// outside it (a value read from the meter) is shown as it is, never clamped: the field's
// range widens to hold it and the field is marked until it holds a value inside its range.
bool out_of_range(int panel, int control);
// True for a numeric control the user can type into (not a display).
bool is_editable(int panel, int control);
// The field's current value becomes the value read; from then on the field is marked
// while the user's value differs from it.
int mark_as_read(int panel, int control);
bool edited(int panel, int control);
// A field whose text the program refuses (an IP text that is not an address): marked in
// the colour of a failure, with `why` as its tooltip, until cleared.
int set_invalid(int panel, int control, bool invalid, const char *why = "");
bool invalid(int panel, int control);
// A display or caption that needs the user's eye (the phase a wiring hint is about):
// shown in the colour of a failure, with `why` as its tooltip, until cleared.
int set_marked(int panel, int control, bool marked, const char *why = "");
bool marked(int panel, int control);

// --- Misuse by program code ---
// Every call on a control id the panel lacks, or on a control of the wrong kind, is
// recorded (and reported on stderr); tests fail when one happened.
struct Misuse {
    std::string function;
    int panel;
    int control;
    int error;
};
std::vector<Misuse> misuses();
void clear_misuses();

// --- Pictures ---
int set_picture(int panel, int control, const char *imageFile);
// Draws a bar chart into a picture control, sized to the control: one band per entry of
// `bands` (drawn one above the other, each with its caption), each band a group of bars
// per category (one bar per series, in the series' colours, a legend of `series`).
// bands[b][s][k] is the value of series s at category k; a band's scale starts at 0 and
// ends at its largest value.
struct Chart_Band {
    std::string caption;
    std::vector<std::vector<double>> values;
};
int set_bar_chart(int panel, int control, const std::vector<Chart_Band> &bands,
                  const std::vector<std::string> &categories, const std::vector<std::string> &series);
// --- Strips ---
// A strip control (form widget `StripChart`) shows one or more bands along one scale of
// `length` units (minutes of a day, days of a year), each band cut into segments coloured
// by their value: values 1..6 have one colour each, any other value is left blank. A
// legend names the six colours (`legendPrefix` followed by 1..6: "T1".."T6") and ticks
// with their texts run under the bands.
struct Strip_Segment {
    int from = 0; // first unit, inclusive
    int to = 0;   // last unit, exclusive
    int value = 0;
    bool operator==(const Strip_Segment &) const = default;
};
struct Strip_Band {
    std::string caption;
    std::vector<Strip_Segment> segments;
};
struct Strip_Tick {
    int at = 0;
    std::string text;
};
int set_strip(int panel, int control, int length, const std::vector<Strip_Band> &bands,
              const std::vector<Strip_Tick> &ticks, const char *legendPrefix);
// What a strip control shows (no bands for a wrong control).
std::vector<Strip_Band> strip_bands(int panel, int control);

// The file name last shown by set_picture on a picture control ("" when none).
std::string picture(int panel, int control);

// --- Menus (menu bar handle = the panel's handle; items are generated ids) ---
int set_menu_item_dimmed(int panel, int menuItem, bool dimmed);
bool menu_item_dimmed(int panel, int menuItem);
int set_menu_item_text(int panel, int menuItem, const char *text);
std::string menu_item_text(int panel, int menuItem);
// The title of the drop-down menu that holds the item ("Language" over its languages).
int set_submenu_title(int panel, int menuItem, const char *text);
std::string submenu_title(int panel, int menuItem);
// A check mark beside a menu item (the language in use).
int set_menu_item_checked(int panel, int menuItem, bool checked);
bool menu_item_checked(int panel, int menuItem);
// Marks a command button as the panel's default: Enter anywhere in the panel presses it.
// (Forms mark it with the button's `default` property.)
int set_default_button(int panel, int control);

// --- Focus ---
// No panel is shown with keyboard focus on a destructive control (one whose callback was
// registered with register_destructive_callback), so that no key pressed on opening
// erases data: where the focus would rest on one when the panel is shown (the first
// control of its Tab order, or the control that held it when the panel was hidden), it
// goes to the next other control of the Tab order instead. Destructive controls stay
// reachable by Tab and by the mouse.
bool destructive(int panel, int control);
// The control of the panel that holds (or, while the panel is not the active window,
// will get) the keyboard focus: 0 when none of its controls does.
int focus_control(int panel);
// Gives the control the keyboard focus (at once when its panel is the active window,
// else when it becomes so): where a refused value is to be typed again.
int set_focus(int panel, int control);
// The same for one cell of a table (from 1), which becomes its current cell.
int set_focus_cell(int panel, int control, int row, int column);
// The current cell's column of a table (from 1; 0 when none).
int current_column(int panel, int control);

// Puts a text on the system clipboard.
void copy_to_clipboard(const char *text);
std::string clipboard_text();

// --- Keyboard and close box ---
// A panel's exit control is the control named by the form's top-level property
// `exitControl`, else its control named SALIR (an empty `exitControl` means none). On a
// panel with one, the close box and Esc press it; while it is dimmed they press the
// control named by `stopControl` instead when that is available, else nothing. On a
// panel without one, Esc acts as the close box (the panel callback gets EVENT_CLOSE),
// unless the form sets `escape` = `false`. Enter presses the default button.

// --- Pop-ups and cursor ---
// Shows the message and waits until the user closes it, with the icon given (none by
// default).
enum PopupIcon { ICON_NONE = 0, ICON_INFORMATION = 1, ICON_WARNING = 2 };
void message_popup(const char *title, const char *message, PopupIcon icon = ICON_NONE);
// The icon of the last message pop-up, shown or not (tests).
PopupIcon last_popup_icon();
// Asks a question with the buttons Yes and No and waits for the answer: true for Yes.
// No is the default button, and the close box and Esc answer No. `yes` and `no` caption
// the buttons in the user's language (null or "": the captions set by
// set_question_buttons, else the run-time's own words).
bool confirm_popup(const char *title, const char *message, const char *yes = nullptr,
                   const char *no = nullptr);
// The captions of the question's two buttons, in the user's language (empty: the
// toolkit's own Yes and No).
void set_question_buttons(const char *yes, const char *no);
// Asks a question with the buttons captioned `buttons` (left to right) and waits for the
// answer: the index of the button pressed. Button `safe`, the answer that loses nothing,
// is the default button, and the close box and Esc press it.
int choice_popup(const char *title, const char *message, const std::vector<std::string> &buttons, int safe);
// Tests: a handler receives every pop-up, questions included (texts as the program
// passed them), instead of the screen; an empty handler restores the screen. Without a
// handler, and with the environment variable ZENT4_POPUPS=record, pop-ups are recorded
// (and echoed to stderr) instead of shown. Returns the previous handler.
using PopupHandler = std::function<void(const std::string &title, const std::string &message)>;
PopupHandler set_popup_handler(PopupHandler handler);
// Tests: the answer a question gets while pop-ups go to a handler or are recorded. It
// starts as No, and every set_popup_handler call puts it back to No.
void set_popup_answer(bool yes);
// Tests: the same for choice_popup: the index of the button chosen; a negative index
// (the start, and after every set_popup_handler call) chooses the safe button.
void set_popup_choice(int index);
struct Popup {
    std::string title;
    std::string message;
};
std::vector<Popup> recorded_popups();
void clear_recorded_popups();

// --- Progress bars ---
// Shows `value` of `maximum` (a maximum of 0 or less: a busy bar without a figure).
int set_progress(int panel, int control, int value, int maximum);
// The value and maximum shown (negative when the control is no progress bar).
int progress(int panel, int control, int *value, int *maximum);

// --- The desktop ---
// Opens a file, or shows a folder, with the desktop's default application; false when
// the desktop has none for it or cannot start it.
// Tests: a handler receives every path instead of the desktop (its answer is returned);
// an empty handler restores the desktop. Without a handler, on the offscreen platform or
// with ZENT4_POPUPS=record, paths are recorded and nothing is launched (true is
// returned). Returns the previous handler.
using DesktopHandler = std::function<bool(const std::string &path)>;
DesktopHandler set_desktop_handler(DesktopHandler handler);
// `path` is a file-system name (UTF-8).
bool open_with_desktop(const std::string &path);
std::vector<std::string> recorded_desktop_opens();
// A Markdown file (UTF-8, GitHub tables) written out as an HTML page a browser opens; the
// file is replaced whole or not at all. False, with the reason, when it cannot be.
bool markdown_to_html(const std::string &markdownPath, const std::string &htmlPath, std::string *reason);
// A folder of the user's temporary files for such pages (created when missing).
std::string help_folder();
void clear_recorded_desktop_opens();

enum Cursor { CURSOR_NORMAL = 0, CURSOR_HOURGLASS = 1 };
void set_mouse_cursor(Cursor cursor);
Cursor mouse_cursor();

// --- File dialogs ---
// The user chooses a file to write (`save`) or to read: the dialog opens in `folder`
// with `name` suggested (save) and shows the files `filter` names ("Meter files
// (*.zent4.json)"). Returns the path, or "" when the user cancelled. A handler set by a
// test answers instead (it gets save, folder and name); offscreen without one the answer
// is "".
using FileDialogHandler =
    std::function<std::string(bool save, const std::string &folder, const std::string &name)>;
FileDialogHandler set_file_dialog_handler(FileDialogHandler handler);
std::string file_dialog(bool save, const char *title, const std::string &folder, const std::string &name,
                        const char *filter);

// --- Event loop ---
// Runs an event loop until quit_user_interface; returns the value given to it.
// Loops nest: quit ends the innermost one.
int run_user_interface();
void quit_user_interface(int value);
// Looks into the queue of user events without waiting (when `wait` is false): returns
// EVENT_COMMIT with the panel and control of the first queued commit, removing it,
// or EVENT_NONE when nothing is queued. The queue holds the commits of controls that
// have no callback (a Stop button), made while a callback runs; it is emptied when the
// program goes back to its event loop. The close box of a panel that has no panel
// callback commits there too, as control 0 of that panel.
int get_user_event(bool wait, int *panel, int *control);

// Runs the pending events of the screen; callbacks run as usual (see the top of this file).
void process_draw_events();
// True while a program callback is running.
bool in_callback();

// Runs `fn` from the event loop after `seconds`, like a callback: it waits for any link
// wait or running callback to end first.
void call_later(double seconds, std::function<void()> fn);

// --- Acting as the user (tests, the gallery) ---
// Commits a control as the user would: a button is clicked, a check box or switch
// flipped, any other control commits its current value. Goes through the same queue as
// real input.
int user_commit(int panel, int control);
// Clicks the panel's close box.
int user_close(int panel);
// Chooses a menu item.
int user_menu(int panel, int menuItem);
// Presses a key in the panel (delivered to its focused control, then up to the panel).
enum Key { KEY_ENTER = 1, KEY_ESCAPE = 2 };
int user_key(int panel, Key key);

} // namespace ui
