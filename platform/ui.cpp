// The user-interface layer: the callback registry, the resource file, the run-time and the style.
#include "platform/ui.h"
#include "platform/ui_internal.h"
#include "platform/ui_widgets.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QPushButton>
#include <QRegularExpression>
#include <QResource>
#include <QScreen>
#include <QSpinBox>
#include <QStyleFactory>
#include <QTableWidget>
#include <QTextStream>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace ui {

using namespace detail;

namespace detail {

// ---------------------------------------------------------------- registry

std::map<std::string, ControlCallback> &control_callbacks()
{
    // A function-local static, so registering works from static initialisers before main runs.
    static std::map<std::string, ControlCallback> m;
    return m;
}

std::map<std::string, MenuCallback> &menu_callbacks()
{
    static std::map<std::string, MenuCallback> m;
    return m;
}

// The table owns every panel record, keyed by handle; g_nextPanel only counts up.
std::map<int, std::unique_ptr<PanelRec>> g_panels;
int g_nextPanel = 1;
std::string g_programDirOverride;
// Meaningful only while g_haveLastCentre is true; before the first panel is hidden there is no
// position to reuse.
QPoint g_lastCentre; // where the panel hidden last stood, for the next one shown
bool g_haveLastCentre = false;
// The innermost pop-up, the last element, is the one that is active.
std::vector<int> g_popups; // installed pop-up panels, innermost last

// ---------------------------------------------------------------- resource file

ResourceFile g_resource;

// An empty name stays empty and an absolute name is used as it is; only relative names go through
// find_program_file.
QString resolve(const char *file)
{
    QString f = QString::fromLocal8Bit(file ? file : "");
    if (f.isEmpty())
        return f;
    if (QFileInfo(f).isAbsolute())
        return f;
    return QString::fromLocal8Bit(find_program_file(file).c_str());
}

// Each index line needs four words. A line such as "panel 3 MAIN main.ui" fills forms[3] with id
// 3, name and file, while "control 3 5 X" adds ("X", 5) to panel 3's controls and "menu" lines add
// to its menus. Lines of any other shape are skipped. An index with no entries counts as failure.
bool read_index(std::map<int, FormInfo> *forms)
{
    QFile f(QStringLiteral(":%1/index").arg(QLatin1String(kMount)));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    QTextStream in(&f);
    while (!in.atEnd()) {
        QStringList w = in.readLine().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (w.size() != 4)
            continue;
        if (w[0] == QLatin1String("panel")) {
            FormInfo &fi = (*forms)[w[1].toInt()];
            fi.id = w[1].toInt();
            fi.name = w[2];
            fi.file = w[3];
        } else if (w[0] == QLatin1String("control")) {
            (*forms)[w[1].toInt()].controls.emplace_back(w[3], w[2].toInt());
        } else if (w[0] == QLatin1String("menu")) {
            (*forms)[w[1].toInt()].menus.emplace_back(w[3], w[2].toInt());
        }
    }
    return !forms->empty();
}

} // namespace detail

namespace detail {

PanelRec *panel_rec(int panel)
{
    auto it = g_panels.find(panel);
    return it == g_panels.end() ? nullptr : it->second.get();
}

// Null when the panel is unknown as well as when it lacks the control.
ControlRec *control_rec(int panel, int control)
{
    PanelRec *p = panel_rec(panel);
    if (!p)
        return nullptr;
    auto it = p->controls.find(control);
    return it == p->controls.end() ? nullptr : &it->second;
}

} // namespace detail

// ---------------------------------------------------------------- callbacks by name

void register_callback(const char *name, ControlCallback fn)
{
    // A null name is ignored, and registering a name again replaces its callback.
    if (name)
        control_callbacks()[name] = fn;
}

void register_menu_callback(const char *name, MenuCallback fn)
{
    if (name)
        menu_callbacks()[name] = fn;
}

ControlCallback find_callback(const char *name)
{
    // A null name is looked up as "", which only matches a callback registered under "".
    auto it = control_callbacks().find(name ? name : "");
    return it == control_callbacks().end() ? nullptr : it->second;
}

namespace {
std::vector<ControlCallback> &destructive_callbacks()
{
    static std::vector<ControlCallback> v;
    return v;
}
} // namespace

void register_destructive_callback(const char *name, ControlCallback fn)
{
    register_callback(name, fn);
    // A function registered under several names is listed once, and a null function is never
    // marked.
    if (fn && !is_destructive_callback(fn))
        destructive_callbacks().push_back(fn);
}

bool is_destructive_callback(ControlCallback fn)
{
    const auto &v = destructive_callbacks();
    return fn && std::find(v.begin(), v.end(), fn) != v.end();
}

MenuCallback find_menu_callback(const char *name)
{
    auto it = menu_callbacks().find(name ? name : "");
    return it == menu_callbacks().end() ? nullptr : it->second;
}

// Control names come before menu names, and a name used in both registries appears twice.
std::vector<std::string> registered_callbacks()
{
    std::vector<std::string> out;
    for (auto &[n, f] : control_callbacks())
        out.push_back(n);
    for (auto &[n, f] : menu_callbacks())
        out.push_back(n);
    return out;
}

// ---------------------------------------------------------------- run-time

int init(int argc, char **argv)
{
    // An existing GUI application only gets the style and the busy hooks, and the program keeps
    // its own object.
    if (auto *app = qobject_cast<QApplication *>(QCoreApplication::instance())) {
        style_application(app);
        install_busy_hooks();
        return 0;
    }
    if (QCoreApplication::instance())
        return -1; // a non-GUI application object is already there
#ifdef Q_OS_LINUX
    // Without a screen Qt would abort the process; fail like the run-time did instead.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return -1;
#endif
    // QApplication keeps references to argc and argv for its whole life, so the copies are
    // statics. The pointer list ends with nullptr, as argv does.
    static int s_argc;
    static std::vector<char *> s_argv;
    s_argc = argc;
    s_argv.assign(argv, argv + argc);
    s_argv.push_back(nullptr);
    auto *app = new QApplication(s_argc, s_argv.data());
    // Hiding the last visible panel must not end the application, since panels are shown and
    // hidden throughout.
    app->setQuitOnLastWindowClosed(false);
    style_application(app);
    install_busy_hooks();
    return 0;
}

int open_resource_file(const char *path)
{
    QString abs = resolve(path);
    // Opening the same file again is a no-op and leaves the forms already read in place.
    if (!g_resource.path.isEmpty() && g_resource.path == abs)
        return 0;
    QFileInfo fi(abs);
    if (abs.isEmpty() || !fi.isFile() || !fi.isReadable())
        return ERR_NO_FILE;
    // Both files mount at kMount, so the old one is dropped before the new one is registered.
    if (!g_resource.path.isEmpty()) {
        QResource::unregisterResource(g_resource.path, QLatin1String(kMount));
        g_resource = {};
    }
    if (!QResource::registerResource(abs, QLatin1String(kMount)))
        return ERR_NO_FILE;
    std::map<int, FormInfo> forms;
    // On failure no resource file stays open, because the previous one was already dropped above.
    if (!read_index(&forms)) {
        QResource::unregisterResource(abs, QLatin1String(kMount));
        return ERR_NO_FILE;
    }
    g_resource.path = abs;
    g_resource.forms = std::move(forms);
    return 0;
}

std::string program_dir()
{
    if (!g_programDirOverride.empty())
        return g_programDirOverride;
    // Qt knows where the program lives once the application object exists; the program
    // creates it before it looks for any file.
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath().toStdString();
    // "." is used only before an application object exists and without an override.
    return ".";
}

void set_program_dir(const char *dir)
{
    g_programDirOverride = dir ? dir : "";
}

std::vector<int> resource_panels()
{
    std::vector<int> out;
    for (auto &[id, f] : g_resource.forms)
        out.push_back(id);
    return out;
}

std::string resource_panel_name(int panelId)
{
    auto it = g_resource.forms.find(panelId);
    return it == g_resource.forms.end() ? std::string() : it->second.name.toStdString();
}

namespace detail {

int check(int panel, int control, ControlRec **out, const char *function)
{
    // An unknown panel returns ERR_BAD_PANEL without a misuse record; a missing control or one
    // without a widget is recorded through misuse.
    if (!panel_rec(panel))
        return ERR_BAD_PANEL;
    ControlRec *c = control_rec(panel, control);
    if (!c || !c->widget)
        return misuse(ERR_BAD_CONTROL, function, panel, control);
    *out = c;
    return 0;
}

} // namespace detail

namespace detail {

void style_application(QApplication *app)
{
    // The property marks the application as styled, so a second init never applies the style
    // again.
    if (app->property("zent4_styled").toBool())
        return;
    app->setProperty("zent4_styled", true);
    // Fusion, with its own palette, is used only when this Qt build provides it; otherwise the
    // platform style stays.
    if (QStyle *s = QStyleFactory::create(QStringLiteral("Fusion"))) {
        QApplication::setStyle(s);
        QApplication::setPalette(s->standardPalette());
    }
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPointSizeF(10);
    QApplication::setFont(f);
    // The rules select widgets by dynamic properties (kind, role, stale, edited, outOfRange,
    // marked, warning) and by object names, so they take effect only on widgets that other code
    // has given those properties or names.
    app->setStyleSheet(QStringLiteral(
        "NumericDisplay, QLabel[kind=\"display\"] {"
        "  background: #f5f7f9; border: 1px solid #cdd5dd; border-radius: 3px;"
        "  padding: 2px 6px; font-family: 'DejaVu Sans Mono'; color: #1d2a36; }"
        "QGroupBox { border: 1px solid #d3dae1; border-radius: 6px; margin-top: 12px;"
        "  padding: 10px 8px 8px 8px; }"
        "QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left;"
        "  left: 10px; padding: 0 4px; color: #2c4a66; }"
        "QPushButton[role=\"function\"] { min-height: 30px; padding: 4px 14px; }"
        "QLabel[role=\"caption\"] { color: #3b4a58; }"
        "QLabel[role=\"heading\"] { font-weight: bold; }"
        "QLabel[role=\"product\"] { font-size: 20pt; font-weight: bold; color: #2c4a66; }"
        "QTableWidget { gridline-color: #dde3e8; }"
        "NumericDisplay[stale=\"true\"], QLabel[kind=\"display\"][stale=\"true\"] {"
        "  color: #9aa5b0; background: #eceff2; }"
        "QTableWidget[stale=\"true\"] { color: #9aa5b0; }"
        "QAbstractSpinBox[outOfRange=\"true\"] { border: 1px solid #c0392b; background: #fdecea; }"
        "QAbstractSpinBox[edited=\"true\"], QLineEdit[edited=\"true\"],"
        "  QComboBox[edited=\"true\"] { border: 1px solid #2f80c0; background: #eaf3fb; }"
        "QCheckBox[edited=\"true\"] { color: #1f5f99; }"
        "QFrame#zent4_status_strip { border-top: 1px solid #d3dae1; }"
        "QLabel#zent4_status_text { color: #3b4a58; }"
        "QLabel#zent4_status_text[warning=\"true\"] { color: #b02a25; }"
        "QLabel[role=\"warning\"] { color: #b02a25; font-weight: bold; }"
        "QLabel[marked=\"true\"] { color: #b02a25; font-weight: bold; }"
        "NumericDisplay[marked=\"true\"] { color: #b02a25; background: #fdecea; border-color: #e3a19c; }"
        "QHeaderView::section { background: #eef1f4; padding: 3px 6px; border: none;"
        "  border-right: 1px solid #d9dfe4; border-bottom: 1px solid #d9dfe4; }"));
}

} // namespace detail

} // namespace ui
