// The meter file reader on any text: it never crashes, and a file it accepts is written
// again into a text that reads back to the same values and is then written the same.
#include "fuzz/check.h"
#include "link/fichero_medidor.h"

#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string texto(reinterpret_cast<const char *>(data), size);
    Fichero_Medidor f;
    std::string error;
    std::vector<std::string> avisos;
    if (!Leer_Fichero(texto, &f, &error, &avisos)) {
        FUZZ_CHECK(!error.empty());
        return 0;
    }
    const std::string escrito = Texto_Fichero(f);
    Fichero_Medidor g;
    std::vector<std::string> otros;
    FUZZ_CHECK(Leer_Fichero(escrito, &g, &error, &otros));
    FUZZ_CHECK(otros.empty());
    FUZZ_CHECK(Comparar_Ficheros(f, g).empty());
    FUZZ_CHECK(Texto_Fichero(g) == escrito);
    return 0;
}
