// The configuration panels' callbacks and restrictions.
#include "panels/common/registro.h"

void Registrar_Configuracion()
{
}
