// What the program's benchmarks share: the program brought up offscreen, its pop-ups
// recorded, a settings file of its own and the English language stored, as a previous
// run would have left it.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include "lang/idioma.h"
#include "platform/settings.h"
#include "platform/ui.h"

struct Banco_Programa {
    char **args = nullptr; // argc 1: the benchmark's name
    std::string ajustes;   // the settings file (remove it at the end)
};

// False when the user interface cannot come up.
inline bool Iniciar_Banco(const char *nombre, Banco_Programa *banco)
{
    static std::string programa;
    static char *args[2];
    programa = nombre;
    args[0] = programa.data();
    args[1] = nullptr;
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::setenv("ZENT4_POPUPS", "record", 1);
    banco->ajustes = (std::filesystem::temp_directory_path() / ("zent4-" + programa + ".ini")).string();
    ::setenv("ZENT4_SETTINGS_FILE", banco->ajustes.c_str(), 1);
    banco->args = args;
    if (ui::init(1, args) < 0)
        return false;
    platform::settings_write(Clave_Idioma(), VALOR_IDIOMA, "2");
    return true;
}
