/*
 * Fills the numbered marks of a message-table entry with texts the program supplies.
 */
#include "lang/sustitucion.h"

#include "lang/mensajes.h"

std::string Con_Textos(int entrada, const std::vector<std::string> &textos)
{
    std::string texto = Mensaje(entrada);
    int k = 1;
    for (const std::string &t : textos) {
        std::string marca = "%" + std::to_string(k++);
        // Only the first place of a mark is replaced: "%1/%1" with {"x"} gives "x/%1".
        size_t p = texto.find(marca);
        if (p != std::string::npos)
            texto.replace(p, marca.size(), t);
    }
    return texto;
}
