// The main panel's own callbacks, its labelling and its language menu.
#pragma once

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
