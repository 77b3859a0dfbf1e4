/*
 * Runs the equipment configuration panel. Opening it or pressing Read loads the settings block,
 * the meter's identification, the event interval and the access code into the panel. Each write
 * button stays dimmed until its own read has succeeded. Sending the settings builds the block from
 * the fields over Equipo_Leido, the last good read. It asks first when the link bytes change,
 * writes the block, then reads everything again. The interval and the access code have their own
 * buttons, which write single registers. Saving the interval also sends the command that clears
 * the event log.
 */
#include "panels/config/equipo.h"

#include <cstring>
#include <string>

#include "ZENT4_uir.h"
#include "panels/common/registro.h"
#include "panels/common/navegacion.h"
#include "lang/etiquetado.h"
#include "lang/mensajes.h"
#include "lang/paneles.h"
#include "link/conexion.h"
#include "link/identificacion.h"
#include "link/motor.h"
#include "link/catalogo.h"
#include "link/escrituras.h"
#include "link/registros.h"
#include "link/tramas.h"
#include "panels/common/ayudas.h"
#include "panels/common/campos.h"
#include "panels/common/nombres.h"
#include "lang/textos.h"
#include "panels/config/enlace.h"
#include "panels/config/fecha_hora.h"
#include "platform/ui.h"
#include "platform/wait.h"

namespace {

// The same fourteen controls go to Mostrar_Bloque and to Recoger_Bloque, so a field is read into
// and collected from one place.
const Destino_Campo Destinos_Equipo[14] = {
    {EQUIPO_AJUSTE_A}, {EQUIPO_AJUSTE_B}, {EQUIPO_AJUSTE_C}, {EQUIPO_AJUSTE_D}, {EQUIPO_AJUSTE_E},
    {EQUIPO_AJUSTE_F}, {EQUIPO_AJUSTE_G}, {EQUIPO_AJUSTE_H}, {EQUIPO_AJUSTE_I}, {EQUIPO_AJUSTE_J},
    {EQUIPO_AJUSTE_K}, {EQUIPO_AJUSTE_L}, {EQUIPO_AJUSTE_M}, {EQUIPO_AJUSTE_N},
};

// The settings block as the catalog describes it. Reading, showing, collecting and writing all go
// through this one accessor.
const Bloque_Registros &Equipo()
{
    return Bloque_Catalogo(BLOQUE_EQUIPO);
}

// What the last good read of the settings block brought (the bytes no field covers go
// back as they came).
unsigned char Equipo_Leido[2 * 23];
// The bound that the access-code check compares with.
constexpr int CLAVE_MAXIMA = 9999;

// The demand sub-periods selector: 1 fixed window, 2.. sliding windows.
void Llenar_Subperiodos(int panel)
{
    // The list is cleared first, so each opening does not append the MAX_SUBPERIODOS items again.
    // Each item's value is its count n.
    ui::clear_list(panel, EQUIPO_AJUSTE_M);
    for (int n = 1; n <= MAX_SUBPERIODOS; ++n)
        ui::add_list_item(panel, EQUIPO_AJUSTE_M, Nombre_Subperiodos(n).c_str(), n);
}

// The link values the question names: "19200 baud", "8E1"; a code without a name (kept
// as read) is said to stay as it is.
std::string Texto_Baudios(int codigo)
{
    if (const char *v = Nombre_Velocidad(codigo))
        return std::string(v) + " baud";
    return Con_Textos(TEXTO_VELOCIDAD_SIN_CAMBIO, {std::to_string(codigo)});
}

// Same scheme as Texto_Baudios, for the frame-format byte.
std::string Texto_Formato_Enlace(int codigo)
{
    if (const char *f = Nombre_Formato(codigo))
        return f;
    return Con_Textos(TEXTO_FORMATO_SIN_CAMBIO, {std::to_string(codigo)});
}

} // namespace

void Leer_Config_Equipo(int panel)
{
    // The block is read into a local buffer, so a failed read leaves Equipo_Leido, the base of the
    // next send, as it was.
    unsigned char leido[sizeof Equipo_Leido];
    int r = Leer_Bloque(Equipo(), leido);
    // The Send button's state follows this read's outcome. On failure nothing else on the panel is
    // read.
    Resultado_Lectura(panel, r, {EQUIPO_ENVIAR});
    if (r != ENLACE_BIEN)
        return;
    std::memcpy(Equipo_Leido, leido, sizeof Equipo_Leido);
    Mostrar_Bloque(panel, Equipo(), Destinos_Equipo, Equipo_Leido);

    // The identification's failures do not stop the reading.
    Leer_Nombre_Equipo();
    Leer_Tipo_Equipo();
    // Only type codes '1' to '4' count as known. Any other hides the extra settings and the six
    // date-and-time fields.
    bool tipo_conocido = Tipo_Equipo >= '1' && Tipo_Equipo <= '4';
    if (!tipo_conocido)
        Mostrar_Controles(panel,
                          {EQUIPO_AJUSTE_J, EQUIPO_AJUSTE_K, EQUIPO_AJUSTE_L, EQUIPO_AJUSTE_M,
                           EQUIPO_AJUSTE_N, EQUIPO_ANIO, EQUIPO_MES, EQUIPO_DIA, EQUIPO_HORA, EQUIPO_MINUTO,
                           EQUIPO_SEGUNDO},
                          false);

    // The interval: read for the known types only; for the others it is neither shown
    // nor saved.
    unsigned char intervalo[2] = {};
    // A failed interval read also takes in the access-code button, and the access code is then not
    // read at all.
    r = Leer_Intervalo_Eventos(Puerto, Identidad, intervalo, Telefono, TCP_Puerto, IP);
    if (r != ENLACE_BIEN) {
        Resultado_Lectura(panel, r, {EQUIPO_GUARDAR_INTERVALO, EQUIPO_GUARDAR_CLAVE});
        return;
    }
    if (tipo_conocido) {
        ui::set_int(panel, EQUIPO_INTERVALO_ALTO, intervalo[0]);
        ui::set_int(panel, EQUIPO_INTERVALO_BAJO, intervalo[1]);
        ui::mark_as_read(panel, EQUIPO_INTERVALO_ALTO);
        ui::mark_as_read(panel, EQUIPO_INTERVALO_BAJO);
    }
    // The interval read succeeded here, yet for an unknown type the save button stays dimmed.
    ui::set_dimmed(panel, EQUIPO_GUARDAR_INTERVALO, !tipo_conocido);

    unsigned char clave[2];
    // The access code is a two-byte block shown as one 16-bit value. The save writes it back high
    // byte first.
    r = Leer_Bloque(Bloque_Catalogo(BLOQUE_CLAVE), clave);
    Resultado_Lectura(panel, r, {EQUIPO_GUARDAR_CLAVE});
    if (r != ENLACE_BIEN)
        return;
    ui::set_int(panel, EQUIPO_CLAVE, Leer_Registro_16(clave, 0));
    ui::mark_as_read(panel, EQUIPO_CLAVE);
}

// Opens the panel, or returns when Abrir_Panel fails. It dims the write buttons, prepares the date
// block and the sub-period list, and then reads. The reads come after the dimming so that only a
// successful read can make a button usable. The clock timer starts after the first clock read.
int ZENT4_Config_Equipo(int panel, int, int event, void *, int, int)
{
    if (event != ui::EVENT_COMMIT || Abrir_Panel(panel, EQUIPO, &panel_equipo) < 0)
        return 0;
    ui::set_visible(panel_menu_config, MENU_CONFIG_MODELO_TCP, Equipo_Con_Sufijo == 1);
    // Nothing is written before its read succeeded.
    Atenuar_Controles(panel_equipo, {EQUIPO_ENVIAR, EQUIPO_GUARDAR_INTERVALO, EQUIPO_GUARDAR_CLAVE}, true);
    ui::set_text(panel_equipo, EQUIPO_AVISO_INTERVALO, Mensaje(TEXTO_INTERVALO_BORRA));
    Preparar_FechaHora(panel_equipo);
    Llenar_Subperiodos(panel_equipo);
    Restricciones_Modelo();
    ui::set_mouse_cursor(ui::CURSOR_HOURGLASS);
    Leer_Config_Equipo(panel_equipo);
    Leer_Reloj_Panel(panel_equipo, true);
    ui::set_mouse_cursor(ui::CURSOR_NORMAL);
    Arrancar_Temporizador(panel_equipo, EQUIPO_TEMPORIZADOR_RELOJ, 1.0);
    CargaTextosIdiomas(panel_equipo, 11);
    return 0;
}

// The Read button repeats the opening's reads without re-preparing the controls. The six date
// fields are refilled only while the manual switch is off.
int ZENT4_Leer_Equipo(int panel, int, int event, void *, int, int)
{
    if (event != ui::EVENT_COMMIT)
        return 0;
    ui::set_mouse_cursor(ui::CURSOR_HOURGLASS);
    Leer_Config_Equipo(panel);
    Leer_Reloj_Panel(panel, true);
    ui::set_mouse_cursor(ui::CURSOR_NORMAL);
    return 0;
}

int ZENT4_Envio_Config(int panel, int, int event, void *, int, int)
{
    if (event != ui::EVENT_COMMIT)
        return 0;
    unsigned char datos[sizeof Equipo_Leido];
    Recoger_Bloque(panel, Equipo(), Destinos_Equipo, Equipo_Leido, datos);
    // The address (2054 high), the baud rate (2054 low) and the frame format (2055 high)
    // are the link itself: a change cuts it, so the user says yes first.
    if (std::memcmp(datos, Equipo_Leido, 3) != 0 &&
        !Confirmar_Enlace(
            panel, PREGUNTA_ENLACE_NOMBRES,
            {std::to_string(datos[0]), Texto_Baudios(datos[1]), Texto_Formato_Enlace(datos[2])}))
        return 0;
    // Only the first three bytes are compared, so a change elsewhere needs no question. Example:
    // changing the address from 1 to 2 makes datos[0] differ, and the question names "2" with the
    // baud and format texts.
    ui::set_mouse_cursor(ui::CURSOR_HOURGLASS);
    int r = Escribir_Bloque(Equipo(), datos).resultado;
    // On failure the hourglass is restored before the report. The fields keep the values that were
    // not sent.
    if (r != ENLACE_BIEN) {
        ui::set_mouse_cursor(ui::CURSOR_NORMAL);
        Resultado_Orden(panel, r, 0, TEXTO_ENVIO_INTERRUMPIDO);
        return 0;
    }
    // After a good write the whole panel is read again, so the fields and Equipo_Leido match what
    // the meter now holds.
    Leer_Config_Equipo(panel);
    ui::set_mouse_cursor(ui::CURSOR_NORMAL);
    Aviso(AVISO_TITULO_ENVIADO, AVISO_CONFIG_ENVIADA);
    return 0;
}

int ZENT4_Guardar_Intervalo_Evento(int panel, int, int event, void *, int, int)
{
    if (event != ui::EVENT_COMMIT)
        return 0;
    int bajo = 0, alto = 0;
    ui::get_int(panel, EQUIPO_INTERVALO_BAJO, &bajo);
    if (bajo < 0 || bajo > 59)
        Aviso(AVISO_TITULO_RANGO, AVISO_INTERVALO_RANGO);
    // The save clears the meter's event log: it asks first.
    if (!Confirmar_Borrado(panel, PREGUNTA_GUARDAR_INTERVALO, TEXTO_INTERVALO_NO_GUARDADO))
        return 0;
    // The high byte is read only after the question. Both bytes then go out as one register, high
    // byte first.
    ui::get_int(panel, EQUIPO_INTERVALO_ALTO, &alto);
    const unsigned char datos[2] = {static_cast<unsigned char>(alto), static_cast<unsigned char>(bajo)};
    int r = Escribir_Registros(REGISTRO_INTERVALO, 1, datos);
    if (r != ENLACE_BIEN) {
        Resultado_Orden(panel, r);
        return 0;
    }
    ui::mark_as_read(panel, EQUIPO_INTERVALO_ALTO);
    ui::mark_as_read(panel, EQUIPO_INTERVALO_BAJO);
    // The pause from Tiempos_Enlace separates the write from the command that follows it.
    platform::delay(Tiempos_Enlace.pausa_escritura);
    // The meter keeps records of one interval only: the log is cleared (result not looked at).
    Enviar_Comando_Acceso(7);
    // Clears any earlier error text once the save has gone through.
    ui::set_status_text(panel, "");
    Aviso(AVISO_TITULO_ENVIADO, AVISO_INTERVALO_GUARDADO);
    return 0;
}

int ZENT4_Config_Guardar_Clave(int panel, int, int event, void *, int, int)
{
    if (event != ui::EVENT_COMMIT)
        return 0;
    int clave = 0;
    ui::get_int(panel, EQUIPO_CLAVE, &clave);
    if (clave < 0 || clave > CLAVE_MAXIMA)
        Aviso(AVISO_TITULO_RANGO, AVISO_CLAVE_RANGO);
    // Splits the code high byte first: 1234 becomes 0x04, 0xD2.
    const unsigned char datos[2] = {static_cast<unsigned char>((clave >> 8) & 0xFF),
                                    static_cast<unsigned char>(clave & 0xFF)};
    // Written through the same catalog block that the read used.
    int r = Escribir_Bloque(Bloque_Catalogo(BLOQUE_CLAVE), datos).resultado;
    if (r != ENLACE_BIEN) {
        Resultado_Orden(panel, r);
        return 0;
    }
    ui::mark_as_read(panel, EQUIPO_CLAVE);
    ui::set_status_text(panel, "");
    ui::message_popup("Notificación", Mensaje(AVISO_CLAVE_GUARDADA));
    return 0;
}

// Closes the panel together with its clock timer and returns to the configuration menu.
int ZENT4_Salir_Config_Equipo(int, int, int event, void *, int, int)
{
    if (event == ui::EVENT_COMMIT)
        Cerrar_Panel(&panel_equipo, EQUIPO_TEMPORIZADOR_RELOJ, panel_menu_config);
    return 0;
}
