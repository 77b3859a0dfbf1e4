#include "panels/config/fecha_hora.h"

#include "ZENT4_uir.h"
#include "app/reloj.h"
#include "lang/mensajes.h"
#include "link/identificacion.h"
#include "panels/common/ayudas.h"
#include "panels/common/textos.h"
#include "panels/config/textos_config.h"
#include "platform/ui.h"

namespace {

// The six fields hold something worth sending by hand: loaded from the meter clock in
// this opening (else they hold the form's defaults until the user types).
bool Fecha_Cargada = false;

void Atenuar_Fecha(int panel, bool atenuar)
{
    Atenuar_Controles(
        panel, {EQUIPO_ANIO, EQUIPO_MES, EQUIPO_DIA, EQUIPO_HORA, EQUIPO_MINUTO, EQUIPO_SEGUNDO}, atenuar);
}

bool Fecha_Tecleada(int panel)
{
    for (int c : {EQUIPO_ANIO, EQUIPO_MES, EQUIPO_DIA, EQUIPO_HORA, EQUIPO_MINUTO, EQUIPO_SEGUNDO})
        if (ui::edited(panel, c))
            return true;
    return false;
}

} // namespace

void Preparar_FechaHora(int panel)
{
    Fecha_Cargada = false;
    Atenuar_Fecha(panel, true);
    for (int c : {EQUIPO_ANIO, EQUIPO_MES, EQUIPO_DIA, EQUIPO_HORA, EQUIPO_MINUTO, EQUIPO_SEGUNDO})
        ui::mark_as_read(panel, c);
}

// Acts on every event it gets: the switch's position decides.
int ZENT4_Cargar_FechaHora(int panel, int, int, void *, int, int)
{
    int manual = 0;
    ui::get_int(panel, EQUIPO_MANUAL, &manual);
    Atenuar_Fecha(panel, !manual);
    if (manual)
        return 0;
    Fecha_Hora f{};
    if (!Leer_Reloj_Equipo(&f))
        return 0;
    const int valores[6] = {f.anio, f.mes, f.dia, f.hora, f.minuto, f.segundo};
    const int campos[6] = {EQUIPO_ANIO, EQUIPO_MES, EQUIPO_DIA, EQUIPO_HORA, EQUIPO_MINUTO, EQUIPO_SEGUNDO};
    for (int k = 0; k < 6; ++k) {
        ui::set_int(panel, campos[k], valores[k]);
        ui::mark_as_read(panel, campos[k]);
    }
    Fecha_Cargada = true;
    return 0;
}

int ZENT4_Guardar_FechaHora(int panel, int, int event, void *, int, int)
{
    if (event != ui::EVENT_COMMIT)
        return 0;
    int manual = 0;
    ui::get_int(panel, EQUIPO_MANUAL, &manual);
    Fecha_Hora f{};
    if (manual) {
        // The form's defaults are no date: send only what was loaded or typed.
        if (!Fecha_Cargada && !Fecha_Tecleada(panel)) {
            ui::set_status_text(panel, Mensaje(TEXTO_FECHA_SIN_DATOS), true);
            return 0;
        }
        ui::get_int(panel, EQUIPO_ANIO, &f.anio);
        ui::get_int(panel, EQUIPO_MES, &f.mes);
        ui::get_int(panel, EQUIPO_DIA, &f.dia);
        ui::get_int(panel, EQUIPO_HORA, &f.hora);
        ui::get_int(panel, EQUIPO_MINUTO, &f.minuto);
        ui::get_int(panel, EQUIPO_SEGUNDO, &f.segundo);
        f.dia_semana = Dia_Semana(f.dia, f.mes, f.anio);
    } else {
        Leer_Reloj_PC(&f);
    }
    const unsigned char datos[7] = {
        static_cast<unsigned char>((f.anio - 2000) & 0xFF),
        static_cast<unsigned char>(f.mes),
        static_cast<unsigned char>(f.dia),
        static_cast<unsigned char>(f.hora),
        static_cast<unsigned char>(f.minuto),
        static_cast<unsigned char>(f.segundo),
        static_cast<unsigned char>(f.dia_semana),
    };
    if (Enviar_Fecha_Hora(datos) == 1) {
        ui::set_status_text(panel, "");
        ui::message_popup("", Mensaje(AVISO_FECHA_ENVIADA));
    } else {
        ui::set_status_text(panel, Mensaje(TEXTO_RELOJ_NO_PUESTO), true);
    }
    return 0;
}

int ZENT4_Cambio_RetroIluminacion(int panel, int, int event, void *, int, int)
{
    if (event != ui::EVENT_COMMIT)
        return 0;
    int encendida = 0;
    ui::get_int(panel, DISPLAY_RETRO, &encendida);
    ui::set_dimmed(panel, DISPLAY_TIEMPO_RETRO, encendida != 0);
    return 0;
}
