// The event-log panels' callbacks and restrictions.
#include "panels/common/registro.h"

void Registrar_Registrador()
{
}
