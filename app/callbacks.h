// Registers every callback of the program under the name the forms give it: the shell's
// own here, the function panels' from their rows (panels/common/descriptor.h).
#pragma once

void Registrar_Callbacks();
