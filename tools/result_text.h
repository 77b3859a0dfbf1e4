// What an engine result means, in the words the command-line tools print: an exception
// reply by its code and name ("the meter refused it: exception 2 (illegal data
// address)"), as the program's status strip words it, never a bare number.
#pragma once

#include "link/copia_medidor.h"
#include "link/motor.h"
#include "link/resultado.h"

#include <string>

// Right after the exchange: the exception code is the last reply's.
inline std::string exception_text(int code)
{
    return "exception " + std::to_string(code) + " (" + Nombre_Excepcion(code) + ")";
}

inline std::string result_text(int result)
{
    if (result == ENLACE_EXCEPCION && Quor_Excepcion_Ultima() >= 0)
        return "the meter refused it: " + exception_text(Quor_Excepcion_Ultima());
    return Texto_Resultado(result);
}
