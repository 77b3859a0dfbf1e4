// The Help item of the main panel's menu bar and the About pop-up it opens.
#pragma once

// The Help item's callback: shows the About pop-up over the panel that owns the menu bar.
void Pantalla_HELP(int menuBar, int menuItem, void *callbackData, int panel);
// Loads the About panel as a child of `panel_padre`, fills it, shows it as a modal
// pop-up and labels it (its title follows the language). `menuBar` is not used.
void Visualiza_Pantalla_AcercaDe(int menuBar, int panel_padre);
// The Help menu's user guide and register map: pages beside the program ("guide.md",
// "register-map.md", the meanings the READMEs give) opened as HTML in the browser.
void ZENT4_Guia_Uso(int menuBar, int menuItem, void *callbackData, int panel);
void ZENT4_Mapa_Registros(int menuBar, int menuItem, void *callbackData, int panel);
// The About panel's callback: its close box removes the pop-up.
int Terminar_Help(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
// The About panel's Close button (also pressed by its close box and Esc).
int ZENT4_Salir_AcercaDe(int panel, int control, int event, void *callbackData, int eventData1,
                         int eventData2);

// The fixed texts of the About panel.
constexpr const char *ACERCA_PRODUCTO = "ZENT4";
constexpr const char *ACERCA_FABRICANTE = "Quor Sistemas de Medida, S.L.";
constexpr const char *ACERCA_FABRICANTE_ANIO = "Quor \xB7 2024";
// The program's version (the build's project version), shown in About.
constexpr const char *VERSION_PROGRAMA = ZENT4_VERSION;
