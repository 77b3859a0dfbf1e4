#include "informe/datos_informe.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "link/catalogo.h"
#include "link/conexion.h"
#include "link/escrituras.h"
#include "link/identificacion.h"
#include "link/registros.h"
#include "link/motor.h"
#include "link/tramas.h"
#include "platform/local_time.h"
#include "platform/port_names.h"
#include "platform/wait.h"

std::string Texto_Enlace_Actual()
{
    if (Puerto >= 99)
        return "tcp " + std::string(IP) + ":" + std::to_string(TCP_Puerto) +
               (Quor_Enmarcado_MBAP(Puerto, TCP_Puerto) ? " modbus-tcp" : " rtu");
    static const char *const formatos[] = {"8N1", "8O1", "8E1", "8N2"};
    std::string dispositivo = platform::serial_device_for_port(Puerto);
    return "serial " + (dispositivo.empty() ? std::to_string(Puerto) : dispositivo) + " " +
           std::to_string(Velocidad) + " " + formatos[Modo & 3];
}

bool Datos_Informe::Completo() const
{
    for (const Parte_Leida *p :
         {&reloj, &medidas, &armonicos, &energias, &energia_tiempo, &demanda, &eventos, &configuracion})
        if (!p->Leida())
            return false;
    return true;
}

namespace {

using Reloj = std::chrono::steady_clock;

// Engine results of a silent meter or a lost link. After two parts in a row end so, the
// remaining parts are not tried (each would wait its whole time-out).
bool Enlace_Mudo(int resultado)
{
    return resultado != 1 && resultado != -3 && resultado != REGISTROS_RECHAZADO && resultado != 0;
}

// Seconds from 2000-01-01 of a civil time (no time zone: both clocks are local).
long long Segundos_Civiles(const std::tm &t)
{
    int y = t.tm_year + 1900, m = t.tm_mon + 1, d = t.tm_mday;
    y -= m <= 2;
    long long era = (y >= 0 ? y : y - 399) / 400;
    long long yoe = y - era * 400;
    long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    long long dias = era * 146097 + doe - 719468;
    return dias * 86400 + t.tm_hour * 3600 + t.tm_min * 60 + t.tm_sec;
}

class Lectura {
public:
    Lectura(Datos_Informe *d, const Opciones_Informe &o, const Avance_Copia &a) : d_(d), o_(o), avance_(a) {}

    int Leer(const std::string &enlace);

private:
    // Tells the progress; false when the caller stops (then every later part is left).
    bool Paso(const std::string &que)
    {
        if (d_->detenido)
            return false;
        if (avance_ && !avance_(hecho_, total_, que))
            d_->detenido = true;
        return !d_->detenido;
    }
    // Whether a part may be tried: not stopped, the link not gone silent.
    bool Seguir() const { return !d_->detenido && !mudo_; }
    void Anotar(Parte_Leida *p, int resultado)
    {
        p->resultado = resultado;
        Contar_Silencio(resultado);
        ++hecho_;
    }
    // One lost reply leaves its part unread; a second in a row, the meter is gone.
    void Contar_Silencio(int resultado)
    {
        silencios_ = Enlace_Mudo(resultado) ? silencios_ + 1 : 0;
        mudo_ = silencios_ >= 2;
    }
    void Leer_Reloj();
    void Leer_Medidas();
    void Leer_Bloque_Parte(Parte_Leida *p, int id, std::vector<unsigned char> *datos);
    void Leer_Eventos();
    void Leer_Configuracion();

    Datos_Informe *d_;
    Opciones_Informe o_;
    const Avance_Copia &avance_;
    int hecho_ = 0;
    int total_ = 0;
    int silencios_ = 0;
    bool mudo_ = false;
};

void Lectura::Leer_Reloj()
{
    if (!Seguir() || !Paso("clock"))
        return;
    const Bloque_Registros &b = Bloque_Catalogo(BLOQUE_RELOJ);
    std::vector<unsigned char> datos(static_cast<size_t>(2 * Registros_Bloque(b)));
    int r = Leer_Bloque(b, datos.data());
    // The PC's time when the reply came, as the meter's is within the reply's time.
    std::time_t ahora = std::time(nullptr);
    platform::local_time(ahora, &d_->hora_pc);
    if (r == 1) {
        std::tm &m = d_->hora_medidor;
        m = std::tm{};
        m.tm_year = 100 + datos[0];
        m.tm_mon = datos[1] - 1;
        m.tm_mday = datos[2];
        m.tm_hour = datos[3];
        m.tm_min = datos[4];
        m.tm_sec = datos[5];
        d_->diferencia_reloj = Segundos_Civiles(m) - Segundos_Civiles(d_->hora_pc);
    }
    Anotar(&d_->reloj, r);
}

void Lectura::Leer_Medidas()
{
    if (!Seguir())
        return;
    const Bloque_Registros &b = Bloque_Catalogo(BLOQUE_MEDIDAS);
    const int muestras =
        std::max(1, static_cast<int>(std::floor(o_.segundos_promedio / o_.periodo_muestras)) + 1);
    const auto inicio = Reloj::now();
    double suma[MEDIDAS_INFORME] = {};
    int r = 1;
    for (int k = 0; k < muestras && r == 1; ++k) {
        // Each sample on a fixed schedule; Stop is looked for while waiting for it.
        auto debida = inicio + std::chrono::duration_cast<Reloj::duration>(
                                   std::chrono::duration<double>(k * o_.periodo_muestras));
        while (Reloj::now() < debida) {
            if (!Paso("measurements"))
                return;
            platform::delay(std::min(0.1, std::chrono::duration<double>(debida - Reloj::now()).count()));
        }
        if (!Paso("measurements"))
            return;
        r = Leer_Registros(b.tramos[0].registro, b.tramos[0].cantidad);
        if (r != 1)
            break;
        for (int i = 0; i < MEDIDAS_INFORME; ++i) {
            double v = Leer_Campo(b, b.campos[static_cast<size_t>(i)], Trama_Respuesta + 3);
            suma[i] += v;
            d_->minimo[i] = k == 0 ? v : std::min(d_->minimo[i], v);
            d_->maximo[i] = k == 0 ? v : std::max(d_->maximo[i], v);
        }
        ++d_->muestras;
        ++hecho_;
    }
    if (d_->muestras > 0)
        for (int i = 0; i < MEDIDAS_INFORME; ++i)
            d_->media[i] = suma[i] / d_->muestras;
    // A failure after some samples still leaves their average.
    d_->medidas.resultado = d_->muestras > 0 ? 1 : r;
    Contar_Silencio(d_->muestras > 0 ? 1 : r);
}

void Lectura::Leer_Bloque_Parte(Parte_Leida *p, int id, std::vector<unsigned char> *datos)
{
    const Bloque_Registros &b = Bloque_Catalogo(id);
    if (!Seguir() || !Paso(b.nombre))
        return;
    if (!Bloque_Disponible(b, Tipo_Equipo, Nombre_Equipo)) {
        // Nothing of it to read on this meter: the report shows its values as "---".
        datos->clear();
        Anotar(p, 1);
        return;
    }
    datos->assign(static_cast<size_t>(2 * Registros_Bloque(b)), 0);
    Anotar(p, Leer_Bloque(b, datos->data()));
}

void Lectura::Leer_Eventos()
{
    if (!Seguir() || !Paso("events"))
        return;
    int r = Leer_Registros(REGISTRO_NUM_EVENTOS, 2);
    if (r == 1)
        d_->registros_guardados = (static_cast<long long>(Leer_Registro_16(Trama_Respuesta + 3, 0)) << 16) |
                                  Leer_Registro_16(Trama_Respuesta + 3, 1);
    if (Enlace_Mudo(r)) {
        Anotar(&d_->eventos, r);
        return;
    }
    Contar_Silencio(r);
    r = Leer_Eventos_Recientes(o_.eventos, &d_->recientes, [this] {
        ++hecho_;
        return !Paso("events");
    });
    Anotar(&d_->eventos, r);
}

void Lectura::Leer_Configuracion()
{
    if (!Seguir() || !Paso("configuration"))
        return;
    const int antes = hecho_;
    std::string error;
    int r = Leer_Medidor(
        &d_->fichero, d_->enlace,
        [this, antes](int hecho, int total, const std::string &que) {
            hecho_ = antes + hecho;
            total_ = std::max(total_, antes + total);
            return Paso(que);
        },
        &error);
    Anotar(&d_->configuracion, r);
}

int Lectura::Leer(const std::string &enlace)
{
    d_->enlace = enlace;
    d_->direccion = Identidad;
    // Identification, clock, the samples, four blocks, the events (the count, the
    // interval, the stamp, the codes, the records), the configuration's blocks and its
    // identification: a count for the bar, adjusted when the configuration tells its own.
    const int muestras = static_cast<int>(std::floor(o_.segundos_promedio / o_.periodo_muestras)) + 1;
    total_ = 2 + muestras + 4 + o_.eventos + 1 + 24;
    if (!Paso("identification"))
        return 0;
    int r = Identificar_Medidor();
    if (r != 1)
        return r;
    Leer_Tipo_Equipo();
    Leer_Nombre_Equipo();
    d_->modelo = Nombre_Equipo;
    d_->tipo = Tipo_Equipo;
    ++hecho_;
    Leer_Reloj();
    Leer_Medidas();
    Leer_Bloque_Parte(&d_->armonicos, BLOQUE_ARMONICOS, &d_->datos_armonicos);
    Leer_Bloque_Parte(&d_->energias, BLOQUE_ENERGIAS, &d_->datos_energias);
    Leer_Bloque_Parte(&d_->energia_tiempo, BLOQUE_ENERGIA_TIEMPO, &d_->datos_energia_tiempo);
    Leer_Bloque_Parte(&d_->demanda, BLOQUE_DEMANDA, &d_->datos_demanda);
    Leer_Eventos();
    Leer_Configuracion();
    if (avance_ && !d_->detenido)
        avance_(total_, total_, "");
    return d_->detenido ? 0 : 1;
}

} // namespace

int Leer_Datos_Informe(Datos_Informe *d, const std::string &enlace, const Opciones_Informe &opciones,
                       const Avance_Copia &avance)
{
    *d = Datos_Informe{};
    Lectura lectura(d, opciones, avance);
    return lectura.Leer(enlace);
}
