/*
 * Keeps tray icons in a table keyed by handles counted up from 1, each record owning a
 * QSystemTrayIcon plus the image name and the callback with its data. load turns an image name
 * into a QIcon, resolving relative names beside the program and caching only icons that could be
 * read. tray_install connects the icon's activated signal to a lambda that maps the reason through
 * event_of and passes it to the callback only while the program is idle and outside a UI callback.
 * The other functions look the handle up in the table and return a negative value, or an empty
 * string, when it is unknown.
 */
#include "platform/tray.h"

#include "platform/ui.h"
#include "platform/ui_internal.h"
#include "platform/wait.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QSystemTrayIcon>

#include <map>
#include <memory>

namespace platform {

namespace {

// `image` holds the name exactly as the caller gave it; tray_set_image compares against it and
// tray_image returns it.
struct TrayRec {
    std::unique_ptr<QSystemTrayIcon> icon;
    std::string image;
    TrayCallback callback = nullptr;
    void *data = nullptr;
};

std::map<int, TrayRec> g_icons;
int g_next = 1;

// The engine changes the image several times per transaction: each file is read once,
// and a name is looked up beside the program once per program folder. Only images that
// could be read are kept, so a file that appears later is still found.
QIcon load(const char *imageFile)
{
    const std::string name = imageFile ? imageFile : "";
    if (name.empty())
        return {};
    // The key pairs the program folder (empty for absolute names) with the name, so a relative
    // name is looked up again when the program folder changes.
    static std::map<std::pair<std::string, std::string>, QIcon> cache;
    QString f = QString::fromLocal8Bit(name.c_str());
    const bool absolute = QFileInfo(f).isAbsolute();
    std::pair<std::string, std::string> key{absolute ? std::string() : ui::program_dir(), name};
    auto it = cache.find(key);
    if (it != cache.end())
        return it->second;
    if (!absolute)
        f = QString::fromLocal8Bit(ui::find_program_file(imageFile).c_str());
    QIcon icon;
    if (QFileInfo::exists(f)) {
        icon = QIcon(f);
        // A file that exists but yields no sizes counts as unreadable and is not cached.
        if (icon.availableSizes().isEmpty())
            icon = QIcon();
    }
    if (!icon.isNull())
        cache[key] = icon;
    return icon;
}

int event_of(QSystemTrayIcon::ActivationReason reason)
{
    switch (reason) {
    case QSystemTrayIcon::Trigger:
        return TRAY_CLICK;
    case QSystemTrayIcon::DoubleClick:
        return TRAY_DOUBLE_CLICK;
    case QSystemTrayIcon::Context:
        return TRAY_CONTEXT;
    case QSystemTrayIcon::MiddleClick:
        return TRAY_MIDDLE_CLICK;
    default:
        return 0;
    }
}

} // namespace

int tray_install(const char *imageFile, const char *tooltip, TrayCallback callback, void *data)
{
    // A bare QCoreApplication cannot show an icon, so only a GUI application object passes.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return -1;
    QIcon image = load(imageFile);
    if (image.isNull())
        return -2;
    int handle = g_next++;
    // The record is created in the map first; the lambda below captures only the handle and finds
    // the record again at each click.
    TrayRec &rec = g_icons[handle];
    rec.icon = std::make_unique<QSystemTrayIcon>(image);
    rec.icon->setToolTip(ui::detail::from_program(tooltip));
    rec.image = imageFile;
    rec.callback = callback;
    rec.data = data;
    // Using the icon as the context object ends the connection when tray_remove destroys the icon.
    QObject::connect(rec.icon.get(), &QSystemTrayIcon::activated, rec.icon.get(),
                     [handle](QSystemTrayIcon::ActivationReason reason) {
                         auto it = g_icons.find(handle);
                         int event = event_of(reason);
                         // Like any user input, nothing runs while the program is busy.
                         if (it == g_icons.end() || !it->second.callback || event == 0 || platform::busy() ||
                             ui::in_callback())
                             return;
                         it->second.callback(handle, event, it->second.data);
                     });
    // Without a tray the icon stays hidden but keeps its image and tooltip, so the getters still
    // answer.
    if (QSystemTrayIcon::isSystemTrayAvailable())
        rec.icon->show();
    return handle;
}

int tray_set_image(int icon, const char *imageFile)
{
    auto it = g_icons.find(icon);
    if (it == g_icons.end())
        return -1;
    // The image already shown costs nothing.
    if (imageFile && it->second.image == imageFile)
        return 0;
    QIcon image = load(imageFile);
    if (image.isNull())
        return -2;
    it->second.icon->setIcon(image);
    it->second.image = imageFile;
    return 0;
}

int tray_remove(int icon)
{
    auto it = g_icons.find(icon);
    if (it == g_icons.end())
        return -1;
    // The icon is hidden before the record is erased, and erasing it destroys the icon.
    it->second.icon->hide();
    g_icons.erase(it);
    return 0;
}

bool tray_exists(int icon)
{
    return g_icons.count(icon) != 0;
}

std::string tray_image(int icon)
{
    auto it = g_icons.find(icon);
    return it == g_icons.end() ? std::string() : it->second.image;
}

std::string tray_tooltip(int icon)
{
    auto it = g_icons.find(icon);
    // The tooltip goes back through to_program, the conversion that undoes from_program at
    // install.
    return it == g_icons.end() ? std::string() : ui::detail::to_program(it->second.icon->toolTip());
}

bool tray_available()
{
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) &&
           QSystemTrayIcon::isSystemTrayAvailable();
}

} // namespace platform
