// Registers every callback of the program under the name the forms give it. Each new
// panel adds its callbacks in app/callbacks.cpp.
#pragma once

void Registrar_Callbacks();
