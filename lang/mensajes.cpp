// The message table: one section of the language file read into an array of texts.
//
// A table built here always holds at least NUM_MENSAJES entries and never a null one:
// an entry the section lacks (a short section, a gap in the tags, items that are not
// numbered) holds a placeholder naming its tag, "#0123", which the user sees in place
// of the text and a translator finds in the file. Tables are kept for the whole run
// (panels may still show texts of an earlier table).
#include "lang/mensajes.h"

#include "platform/ini.h"
#include "platform/ui.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <new>
#include <string>
#include <unordered_map>

char **etiqueta = nullptr;

void *(*Reservar_Memoria_Textos)(size_t bytes) = std::malloc;

namespace {

std::mutex candado;
// Length of every table built here, so that entries past the numbered ones can be told.
std::unordered_map<char **, int> longitudes;
// Placeholders handed out by Mensaje for entries no table has; kept for the whole run.
std::map<int, std::string> sustitutos;

std::string Texto_Sustituto(int n)
{
    char texto[24];
    std::snprintf(texto, sizeof texto, "#%04d", n);
    return texto;
}

char *Copiar_Texto(const std::string &texto)
{
    char *copia = static_cast<char *>(Reservar_Memoria_Textos(texto.size() + 1));
    if (!copia)
        return nullptr;
    std::memcpy(copia, texto.c_str(), texto.size() + 1);
    return copia;
}

void Liberar_Tabla(char **tabla, int longitud)
{
    for (int i = 0; i < longitud; ++i)
        std::free(tabla[i]);
    std::free(tabla);
}

void Mensaje_Error(const char *texto)
{
    ui::set_mouse_cursor(ui::CURSOR_NORMAL);
    ui::message_popup("Error", texto);
}

} // namespace

const char *Mensaje(int n)
{
    std::lock_guard<std::mutex> guard(candado);
    if (etiqueta && n >= 0) {
        auto conocida = longitudes.find(etiqueta);
        // A table of unknown origin is trusted for the entries the program uses.
        int longitud = conocida != longitudes.end() ? conocida->second : NUM_MENSAJES;
        if (n < longitud && etiqueta[n])
            return etiqueta[n];
    }
    auto [sitio, nuevo] = sustitutos.try_emplace(n);
    if (nuevo)
        sitio->second = Texto_Sustituto(n);
    return sitio->second.c_str();
}

char **Leer_Textos_Idioma(const char *ruta, int seccion)
{
    IniText ini = Ini_New(0);
    if (!ini) {
        Mensaje_Error("Not enough memory");
        return nullptr;
    }
    char **tabla = nullptr;
    int longitud = 0;
    bool sin_memoria = false;
    try {
        char *nombre = nullptr;
        if (Ini_ReadFromFile(ini, ruta) < 0 || !Ini_NthSectionName(ini, seccion, &nombre)) {
            Ini_Dispose(ini);
            std::string texto = std::string("Language section not found at : ") + ruta;
            Mensaje_Error(texto.c_str());
            return nullptr;
        }
        std::string seccion_nombre = nombre;
        int items = Ini_NumberOfItems(ini, seccion_nombre.c_str());
        longitud = items > NUM_MENSAJES ? items : NUM_MENSAJES;
        tabla = static_cast<char **>(Reservar_Memoria_Textos(sizeof(char *) * longitud));
        if (!tabla) {
            sin_memoria = true;
        } else {
            std::memset(tabla, 0, sizeof(char *) * longitud);
            // Entries are read in tag order; the first missing tag ends the reading.
            int n = 0;
            for (; n < longitud; ++n) {
                char etiqueta_item[16];
                std::snprintf(etiqueta_item, sizeof etiqueta_item, "%04d", n);
                char *copia = nullptr;
                int hallado = Ini_GetStringCopy(ini, seccion_nombre.c_str(), etiqueta_item, &copia);
                if (hallado < 0) {
                    sin_memoria = true;
                    break;
                }
                if (hallado == 0)
                    break;
                if (std::strlen(copia) > static_cast<size_t>(LONGITUD_MAXIMA_TEXTO))
                    copia[LONGITUD_MAXIMA_TEXTO] = '\0';
                tabla[n] = Copiar_Texto(copia);
                std::free(copia);
                if (!tabla[n]) {
                    sin_memoria = true;
                    break;
                }
            }
            for (; !sin_memoria && n < longitud; ++n) {
                tabla[n] = Copiar_Texto(Texto_Sustituto(n));
                if (!tabla[n])
                    sin_memoria = true;
            }
        }
    } catch (const std::bad_alloc &) {
        sin_memoria = true;
    }
    Ini_Dispose(ini);
    if (sin_memoria) {
        if (tabla)
            Liberar_Tabla(tabla, longitud);
        Mensaje_Error("Not enough memory");
        return nullptr;
    }
    std::lock_guard<std::mutex> guard(candado);
    longitudes[tabla] = longitud;
    return tabla;
}

int Longitud_Tabla(char **tabla)
{
    std::lock_guard<std::mutex> guard(candado);
    auto conocida = longitudes.find(tabla);
    return conocida == longitudes.end() ? -1 : conocida->second;
}
