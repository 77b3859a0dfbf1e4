#include "link/observador.h"

#include <chrono>

namespace {

using Reloj = std::chrono::steady_clock;

const Quor_Observador_Enlace *observador = nullptr;
Quor_Vigia_Enlace vigia = nullptr;
// The running exchange, watched whether an observer is installed or not, so that the
// monitor's table, the link check and Find meter all time it alike.
bool en_curso = false;    // a request was written and its end not reported yet
bool escrita = false;     // the same, for the keeper
bool juzgada = false;     // the verdict of the running exchange is in
bool recibido = false;    // bytes came back
bool mostrar = false;     // the observer saw its request go out
Reloj::time_point inicio; // the request's last byte written
Reloj::time_point ultimo; // the latest bytes of the reply
Reloj::time_point veredicto;
double segundos_ultima = -1; // the reply time of the last exchange

} // namespace

void Quor_Fijar_Observador(const Quor_Observador_Enlace *o)
{
    observador = o;
    mostrar = false;
}

void Quor_Fijar_Vigia(Quor_Vigia_Enlace v)
{
    vigia = v;
    escrita = false;
}

Quor_Vigia_Enlace Quor_Vigia_Actual()
{
    return vigia;
}

void Quor_Observar_Envio(const unsigned char *trama, int longitud)
{
    escrita = true;
    en_curso = true;
    juzgada = false;
    recibido = false;
    segundos_ultima = -1;
    inicio = Reloj::now();
    mostrar = observador != nullptr;
    if (observador && observador->envio)
        observador->envio(trama, longitud);
}

void Quor_Observar_Escrito()
{
    if (en_curso && !juzgada)
        inicio = Reloj::now();
}

void Quor_Observar_Recibido()
{
    if (!en_curso || juzgada)
        return;
    recibido = true;
    ultimo = Reloj::now();
}

void Quor_Observar_Veredicto()
{
    // A serial failure shows its error twice: the first verdict counts.
    if (!en_curso || juzgada)
        return;
    juzgada = true;
    veredicto = Reloj::now();
}

void Quor_Observar_Fin(int resultado, const unsigned char *trama, int longitud)
{
    if (escrita) {
        escrita = false;
        if (vigia)
            vigia(resultado, longitud > 0 ? longitud : 0);
    }
    if (!en_curso) {
        segundos_ultima = -1; // nothing was written: nothing to time or show
        return;
    }
    en_curso = false;
    // From the request's last byte to the reply's last byte; to the verdict when nothing
    // came. The engine's fixed pause after the exchange is never part of it.
    auto fin = recibido ? ultimo : juzgada ? veredicto : Reloj::now();
    segundos_ultima = std::chrono::duration<double>(fin - inicio).count();
    if (observador && mostrar && observador->fin)
        observador->fin(resultado, trama, longitud > 0 ? longitud : 0, segundos_ultima);
    mostrar = false;
}

double Quor_Segundos_Ultima()
{
    return segundos_ultima;
}
