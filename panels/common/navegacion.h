// The way every function panel is opened and left, so that each opening and exit
// callback is a few lines:
//
//   int ZENT4_Toma_Datos(int panel, int control, int event, void *, int, int) {
//       if (event != EVENT_COMMIT || Abrir_Panel(panel, MEDIDAS, &panel_medidas) < 0)
//           return 0;
//       Arrancar_Temporizador(panel_medidas, MEDIDAS_TEMPORIZADOR, 1.0);
//       CargaTextosIdiomas(panel_medidas, 2);
//       return 0;
//   }
//   int ZENT4_Salir_Medidas(int, int, int event, void *, int, int) {
//       if (event == EVENT_COMMIT)
//           Cerrar_Panel(&panel_medidas, MEDIDAS_TEMPORIZADOR, panel_menu_datos);
//       return 0;
//   }
#pragma once

// Records `desde` as the calling panel (panel_llamante), hides it, loads panel `id_panel`
// (a constant of ZENT4_uir.h) from the resource file with no parent, keeps its handle in
// *destino and displays it. Returns the handle; when the panel cannot be loaded, shows
// `desde` again, leaves *destino alone and returns a negative value.
int Abrir_Panel(int desde, int id_panel, int *destino);
// The same, but the calling panel stays visible (a panel shown over another).
int Abrir_Panel_Encima(int desde, int id_panel, int *destino);
// Polling panels: sets the timer's interval and enables it.
void Arrancar_Temporizador(int panel, int temporizador, double segundos);
// Leaves a panel: disables its timer (when `temporizador` is not 0), discards *panel,
// sets it to 0 and displays `volver_a`.
void Cerrar_Panel(int *panel, int temporizador, int volver_a);
