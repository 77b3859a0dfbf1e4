// The user-interface layer: panels and controls behind int handles.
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
#include <unistd.h>

namespace ui {

using namespace detail;

namespace {

// ---------------------------------------------------------------- registry

std::map<std::string, ControlCallback> &control_callbacks()
{
    static std::map<std::string, ControlCallback> m;
    return m;
}

std::map<std::string, MenuCallback> &menu_callbacks()
{
    static std::map<std::string, MenuCallback> m;
    return m;
}

std::map<int, std::unique_ptr<PanelRec>> g_panels;
int g_nextPanel = 1;
std::string g_programDirOverride;
QPoint g_lastCentre; // where the panel hidden last stood, for the next one shown
bool g_haveLastCentre = false;
std::vector<int> g_popups; // installed pop-up panels, innermost last

// ---------------------------------------------------------------- resource file

constexpr const char *kMount = "/zent4uir";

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
} g_resource;

QString resolve(const char *file)
{
    QString f = QString::fromLocal8Bit(file ? file : "");
    if (f.isEmpty())
        return f;
    if (QFileInfo(f).isAbsolute())
        return f;
    return QDir(QString::fromStdString(program_dir())).filePath(f);
}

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

// ---------------------------------------------------------------- controls

ControlKind kind_of(QWidget *w)
{
    if (qobject_cast<TimerControl *>(w))
        return KIND_TIMER;
    if (qobject_cast<ToggleSwitch *>(w))
        return KIND_TOGGLE;
    if (qobject_cast<QCheckBox *>(w))
        return KIND_CHECK_BOX;
    if (qobject_cast<NumericDisplay *>(w) || qobject_cast<QSpinBox *>(w) || qobject_cast<QDoubleSpinBox *>(w))
        return KIND_NUMERIC;
    if (qobject_cast<QLineEdit *>(w))
        return KIND_STRING;
    if (qobject_cast<QComboBox *>(w))
        return KIND_RING;
    if (qobject_cast<QListWidget *>(w))
        return KIND_LIST_BOX;
    if (qobject_cast<QPushButton *>(w))
        return KIND_COMMAND_BUTTON;
    if (qobject_cast<QTableWidget *>(w))
        return KIND_TABLE;
    if (qobject_cast<QGroupBox *>(w))
        return KIND_DECORATION;
    if (auto *l = qobject_cast<QLabel *>(w))
        return l->property("kind").toString() == QLatin1String("picture") ? KIND_PICTURE : KIND_TEXT_MESSAGE;
    return KIND_UNKNOWN;
}

// Item values of rings and lists: the form's `values` property, else 0, 1, 2, ...
QList<int> form_values(QWidget *w, int count)
{
    QList<int> out;
    QVariant v = w->property("values");
    QStringList parts =
        v.typeId() == QMetaType::QStringList
            ? v.toStringList()
            : v.toString().split(QRegularExpression(QStringLiteral("[,\\s]+")), Qt::SkipEmptyParts);
    for (int i = 0; i < count; ++i) {
        bool ok = false;
        int value = i < parts.size() ? parts[i].toInt(&ok) : 0;
        out.append(ok ? value : i);
    }
    return out;
}

// The caption of a control that does not carry its own text: a label whose buddy it is.
QLabel *buddy_label(QWidget *control)
{
    QWidget *top = control ? control->window() : nullptr;
    if (!top)
        return nullptr;
    const auto labels = top->findChildren<QLabel *>();
    for (QLabel *l : labels)
        if (l->buddy() == control)
            return l;
    return nullptr;
}

void user_input(int panel, int control, int event, int d1 = 0, int d2 = 0)
{
    ControlRec *c = control_rec(panel, control);
    if (!c)
        return;
    if (c->callback)
        post_event(Target::Control, panel, control, event, d1, d2);
    else if (event == EVENT_COMMIT)
        post_user_commit(panel, control);
}

void user_changed_and_committed(int panel, int control, int d1 = 0, int d2 = 0)
{
    user_input(panel, control, EVENT_VAL_CHANGED, d1, d2);
    user_input(panel, control, EVENT_COMMIT, d1, d2);
}

// Prepares a control for the layer and connects what the user does to the dispatch.
void wire_control(PanelRec *p, int id)
{
    ControlRec &c = p->controls[id];
    QWidget *w = c.widget;
    int h = p->handle;
    switch (c.kind) {
    case KIND_COMMAND_BUTTON:
        QObject::connect(static_cast<QPushButton *>(w), &QPushButton::clicked, w,
                         [h, id] { user_input(h, id, EVENT_COMMIT); });
        break;
    case KIND_CHECK_BOX:
    case KIND_TOGGLE:
        QObject::connect(static_cast<QCheckBox *>(w), &QCheckBox::clicked, w,
                         [h, id] { user_changed_and_committed(h, id); });
        break;
    case KIND_NUMERIC:
        if (auto *s = qobject_cast<QSpinBox *>(w)) {
            s->setKeyboardTracking(false);
            QObject::connect(s, &QSpinBox::valueChanged, w, [h, id] { user_changed_and_committed(h, id); });
        } else if (auto *d = qobject_cast<QDoubleSpinBox *>(w)) {
            d->setKeyboardTracking(false);
            QObject::connect(d, &QDoubleSpinBox::valueChanged, w,
                             [h, id] { user_changed_and_committed(h, id); });
        }
        break;
    case KIND_STRING: {
        auto *e = static_cast<QLineEdit *>(w);
        QObject::connect(e, &QLineEdit::textEdited, w, [h, id] { user_input(h, id, EVENT_VAL_CHANGED); });
        QObject::connect(e, &QLineEdit::editingFinished, w, [h, id, e] {
            if (!e->isModified())
                return;
            e->setModified(false);
            user_input(h, id, EVENT_COMMIT);
        });
        break;
    }
    case KIND_RING: {
        auto *r = static_cast<QComboBox *>(w);
        if (!r->property("zent4_values_set").toBool()) {
            QList<int> values = form_values(r, r->count());
            for (int i = 0; i < r->count(); ++i)
                r->setItemData(i, values[i]);
        }
        QObject::connect(r, &QComboBox::activated, w, [h, id] { user_changed_and_committed(h, id); });
        break;
    }
    case KIND_LIST_BOX: {
        auto *l = static_cast<QListWidget *>(w);
        QList<int> values = form_values(l, l->count());
        for (int i = 0; i < l->count(); ++i)
            l->item(i)->setData(Qt::UserRole, values[i]);
        QObject::connect(l, &QListWidget::itemClicked, w, [h, id] { user_input(h, id, EVENT_VAL_CHANGED); });
        QObject::connect(l, &QListWidget::itemActivated, w, [h, id] { user_input(h, id, EVENT_COMMIT); });
        break;
    }
    case KIND_TABLE: {
        auto *t = static_cast<QTableWidget *>(w);
        t->setItemDelegate(new CellDelegate(t));
        QObject::connect(t, &QTableWidget::cellChanged, w, [h, id](int row, int column) {
            user_changed_and_committed(h, id, row + 1, column + 1);
        });
        break;
    }
    case KIND_TIMER:
        QObject::connect(static_cast<TimerControl *>(w), &TimerControl::tick, w,
                         [h, id] { post_event(Target::Control, h, id, EVENT_TIMER_TICK); });
        break;
    default:
        break;
    }
}

// Watches a panel's window: the close box and the focus become events of the panel.
class PanelWatcher : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *obj, QEvent *ev) override
    {
        int h = obj->property("zent4_handle").toInt();
        PanelRec *p = panel_rec(h);
        if (!p || obj != p->widget)
            return false;
        switch (ev->type()) {
        case QEvent::Close:
            if (p->discarding)
                return false;
            ev->ignore();
            post_event(Target::Panel, h, 0, EVENT_CLOSE);
            return true;
        case QEvent::WindowActivate:
            if (p->callback)
                post_event(Target::Panel, h, 0, EVENT_GOT_FOCUS);
            return false;
        case QEvent::WindowDeactivate:
            if (p->callback)
                post_event(Target::Panel, h, 0, EVENT_LOST_FOCUS);
            return false;
        default:
            return false;
        }
    }
};

PanelWatcher *watcher()
{
    static PanelWatcher *w = new PanelWatcher(qApp);
    return w;
}

PanelRec *new_panel_rec(QWidget *w, int parent)
{
    auto rec = std::make_unique<PanelRec>();
    rec->handle = g_nextPanel++;
    rec->parent = parent;
    rec->widget = w;
    w->setProperty("zent4_handle", rec->handle);
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    PanelRec *parentRec = panel_rec(parent);
    if (parentRec && parentRec->widget)
        w->setParent(parentRec->widget, Qt::Dialog);
    else
        w->setWindowFlags(w->windowFlags() | Qt::Window);
    w->installEventFilter(watcher());
    PanelRec *raw = rec.get();
    g_panels[raw->handle] = std::move(rec);
    return raw;
}

void place(PanelRec *p)
{
    QWidget *w = p->widget;
    if (p->placed || !w)
        return;
    p->placed = true;
    w->adjustSize();
    QPoint centre;
    PanelRec *parent = panel_rec(p->parent);
    if (parent && parent->widget && parent->widget->isVisible()) {
        centre = parent->widget->frameGeometry().center();
    } else if (g_haveLastCentre) {
        centre = g_lastCentre;
    } else {
        QScreen *s = QGuiApplication::primaryScreen();
        centre = s ? s->availableGeometry().center() : QPoint(400, 300);
    }
    QRect r(QPoint(0, 0), w->size());
    r.moveCenter(centre);
    if (QScreen *s = QGuiApplication::primaryScreen()) {
        QRect avail = s->availableGeometry();
        r.moveLeft(std::max(avail.left(), std::min(r.left(), avail.right() - r.width())));
        r.moveTop(std::max(avail.top(), std::min(r.top(), avail.bottom() - r.height())));
    }
    w->move(r.topLeft());
}

template <class T>
T *widget_as(int panel, int control)
{
    ControlRec *c = control_rec(panel, control);
    return c ? qobject_cast<T *>(c->widget.data()) : nullptr;
}

int check(int panel, int control, ControlRec **out)
{
    if (!panel_rec(panel))
        return ERR_BAD_PANEL;
    ControlRec *c = control_rec(panel, control);
    if (!c || !c->widget)
        return ERR_BAD_CONTROL;
    *out = c;
    return 0;
}

QTableWidgetItem *cell(QTableWidget *t, int row, int column, bool create)
{
    if (row < 1 || column < 1 || row > t->rowCount() || column > t->columnCount())
        return nullptr;
    QTableWidgetItem *it = t->item(row - 1, column - 1);
    if (!it && create) {
        it = new QTableWidgetItem;
        QSignalBlocker b(t);
        t->setItem(row - 1, column - 1, it);
    }
    return it;
}

// The type a table gives the new cells of a column: the form's `types` property
// (int, double or text per column).
QVariant column_default(QTableWidget *t, int column)
{
    QVariant v = t->property("types");
    QStringList list = v.typeId() == QMetaType::QStringList
                           ? v.toStringList()
                           : v.toString().split(QLatin1Char(','), Qt::KeepEmptyParts);
    QString type = column < list.size() ? list[column].trimmed() : QString();
    if (type == QLatin1String("int"))
        return QVariant(0);
    if (type == QLatin1String("double"))
        return QVariant(0.0);
    if (type == QLatin1String("text"))
        return QVariant(QString());
    return {};
}

QIcon cached_icon(const QString &path)
{
    static std::map<QString, QIcon> cache;
    auto it = cache.find(path);
    if (it != cache.end())
        return it->second;
    QIcon icon;
    if (QFileInfo::exists(path))
        icon = QIcon(path);
    cache[path] = icon;
    return icon;
}

void style_application(QApplication *app)
{
    if (app->property("zent4_styled").toBool())
        return;
    app->setProperty("zent4_styled", true);
    if (QStyle *s = QStyleFactory::create(QStringLiteral("Fusion"))) {
        QApplication::setStyle(s);
        QApplication::setPalette(s->standardPalette());
    }
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPointSizeF(10);
    QApplication::setFont(f);
    app->setStyleSheet(
        QStringLiteral("NumericDisplay, QLabel[kind=\"display\"] {"
                       "  background: #f5f7f9; border: 1px solid #cdd5dd; border-radius: 3px;"
                       "  padding: 2px 6px; font-family: 'DejaVu Sans Mono'; color: #1d2a36; }"
                       "QGroupBox { border: 1px solid #d3dae1; border-radius: 6px; margin-top: 12px;"
                       "  padding: 10px 8px 8px 8px; }"
                       "QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left;"
                       "  left: 10px; padding: 0 4px; color: #2c4a66; }"
                       "QPushButton[role=\"function\"] { min-height: 30px; padding: 4px 14px; }"
                       "QLabel[role=\"caption\"] { color: #3b4a58; }"
                       "QTableWidget { gridline-color: #dde3e8; }"
                       "QHeaderView::section { background: #eef1f4; padding: 3px 6px; border: none;"
                       "  border-right: 1px solid #d9dfe4; border-bottom: 1px solid #d9dfe4; }"));
}

} // namespace

// ---------------------------------------------------------------- detail access

namespace detail {

PanelRec *panel_rec(int panel)
{
    auto it = g_panels.find(panel);
    return it == g_panels.end() ? nullptr : it->second.get();
}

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
    auto it = control_callbacks().find(name ? name : "");
    return it == control_callbacks().end() ? nullptr : it->second;
}

MenuCallback find_menu_callback(const char *name)
{
    auto it = menu_callbacks().find(name ? name : "");
    return it == menu_callbacks().end() ? nullptr : it->second;
}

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
    static int s_argc;
    static std::vector<char *> s_argv;
    s_argc = argc;
    s_argv.assign(argv, argv + argc);
    s_argv.push_back(nullptr);
    auto *app = new QApplication(s_argc, s_argv.data());
    app->setQuitOnLastWindowClosed(false);
    style_application(app);
    install_busy_hooks();
    return 0;
}

int open_resource_file(const char *path)
{
    QString abs = resolve(path);
    if (!g_resource.path.isEmpty() && g_resource.path == abs)
        return 0;
    QFileInfo fi(abs);
    if (abs.isEmpty() || !fi.isFile() || !fi.isReadable())
        return ERR_NO_FILE;
    if (!g_resource.path.isEmpty()) {
        QResource::unregisterResource(g_resource.path, QLatin1String(kMount));
        g_resource = {};
    }
    if (!QResource::registerResource(abs, QLatin1String(kMount)))
        return ERR_NO_FILE;
    std::map<int, FormInfo> forms;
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
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath().toStdString();
    char buf[4096];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0)
        return ".";
    buf[n] = 0;
    std::string p(buf);
    auto slash = p.rfind('/');
    return slash == std::string::npos ? std::string(".") : p.substr(0, slash);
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

// ---------------------------------------------------------------- panels

int load_panel(int parent, const char *resourceFile, int panelId)
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return ERR_BAD_PANEL;
    if (parent != 0 && !panel_rec(parent))
        return ERR_BAD_PANEL;
    if (open_resource_file(resourceFile) < 0)
        return ERR_NO_FILE;
    auto it = g_resource.forms.find(panelId);
    if (it == g_resource.forms.end())
        return ERR_BAD_PANEL;
    const FormInfo &form = it->second;
    QFile f(QStringLiteral(":%1/%2").arg(QLatin1String(kMount), form.file));
    if (!f.open(QIODevice::ReadOnly))
        return ERR_NO_FILE;
    FormLoader loader;
    QWidget *w = loader.load(&f, nullptr);
    if (!w) {
        std::fprintf(stderr, "ui: form %s: %s\n", qPrintable(form.file), qPrintable(loader.errorString()));
        return ERR_NO_FILE;
    }
    w->hide();
    PanelRec *p = new_panel_rec(w, parent);
    p->resourceId = panelId;
    QString panelCb = w->property("callback").toString();
    if (!panelCb.isEmpty()) {
        p->callback = find_callback(panelCb.toUtf8().constData());
        if (!p->callback)
            p->unbound.push_back(panelCb.toStdString());
    }
    for (auto &[name, id] : form.controls) {
        QWidget *cw = w->findChild<QWidget *>(name);
        if (!cw)
            continue;
        ControlRec &c = p->controls[id];
        c.widget = cw;
        c.kind = kind_of(cw);
        c.name = name;
        QString cb = cw->property("callback").toString();
        if (!cb.isEmpty()) {
            c.callback = find_callback(cb.toUtf8().constData());
            if (!c.callback)
                p->unbound.push_back(cb.toStdString());
        }
        wire_control(p, id);
    }
    for (auto &[name, id] : form.menus) {
        QAction *a = w->findChild<QAction *>(name);
        if (!a)
            continue;
        MenuRec &m = p->menus[id];
        m.action = a;
        m.name = name;
        QString cb = a->property("callback").toString();
        if (!cb.isEmpty()) {
            m.callback = find_menu_callback(cb.toUtf8().constData());
            if (!m.callback)
                p->unbound.push_back(cb.toStdString());
        }
        int h = p->handle;
        int item = id;
        QObject::connect(a, &QAction::triggered, w, [h, item] {
            PanelRec *pr = panel_rec(h);
            if (!pr)
                return;
            auto mi = pr->menus.find(item);
            if (mi != pr->menus.end() && mi->second.callback)
                post_event(Target::Menu, h, item, EVENT_COMMIT);
            else
                post_user_commit(h, item);
        });
    }
    for (const std::string &n : p->unbound)
        std::fprintf(stderr, "ui: form %s names the callback %s, which nobody registered\n",
                     qPrintable(form.file), n.c_str());
    return p->handle;
}

int new_panel(int parent, const char *title, int top, int left, int height, int width)
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return ERR_BAD_PANEL;
    if (parent != 0 && !panel_rec(parent))
        return ERR_BAD_PANEL;
    auto *w = new QWidget;
    w->hide();
    PanelRec *p = new_panel_rec(w, parent);
    w->setWindowTitle(from_program(title));
    w->resize(std::max(width, 1), std::max(height, 1));
    if (top >= 0 && left >= 0) {
        w->move(left, top);
        p->placed = true;
    }
    return p->handle;
}

int display_panel(int panel)
{
    PanelRec *p = panel_rec(panel);
    if (!p || !p->widget)
        return ERR_BAD_PANEL;
    place(p);
    p->widget->show();
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        p->widget->raise();
    p->widget->activateWindow();
    return 0;
}

int hide_panel(int panel)
{
    PanelRec *p = panel_rec(panel);
    if (!p || !p->widget)
        return ERR_BAD_PANEL;
    if (p->widget->isVisible()) {
        g_lastCentre = p->widget->frameGeometry().center();
        g_haveLastCentre = true;
    }
    p->widget->hide();
    return 0;
}

int discard_panel(int panel)
{
    PanelRec *p = panel_rec(panel);
    if (!p)
        return ERR_BAD_PANEL;
    // Child panels go first.
    std::vector<int> children;
    for (auto &[h, rec] : g_panels)
        if (rec->parent == panel)
            children.push_back(h);
    for (int c : children)
        discard_panel(c);
    p->discarding = true;
    for (auto &[id, c] : p->controls)
        if (auto *t = qobject_cast<TimerControl *>(c.widget.data()))
            t->setActive(false);
    forget_panel(panel);
    g_popups.erase(std::remove(g_popups.begin(), g_popups.end(), panel), g_popups.end());
    if (QWidget *w = p->widget) {
        if (w->isVisible()) {
            g_lastCentre = w->frameGeometry().center();
            g_haveLastCentre = true;
        }
        w->hide();
        w->removeEventFilter(watcher());
        // The panel may be discarded by a callback of one of its own controls: the
        // widgets go when control is back in the event loop.
        w->deleteLater();
    }
    g_panels.erase(panel);
    return 0;
}

bool panel_exists(int panel)
{
    return panel_rec(panel) != nullptr;
}

bool panel_visible(int panel)
{
    PanelRec *p = panel_rec(panel);
    return p && p->widget && p->widget->isVisible();
}

int set_panel_title(int panel, const char *title)
{
    PanelRec *p = panel_rec(panel);
    if (!p || !p->widget)
        return ERR_BAD_PANEL;
    p->widget->setWindowTitle(from_program(title));
    return 0;
}

std::string panel_title(int panel)
{
    PanelRec *p = panel_rec(panel);
    return p && p->widget ? to_program(p->widget->windowTitle()) : std::string();
}

int install_popup(int panel)
{
    PanelRec *p = panel_rec(panel);
    if (!p || !p->widget)
        return ERR_BAD_PANEL;
    QWidget *w = p->widget;
    if (w->isVisible())
        w->hide();
    w->setWindowModality(Qt::ApplicationModal);
    g_popups.push_back(panel);
    return display_panel(panel);
}

int remove_popup(int panel)
{
    if (panel == 0 && !g_popups.empty())
        panel = g_popups.back();
    PanelRec *p = panel_rec(panel);
    if (!p || !p->widget)
        return ERR_BAD_PANEL;
    p->widget->hide();
    p->widget->setWindowModality(Qt::NonModal);
    g_popups.erase(std::remove(g_popups.begin(), g_popups.end(), panel), g_popups.end());
    return 0;
}

int panel_resource_id(int panel)
{
    PanelRec *p = panel_rec(panel);
    return p ? p->resourceId : ERR_BAD_PANEL;
}

int set_panel_callback(int panel, ControlCallback fn, void *callbackData)
{
    PanelRec *p = panel_rec(panel);
    if (!p)
        return ERR_BAD_PANEL;
    p->callback = fn;
    p->callbackData = callbackData;
    return 0;
}

std::vector<std::string> unbound_callbacks(int panel)
{
    PanelRec *p = panel_rec(panel);
    return p ? p->unbound : std::vector<std::string>{};
}

int save_panel_image(int panel, const char *pngPath)
{
    PanelRec *p = panel_rec(panel);
    if (!p || !p->widget)
        return ERR_BAD_PANEL;
    QPixmap pm = p->widget->grab();
    return pm.save(QString::fromLocal8Bit(pngPath), "PNG") ? 0 : ERR_NO_FILE;
}

QWidget *detail::panel_widget(int panel)
{
    PanelRec *p = panel_rec(panel);
    return p ? p->widget.data() : nullptr;
}

// ---------------------------------------------------------------- controls built in code

int new_control(int panel, ControlKind kind, const char *label, int top, int left)
{
    PanelRec *p = panel_rec(panel);
    if (!p || !p->widget)
        return ERR_BAD_PANEL;
    QWidget *parent = p->widget;
    if (auto *mw = qobject_cast<QMainWindow *>(parent))
        parent = mw->centralWidget() ? mw->centralWidget() : parent;
    QString text = from_program(label);
    QWidget *w = nullptr;
    bool ownCaption = false;
    switch (kind) {
    case KIND_NUMERIC:
        w = new QSpinBox(parent);
        static_cast<QSpinBox *>(w)->setRange(INT_MIN, INT_MAX);
        break;
    case KIND_STRING:
        w = new QLineEdit(parent);
        break;
    case KIND_TEXT_MESSAGE:
        w = new QLabel(text, parent);
        ownCaption = true;
        break;
    case KIND_CHECK_BOX:
        w = new QCheckBox(text, parent);
        ownCaption = true;
        break;
    case KIND_TOGGLE:
        w = new ToggleSwitch(parent);
        static_cast<ToggleSwitch *>(w)->setText(text);
        ownCaption = true;
        break;
    case KIND_RING:
        w = new QComboBox(parent);
        w->setProperty("zent4_values_set", true);
        break;
    case KIND_LIST_BOX:
        w = new QListWidget(parent);
        break;
    case KIND_COMMAND_BUTTON:
        w = new QPushButton(text, parent);
        ownCaption = true;
        break;
    case KIND_PICTURE:
        w = new QLabel(parent);
        w->setProperty("kind", QStringLiteral("picture"));
        break;
    case KIND_TABLE:
        w = new QTableWidget(parent);
        break;
    case KIND_TIMER:
        w = new TimerControl(parent);
        ownCaption = true;
        break;
    case KIND_DECORATION:
        w = new QGroupBox(text, parent);
        ownCaption = true;
        break;
    default:
        return ERR_WRONG_KIND;
    }
    int id = p->nextCodeControl++;
    while (p->controls.count(id))
        id = p->nextCodeControl++;
    ControlRec &c = p->controls[id];
    c.widget = w;
    c.kind = kind;
    c.name = QStringLiteral("CTRL%1").arg(id);
    if (kind != KIND_TIMER) {
        QSize hint = w->sizeHint();
        if (kind == KIND_LIST_BOX)
            hint = QSize(150, 60);
        w->setGeometry(left, top, hint.width(), hint.height());
        w->show();
    }
    if (!ownCaption && !text.isEmpty()) {
        auto *cap = new QLabel(text, parent);
        cap->adjustSize();
        cap->move(left, std::max(0, top - cap->height() - 2));
        cap->setBuddy(w);
        cap->show();
    }
    wire_control(p, id);
    return id;
}

int set_control_width(int panel, int control, int width)
{
    ControlRec *c = nullptr;
    if (int e = check(panel, control, &c))
        return e;
    c->widget->resize(std::max(width, 1), c->widget->height());
    return 0;
}

int set_control_callback(int panel, int control, ControlCallback fn, void *callbackData)
{
    ControlRec *c = nullptr;
    if (int e = check(panel, control, &c))
        return e;
    c->callback = fn;
    c->callbackData = callbackData;
    return 0;
}

ControlKind control_kind(int panel, int control)
{
    ControlRec *c = control_rec(panel, control);
    return c && c->widget ? c->kind : KIND_UNKNOWN;
}

std::vector<int> control_ids(int panel)
{
    std::vector<int> out;
    if (PanelRec *p = panel_rec(panel))
        for (auto &[id, c] : p->controls)
            out.push_back(id);
    return out;
}

std::string control_name(int panel, int control)
{
    ControlRec *c = control_rec(panel, control);
    return c ? c->name.toStdString() : std::string();
}

// ---------------------------------------------------------------- values

int set_int(int panel, int control, int value)
{
    ControlRec *c = nullptr;
    if (int e = check(panel, control, &c))
        return e;
    QWidget *w = c->widget;
    QSignalBlocker block(w);
    switch (c->kind) {
    case KIND_NUMERIC:
        if (auto *s = qobject_cast<QSpinBox *>(w))
            s->setValue(value);
        else if (auto *d = qobject_cast<QDoubleSpinBox *>(w))
            d->setValue(value);
        else if (auto *n = qobject_cast<NumericDisplay *>(w))
            n->setValue(value);
        return 0;
    case KIND_CHECK_BOX:
    case KIND_TOGGLE:
        static_cast<QCheckBox *>(w)->setChecked(value != 0);
        return 0;
    case KIND_RING: {
        auto *r = static_cast<QComboBox *>(w);
        int i = r->findData(value);
        if (i < 0)
            return ERR_BAD_INDEX;
        r->setCurrentIndex(i);
        return 0;
    }
    case KIND_LIST_BOX: {
        auto *l = static_cast<QListWidget *>(w);
        for (int i = 0; i < l->count(); ++i) {
            if (l->item(i)->data(Qt::UserRole).toInt() == value) {
                l->setCurrentRow(i);
                return 0;
            }
        }
        return ERR_BAD_INDEX;
    }
    default:
        return ERR_WRONG_KIND;
    }
}

int set_double(int panel, int control, double value)
{
    ControlRec *c = nullptr;
    if (int e = check(panel, control, &c))
        return e;
    QWidget *w = c->widget;
    QSignalBlocker block(w);
    if (auto *s = qobject_cast<QSpinBox *>(w))
        s->setValue(static_cast<int>(std::lround(value)));
    else if (auto *d = qobject_cast<QDoubleSpinBox *>(w))
        d->setValue(value);
    else if (auto *n = qobject_cast<NumericDisplay *>(w))
        n->setValue(value);
    else
        return ERR_WRONG_KIND;
    return 0;
}

int set_text(int panel, int control, const char *text)
{
    ControlRec *c = nullptr;
    if (int e = check(panel, control, &c))
        return e;
    QWidget *w = c->widget;
    QSignalBlocker block(w);
    if (c->kind == KIND_STRING)
        static_cast<QLineEdit *>(w)->setText(from_program(text));
    else if (c->kind == KIND_TEXT_MESSAGE)
        static_cast<QLabel *>(w)->setText(from_program(text));
    else
        return ERR_WRONG_KIND;
    return 0;
}

int get_int(int panel, int control, int *value)
{
    ControlRec *c = nullptr;
    if (int e = check(panel, control, &c))
        return e;
    QWidget *w = c->widget;
    int v = 0;
    switch (c->kind) {
    case KIND_NUMERIC:
        if (auto *s = qobject_cast<QSpinBox *>(w)) {
            s->interpretText();
            v = s->value();
        } else if (auto *d = qobject_cast<QDoubleSpinBox *>(w)) {
            d->interpretText();
            v = static_cast<int>(std::lround(d->value()));
        } else if (auto *n = qobject_cast<NumericDisplay *>(w)) {
            v = static_cast<int>(std::lround(n->value()));
        }
        break;
    case KIND_CHECK_BOX:
    case KIND_TOGGLE:
        v = static_cast<QCheckBox *>(w)->isChecked() ? 1 : 0;
        break;
    case KIND_RING: {
        auto *r = static_cast<QComboBox *>(w);
        if (r->currentIndex() < 0)
            return ERR_BAD_INDEX;
        v = r->currentData().toInt();
        break;
    }
    case KIND_LIST_BOX: {
        auto *l = static_cast<QListWidget *>(w);
        if (!l->currentItem())
            return ERR_BAD_INDEX;
        v = l->currentItem()->data(Qt::UserRole).toInt();
        break;
    }
    default:
        return ERR_WRONG_KIND;
    }
    if (value)
        *value = v;
    return 0;
}

int get_double(int panel, int control, double *value)
{
    ControlRec *c = nullptr;
    if (int e = check(panel, control, &c))
        return e;
    QWidget *w = c->widget;
    double v = 0;
    if (auto *s = qobject_cast<QSpinBox *>(w)) {
        s->interpretText();
        v = s->value();
    } else if (auto *d = qobject_cast<QDoubleSpinBox *>(w)) {
        d->interpretText();
        v = d->value();
    } else if (auto *n = qobject_cast<NumericDisplay *>(w)) {
        v = n->value();
    } else {
        return ERR_WRONG_KIND;
    }
    if (value)
        *value = v;
    return 0;
}

int get_text(int panel, int control, std::string *text)
{
    ControlRec *c = nullptr;
    if (int e = check(panel, control, &c))
        return e;
    QWidget *w = c->widget;
    QString t;
    if (c->kind == KIND_STRING)
        t = static_cast<QLineEdit *>(w)->text();
    else if (c->kind == KIND_TEXT_MESSAGE)
        t = static_cast<QLabel *>(w)->text();
    else if (c->kind == KIND_RING)
        t = static_cast<QComboBox *>(w)->currentText();
    else if (c->kind == KIND_LIST_BOX && static_cast<QListWidget *>(w)->currentItem())
        t = static_cast<QListWidget *>(w)->currentItem()->text();
    else
        return ERR_WRONG_KIND;
    if (text)
        *text = to_program(t);
    return 0;
}

// ---------------------------------------------------------------- attributes

int set_label(int panel, int control, const char *text)
{
    ControlRec *c = nullptr;
    if (int e = check(panel, control, &c))
        return e;
    QWidget *w = c->widget;
    QString t = from_program(text);
    if (auto *b = qobject_cast<QAbstractButton *>(w)) {
        b->setText(t);
        b->updateGeometry();
    } else if (auto *g = qobject_cast<QGroupBox *>(w)) {
        g->setTitle(t);
    } else if (QLabel *l = buddy_label(w)) {
        l->setText(t);
    } else if (c->kind == KIND_TEXT_MESSAGE) {
        static_cast<QLabel *>(w)->setText(t);
    } else {
        // No caption on the panel: keep it, so label() still answers.
        w->setProperty("zent4_label", t);
    }
    return 0;
}

std::string label(int panel, int control)
{
    ControlRec *c = control_rec(panel, control);
    if (!c || !c->widget)
        return {};
    QWidget *w = c->widget;
    if (auto *b = qobject_cast<QAbstractButton *>(w))
        return to_program(b->text());
    if (auto *g = qobject_cast<QGroupBox *>(w))
        return to_program(g->title());
    if (QLabel *l = buddy_label(w))
        return to_program(l->text());
    if (c->kind == KIND_TEXT_MESSAGE)
        return to_program(static_cast<QLabel *>(w)->text());
    return to_program(w->property("zent4_label").toString());
}

int set_dimmed(int panel, int control, bool isDimmed)
{
    ControlRec *c = nullptr;
    if (int e = check(panel, control, &c))
        return e;
    if (c->kind == KIND_TIMER)
        return set_timer_enabled(panel, control, !isDimmed);
    c->widget->setEnabled(!isDimmed);
    if (QLabel *l = buddy_label(c->widget))
        l->setEnabled(!isDimmed);
    return 0;
}

bool dimmed(int panel, int control)
{
    ControlRec *c = control_rec(panel, control);
    if (!c || !c->widget)
        return false;
    if (c->kind == KIND_TIMER)
        return !timer_enabled(panel, control);
    return !c->widget->isEnabled();
}

int set_visible(int panel, int control, bool isVisible)
{
    ControlRec *c = nullptr;
    if (int e = check(panel, control, &c))
        return e;
    if (c->kind == KIND_TIMER)
        return 0;
    c->widget->setVisible(isVisible);
    if (QLabel *l = buddy_label(c->widget))
        l->setVisible(isVisible);
    return 0;
}

bool visible(int panel, int control)
{
    ControlRec *c = control_rec(panel, control);
    return c && c->widget && c->kind != KIND_TIMER && !c->widget->isHidden();
}

int set_timer_enabled(int panel, int control, bool enabled)
{
    ControlRec *c = nullptr;
    if (int e = check(panel, control, &c))
        return e;
    auto *t = qobject_cast<TimerControl *>(c->widget.data());
    if (!t)
        return ERR_WRONG_KIND;
    t->setActive(enabled);
    return 0;
}

bool timer_enabled(int panel, int control)
{
    auto *t = widget_as<TimerControl>(panel, control);
    return t && t->active();
}

int set_timer_interval(int panel, int control, double seconds)
{
    ControlRec *c = nullptr;
    if (int e = check(panel, control, &c))
        return e;
    auto *t = qobject_cast<TimerControl *>(c->widget.data());
    if (!t)
        return ERR_WRONG_KIND;
    if (!(seconds > 0))
        return ERR_BAD_INDEX;
    t->setInterval(seconds);
    return 0;
}

double timer_interval(int panel, int control)
{
    auto *t = widget_as<TimerControl>(panel, control);
    return t ? t->interval() : 0.0;
}

int reset_timer(int panel, int control)
{
    ControlRec *c = nullptr;
    if (int e = check(panel, control, &c))
        return e;
    auto *t = qobject_cast<TimerControl *>(c->widget.data());
    if (!t)
        return ERR_WRONG_KIND;
    t->restart();
    return 0;
}

// ---------------------------------------------------------------- lists and rings

namespace {

int list_check(int panel, int control, QComboBox **ring, QListWidget **list)
{
    ControlRec *c = nullptr;
    if (int e = check(panel, control, &c))
        return e;
    *ring = qobject_cast<QComboBox *>(c->widget.data());
    *list = qobject_cast<QListWidget *>(c->widget.data());
    return (*ring || *list) ? 0 : ERR_WRONG_KIND;
}

} // namespace

int clear_list(int panel, int control)
{
    QComboBox *r;
    QListWidget *l;
    if (int e = list_check(panel, control, &r, &l))
        return e;
    QSignalBlocker b(r ? static_cast<QWidget *>(r) : l);
    if (r)
        r->clear();
    else
        l->clear();
    return 0;
}

int add_list_item(int panel, int control, const char *text, int value)
{
    QComboBox *r;
    QListWidget *l;
    if (int e = list_check(panel, control, &r, &l))
        return e;
    QSignalBlocker b(r ? static_cast<QWidget *>(r) : l);
    if (r) {
        r->addItem(from_program(text), value);
    } else {
        auto *it = new QListWidgetItem(from_program(text));
        it->setData(Qt::UserRole, value);
        l->addItem(it);
        if (!l->currentItem())
            l->setCurrentItem(it);
    }
    return 0;
}

int list_count(int panel, int control)
{
    QComboBox *r;
    QListWidget *l;
    if (int e = list_check(panel, control, &r, &l))
        return e;
    return r ? r->count() : l->count();
}

int set_list_item_text(int panel, int control, int index, const char *text)
{
    QComboBox *r;
    QListWidget *l;
    if (int e = list_check(panel, control, &r, &l))
        return e;
    int n = r ? r->count() : l->count();
    if (index < 0 || index >= n)
        return ERR_BAD_INDEX;
    if (r)
        r->setItemText(index, from_program(text));
    else
        l->item(index)->setText(from_program(text));
    return 0;
}

std::string list_item_text(int panel, int control, int index)
{
    QComboBox *r;
    QListWidget *l;
    if (list_check(panel, control, &r, &l) < 0)
        return {};
    int n = r ? r->count() : l->count();
    if (index < 0 || index >= n)
        return {};
    return to_program(r ? r->itemText(index) : l->item(index)->text());
}

int list_item_value(int panel, int control, int index)
{
    QComboBox *r;
    QListWidget *l;
    if (int e = list_check(panel, control, &r, &l))
        return e;
    int n = r ? r->count() : l->count();
    if (index < 0 || index >= n)
        return ERR_BAD_INDEX;
    return r ? r->itemData(index).toInt() : l->item(index)->data(Qt::UserRole).toInt();
}

int list_index(int panel, int control)
{
    QComboBox *r;
    QListWidget *l;
    if (int e = list_check(panel, control, &r, &l))
        return e;
    int i = r ? r->currentIndex() : l->currentRow();
    return i < 0 ? ERR_BAD_INDEX : i;
}

// ---------------------------------------------------------------- tables

namespace {

int table_check(int panel, int control, QTableWidget **t)
{
    ControlRec *c = nullptr;
    if (int e = check(panel, control, &c))
        return e;
    *t = qobject_cast<QTableWidget *>(c->widget.data());
    return *t ? 0 : ERR_WRONG_KIND;
}

} // namespace

int insert_rows(int panel, int control, int beforeRow, int count)
{
    QTableWidget *t;
    if (int e = table_check(panel, control, &t))
        return e;
    if (count < 0)
        return ERR_BAD_INDEX;
    int at = beforeRow < 0 ? t->rowCount() : beforeRow - 1;
    if (at < 0 || at > t->rowCount())
        return ERR_BAD_INDEX;
    QSignalBlocker b(t);
    for (int i = 0; i < count; ++i) {
        t->insertRow(at + i);
        for (int col = 0; col < t->columnCount(); ++col) {
            QVariant v = column_default(t, col);
            if (v.isValid()) {
                auto *it = new QTableWidgetItem;
                it->setData(Qt::EditRole, v);
                t->setItem(at + i, col, it);
            }
        }
    }
    return 0;
}

int delete_rows(int panel, int control, int firstRow, int count)
{
    QTableWidget *t;
    if (int e = table_check(panel, control, &t))
        return e;
    if (firstRow < 1 || firstRow > t->rowCount() + 1)
        return ERR_BAD_INDEX;
    int n = count < 0 ? t->rowCount() - firstRow + 1 : count;
    if (firstRow - 1 + n > t->rowCount())
        return ERR_BAD_INDEX;
    QSignalBlocker b(t);
    if (firstRow == 1 && n == t->rowCount()) {
        t->setRowCount(0);
        return 0;
    }
    for (int i = 0; i < n; ++i)
        t->removeRow(firstRow - 1);
    return 0;
}

int row_count(int panel, int control)
{
    QTableWidget *t;
    if (int e = table_check(panel, control, &t))
        return e;
    return t->rowCount();
}

int column_count(int panel, int control)
{
    QTableWidget *t;
    if (int e = table_check(panel, control, &t))
        return e;
    return t->columnCount();
}

namespace {

int set_cell(int panel, int control, int row, int column, const QVariant &v)
{
    QTableWidget *t;
    if (int e = table_check(panel, control, &t))
        return e;
    QTableWidgetItem *it = cell(t, row, column, true);
    if (!it)
        return ERR_BAD_INDEX;
    QSignalBlocker b(t);
    it->setData(Qt::EditRole, v);
    return 0;
}

int get_cell(int panel, int control, int row, int column, QVariant *v, QString *shown)
{
    QTableWidget *t;
    if (int e = table_check(panel, control, &t))
        return e;
    if (row < 1 || column < 1 || row > t->rowCount() || column > t->columnCount())
        return ERR_BAD_INDEX;
    QTableWidgetItem *it = t->item(row - 1, column - 1);
    *v = it ? it->data(Qt::EditRole) : QVariant();
    if (shown) {
        QVariant fmt = t->property("formats");
        QStringList list = fmt.typeId() == QMetaType::QStringList
                               ? fmt.toStringList()
                               : fmt.toString().split(QLatin1Char(','), Qt::KeepEmptyParts);
        QString f = column - 1 < list.size() ? list[column - 1].trimmed() : QString();
        int type = v->typeId();
        if (type == QMetaType::Double || type == QMetaType::Float)
            *shown = format_number(f.isEmpty() ? QStringLiteral("%g") : f, v->toDouble());
        else if (type == QMetaType::Int || type == QMetaType::LongLong)
            *shown = format_number(f.isEmpty() ? QStringLiteral("%d") : f, v->toDouble());
        else
            *shown = v->toString();
    }
    return 0;
}

} // namespace

int set_cell_int(int panel, int control, int row, int column, int value)
{
    return set_cell(panel, control, row, column, QVariant(value));
}

int set_cell_double(int panel, int control, int row, int column, double value)
{
    return set_cell(panel, control, row, column, QVariant(value));
}

int set_cell_text(int panel, int control, int row, int column, const char *text)
{
    return set_cell(panel, control, row, column, QVariant(from_program(text)));
}

int get_cell_int(int panel, int control, int row, int column, int *value)
{
    QVariant v;
    if (int e = get_cell(panel, control, row, column, &v, nullptr))
        return e;
    bool ok = false;
    double d = v.typeId() == QMetaType::QString ? v.toString().trimmed().toDouble(&ok) : v.toDouble(&ok);
    if (!ok)
        return ERR_WRONG_KIND;
    if (value)
        *value = static_cast<int>(std::lround(d));
    return 0;
}

int get_cell_double(int panel, int control, int row, int column, double *value)
{
    QVariant v;
    if (int e = get_cell(panel, control, row, column, &v, nullptr))
        return e;
    bool ok = false;
    double d = v.typeId() == QMetaType::QString ? v.toString().trimmed().toDouble(&ok) : v.toDouble(&ok);
    if (!ok)
        return ERR_WRONG_KIND;
    if (value)
        *value = d;
    return 0;
}

int get_cell_text(int panel, int control, int row, int column, std::string *text)
{
    QVariant v;
    QString shown;
    if (int e = get_cell(panel, control, row, column, &v, &shown))
        return e;
    if (text)
        *text = to_program(shown);
    return 0;
}

int set_column_label(int panel, int control, int column, const char *text)
{
    QTableWidget *t;
    if (int e = table_check(panel, control, &t))
        return e;
    if (column < 1 || column > t->columnCount())
        return ERR_BAD_INDEX;
    t->setHorizontalHeaderItem(column - 1, new QTableWidgetItem(from_program(text)));
    return 0;
}

int set_row_label(int panel, int control, int row, const char *text)
{
    QTableWidget *t;
    if (int e = table_check(panel, control, &t))
        return e;
    if (row < 1 || row > t->rowCount())
        return ERR_BAD_INDEX;
    t->setVerticalHeaderItem(row - 1, new QTableWidgetItem(from_program(text)));
    return 0;
}

int set_column_visible(int panel, int control, int column, bool isVisible)
{
    QTableWidget *t;
    if (int e = table_check(panel, control, &t))
        return e;
    if (column < 1 || column > t->columnCount())
        return ERR_BAD_INDEX;
    t->setColumnHidden(column - 1, !isVisible);
    return 0;
}

int set_cell_dimmed(int panel, int control, int row, int column, bool isDimmed)
{
    QTableWidget *t;
    if (int e = table_check(panel, control, &t))
        return e;
    QTableWidgetItem *it = cell(t, row, column, true);
    if (!it)
        return ERR_BAD_INDEX;
    QSignalBlocker b(t);
    Qt::ItemFlags f = it->flags();
    it->setFlags(isDimmed ? (f & ~Qt::ItemIsEnabled) : (f | Qt::ItemIsEnabled));
    return 0;
}

// ---------------------------------------------------------------- pictures and menus

int set_picture(int panel, int control, const char *imageFile)
{
    ControlRec *c = nullptr;
    if (int e = check(panel, control, &c))
        return e;
    auto *l = qobject_cast<QLabel *>(c->widget.data());
    if (!l || c->kind != KIND_PICTURE)
        return ERR_WRONG_KIND;
    QIcon icon = cached_icon(resolve(imageFile));
    if (icon.isNull())
        return ERR_NO_FILE;
    QSize size = l->property("iconSize").toSize();
    if (!size.isValid() || size.isEmpty()) {
        int side = l->property("iconSize").toInt();
        size = side > 0 ? QSize(side, side) : QSize(32, 32);
    }
    l->setPixmap(icon.pixmap(size));
    return 0;
}

int set_menu_item_dimmed(int panel, int menuItem, bool isDimmed)
{
    PanelRec *p = panel_rec(panel);
    if (!p)
        return ERR_BAD_PANEL;
    auto it = p->menus.find(menuItem);
    if (it == p->menus.end() || !it->second.action)
        return ERR_BAD_CONTROL;
    it->second.action->setEnabled(!isDimmed);
    return 0;
}

bool menu_item_dimmed(int panel, int menuItem)
{
    PanelRec *p = panel_rec(panel);
    if (!p)
        return false;
    auto it = p->menus.find(menuItem);
    return it != p->menus.end() && it->second.action && !it->second.action->isEnabled();
}

// ---------------------------------------------------------------- acting as the user

int user_commit(int panel, int control)
{
    ControlRec *c = nullptr;
    if (int e = check(panel, control, &c))
        return e;
    QWidget *w = c->widget;
    if (!w->isEnabled())
        return 0; // a dimmed control takes no input
    if (auto *b = qobject_cast<QAbstractButton *>(w)) {
        b->click();
        return 0;
    }
    user_changed_and_committed(panel, control);
    return 0;
}

int user_close(int panel)
{
    PanelRec *p = panel_rec(panel);
    if (!p || !p->widget)
        return ERR_BAD_PANEL;
    p->widget->close();
    return 0;
}

int user_menu(int panel, int menuItem)
{
    PanelRec *p = panel_rec(panel);
    if (!p)
        return ERR_BAD_PANEL;
    auto it = p->menus.find(menuItem);
    if (it == p->menus.end() || !it->second.action)
        return ERR_BAD_CONTROL;
    it->second.action->trigger();
    return 0;
}

} // namespace ui
