// The cost-and-emission panels' callbacks and restrictions.
#include "panels/common/registro.h"

void Registrar_Costes()
{
}
