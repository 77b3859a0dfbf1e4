// Start-up, the main panel and shutdown.
#pragma once

// The program's name: the main panel's title and the tray icon's tooltip.
constexpr const char *NOMBRE_PROGRAMA = "ZENT4 v1.0";
// The panel resource file, beside the program (or in the installed data folder).
constexpr const char *FICHERO_UIR = "ZENT4.uir";
// The program's icon on every window, the same drawing as the desktop menu's icon, and
// the name of the desktop entry that starts the program.
constexpr const char *ICONO_PROGRAMA = "zent4.png";
constexpr const char *ENTRADA_ESCRITORIO = "zent4";

// The whole run: start-up, the event loop and shutdown. 0 on a normal end, -1 when
// start-up fails. `main` is this.
int ZENT4_Principal(int argc, char *argv[]);
// Its two halves: start-up up to the labelled main panel on the screen (0, or -1 when
// the program must end), and shutdown after the event loop.
int Arranque_Programa(int argc, char *argv[]);
void Cierre_Programa();

// The main panel's callback: its close box ends the event loop.
int panelCB(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
// The exit button: a commit ends the event loop, without a question.
int QuitCallback(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
// Labels the main panel (entries 0 to 11); does nothing for any other panel.
void CargaInicialTextosIdiomas(int panel);

// Marks language k (1..5) in the main panel's language menu.
void Marcar_Idioma(int panel, int idioma);
// The menu bar's language items, which also move the mark (after the language callbacks).
void Registrar_Menu_Idiomas();
