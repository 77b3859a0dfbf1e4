// The program's language: the choice stored between runs, the language selector and
// the switch from the menu bar.
//
// A language is the number of a section of the language file "language.ini" in the
// program's folder (from 1, in file order). The shipped file starts with Spanish,
// English, German, Portuguese and Italian, the five languages of the menu bar.
#pragma once

#include <string>

// The program's name, under which the choice is stored.
constexpr const char *NOMBRE_PROGRAMA_IDIOMA = "ZENT4 v1.0";

// Most names the selector lists, and the room for each in the buffer of
// Quor_ObtenerIdiomas (99 characters and the terminator).
constexpr int MAX_IDIOMAS_LISTA = 20;
constexpr int LONGITUD_NOMBRE_IDIOMA = 100;

// Start-up: checks the fonts, finds the language file, takes the stored choice (or asks
// for one with the selector and stores it) and reads that section. Returns the new
// message table, or nullptr when the program must end (a message has been shown, or
// the user quit the selector).
char **Quor_AsignarIdiomaNUEVO();

// Number of sections of the language file (0 when it cannot be read); returns 0.
int Quor_NumeroDeIdiomas(int *count);
// Writes the name of section i + 1 into slot i of `names` (LONGITUD_NOMBRE_IDIOMA
// characters each, terminated, longer names cut) for the first MAX_IDIOMAS_LISTA
// sections; returns 0. `names` holds MAX_IDIOMAS_LISTA slots.
int Quor_ObtenerIdiomas(char *names);
// Shows the selector and waits: the chosen language number, or -1 when the user quits.
// The result is also stored in *choice.
int Quor_SeleccionarIdioma(int *choice);

// The selector's buttons.
int AceptarIdioma(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
int Salir_de_Instalacion(int panel, int control, int event, void *callbackData, int eventData1,
                         int eventData2);

// Switches to language k while the program runs: stores k, reads section k into a new
// table and puts it in `etiqueta`; panels opened afterwards are labelled in the new
// language. When the section cannot be read the table in use stays.
void Cambiar_Idioma(int k);

// The menu bar's language items.
void ZENT4_Cambia_Idioma_ESP(int menuBar, int menuItem, void *callbackData, int panel);
void ZENT4_Cambia_Idioma_ENG(int menuBar, int menuItem, void *callbackData, int panel);
void ZENT4_Cambia_Idioma_ALE(int menuBar, int menuItem, void *callbackData, int panel);
void ZENT4_Cambia_Idioma_POR(int menuBar, int menuItem, void *callbackData, int panel);
void ZENT4_Cambia_Idioma_ITA(int menuBar, int menuItem, void *callbackData, int panel);

// Registers the five menu callbacks and the selector's two buttons by name.
void Registrar_Callbacks_Idioma();

// Font check: when our run-time has a dialog font configured, clears its five font
// values, asks for a restart and returns false; true when the program may go on.
bool Comprobar_Fuentes();

// Full path of the language file: "<program folder>/language.ini".
std::string Ruta_Fichero_Idiomas();

// Where the choice is stored: key "SOFTWARE\\ZENT4 v1.0\\Language", value "Language".
std::string Clave_Idioma();
constexpr const char *VALOR_IDIOMA = "Language";

// The selector while it is shown (0 otherwise), and its controls.
extern int Panel_Idioma;
extern int Lista_Idiomas;
extern int Boton_Aceptar_Idioma;
extern int Boton_Salir_Idioma;
