// The link indicator on the screen: the tray icon, and the same four images in the main
// panel's corner for desktops without a tray.
#pragma once

// Handle of the tray icon while it is installed (negative when the tray refused it).
extern int icono_comunicaciones_barra_tareas;

// Installs the tray icon with the idle image, the tooltip NOMBRE_PROGRAMA and
// Hace_nada_con_el_icono_de_tareas, and becomes the receiver of the engine's image
// changes. Failures are ignored. Returns 0.
int Quor_GEN_Presenta_iconos_comunicaciones_solo_semaforo();
// The tray icon's event callback: clicks on the icon do nothing.
int Hace_nada_con_el_icono_de_tareas(int icono, int evento, void *datos);
// Removes the tray icon (shutdown).
void Quor_Quitar_Icono_Comunicaciones();

// The receiver of the engine's image changes (ICONO_REPOSO, ...). Besides the tray and
// the corner it drives the link lamp of every panel (ui::set_link_light): amber during a
// transaction, green after a success, red after a failure until the next success.
void Quor_Mostrar_Estado_Icono(int estado);
// The link is off (not opened, or closed): the lamps go grey until the next transaction.
void Quor_Semaforo_Enlace_Apagado();
// The link is lost (panels/common/vigilancia.h): at rest the tray and the corner show the error
// image instead of the idle one, and the lamps are red, until it is back.
void Quor_Semaforo_Enlace_Perdido(bool perdido);
// The panel whose corner mirrors the tray (0 for none); it shows the current image at once.
void Quor_Semaforo_En_Panel(int panel);
