// The event-field panel: which variable each of the 17 values of a field-layout record
// holds (registers 2300-2316), read into 17 selectors and written back in one request.
#pragma once

int ZENT4_Campos_Actualizar(int panel, int control, int event, void *callbackData, int eventData1,
                            int eventData2);
int ZENT4_Enviar_ConfCampos_Eventos(int panel, int control, int event, void *callbackData, int eventData1,
                                    int eventData2);
int ZENT4_Salir_ConfCampos_Eventos(int panel, int control, int event, void *callbackData, int eventData1,
                                   int eventData2);

void Leer_Campos_Eventos(int panel);
// Sends the selectors' list; a changed one asks first while the meter holds records (false:
// nothing sent).
bool Enviar_Campos_Eventos(int panel);
