// The system-tray icon: one small image with a tooltip and an event callback, no menu.
// Image files are given by name; a name without a folder is looked up beside the
// program. Every operation is harmless when the desktop has no tray (the icon then
// keeps its state without being shown).
#pragma once

#include <string>

namespace platform {

// Events handed to the tray callback.
enum TrayEvent {
    TRAY_CLICK = 1,
    TRAY_DOUBLE_CLICK = 2,
    TRAY_CONTEXT = 3,
    TRAY_MIDDLE_CLICK = 4,
};

// (icon handle, event, callback data) -> 0
using TrayCallback = int (*)(int icon, int event, void *data);

// Installs an icon; returns its handle (> 0) or negative (no application object, or the
// image cannot be read).
int tray_install(const char *imageFile, const char *tooltip, TrayCallback callback, void *data);
// Shows another image; negative when the icon is unknown or the image cannot be read
// (the icon then keeps its image).
int tray_set_image(int icon, const char *imageFile);
int tray_remove(int icon);

// For tests: whether the icon exists, the name of the image last shown, the tooltip,
// and whether a tray is there to show it.
bool tray_exists(int icon);
std::string tray_image(int icon);
std::string tray_tooltip(int icon);
bool tray_available();

} // namespace platform
