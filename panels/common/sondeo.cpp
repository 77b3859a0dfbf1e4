#include "panels/common/sondeo.h"

#include <map>
#include <string>

#include "app/reloj.h"
#include "lang/mensajes.h"
#include "link/registros.h"
#include "panels/common/textos.h"
#include "platform/ui.h"

namespace {

// Time of each panel's last good cycle, "hh:mm:ss".
std::map<int, std::string> &Ultima_Respuesta()
{
    static std::map<int, std::string> m;
    return m;
}

std::string Ahora()
{
    Fecha_Hora t{};
    Leer_Reloj_PC(&t);
    return t.texto_hora_completa;
}

int Leer(int funcion, int registro, int cantidad)
{
    return funcion == 4 ? Leer_Registros_Entrada(registro, cantidad) : Leer_Registros(registro, cantidad);
}

} // namespace

int Sondeo_Ciclo(int panel, int temporizador, int registro, int cantidad, int funcion)
{
    ui::set_timer_enabled(panel, temporizador, false);
    return Sondeo_Leer(panel, registro, cantidad, funcion);
}

int Sondeo_Leer(int panel, int registro, int cantidad, int funcion)
{
    int resultado = Leer(funcion, registro, cantidad);
    if (resultado != 1)
        Sondeo_Fallo(panel);
    return resultado;
}

void Sondeo_Reanudar(int panel, int temporizador)
{
    ui::reset_timer(panel, temporizador);
    ui::set_timer_enabled(panel, temporizador, true);
    Ultima_Respuesta()[panel] = Ahora();
    ui::set_panel_stale(panel, false);
    ui::set_status_text(panel, "");
}

void Sondeo_Fallo(int panel)
{
    auto it = Ultima_Respuesta().find(panel);
    std::string desde = it != Ultima_Respuesta().end() ? it->second : Ahora();
    ui::set_panel_stale(panel, true);
    std::string texto = std::string(Mensaje(TEXTO_SIN_RESPUESTA_DESDE)) + " " + desde;
    ui::set_status_text(panel, texto.c_str(), true);
}

void Sondeo_Olvidar(int panel)
{
    Ultima_Respuesta().erase(panel);
}
