// The program's name and files: what the shell, the panels and the files they write
// call the program by.
#pragma once

// The program's name: the main panel's title and the tray icon's tooltip.
constexpr const char *NOMBRE_PROGRAMA = "ZENT4 v1.0";
// The panel resource file, beside the program (or in the installed data folder).
constexpr const char *FICHERO_UIR = "ZENT4.uir";
// The program's icon on every window, the same drawing as the desktop menu's icon, and
// the name of the desktop entry that starts the program.
constexpr const char *ICONO_PROGRAMA = "zent4.png";
constexpr const char *ENTRADA_ESCRITORIO = "zent4";
