/*
 * Saves a meter's register blocks as a JSON text, reads such a text back, compares two files and
 * parses address lists. Valores_Bloque turns a block's bytes into values in catalogue field order,
 * and Texto_Fichero writes them block by block; Leer_Fichero parses through Lector_Json, which
 * refuses repeated keys and places its errors, then Leer_Raiz checks the header, the meter and
 * each catalogue block field by field through Leer_Valor. Codificar_Bloque puts the values back
 * into a block's bytes, and Valores_Iguales, the equality it uses, also drives Comparar_Ficheros.
 * Every list of values pairs by index with its block's `campos`.
 */
#include "link/fichero_medidor.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <set>

#include <nlohmann/json.hpp>

#include "link/catalogo.h"

using json = nlohmann::json;

namespace {

// Only these formats refuse fractions when read and are printed through llround when written.
bool Formato_Entero(const Campo_Registro &c)
{
    return c.formato != FORMATO_FLOAT && c.formato != FORMATO_CENTESIMAS && !Es_Texto(c) && c.escala == 1.0;
}

// The shortest text that reads back to the same single-precision float; a negative zero
// as "-0.0" (a JSON reader takes "-0" for the whole number 0 and loses the sign).
std::string Texto_Float(float f)
{
    if (f == 0 && std::signbit(f))
        return "-0.0";
    char t[32];
    // to_chars with no precision gives the shortest text that reads back to the same value; 32
    // bytes hold any float or double this way.
    auto r = std::to_chars(t, t + sizeof t, f);
    return std::string(t, r.ptr);
}

std::string Texto_Numero(double v)
{
    char t[32];
    auto r = std::to_chars(t, t + sizeof t, v);
    return std::string(t, r.ptr);
}

// The line of the text where `clave` is first named after the block `bloque` is (0 when
// it cannot be told): the JSON library gives places for syntax errors only.
int Linea(const std::string &texto, const std::string &bloque, const std::string &clave)
{
    // An empty block name searches from the start of the text.
    size_t p = bloque.empty() ? 0 : texto.find("\"" + bloque + "\"");
    if (p == std::string::npos)
        return 0;
    if (!clave.empty()) {
        // The key is searched for only past the block's name, so a same-named key in an earlier
        // block is not taken.
        p = texto.find("\"" + clave + "\"", p + bloque.size());
        if (p == std::string::npos)
            return 0;
    }
    // Counting the newlines before the match gives its line from 1.
    int linea = 1;
    for (size_t i = 0; i < p; ++i)
        if (texto[i] == '\n')
            ++linea;
    return linea;
}

std::string Lugar(const std::string &texto, const std::string &bloque, const std::string &clave)
{
    std::string lugar = "block \"" + bloque + "\"";
    if (!clave.empty())
        lugar += ", key \"" + clave + "\"";
    if (int n = Linea(texto, bloque, clave))
        lugar += " (line " + std::to_string(n) + ")";
    return lugar;
}

std::string Rango_Texto(const Campo_Registro &c)
{
    double minimo = 0, maximo = 0;
    Rango_Formato(c, &minimo, &maximo);
    // Float bounds go through Texto_Float so they read as the file would write them, not as the
    // double's longer digits.
    if (c.formato == FORMATO_FLOAT)
        return Texto_Float(static_cast<float>(minimo)) + ".." + Texto_Float(static_cast<float>(maximo));
    return Texto_Numero(minimo) + ".." + Texto_Numero(maximo);
}

// The line of byte `posicion` of the text (from 1).
int Linea_En(const std::string &texto, size_t posicion)
{
    int linea = 1;
    // A position past the end gives the last line.
    for (size_t i = 0; i < posicion && i < texto.size(); ++i)
        linea += texto[i] == '\n';
    return linea;
}

// Builds the document from the text as the JSON library's own reader would, and also
// refuses a key given twice in one object (the library would keep the last silently) and
// keeps the place of whatever stopped it: the library names the line of its syntax
// errors only, not of a number too large for a double.
class Lector_Json {
public:
    // The DOM builder is made without exceptions: on failure it marks the root discarded, which
    // Leer_Fichero checks.
    Lector_Json(const std::string &texto, json *raiz) : texto_(texto), dom_(*raiz, false) {}

    bool null() { return dom_.null(); }
    bool boolean(bool v) { return dom_.boolean(v); }
    // Numbers do not move the search cursor; only strings and keys are looked for in the text.
    bool number_integer(json::number_integer_t v) { return dom_.number_integer(v); }
    bool number_unsigned(json::number_unsigned_t v) { return dom_.number_unsigned(v); }
    bool number_float(json::number_float_t v, const std::string &s) { return dom_.number_float(v, s); }
    bool binary(json::binary_t &v) { return dom_.binary(v); }
    bool string(std::string &v)
    {
        // Moving the cursor past each string value keeps a later key with the same text from being
        // found at the value's place.
        Buscar(v);
        return dom_.string(v);
    }
    bool start_object(std::size_t n)
    {
        // Each object or array pushes a level and its end pops it, so pila_ always mirrors the
        // nesting of the text read so far.
        pila_.push_back({true, {}, ""});
        return dom_.start_object(n);
    }
    bool key(std::string &k)
    {
        size_t p = Buscar(k);
        Nivel &n = pila_.back();
        n.clave = k;
        // The key is recorded before the check so the failure's path names the repeated key
        // itself; returning false stops sax_parse at once.
        if (!n.claves.insert(k).second) {
            Fallo(p, "the key is given twice");
            return false;
        }
        return dom_.key(k);
    }
    bool end_object()
    {
        pila_.pop_back();
        return dom_.end_object();
    }
    bool start_array(std::size_t n)
    {
        pila_.push_back({false, {}, ""});
        return dom_.start_array(n);
    }
    bool end_array()
    {
        pila_.pop_back();
        return dom_.end_array();
    }
    template <class Excepcion>
    bool parse_error(std::size_t posicion, const std::string &, const Excepcion &e)
    {
        std::string m = e.what(); // "[json.exception.parse_error.101] parse error at line 3, ..."
        size_t p = m.find("] ");
        // Syntax errors already say "parse error at line N", so they are kept from that phrase on;
        // other errors, such as the overflow of a number too large for a double, get their place
        // from Fallo with the library's bracketed prefix dropped.
        if (m.find("parse error") != std::string::npos)
            error_ = "not a meter file: " + m.substr(m.find("parse error"));
        else
            Fallo(posicion, p == std::string::npos ? m : m.substr(p + 2));
        return false;
    }

    const std::string &Error() const { return error_; }

private:
    struct Nivel {
        bool objeto;
        std::set<std::string> claves;
        std::string clave; // the last key of an object
    };

    // Where the text `s` (a key or a string value) is, from the last one found on: the
    // events come in the order of the text.
    size_t Buscar(const std::string &s)
    {
        std::string citado = json(s).dump(-1, ' ', false, json::error_handler_t::replace);
        size_t p = texto_.find(citado, cursor_);
        if (p != std::string::npos)
            cursor_ = p + citado.size();
        return p;
    }

    // The message with the place: the block and key where it stands, and the line.
    void Fallo(size_t posicion, const std::string &que)
    {
        std::vector<std::string> ruta;
        // Arrays add nothing to the path: it is the last key of each enclosing object.
        for (const Nivel &n : pila_)
            if (n.objeto && !n.clave.empty())
                ruta.push_back(n.clave);
        std::string lugar;
        // Under "blocks" the place reads as Lugar writes it; elsewhere as a dotted path, e.g. a
        // repeated "address" inside "meter" gives key "meter.address".
        if (ruta.size() >= 2 && ruta[0] == "blocks") {
            lugar = "block \"" + ruta[1] + "\"";
            if (ruta.size() >= 3)
                lugar += ", key \"" + ruta[2] + "\"";
        } else if (!ruta.empty()) {
            lugar = "key \"" + ruta[0];
            for (size_t i = 1; i < ruta.size(); ++i)
                lugar += "." + ruta[i];
            lugar += "\"";
        }
        std::string linea =
            posicion == std::string::npos ? "" : "line " + std::to_string(Linea_En(texto_, posicion));
        // With no path the line stands alone; with neither, the message carries no place.
        if (lugar.empty())
            lugar = linea;
        else if (!linea.empty())
            lugar += " (" + linea + ")";
        error_ = "not a meter file: " + (lugar.empty() ? "" : lugar + ": ") + que;
    }

    const std::string &texto_;
    nlohmann::detail::json_sax_dom_parser<json> dom_;
    std::vector<Nivel> pila_;
    size_t cursor_ = 0;
    std::string error_;
};

// One field's value from the file into `v`; false with a message when it is not one the
// field can hold.
bool Leer_Valor(const Bloque_Registros &b, const Campo_Registro &c, const json &j, Valor_Campo *v,
                std::string *problema)
{
    if (Es_Texto(c)) {
        if (!j.is_string()) {
            *problema = "a text is expected";
            return false;
        }
        v->texto = j.get<std::string>();
        // A scratch copy of the whole block (2 bytes a register), so the text is coded as the
        // meter would hold it without touching real data.
        std::vector<unsigned char> prueba(static_cast<size_t>(2 * Registros_Bloque(b)));
        // An embedded NUL is refused because c_str() would end the text there and only the part
        // before it would be checked.
        if (!Escribir_Campo_Texto(b, c, v->texto.c_str(), prueba.data()) ||
            v->texto.find('\0') != std::string::npos) {
            *problema = "\"" + v->texto + "\" is not a " +
                        (c.formato == FORMATO_MAC         ? "MAC address (00:1A:2B:3C:4D:5E)"
                         : c.formato == FORMATO_DIRECCION ? "dotted address of numbers 0..255"
                                                          : "text the meter holds");
            return false;
        }
        return true;
    }
    if (!j.is_number()) {
        *problema = "a number is expected";
        return false;
    }
    // Whole numbers in the file are read as doubles too.
    double x = j.get<double>();
    if (!std::isfinite(x)) {
        *problema = "a finite number is expected";
        return false;
    }
    if (Formato_Entero(c) && x != std::floor(x)) {
        *problema = Texto_Numero(x) + " is not a whole number";
        return false;
    }
    // The file's ranges are what the meter's registers can hold, not the ranges the
    // panels offer: whatever a meter holds is saved, and a saved file restores. A float
    // is in range when it rounds to a finite single-precision value (FLT_MAX itself, as
    // the file writes it, is "3.4028235e+38", a little above FLT_MAX as a double).
    double minimo = 0, maximo = 0;
    Rango_Formato(c, &minimo, &maximo);
    // The bound 0x1.ffffffp127 lies halfway between FLT_MAX and the next power of two, so anything
    // below it narrows to a finite float; other formats get a 1e-9 margin at each bound.
    bool fuera =
        c.formato == FORMATO_FLOAT ? std::fabs(x) >= 0x1.ffffffp127 : x < minimo - 1e-9 || x > maximo + 1e-9;
    // Hundredths are judged by the register count they code to instead of the 1e-9 margin, so a
    // value just over the maximum that codes to the maximum's count passes.
    if (c.formato == FORMATO_CENTESIMAS)
        fuera = x < minimo || Centesimas_A_Registro(x) > Centesimas_A_Registro(maximo) || x > 655.35 + 0.004;
    if (fuera) {
        *problema = Texto_Numero(x) + " is outside " + Rango_Texto(c);
        return false;
    }
    // A float field is kept as a double here; Texto_Valor and Valores_Iguales narrow it when they
    // use it.
    v->numero = x;
    return true;
}

// A text as a JSON string. Texts from the meter are single bytes, not always UTF-8: a byte
// that makes no UTF-8 is written as U+FFFD rather than refused.
std::string Cadena(const std::string &s)
{
    return json(s).dump(-1, ' ', false, json::error_handler_t::replace);
}

bool Leer_Raiz(const std::string &texto, const json &raiz, Fichero_Medidor *f, std::string *error,
               std::vector<std::string> *avisos);

} // namespace

// Linear search; nullptr when the file holds no block with this id.
const Bloque_Fichero *Fichero_Medidor::Bloque(int id) const
{
    for (const Bloque_Fichero &b : bloques)
        if (b.id == id)
            return &b;
    return nullptr;
}

Bloque_Fichero Valores_Bloque(const Bloque_Registros &b, const unsigned char *datos)
{
    Bloque_Fichero f;
    f.id = b.id;
    // One value per catalogue field, in catalogue order: valores[i] belongs to b.campos[i].
    for (const Campo_Registro &c : b.campos) {
        Valor_Campo v;
        if (Es_Texto(c))
            v.texto = Leer_Campo_Texto(b, c, datos);
        else
            v.numero = Leer_Campo(b, c, datos);
        f.valores.push_back(v);
    }
    return f;
}

void Codificar_Bloque(const Bloque_Registros &b, const Bloque_Fichero &f, unsigned char *datos,
                      bool con_enlace)
{
    // Stops at the shorter list; read-only fields, and link fields unless `con_enlace`, keep the
    // bytes they already hold.
    for (size_t i = 0; i < b.campos.size() && i < f.valores.size(); ++i) {
        const Campo_Registro &c = b.campos[i];
        if ((c.banderas & CAMPO_SOLO_LECTURA) || ((c.banderas & CAMPO_ENLACE) && !con_enlace))
            continue;
        // A value that reads the same as the bytes hold goes back as those bytes: a switch
        // register holding 1 (read "off") is written 1 again, not 0.
        Valor_Campo ahora;
        if (Es_Texto(c))
            ahora.texto = Leer_Campo_Texto(b, c, datos);
        else
            ahora.numero = Leer_Campo(b, c, datos);
        if (Valores_Iguales(c, f.valores[i], ahora))
            continue;
        if (Es_Texto(c))
            Escribir_Campo_Texto(b, c, f.valores[i].texto.c_str(), datos);
        else
            Escribir_Campo(b, c, f.valores[i].numero, datos);
    }
}

bool Valores_Iguales(const Campo_Registro &c, const Valor_Campo &a, const Valor_Campo &b)
{
    if (Es_Texto(c)) {
        // Both coded as the meter would hold them; texts the format cannot hold as texts.
        Bloque_Registros solo;
        // A one-piece block covering only this field, so each text is coded at the field's own
        // register; the 64-byte buffers fit at most 32 registers, and longer fields fall back to
        // comparing the texts.
        solo.tramos = {{c.registro, Registros_Campo(c)}};
        unsigned char x[64] = {}, y[64] = {};
        if (Registros_Campo(c) <= 32 && Escribir_Campo_Texto(solo, c, a.texto.c_str(), x) &&
            Escribir_Campo_Texto(solo, c, b.texto.c_str(), y))
            return std::memcmp(x, y, sizeof x) == 0;
        return a.texto == b.texto;
    }
    switch (c.formato) {
    case FORMATO_FLOAT: {
        // The narrowed floats are compared bit for bit: 0.0 and -0.0 differ, and two NaNs with the
        // same bits are equal.
        float x = static_cast<float>(a.numero), y = static_cast<float>(b.numero);
        return std::memcmp(&x, &y, sizeof x) == 0;
    }
    case FORMATO_CENTESIMAS:
        return Centesimas_A_Registro(a.numero) == Centesimas_A_Registro(b.numero);
    default:
        // Equal when both round to the same raw register value: with escala 0.1 and no offset,
        // 12.34 and 12.26 both give 123.
        return std::llround((a.numero - c.desplazamiento) / c.escala) ==
               std::llround((b.numero - c.desplazamiento) / c.escala);
    }
}

std::string Texto_Valor(const Campo_Registro &c, const Valor_Campo &v)
{
    if (Es_Texto(c))
        return v.texto;
    if (c.formato == FORMATO_FLOAT) {
        float f = static_cast<float>(v.numero);
        // A non-finite float is written as null, which Leer_Valor refuses as "a number is
        // expected" when the file is read back.
        return std::isfinite(f) ? Texto_Float(f) : "null";
    }
    if (c.formato == FORMATO_CENTESIMAS) {
        char t[32];
        // Printed from the coded register count, so the text shows exactly the hundredths the
        // meter would store.
        std::snprintf(t, sizeof t, "%.2f", Centesimas_A_Registro(v.numero) / 100.0);
        return t;
    }
    if (Formato_Entero(c))
        return std::to_string(std::llround(v.numero));
    return Texto_Numero(v.numero);
}

std::string Hora_ISO(const std::tm &local, int milisegundos)
{
    char texto[40], zona[8], milesimas[8] = "";
    std::strftime(texto, sizeof texto, "%Y-%m-%dT%H:%M:%S", &local);
    std::strftime(zona, sizeof zona, "%z", &local); // "+0100"
    // Milliseconds outside 0..999 (such as -1) leave the fraction out.
    if (milisegundos >= 0 && milisegundos <= 999)
        std::snprintf(milesimas, sizeof milesimas, ".%03d", milisegundos);
    std::string z = zona;
    // "+0100" becomes "+01:00" as ISO 8601 writes it; any other length stays as given.
    return std::string(texto) + milesimas + (z.size() == 5 ? z.substr(0, 3) + ":" + z.substr(3) : z);
}

std::string Texto_Fichero(const Fichero_Medidor &f)
{
    // Written piece by piece so blocks come in catalogue order and fields in their block's order,
    // with a fixed indentation.
    std::string t = "{\n";
    t += "  \"format\": " + Cadena(FORMATO_FICHERO) + ",\n";
    t += "  \"version\": " + std::to_string(VERSION_FICHERO) + ",\n";
    t += "  \"program\": " + Cadena(f.programa) + ",\n";
    t += "  \"saved\": " + Cadena(f.guardado) + ",\n";
    t += "  \"meter\": {\n";
    t += "    \"model\": " + Cadena(f.identidad.modelo) + ",\n";
    // A type of 0 is written as the empty text.
    t += "    \"type\": " + Cadena(std::string(f.identidad.tipo ? 1 : 0, f.identidad.tipo)) + ",\n";
    t += "    \"address\": " + std::to_string(f.identidad.direccion) + ",\n";
    t += "    \"link\": " + Cadena(f.identidad.enlace) + "\n";
    t += "  },\n";
    t += "  \"blocks\": {";
    bool primero = true;
    // Blocks the file does not hold are left out; the first one written opens with no comma.
    for (const Bloque_Registros &b : Bloques_Catalogo()) {
        const Bloque_Fichero *fb = f.Bloque(b.id);
        if (!fb)
            continue;
        t += primero ? "\n" : ",\n";
        primero = false;
        t += "    " + Cadena(b.nombre) + ": {\n";
        for (size_t i = 0; i < b.campos.size() && i < fb->valores.size(); ++i) {
            const Campo_Registro &c = b.campos[i];
            std::string valor = Texto_Valor(c, fb->valores[i]);
            // Text values are quoted; numbers, and the "null" of a non-finite float, go bare.
            t += "      " + Cadena(c.clave) + ": " + (Es_Texto(c) ? Cadena(valor) : valor);
            t += i + 1 < b.campos.size() ? ",\n" : "\n";
        }
        t += "    }";
    }
    // With no block written the object closes as "{}".
    t += primero ? "}\n" : "\n  }\n";
    t += "}\n";
    return t;
}

bool Leer_Fichero(const std::string &texto, Fichero_Medidor *f, std::string *error,
                  std::vector<std::string> *avisos)
{
    *f = Fichero_Medidor{};
    auto fallo = [error](const std::string &m) {
        *error = m;
        return false;
    };
    json raiz;
    try {
        // Both the syntax check and the repeated-key check happen in this single pass; the
        // document is built in the same pass.
        Lector_Json lector(texto, &raiz);
        // sax_parse returns false when Lector_Json stops it; is_discarded covers a failure of the
        // DOM builder itself.
        if (!json::sax_parse(texto, &lector) || raiz.is_discarded())
            return fallo(lector.Error().empty() ? std::string("not a meter file") : lector.Error());
    } catch (const json::exception &e) {
        return fallo(std::string("not a meter file: ") + e.what());
    }
    try {
        return Leer_Raiz(texto, raiz, f, error, avisos);
    } catch (const json::exception &e) { // a value of an unexpected kind: still a bad file
        return fallo(std::string("not a meter file: ") + e.what());
    }
}

namespace {

bool Leer_Raiz(const std::string &texto, const json &raiz, Fichero_Medidor *f, std::string *error,
               std::vector<std::string> *avisos)
{
    auto fallo = [error](const std::string &m) {
        *error = m;
        return false;
    };
    auto aviso = [avisos](const std::string &m) {
        if (avisos)
            avisos->push_back(m);
    };
    // The format and version are checked before anything else, so a foreign JSON text is called
    // "not a meter file" rather than named by its first odd key.
    if (!raiz.is_object())
        return fallo("not a meter file: the text is not a JSON object");
    auto formato = raiz.find("format");
    if (formato == raiz.end() || !formato->is_string() || formato->get<std::string>() != FORMATO_FICHERO)
        return fallo(std::string("not a meter file: \"format\" is not \"") + FORMATO_FICHERO + "\"");
    auto version = raiz.find("version");
    if (version == raiz.end() || !version->is_number_integer())
        return fallo("the file has no version number");
    // Only this exact version is read; others are refused, older or newer.
    if (version->get<long long>() != VERSION_FICHERO)
        return fallo("the file's version " + version->dump() + " is not known (this program reads version " +
                     std::to_string(VERSION_FICHERO) + ")");
    static const std::set<std::string> arriba = {"format", "version", "program", "saved", "meter", "blocks"};
    // Unknown top-level keys are warnings, not failures.
    for (auto it = raiz.begin(); it != raiz.end(); ++it)
        if (!arriba.count(it.key()))
            aviso("unknown key \"" + it.key() + "\" passed over");
    for (const char *clave : {"program", "saved"}) {
        auto v = raiz.find(clave);
        if (v == raiz.end() || !v->is_string())
            return fallo(std::string("key \"") + clave + "\": a text is expected");
        (std::strcmp(clave, "program") == 0 ? f->programa : f->guardado) = v->get<std::string>();
    }

    auto medidor = raiz.find("meter");
    if (medidor == raiz.end() || !medidor->is_object())
        return fallo("the file does not say which meter it came from (\"meter\")");
    auto texto_de = [&](const char *clave, std::string *destino) {
        auto v = medidor->find(clave);
        if (v == medidor->end() || !v->is_string())
            return false;
        *destino = v->get<std::string>();
        return true;
    };
    std::string tipo;
    if (!texto_de("model", &f->identidad.modelo) || !texto_de("link", &f->identidad.enlace))
        return fallo("\"meter\": \"model\" and \"link\" must be texts");
    if (!texto_de("type", &tipo) || tipo.size() != 1)
        return fallo("\"meter\": \"type\" must be the meter's type character (\"1\"..\"4\")");
    f->identidad.tipo = tipo[0];
    auto direccion = medidor->find("address");
    // The range is checked on the long long value before narrowing to int.
    if (direccion == medidor->end() || !direccion->is_number_integer() || direccion->get<long long>() < 0 ||
        direccion->get<long long>() > 255)
        return fallo("\"meter\": \"address\" must be a whole number 0..255");
    f->identidad.direccion = direccion->get<int>();

    auto bloques = raiz.find("blocks");
    if (bloques == raiz.end() || !bloques->is_object())
        return fallo("the file has no \"blocks\"");
    // A key is warned of when the catalogue has no block by it, the block is not kept in files, or
    // the match found has a different name.
    for (auto it = bloques->begin(); it != bloques->end(); ++it) {
        const Bloque_Registros *b = Buscar_Bloque(it.key());
        if (!b || !b->en_fichero || b->nombre != it.key())
            aviso("unknown block \"" + it.key() + "\" passed over");
    }
    for (const Bloque_Registros &b : Bloques_Catalogo()) {
        if (!b.en_fichero)
            continue;
        auto j = bloques->find(b.nombre);
        if (j == bloques->end()) {
            // A missing block fails only when a meter of this type and model has it; otherwise it
            // is skipped and no Bloque_Fichero is added.
            if (Bloque_Disponible(b, f->identidad.tipo, f->identidad.modelo.c_str()))
                return fallo("block \"" + b.nombre + "\" is missing (a " + f->identidad.modelo + " of type " +
                             tipo + " has it)");
            continue;
        }
        if (!j->is_object())
            return fallo(Lugar(texto, b.nombre, "") + ": an object of keys is expected");
        Bloque_Fichero fb;
        fb.id = b.id;
        // Every field of the block must be present; values are pushed in catalogue order so they
        // pair with b.campos by index.
        for (const Campo_Registro &c : b.campos) {
            auto v = j->find(c.clave);
            if (v == j->end())
                return fallo(Lugar(texto, b.nombre, "") + ": key \"" + c.clave + "\" is missing");
            Valor_Campo valor;
            std::string problema;
            if (!Leer_Valor(b, c, *v, &valor, &problema))
                return fallo(Lugar(texto, b.nombre, c.clave) + ": " + problema);
            fb.valores.push_back(valor);
        }
        std::string desconocidas;
        for (auto k = j->begin(); k != j->end(); ++k)
            if (Indice_Campo(b, k.key()) < 0)
                desconocidas += (desconocidas.empty() ? "\"" : ", \"") + k.key() + "\"";
        if (!desconocidas.empty())
            aviso("block \"" + b.nombre + "\": unknown keys passed over: " + desconocidas);
        f->bloques.push_back(std::move(fb));
    }
    return true;
}

} // namespace

std::vector<Diferencia> Comparar_Ficheros(const Fichero_Medidor &a, const Fichero_Medidor &b)
{
    std::vector<Diferencia> d;
    for (const Bloque_Registros &bloque : Bloques_Catalogo()) {
        const Bloque_Fichero *x = a.Bloque(bloque.id), *y = b.Bloque(bloque.id);
        if (!x && !y)
            continue;
        if (!x || !y) {
            // Field -1 marks a block held by only one file, with "present" on the side that has it
            // and "" on the other.
            d.push_back({bloque.id, -1, x ? "present" : "", y ? "present" : ""});
            continue;
        }
        for (size_t i = 0; i < bloque.campos.size() && i < x->valores.size() && i < y->valores.size(); ++i) {
            const Campo_Registro &c = bloque.campos[i];
            // Values that code to the same register bytes are not reported, even when their texts
            // differ.
            if (!Valores_Iguales(c, x->valores[i], y->valores[i]))
                d.push_back({bloque.id, static_cast<int>(i), Texto_Valor(c, x->valores[i]),
                             Texto_Valor(c, y->valores[i])});
        }
    }
    return d;
}

bool Leer_Direcciones(const std::string &texto, std::vector<int> *direcciones, std::string *error)
{
    direcciones->clear();
    std::set<int> vistas;
    const char *p = texto.c_str();
    // Spaces around a number are skipped; digits stop being added once the value reaches 1000, so
    // a long run cannot overflow, and its remaining digits then fail the separator check.
    auto numero = [&p](int *n) {
        while (*p == ' ')
            ++p;
        if (*p < '0' || *p > '9')
            return false;
        long v = 0;
        while (*p >= '0' && *p <= '9' && v < 1000)
            v = v * 10 + (*p++ - '0');
        while (*p == ' ')
            ++p;
        *n = static_cast<int>(v);
        return true;
    };
    while (true) {
        int desde = 0, hasta = 0;
        if (!numero(&desde)) {
            *error = "\"" + texto + "\": a list of addresses such as 1-10,12 is expected";
            return false;
        }
        hasta = desde;
        if (*p == '-') {
            ++p;
            if (!numero(&hasta)) {
                *error = "\"" + texto + "\": a range needs its last address";
                return false;
            }
        }
        // E.g. "0", "248" and "5-3" all fail here.
        if (desde < 1 || hasta > 247 || desde > hasta) {
            *error = "\"" + texto + "\": addresses go from 1 to 247, each range upwards";
            return false;
        }
        for (int n = desde; n <= hasta; ++n) {
            // A repeat across ranges fails too: "1-5,3" stops at 3.
            if (!vistas.insert(n).second) {
                *error = "\"" + texto + "\": address " + std::to_string(n) + " is named twice";
                return false;
            }
            direcciones->push_back(n);
        }
        // The end of the text right after a number ends the list; a trailing comma, or an empty
        // text, fails at the next number.
        if (*p == '\0')
            return true;
        if (*p++ != ',') {
            *error = "\"" + texto + "\": addresses are separated by commas";
            return false;
        }
    }
}
