#include "panels/config/fecha_hora.h"

#include "ZENT4_uir.h"
#include "panels/common/reloj.h"
#include "lang/mensajes.h"
#include "lang/sustitucion.h"
#include "link/identificacion.h"
#include "panels/common/ayudas.h"
#include "panels/common/validar.h"
#include "lang/textos.h"
#include "platform/local_time.h"
#include "platform/ui.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <string>

namespace {

// The six fields hold something worth sending by hand: loaded from the meter clock in
// this opening (else they hold the form's defaults until the user types).
bool Fecha_Cargada = false;

void Atenuar_Fecha(int panel, bool atenuar)
{
    Atenuar_Controles(
        panel, {EQUIPO_ANIO, EQUIPO_MES, EQUIPO_DIA, EQUIPO_HORA, EQUIPO_MINUTO, EQUIPO_SEGUNDO}, atenuar);
}

// The meter's clock as read on opening and after each Set clock: how many seconds it is
// ahead of the PC's (negative: behind). Between reads it ticks with the PC's.
bool Reloj_Leido = false;
long long Diferencia_Reloj = 0;

const int Campos_Fecha[6] = {EQUIPO_ANIO, EQUIPO_MES, EQUIPO_DIA, EQUIPO_HORA, EQUIPO_MINUTO, EQUIPO_SEGUNDO};

// Seconds from 1970-01-01 00:00:00 of a wall-clock date and time, no time zone.
long long Segundos_De(const Fecha_Hora &f)
{
    int y = f.anio - (f.mes <= 2 ? 1 : 0);
    int era = (y >= 0 ? y : y - 399) / 400;
    int yoe = y - era * 400;
    int mp = (f.mes + 9) % 12;
    int doy = (153 * mp + 2) / 5 + f.dia - 1;
    int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    long long dias = static_cast<long long>(era) * 146097 + doe - 719468;
    return dias * 86400 + f.hora * 3600 + f.minuto * 60 + f.segundo;
}

Fecha_Hora Fecha_De(long long segundos)
{
    long long dias = segundos >= 0 ? segundos / 86400 : (segundos - 86399) / 86400;
    long long resto = segundos - dias * 86400;
    long long z = dias + 719468;
    long long era = (z >= 0 ? z : z - 146096) / 146097;
    long long doe = z - era * 146097;
    long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    long long mp = (5 * doy + 2) / 153;
    Fecha_Hora f{};
    f.dia = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    f.mes = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    f.anio = static_cast<int>(yoe + era * 400 + (f.mes <= 2 ? 1 : 0));
    f.hora = static_cast<int>(resto / 3600);
    f.minuto = static_cast<int>(resto / 60 % 60);
    f.segundo = static_cast<int>(resto % 60);
    return f;
}

// The PC's local wall-clock time in the same count, with the fraction of its second.
double Segundos_PC()
{
    auto ahora = std::chrono::system_clock::now();
    std::time_t t = std::chrono::system_clock::to_time_t(ahora);
    std::tm local{};
    platform::local_time(t, &local);
    Fecha_Hora f{};
    f.anio = local.tm_year + 1900;
    f.mes = local.tm_mon + 1;
    f.dia = local.tm_mday;
    f.hora = local.tm_hour;
    f.minuto = local.tm_min;
    f.segundo = local.tm_sec;
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(ahora.time_since_epoch()).count() % 1000;
    return static_cast<double>(Segundos_De(f)) + static_cast<double>(ms) / 1000.0;
}

std::string Texto_Fecha_Hora(const Fecha_Hora &f)
{
    char texto[40];
    std::snprintf(texto, sizeof texto, "%02d/%02d/%04d %02d:%02d:%02d", f.dia, f.mes, f.anio, f.hora,
                  f.minuto, f.segundo);
    return texto;
}

// "+12 s"; from a day on in days, hours and minutes ("-289 d 0 h 7 min"): a count of
// millions of seconds says nothing at a glance.
std::string Texto_Diferencia(long long segundos)
{
    std::string signo = segundos > 0 ? "+" : segundos < 0 ? "-" : "";
    long long n = segundos < 0 ? -segundos : segundos;
    if (n < 86400)
        return signo + std::to_string(n) + " s";
    return signo +
           Con_Textos(TEXTO_DIFERENCIA_LARGA, {std::to_string(n / 86400), std::to_string(n / 3600 % 24),
                                               std::to_string(n / 60 % 60)});
}

// The PC's clock, the meter's as it ticks on from its read, and the difference.
void Mostrar_Relojes(int panel)
{
    long long ahora = static_cast<long long>(std::floor(Segundos_PC()));
    ui::set_text(panel, EQUIPO_RELOJ_PC, Texto_Fecha_Hora(Fecha_De(ahora)).c_str());
    if (!Reloj_Leido) {
        ui::set_text(panel, EQUIPO_RELOJ_EQUIPO, "---");
        ui::set_text(panel, EQUIPO_DIFERENCIA_RELOJ, "---");
        return;
    }
    Fecha_Hora equipo = Fecha_De(ahora + Diferencia_Reloj);
    ui::set_text(panel, EQUIPO_RELOJ_EQUIPO, Texto_Fecha_Hora(equipo).c_str());
    ui::set_text(panel, EQUIPO_DIFERENCIA_RELOJ, Texto_Diferencia(Diferencia_Reloj).c_str());
}

void Mostrar_Fecha(int panel, const Fecha_Hora &f)
{
    const int valores[6] = {f.anio, f.mes, f.dia, f.hora, f.minuto, f.segundo};
    for (int k = 0; k < 6; ++k) {
        ui::set_int(panel, Campos_Fecha[k], valores[k]);
        ui::mark_as_read(panel, Campos_Fecha[k]);
    }
    Fecha_Cargada = true;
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
    Reloj_Leido = false;
    Atenuar_Fecha(panel, true);
    for (int c : {EQUIPO_ANIO, EQUIPO_MES, EQUIPO_DIA, EQUIPO_HORA, EQUIPO_MINUTO, EQUIPO_SEGUNDO})
        ui::mark_as_read(panel, c);
}

void Leer_Reloj_Panel(int panel, bool llenar_fecha)
{
    Fecha_Hora equipo{};
    Reloj_Leido = Leer_Reloj_Equipo(&equipo) == 1;
    if (Reloj_Leido) {
        // The meter says whole seconds: its clock stands somewhere in the second it
        // gives, so the half of it is the best guess, set against the PC's clock (with its
        // fraction) as the reply came.
        Diferencia_Reloj = std::llround(static_cast<double>(Segundos_De(equipo)) + 0.5 - Segundos_PC());
        int manual = 0;
        ui::get_int(panel, EQUIPO_MANUAL, &manual);
        if (llenar_fecha && !manual)
            Mostrar_Fecha(panel, equipo);
    }
    Mostrar_Relojes(panel);
}

long long Diferencia_Reloj_Equipo()
{
    return Diferencia_Reloj;
}

int ZENT4_Timer_Reloj_Equipo(int panel, int, int event, void *, int, int)
{
    if (event == ui::EVENT_TIMER_TICK)
        Mostrar_Relojes(panel);
    return 0;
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
    Mostrar_Fecha(panel, f);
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
        // A day the calendar lacks (31/02) or a year the meter's byte cannot hold is
        // refused before anything is sent.
        if (!Fecha_Existe(f.dia, f.mes, f.anio) || f.anio < 2000 || f.anio > 2255) {
            Rechazar(panel, EQUIPO_DIA, Motivo_Fecha(Mensaje(TEXTO_FECHA_MANUAL), f.dia, f.mes, f.anio));
            return 0;
        }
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
    if (Enviar_Fecha_Hora(datos) == ENLACE_BIEN) {
        ui::set_status_text(panel, "");
        if (manual) // what they hold is what the meter was set to
            for (int c : Campos_Fecha)
                ui::mark_as_read(panel, c);
        Leer_Reloj_Panel(panel, false); // the six fields stay as they are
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
