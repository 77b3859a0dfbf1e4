#include "link/observador.h"

#include <chrono>

namespace {

using Reloj = std::chrono::steady_clock;

const Quor_Observador_Enlace *observador = nullptr;
bool en_curso = false;    // a request was written and its end not reported yet
bool juzgada = false;     // the verdict of the running exchange is in
bool recibido = false;    // bytes came back
Reloj::time_point inicio; // the request's last byte written
Reloj::time_point ultimo; // the latest bytes of the reply
Reloj::time_point veredicto;

} // namespace

void Quor_Fijar_Observador(const Quor_Observador_Enlace *o)
{
    observador = o;
    en_curso = false;
}

void Quor_Observar_Envio(const unsigned char *trama, int longitud)
{
    if (!observador)
        return;
    en_curso = true;
    juzgada = false;
    recibido = false;
    inicio = Reloj::now();
    if (observador->envio)
        observador->envio(trama, longitud);
}

void Quor_Observar_Escrito()
{
    if (observador && en_curso && !juzgada)
        inicio = Reloj::now();
}

void Quor_Observar_Recibido()
{
    if (!observador || !en_curso || juzgada)
        return;
    recibido = true;
    ultimo = Reloj::now();
}

void Quor_Observar_Veredicto()
{
    // A serial failure shows its error twice: the first verdict counts.
    if (!observador || !en_curso || juzgada)
        return;
    juzgada = true;
    veredicto = Reloj::now();
}

void Quor_Observar_Fin(int resultado, const unsigned char *trama, int longitud)
{
    if (!observador || !en_curso)
        return; // nothing was written: nothing to show
    en_curso = false;
    auto fin = recibido ? ultimo : juzgada ? veredicto : Reloj::now();
    double segundos = std::chrono::duration<double>(fin - inicio).count();
    if (observador->fin)
        observador->fin(resultado, trama, longitud > 0 ? longitud : 0, segundos);
}
