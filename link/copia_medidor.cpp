/*
 * Saves, restores and clones a meter's configuration blocks over the link now open, one block at a
 * time through the engine's read and write routines. Save and restore both identify the meter
 * first, and the blocks are then chosen by the model and type that identification leaves in
 * Nombre_Equipo and Tipo_Equipo. A restore reads each block, lays the file's values over the bytes
 * read, writes only when a writable field differs, and reads the block back to compare. The link
 * fields are handled apart, after every block, by Escribir_Enlace. A clone repeats the restore
 * with the global Identidad pointed at each address in turn, then sets it back.
 */
#include "link/copia_medidor.h"

#include <cstring>
#include <vector>

#include "link/catalogo.h"
#include "link/conexion.h"
#include "link/escrituras.h"
#include "link/identificacion.h"
#include "link/motor.h"
#include "link/registros.h"
#include "link/tramas.h"

namespace {

// The tariff mode's register, and the first register of the periods' day profiles
// (before it: the period starts).
int Registro_Modo_Tarifas()
{
    // Relies on the catalogue giving the tariffs block a second range that starts at the mode
    // register.
    return Bloque_Catalogo(BLOQUE_TARIFAS).tramos[1].registro;
}
int Registro_Perfiles_Periodos()
{
    return Bloque_Catalogo(BLOQUE_PERIODOS).tramos[1].registro;
}

// The meter does not answer at all (as against an exception or a damaged reply).
bool Sin_Respuesta(int resultado)
{
    // Any code not listed, including ones Texto_Resultado does not know, counts as silence, and a
    // restore then tries no further blocks. A damaged reply still shows that the meter talked.
    return resultado != ENLACE_BIEN && resultado != ENLACE_DANADA && resultado != ENLACE_EXCEPCION &&
           resultado != ENLACE_CANTIDAD_RECHAZADA;
}

// A write that failed this way may still have been carried out: the request went out and
// no whole reply came back (lost, cut, damaged).
bool Quizas_Llego(int resultado)
{
    // ENLACE_DANADA is true here but false in Sin_Respuesta: the meter answered, so later blocks
    // are tried, yet the write may have been carried out.
    return resultado != ENLACE_BIEN && resultado != ENLACE_EXCEPCION &&
           resultado != ENLACE_CANTIDAD_RECHAZADA;
}

std::vector<unsigned char> Datos(const Bloque_Registros &b)
{
    // Two bytes a register, zeroed: a block of 10 registers gives 20 bytes.
    return std::vector<unsigned char>(static_cast<size_t>(2 * Registros_Bloque(b)));
}

// The file's fields that a restore writes (neither read-only nor, unless asked, the link;
// nor what `fuera` leaves out).
bool Se_Escribe(const Campo_Registro &c, bool con_enlace)
{
    // A read-only field is never written. A link field is written only with con_enlace, which a
    // restore's block pass always gives as false.
    return !(c.banderas & CAMPO_SOLO_LECTURA) && (con_enlace || !(c.banderas & CAMPO_ENLACE));
}

// The keys of the fields written whose values differ between the file and `leido`;
// `fuera[i]` true leaves field i out.
std::vector<std::string> Distintos(const Bloque_Registros &b, const Bloque_Fichero &fichero,
                                   const Bloque_Fichero &leido, bool con_enlace,
                                   const std::vector<bool> &fuera = {})
{
    // A `fuera` shorter than the block, such as the default empty one, leaves nothing out of the
    // comparison.
    std::vector<std::string> claves;
    for (size_t i = 0; i < b.campos.size(); ++i)
        if (Se_Escribe(b.campos[i], con_enlace) && !(i < fuera.size() && fuera[i]) &&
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
    // The type is read only when the name read returned 1. The callers use Nombre_Equipo and
    // Tipo_Equipo right after this returns true.
    return Leer_Nombre_Equipo() == 1 && Leer_Tipo_Equipo() == 1;
}

// One write of the link fields and what became of it.
struct Paso_Enlace {
    int bloque;
    // Indices into the block's campos, used for the report and for the read-back check.
    std::vector<size_t> campos; // the fields it changes
    // The whole block's bytes. An equipment step sends only registers 2054-2055 of them.
    std::vector<unsigned char> datos;
    // Only the last step pushed can be true, so returning after it skips nothing.
    bool corta;         // cuts the link: not read back
    // Only a positive value is followed by changing Identidad.
    int direccion = -1; // the meter's address after it (the address step), else -1
};

// "modbus_address 1 -> 9, baud_code 2 -> 4"
std::string Cambios(const Bloque_Registros &b, const std::vector<size_t> &campos, const Bloque_Fichero &antes,
                    const Bloque_Fichero &despues)
{
    std::string t;
    for (size_t i : campos)
        t += (t.empty() ? "" : ", ") + b.campos[i].clave + " " + Texto_Valor(b.campos[i], antes.valores[i]) +
             " -> " + Texto_Valor(b.campos[i], despues.valores[i]);
    return t;
}

// The fields that cut the link, last, in the order that keeps the link longest: first
// what the link now in use does not depend on (over TCP the serial settings, over a
// serial line the network's), read back; then the address, followed to the new one and
// read back there; last what cuts the link (the network's over TCP, the baud rate and
// format over a serial line), which cannot be read back. Each step is a line of the
// result; a step that fails stops the ones after it.
void Escribir_Enlace(const Fichero_Medidor &f, const Opciones_Restauracion &o, Resultado_Restauracion *r)
{
    // Modbus/TCP straight to the meter: its network settings carry the link. RTU frames
    // over TCP go through a gateway to the meter's serial line: its serial settings do.
    const bool tcp = Quor_Enmarcado_MBAP(Puerto, TCP_Puerto);
    // b and fichero stay null unless the block was read, has differing link fields and was not
    // declined. Both later passes test b before building a step.
    struct Lectura {
        const Bloque_Registros *b = nullptr;
        const Bloque_Fichero *fichero = nullptr;
        std::vector<unsigned char> datos;
        Bloque_Fichero actual;
        std::vector<size_t> distintos; // link fields that differ
    } bloques[2];
    const int ids[2] = {BLOQUE_EQUIPO, BLOQUE_RED};
    // A read failure that still got an answer lets the other block be tried. Silence ends the
    // whole link pass.
    for (int k = 0; k < 2 && !r->sin_respuesta; ++k) {
        Lectura &l = bloques[k];
        const Bloque_Registros &b = Bloque_Catalogo(ids[k]);
        const Bloque_Fichero *fb = f.Bloque(ids[k]);
        // A block absent from the file or from this meter gives no line in the result.
        if (!fb || !Bloque_Disponible(b, Tipo_Equipo, Nombre_Equipo))
            continue;
        l.datos = Datos(b);
        int lectura = Leer_Bloque(b, l.datos.data());
        if (lectura != ENLACE_BIEN) {
            Resultado_Bloque rb;
            rb.id = ids[k];
            rb.estado = ESTADO_FALLIDO;
            rb.motivo = "link settings not written: read: " + Texto_Resultado(lectura);
            r->sin_respuesta = Sin_Respuesta(lectura);
            r->bloques.push_back(rb);
            continue;
        }
        l.actual = Valores_Bloque(b, l.datos.data());
        std::vector<std::string> valores;
        // `valores` holds every link field's file value, changed or not, for the confirmation.
        // `distintos` holds only those that differ.
        for (size_t i = 0; i < b.campos.size(); ++i) {
            if (!(b.campos[i].banderas & CAMPO_ENLACE))
                continue;
            valores.push_back(Texto_Valor(b.campos[i], fb->valores[i]));
            if (!Valores_Iguales(b.campos[i], fb->valores[i], l.actual.valores[i]))
                l.distintos.push_back(i);
        }
        // Nothing to change: no result line, and b stays null, so no step.
        if (l.distintos.empty())
            continue;
        // With no confirmation callback, the changes go ahead unasked. Clearing distintos and
        // leaving b null keeps a declined block out of the steps.
        if (o.confirmar_enlace && !o.confirmar_enlace(ids[k], valores)) {
            Resultado_Bloque rb;
            rb.id = ids[k];
            rb.estado = ESTADO_OMITIDO;
            rb.diferencias = static_cast<int>(l.distintos.size());
            rb.motivo =
                "link settings not written: the answer was No: " + Cambios(b, l.distintos, l.actual, *fb);
            r->bloques.push_back(rb);
            l.distintos.clear();
            continue;
        }
        l.b = &b;
        l.fichero = fb;
    }
    if (r->sin_respuesta)
        return;

    std::vector<Paso_Enlace> pasos;
    // The equipment's: the address (high byte of 2054) apart from the baud rate and the
    // format, which go in one write of 2054-2055, as the equipment panel sends them.
    Lectura &e = bloques[0];
    std::vector<size_t> serie, direccion;
    if (e.b)
        for (size_t i : e.distintos)
            (e.b->campos[i].clave == "modbus_address" ? direccion : serie).push_back(i);
    // Starts from the bytes as read and puts in only the given fields, so any other field in
    // registers 2054-2055 goes back with the meter's current value.
    auto equipo = [&e](const std::vector<size_t> &campos) {
        std::vector<unsigned char> d = e.datos;
        for (size_t i : campos)
            Escribir_Campo(*e.b, e.b->campos[i], e.fichero->valores[i].numero, d.data());
        return d;
    };
    // The later equipment step carries both groups so it does not undo the earlier one. Over TCP
    // the address step also resends the new baud rate and format; over a serial line the baud step
    // keeps the new address.
    std::vector<size_t> todos = serie;
    todos.insert(todos.end(), direccion.begin(), direccion.end());
    Lectura &n = bloques[1];
    auto red = [&n]() {
        std::vector<unsigned char> d = n.datos;
        // The network block goes as one write of the whole block, encoded from the file over the
        // bytes read.
        Codificar_Bloque(*n.b, *n.fichero, d.data(), true);
        return d;
    };
    // The new address from the file, or -1 when the address is unchanged.
    int nueva = direccion.empty() ? -1 : static_cast<int>(e.fichero->valores[direccion[0]].numero);
    // Over TCP the order is serial settings, then address, then network (cuts). Over serial it is
    // network, then address, then baud and format (cuts).
    if (tcp) {
        if (!serie.empty())
            pasos.push_back({BLOQUE_EQUIPO, serie, equipo(serie), false});
        if (!direccion.empty())
            pasos.push_back({BLOQUE_EQUIPO, direccion, equipo(todos), false, nueva});
        if (n.b)
            pasos.push_back({BLOQUE_RED, n.distintos, red(), true});
    } else {
        if (n.b)
            pasos.push_back({BLOQUE_RED, n.distintos, red(), false});
        if (!direccion.empty())
            pasos.push_back({BLOQUE_EQUIPO, direccion, equipo(direccion), false, nueva});
        if (!serie.empty())
            pasos.push_back({BLOQUE_EQUIPO, serie, equipo(todos), true});
    }

    // The steps after one that ends the link: each said, none written.
    auto quedan_sin_escribir = [&](size_t desde, const std::string &porque) {
        for (size_t k = desde; k < pasos.size(); ++k) {
            const Lectura &l = pasos[k].bloque == BLOQUE_EQUIPO ? bloques[0] : bloques[1];
            Resultado_Bloque rb;
            rb.id = pasos[k].bloque;
            rb.diferencias = static_cast<int>(pasos[k].campos.size());
            rb.motivo =
                "link settings " + Cambios(*l.b, pasos[k].campos, l.actual, *l.fichero) + ": " + porque;
            r->bloques.push_back(rb);
        }
    };
    for (size_t k = 0; k < pasos.size(); ++k) {
        const Paso_Enlace &p = pasos[k];
        const Lectura &l = p.bloque == BLOQUE_EQUIPO ? bloques[0] : bloques[1];
        const Bloque_Registros &b = *l.b;
        Resultado_Bloque rb;
        rb.id = p.bloque;
        rb.diferencias = static_cast<int>(p.campos.size());
        std::string cambios = Cambios(b, p.campos, l.actual, *l.fichero);
        // The network block is written through Escribir_Bloque. The equipment writes just the two
        // registers from 2054, taken from their offset in the block's bytes.
        int escritura = p.bloque == BLOQUE_RED
                            ? Escribir_Bloque(b, p.datos.data()).resultado
                            : Escribir_Registros(2054, 2, p.datos.data() + Posicion_Registro(b, 2054));
        if (escritura != ENLACE_BIEN) {
            rb.estado = ESTADO_FALLIDO;
            rb.quizas = Quizas_Llego(escritura);
            rb.motivo = "link settings " + cambios + ": write: " + Texto_Resultado(escritura);
            r->sin_respuesta = Sin_Respuesta(escritura);
            r->bloques.push_back(rb);
            // A failed write ends the pass, and the remaining steps are only reported.
            quedan_sin_escribir(k + 1, "not written after the failure before it");
            return;
        }
        rb.escrito = true;
        if (p.corta) {
            rb.estado = ESTADO_ENLACE;
            rb.motivo = "link settings " + cambios + ": reconnect with them";
            r->bloques.push_back(rb);
            // The cutting step is always pushed last, so returning here leaves no step unwritten.
            return; // the link is cut: nothing more reaches this meter (it is the last step)
        }
        // Identidad changes before the read back so that it reaches the new address. It stays
        // changed even if that read fails.
        if (p.direccion > 0)
            Identidad = static_cast<unsigned char>(p.direccion);
        std::vector<unsigned char> despues = Datos(b);
        int relectura = Leer_Bloque(b, despues.data());
        if (relectura != ENLACE_BIEN) {
            // Taken (its reply came), but not seen since: not verified.
            rb.estado = ESTADO_ENLACE;
            rb.motivo = "link settings " + cambios + ": the read back failed: " + Texto_Resultado(relectura);
            if (p.direccion > 0)
                rb.motivo += " (at the new address " + std::to_string(p.direccion) + ")";
            r->bloques.push_back(rb);
            quedan_sin_escribir(k + 1, "not written: the meter does not answer since the step before");
            return;
        }
        Bloque_Fichero leido = Valores_Bloque(b, despues.data());
        std::vector<std::string> quedan;
        // Only this step's fields are compared, against the file's values.
        for (size_t i : p.campos)
            if (!Valores_Iguales(b.campos[i], l.fichero->valores[i], leido.valores[i]))
                quedan.push_back(b.campos[i].clave);
        rb.estado = quedan.empty() ? ESTADO_VERIFICADO : ESTADO_FALLIDO;
        rb.motivo =
            "link settings " + cambios + (quedan.empty() ? "" : ": read back differs: " + Juntar(quedan));
        if (p.direccion > 0)
            rb.motivo += " (the meter answers at address " + std::to_string(p.direccion) + " now)";
        r->bloques.push_back(rb);
        // A step that reads back wrong stops the later steps, since they build on it.
        if (!quedan.empty()) {
            quedan_sin_escribir(k + 1, "not written after the failure before it");
            return;
        }
    }
}

} // namespace

std::string Texto_Resultado(int resultado)
{
    // A code outside the list is shown as "link error" with its number.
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
    // On a failure, f keeps the blocks read before it, its identity left empty if identification
    // failed.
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
    // Catalogue order, so the file's blocks follow Id_Bloque. Only blocks marked en_fichero that
    // this meter has are read.
    for (const Bloque_Registros &b : Bloques_Catalogo())
        if (b.en_fichero && Bloque_Disponible(b, Tipo_Equipo, Nombre_Equipo))
            bloques.push_back(&b);
    int hecho = 0;
    for (const Bloque_Registros *b : bloques) {
        // A false from the callback before a block returns 0 with the blocks read so far.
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
    // Link steps left at ESTADO_ENLACE do not make the restore incomplete. Unattempted and failed
    // blocks do.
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
        if (b.estado == ESTADO_VERIFICADO)
            n += b.diferencias;
    return n;
}

int Resultado_Restauracion::Sin_Verificar() const
{
    int n = 0;
    for (const Resultado_Bloque &b : bloques)
        if (b.estado == ESTADO_ENLACE)
            n += b.diferencias;
    return n;
}

int Resultado_Restauracion::Omitidos() const
{
    int n = 0;
    for (const Resultado_Bloque &b : bloques)
        n += b.estado == ESTADO_OMITIDO && b.motivo == "this meter has no such block";
    return n;
}

std::vector<int> Resultado_Restauracion::Quizas_A_Medias() const
{
    std::vector<int> ids;
    for (const Resultado_Bloque &b : bloques)
        if (b.estado == ESTADO_FALLIDO && (b.escrito || b.quizas))
            ids.push_back(b.id);
    return ids;
}

std::vector<int> Bloques_Ausentes(const Fichero_Medidor &f, char tipo, const char *modelo)
{
    std::vector<int> ids;
    for (const Bloque_Fichero &fb : f.bloques) {
        const Bloque_Registros &b = Bloque_Catalogo(fb.id);
        // A block not marked en_fichero counts as absent even on a meter that has it.
        if (!b.en_fichero || !Bloque_Disponible(b, tipo, modelo))
            ids.push_back(fb.id);
    }
    return ids;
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
        // escrito is tested first, so a block with both flags reads as partly written.
        t = r.escrito  ? "failed after part of it reached the meter"
            : r.quizas ? "failed; it may have reached the meter"
                       : "failed, nothing of it written";
        break;
    case ESTADO_NO_INTENTADO:
        t = "not tried";
        break;
    case ESTADO_ENLACE:
        t = "written, not verified";
        break;
    }
    return r.motivo.empty() ? t : t + ": " + r.motivo;
}

Resultado_Restauracion Restaurar_Medidor(const Fichero_Medidor &f, const Opciones_Restauracion &o)
{
    Resultado_Restauracion r;
    // With no identification, every file block is listed as not tried and modelo stays "".
    if (!Identificar()) {
        r.sin_respuesta = true;
        for (const Bloque_Fichero &fb : f.bloques)
            r.bloques.push_back({fb.id, ESTADO_NO_INTENTADO, 0, false, false, "the meter does not answer"});
        return r;
    }
    r.modelo = Nombre_Equipo;
    const int total = static_cast<int>(f.bloques.size());
    int hecho = 0;
    // Blocks go in catalogue order, not the file's order, so configuration is written in the order
    // of Id_Bloque.
    for (const Bloque_Registros &b : Bloques_Catalogo()) {
        const Bloque_Fichero *fb = f.Bloque(b.id);
        if (!fb)
            continue;
        Resultado_Bloque rb;
        rb.id = b.id;
        // After a stop or silence, each remaining file block gets a line with the default
        // ESTADO_NO_INTENTADO.
        if (r.detenido || r.sin_respuesta) {
            rb.motivo = r.detenido ? "stopped before it" : "the meter stopped answering before it";
            r.bloques.push_back(rb);
            continue;
        }
        // hecho counts blocks started, skipped ones too; total is every block in the file.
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
        // The block is read even before anything is known to differ.
        int lectura = Leer_Bloque(b, leido.data());
        // The periods are written as their panel writes them in the meter's mode now:
        // in mode 1 the starts are not (the panel dims them).
        int modo = -1;
        // The mode is read only after the block read succeeded. Its failure is reported as the
        // block's read failure.
        if (lectura == ENLACE_BIEN && b.id == BLOQUE_PERIODOS) {
            lectura = Leer_Registros(Registro_Modo_Tarifas(), 1);
            if (lectura == ENLACE_BIEN)
                modo = (Trama_Respuesta[3] << 8) | Trama_Respuesta[4];
        }
        if (lectura != ENLACE_BIEN) {
            rb.estado = ESTADO_FALLIDO;
            rb.motivo = "read: " + Texto_Resultado(lectura);
            r.sin_respuesta = Sin_Respuesta(lectura);
            r.bloques.push_back(rb);
            continue;
        }
        Bloque_Fichero actual = Valores_Bloque(b, leido.data());
        Bloque_Fichero propio = *fb;
        Opciones_Escritura escritura;
        std::vector<bool> fuera(b.campos.size(), false);
        std::string nota;
        for (size_t i = 0; i < b.campos.size(); ++i) {
            const Campo_Registro &c = b.campos[i];
            // A clone keeps the meter's own MAC address.
            if (o.sin_identidad && c.formato == FORMATO_MAC)
                propio.valores[i] = actual.valores[i];
            // In mode 1, writable fields below the first day-profile register (the period starts)
            // are left out of the comparison and the read back.
            if (modo == 1 && !(c.banderas & CAMPO_SOLO_LECTURA) && c.registro < Registro_Perfiles_Periodos())
                fuera[i] = true;
        }
        if (modo == 1) {
            escritura.con_inicios = false;
            std::vector<std::string> inicios;
            for (size_t i = 0; i < b.campos.size(); ++i)
                if (fuera[i] && !Valores_Iguales(b.campos[i], propio.valores[i], actual.valores[i]))
                    inicios.push_back(b.campos[i].clave);
            if (!inicios.empty())
                nota = "not written in tariff mode 1: " + Juntar(inicios);
        }
        if (b.id == BLOQUE_TARIFAS) {
            // A mode the panel has no item for is kept unless the file changes it.
            size_t m = static_cast<size_t>(Indice_Campo(b, "mode"));
            double leido_modo = actual.valores[m].numero;
            // For example, a meter mode of 3 with the file's 3 leaves the mode unwritten; the
            // file's 1 writes it; a meter mode of 1 is always written.
            escritura.con_modo = (leido_modo >= 0 && leido_modo <= 2) ||
                                 !Valores_Iguales(b.campos[m], propio.valores[m], actual.valores[m]);
        }
        // Link fields are never counted here, since they are left to Escribir_Enlace.
        std::vector<std::string> distintos = Distintos(b, propio, actual, false, fuera);
        rb.diferencias = static_cast<int>(distintos.size());
        rb.motivo = nota;
        // An equal block keeps the mode-1 note as its motivo.
        if (distintos.empty()) {
            rb.estado = ESTADO_IGUAL;
            r.bloques.push_back(rb);
            continue;
        }
        // Starting from the bytes read sends back, unchanged, any bytes that no field covers.
        std::vector<unsigned char> datos = leido;
        Codificar_Bloque(b, propio, datos.data(), false);
        Resultado_Escritura e = Escribir_Bloque(b, datos.data(), escritura);
        r.pausas += e.pausas;
        // A block may take several writes; one success marks it as partly written.
        for (int x : e.resultados)
            rb.escrito = rb.escrito || x == ENLACE_BIEN;
        if (e.resultado != ENLACE_BIEN) {
            rb.estado = ESTADO_FALLIDO;
            for (int x : e.resultados)
                rb.quizas = rb.quizas || Quizas_Llego(x);
            // fallido is shown counting from 1: the second of three writes gives "write 2 of 3".
            rb.motivo = "write " + std::to_string(e.fallido + 1) + " of " +
                        std::to_string(e.resultados.size()) + ": " + Texto_Resultado(e.resultado);
            r.sin_respuesta = Sin_Respuesta(e.resultado);
            r.bloques.push_back(rb);
            continue;
        }
        // Read back and compare.
        std::vector<unsigned char> despues = Datos(b);
        int relectura = Leer_Bloque(b, despues.data());
        // Unlike a link step, a failed read back here marks the block as failed, with escrito
        // already set by the write.
        if (relectura != ENLACE_BIEN) {
            rb.estado = ESTADO_FALLIDO;
            rb.motivo = "written, but the read back failed: " + Texto_Resultado(relectura);
            r.sin_respuesta = Sin_Respuesta(relectura);
            r.bloques.push_back(rb);
            continue;
        }
        std::vector<std::string> quedan =
            Distintos(b, propio, Valores_Bloque(b, despues.data()), false, fuera);
        if (quedan.empty()) {
            rb.estado = ESTADO_VERIFICADO;
        } else {
            rb.estado = ESTADO_FALLIDO;
            rb.motivo = "read back differs: " + Juntar(quedan);
        }
        r.bloques.push_back(rb);
    }
    // Link fields come only after every block, and not after a stop or silence.
    if (o.con_enlace && !r.detenido && !r.sin_respuesta)
        Escribir_Enlace(f, o, &r);
    // No final progress call after a stop.
    if (o.avance && !r.detenido)
        o.avance(hecho, total, "");
    return r;
}

std::vector<Resultado_Clon> Clonar_Medidor(const Fichero_Medidor &f, const std::vector<int> &direcciones,
                                           const Opciones_Restauracion &opciones)
{
    std::vector<Resultado_Clon> resultados;
    // The address in use, restored after the last meter.
    const unsigned char propia = Identidad;
    Opciones_Restauracion o = opciones;
    // Each meter keeps its own link fields and MAC address, whatever the caller's options.
    o.con_enlace = false;
    o.sin_identidad = true;
    bool detenido = false;
    for (size_t k = 0; k < direcciones.size(); ++k) {
        Resultado_Clon c;
        c.direccion = direcciones[k];
        // The same callback also sees each meter's blocks through o.avance.
        if (!detenido && opciones.avance)
            detenido = !opciones.avance(static_cast<int>(k), static_cast<int>(direcciones.size()),
                                        "address " + std::to_string(c.direccion));
        // Once stopped, each later address gets a result with detenido set and an empty modelo,
        // and nothing is sent to it.
        if (detenido) {
            c.restauracion.detenido = true;
            resultados.push_back(c);
            continue;
        }
        // Restaurar_Medidor reaches whichever meter the global Identidad names.
        Identidad = static_cast<unsigned char>(c.direccion);
        c.restauracion = Restaurar_Medidor(f, o);
        // A stop inside one meter's restore stops the meters after it; silence from one meter does
        // not.
        detenido = c.restauracion.detenido;
        resultados.push_back(c);
    }
    Identidad = propia;
    // Identifies the meter at the original address again, so Nombre_Equipo and Tipo_Equipo
    // describe it rather than the last clone. The result is ignored.
    Identificar();
    return resultados;
}
