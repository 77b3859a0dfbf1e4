#include "link/copia_medidor.h"

#include <cstring>
#include <vector>

#include "link/catalogo.h"
#include "link/conexion.h"
#include "link/escrituras.h"
#include "link/identificacion.h"
#include "link/registros.h"

namespace {

// The meter does not answer at all (as against an exception or a damaged reply).
bool Sin_Respuesta(int resultado)
{
    return resultado != ENLACE_BIEN && resultado != ENLACE_DANADA && resultado != ENLACE_EXCEPCION &&
           resultado != ENLACE_CANTIDAD_RECHAZADA;
}

std::vector<unsigned char> Datos(const Bloque_Registros &b)
{
    return std::vector<unsigned char>(static_cast<size_t>(2 * Registros_Bloque(b)));
}

// The file's fields that a restore writes (neither read-only nor, unless asked, the link).
bool Se_Escribe(const Campo_Registro &c, bool con_enlace)
{
    return !(c.banderas & CAMPO_SOLO_LECTURA) && (con_enlace || !(c.banderas & CAMPO_ENLACE));
}

// The keys of the fields written whose values differ between the file and `leido`.
std::vector<std::string> Distintos(const Bloque_Registros &b, const Bloque_Fichero &fichero,
                                   const Bloque_Fichero &leido, bool con_enlace)
{
    std::vector<std::string> claves;
    for (size_t i = 0; i < b.campos.size(); ++i)
        if (Se_Escribe(b.campos[i], con_enlace) &&
            !Valores_Iguales(b.campos[i], fichero.valores[i], leido.valores[i]))
            claves.push_back(b.campos[i].clave);
    return claves;
}

std::string Juntar(const std::vector<std::string> &claves)
{
    std::string t;
    for (const std::string &c : claves)
        t += (t.empty() ? "" : ", ") + c;
    return t;
}

bool Identificar()
{
    return Leer_Nombre_Equipo() == 1 && Leer_Tipo_Equipo() == 1;
}

// The fields that cut the link, last: one write of 2054-2055 for the serial settings, the
// network block's own write for the IP address and the TCP port.
void Escribir_Enlace(const Fichero_Medidor &f, const Opciones_Restauracion &o, Resultado_Restauracion *r)
{
    for (int id : {BLOQUE_RED, BLOQUE_EQUIPO}) {
        const Bloque_Registros &b = Bloque_Catalogo(id);
        const Bloque_Fichero *fb = f.Bloque(id);
        if (!fb || !Bloque_Disponible(b, Tipo_Equipo, Nombre_Equipo) || r->sin_respuesta)
            continue;
        std::vector<unsigned char> leido = Datos(b);
        Resultado_Bloque rb;
        rb.id = id;
        int lectura = Leer_Bloque(b, leido.data());
        if (lectura != ENLACE_BIEN) {
            rb.estado = ESTADO_FALLIDO;
            rb.motivo = "link settings not written: read: " + Texto_Resultado(lectura);
            r->sin_respuesta = Sin_Respuesta(lectura);
            r->bloques.push_back(rb);
            continue;
        }
        Bloque_Fichero actual = Valores_Bloque(b, leido.data());
        std::vector<std::string> valores;
        int distintos = 0;
        for (size_t i = 0; i < b.campos.size(); ++i) {
            if (!(b.campos[i].banderas & CAMPO_ENLACE))
                continue;
            valores.push_back(Texto_Valor(b.campos[i], fb->valores[i]));
            if (!Valores_Iguales(b.campos[i], fb->valores[i], actual.valores[i]))
                ++distintos;
        }
        if (distintos == 0)
            continue;
        rb.diferencias = distintos;
        if (o.confirmar_enlace && !o.confirmar_enlace(id, valores)) {
            rb.estado = ESTADO_OMITIDO;
            rb.motivo = "link settings not written: the answer was No";
            r->bloques.push_back(rb);
            continue;
        }
        std::vector<unsigned char> datos = leido;
        Codificar_Bloque(b, *fb, datos.data(), true);
        int escritura = id == BLOQUE_RED
                            ? Escribir_Bloque(b, datos.data()).resultado
                            : Escribir_Registros(2054, 2, datos.data() + Posicion_Registro(b, 2054));
        rb.escrito = escritura == ENLACE_BIEN;
        rb.estado = escritura == ENLACE_BIEN ? ESTADO_ENLACE : ESTADO_FALLIDO;
        rb.motivo = escritura == ENLACE_BIEN ? "link settings written: reconnect with them"
                                             : "link settings: write: " + Texto_Resultado(escritura);
        r->bloques.push_back(rb);
        if (escritura == ENLACE_BIEN)
            return; // the link is cut: nothing more reaches this meter
    }
}

} // namespace

std::string Texto_Resultado(int resultado)
{
    switch (resultado) {
    case ENLACE_BIEN:
        return "done";
    case ENLACE_SIN_RESPUESTA:
        return "no reply";
    case ENLACE_DANADA:
        return "damaged reply";
    case ENLACE_EXCEPCION:
        return "the meter refused it (exception)";
    case ENLACE_SILENCIO_TCP:
        return "no reply (TCP)";
    case ENLACE_CERRADA:
        return "the connection was closed";
    case ENLACE_CANTIDAD_RECHAZADA:
        return "refused before sending";
    default:
        return "link error " + std::to_string(resultado);
    }
}

int Leer_Medidor(Fichero_Medidor *f, const std::string &enlace, const Avance_Copia &avance,
                 std::string *error)
{
    f->bloques.clear();
    f->identidad = Identidad_Fichero{};
    if (!Identificar()) {
        if (error)
            *error = "the meter does not answer its identification";
        return -1;
    }
    f->identidad.modelo = Nombre_Equipo;
    f->identidad.tipo = Tipo_Equipo;
    f->identidad.direccion = Identidad;
    f->identidad.enlace = enlace;
    std::vector<const Bloque_Registros *> bloques;
    for (const Bloque_Registros &b : Bloques_Catalogo())
        if (b.en_fichero && Bloque_Disponible(b, Tipo_Equipo, Nombre_Equipo))
            bloques.push_back(&b);
    int hecho = 0;
    for (const Bloque_Registros *b : bloques) {
        if (avance && !avance(hecho, static_cast<int>(bloques.size()), b->nombre))
            return 0;
        std::vector<unsigned char> datos = Datos(*b);
        int r = Leer_Bloque(*b, datos.data());
        if (r != ENLACE_BIEN) {
            if (error)
                *error = "block \"" + b->nombre + "\": " + Texto_Resultado(r);
            return r;
        }
        f->bloques.push_back(Valores_Bloque(*b, datos.data()));
        ++hecho;
    }
    if (avance)
        avance(hecho, hecho, "");
    return 1;
}

bool Resultado_Restauracion::Completo() const
{
    if (detenido || sin_respuesta)
        return false;
    for (const Resultado_Bloque &b : bloques)
        if (b.estado == ESTADO_FALLIDO || b.estado == ESTADO_NO_INTENTADO)
            return false;
    return true;
}

int Resultado_Restauracion::Diferencias_Escritas() const
{
    int n = 0;
    for (const Resultado_Bloque &b : bloques)
        if (b.estado == ESTADO_VERIFICADO || b.estado == ESTADO_ENLACE)
            n += b.diferencias;
    return n;
}

std::string Texto_Estado(const Resultado_Bloque &r)
{
    std::string t;
    switch (r.estado) {
    case ESTADO_VERIFICADO:
        t = "written and verified";
        break;
    case ESTADO_IGUAL:
        t = "already equal";
        break;
    case ESTADO_OMITIDO:
        t = "skipped";
        break;
    case ESTADO_FALLIDO:
        t = r.escrito ? "failed after part of it reached the meter" : "failed, nothing of it written";
        break;
    case ESTADO_NO_INTENTADO:
        t = "not tried";
        break;
    case ESTADO_ENLACE:
        t = "link settings written";
        break;
    }
    return r.motivo.empty() ? t : t + ": " + r.motivo;
}

Resultado_Restauracion Restaurar_Medidor(const Fichero_Medidor &f, const Opciones_Restauracion &o)
{
    Resultado_Restauracion r;
    if (!Identificar()) {
        r.sin_respuesta = true;
        for (const Bloque_Fichero &fb : f.bloques)
            r.bloques.push_back({fb.id, ESTADO_NO_INTENTADO, 0, false, "the meter does not answer"});
        return r;
    }
    r.modelo = Nombre_Equipo;
    const int total = static_cast<int>(f.bloques.size());
    int hecho = 0;
    for (const Bloque_Registros &b : Bloques_Catalogo()) {
        const Bloque_Fichero *fb = f.Bloque(b.id);
        if (!fb)
            continue;
        Resultado_Bloque rb;
        rb.id = b.id;
        if (r.detenido || r.sin_respuesta) {
            rb.motivo = r.detenido ? "stopped before it" : "the meter stopped answering before it";
            r.bloques.push_back(rb);
            continue;
        }
        if (o.avance && !o.avance(hecho, total, b.nombre)) {
            r.detenido = true;
            rb.motivo = "stopped before it";
            r.bloques.push_back(rb);
            continue;
        }
        ++hecho;
        if (!b.en_fichero || !Bloque_Disponible(b, Tipo_Equipo, Nombre_Equipo)) {
            rb.estado = ESTADO_OMITIDO;
            rb.motivo = "this meter has no such block";
            r.bloques.push_back(rb);
            continue;
        }
        // Read first: bytes no field covers go back as read.
        std::vector<unsigned char> leido = Datos(b);
        int lectura = Leer_Bloque(b, leido.data());
        if (lectura != ENLACE_BIEN) {
            rb.estado = ESTADO_FALLIDO;
            rb.motivo = "read: " + Texto_Resultado(lectura);
            r.sin_respuesta = Sin_Respuesta(lectura);
            r.bloques.push_back(rb);
            continue;
        }
        std::vector<std::string> distintos = Distintos(b, *fb, Valores_Bloque(b, leido.data()), false);
        rb.diferencias = static_cast<int>(distintos.size());
        if (distintos.empty()) {
            rb.estado = ESTADO_IGUAL;
            r.bloques.push_back(rb);
            continue;
        }
        std::vector<unsigned char> datos = leido;
        Codificar_Bloque(b, *fb, datos.data(), false);
        Resultado_Escritura e = Escribir_Bloque(b, datos.data());
        r.pausas += e.pausas;
        for (int x : e.resultados)
            rb.escrito = rb.escrito || x == ENLACE_BIEN;
        if (e.resultado != ENLACE_BIEN) {
            rb.estado = ESTADO_FALLIDO;
            rb.motivo = "write " + std::to_string(e.fallido + 1) + " of " +
                        std::to_string(e.resultados.size()) + ": " + Texto_Resultado(e.resultado);
            r.sin_respuesta = Sin_Respuesta(e.resultado);
            r.bloques.push_back(rb);
            continue;
        }
        // Read back and compare.
        std::vector<unsigned char> despues = Datos(b);
        int relectura = Leer_Bloque(b, despues.data());
        if (relectura != ENLACE_BIEN) {
            rb.estado = ESTADO_FALLIDO;
            rb.motivo = "written, but the read back failed: " + Texto_Resultado(relectura);
            r.sin_respuesta = Sin_Respuesta(relectura);
            r.bloques.push_back(rb);
            continue;
        }
        std::vector<std::string> quedan = Distintos(b, *fb, Valores_Bloque(b, despues.data()), false);
        if (quedan.empty()) {
            rb.estado = ESTADO_VERIFICADO;
        } else {
            rb.estado = ESTADO_FALLIDO;
            rb.motivo = "read back differs: " + Juntar(quedan);
        }
        r.bloques.push_back(rb);
    }
    if (o.con_enlace && !r.detenido && !r.sin_respuesta)
        Escribir_Enlace(f, o, &r);
    if (o.avance && !r.detenido)
        o.avance(hecho, total, "");
    return r;
}

std::vector<Resultado_Clon> Clonar_Medidor(const Fichero_Medidor &f, const std::vector<int> &direcciones,
                                           const Opciones_Restauracion &opciones)
{
    std::vector<Resultado_Clon> resultados;
    const unsigned char propia = Identidad;
    Opciones_Restauracion o = opciones;
    o.con_enlace = false;
    bool detenido = false;
    for (size_t k = 0; k < direcciones.size(); ++k) {
        Resultado_Clon c;
        c.direccion = direcciones[k];
        if (!detenido && opciones.avance)
            detenido = !opciones.avance(static_cast<int>(k), static_cast<int>(direcciones.size()),
                                        "address " + std::to_string(c.direccion));
        if (detenido) {
            c.restauracion.detenido = true;
            resultados.push_back(c);
            continue;
        }
        Identidad = static_cast<unsigned char>(c.direccion);
        c.restauracion = Restaurar_Medidor(f, o);
        detenido = c.restauracion.detenido;
        resultados.push_back(c);
    }
    Identidad = propia;
    Identificar();
    return resultados;
}
