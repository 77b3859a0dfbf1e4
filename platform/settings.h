// The settings store: a few string values kept between runs, addressed the way the
// Windows registry addresses them (a key path under the machine's root such as
// "SOFTWARE\\ZENT4 v1.0\\Language" and a value name).
//
// Where they live:
// - Windows: the registry, under HKEY_LOCAL_MACHINE; when that root cannot be written
//   (a user without administrator rights) under HKEY_CURRENT_USER instead. Reading
//   looks first in the root that writing would use, then in the other one.
// - Elsewhere: an INI file in the user's configuration folder
//   (for example ~/.config/ZENT4/ZENT4.conf), the key path as nested groups.
// - Tests: when the environment variable ZENT4_SETTINGS_FILE names a file, that INI
//   file is used instead, on every system.
//
// Values are single-byte strings; the store keeps them as Latin-1.
#pragma once

#include <string>

namespace platform {

// Reads a value. False when it is absent or the store cannot be read.
bool settings_read(const std::string &key, const std::string &name, std::string *value);
// Writes a value. False when the store refused it.
bool settings_write(const std::string &key, const std::string &name, const std::string &value);
// Removes a value (tests and tools). False when the store refused it.
bool settings_remove(const std::string &key, const std::string &name);

// The key under which our user-interface run-time keeps its font settings
// ("MessageBoxFontName", "AppFontName", "DialogFontName", "MenuFontName",
// "EditorFontName"). A dialog font configured there is not supported by the program.
extern const char *const kRunTimeFontKey;

} // namespace platform
