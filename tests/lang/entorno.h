// What the language tests share: a fresh program folder and settings file for every
// test, pop-ups recorded instead of shown, and a way to act on the language selector
// while its event loop runs.
#pragma once

#include "platform/ui.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

class Entorno_Idiomas : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes the program folder's language.ini.
    void Escribir_Idiomas(const std::string &contenido);
    std::string Ruta_Idiomas() const { return carpeta + "/language.ini"; }

    // The stored language value ("" and false when absent) and a way to set it.
    bool Idioma_Guardado(std::string *valor) const;
    void Guardar_Idioma(const std::string &valor) const;

    std::vector<ui::Popup> popups;
    std::string carpeta;
};

// A section named `nombre` with the items "0000".."<n-1>" whose texts are
// "<prefijo> <number>".
std::string Seccion(const std::string &nombre, int items, const std::string &prefijo);

// What the selector showed, and what the test did with it.
struct Selector_Visto {
    bool mostrado = false;
    std::string titulo;
    std::vector<std::string> nombres;
    std::vector<int> valores;
    bool sigue_tras_ok = false; // for elegir == 0
};
// The next time the selector runs: records what it shows, then chooses the item with
// value `elegir` and presses OK, or presses Quit when `elegir` is negative. With
// `elegir` 0 it presses OK without choosing, notes whether the selector is still up,
// then presses Quit.
void Preparar_Selector(Selector_Visto *visto, int elegir);
