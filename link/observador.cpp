#include "link/observador.h"

#include <chrono>

namespace {

using Reloj = std::chrono::steady_clock;

const Quor_Observador_Enlace *observador = nullptr;
Quor_Vigia_Enlace vigia = nullptr;
bool en_curso = false;    // a request was written and its end not reported yet
bool escrita = false;     // the same, for the keeper
bool juzgada = false;     // the verdict of the running exchange is in
bool recibido = false;    // bytes came back
Reloj::time_point inicio; // the request's last byte written
Reloj::time_point ultimo; // the latest bytes of the reply
Reloj::time_point veredicto;
bool juzgada_ultima = false;     // the same, observer or not
Reloj::time_point inicio_ultima; // the write of the last exchange
double segundos_ultima = -1;     // its reply time

} // namespace

void Quor_Fijar_Observador(const Quor_Observador_Enlace *o)
{
    observador = o;
    en_curso = false;
}

void Quor_Fijar_Vigia(Quor_Vigia_Enlace v)
{
    vigia = v;
    escrita = false;
}

void Quor_Observar_Envio(const unsigned char *trama, int longitud)
{
    escrita = true;
    juzgada_ultima = false;
    segundos_ultima = -1;
    inicio_ultima = Reloj::now();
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
    if (escrita && !juzgada_ultima) {
        juzgada_ultima = true;
        segundos_ultima = std::chrono::duration<double>(Reloj::now() - inicio_ultima).count();
    }
    if (!observador || !en_curso || juzgada)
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
    if (!observador || !en_curso)
        return; // nothing was written: nothing to show
    en_curso = false;
    auto fin = recibido ? ultimo : juzgada ? veredicto : Reloj::now();
    double segundos = std::chrono::duration<double>(fin - inicio).count();
    if (observador->fin)
        observador->fin(resultado, trama, longitud > 0 ? longitud : 0, segundos);
}

double Quor_Segundos_Ultima()
{
    return segundos_ultima;
}
