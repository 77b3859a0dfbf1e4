// What the shell's tests share: a stored language, pop-ups recorded, a simulated meter
// on loopback TCP, short link times, and a clean program state after each test.
#pragma once

#include "meter/simulator.h"
#include "platform/ui.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class Entorno_App : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Stores language k, as a previous run would have.
    void Guardar_Idioma(int k);
    // Runs the start-up up to the shown main panel.
    int Arrancar();
    // Starts the simulated meter and opens the link to it as the connect switch does.
    void Conectar();
    // One read of 2 registers from 2054 through the engine: its result.
    int Leer();

    // Starts a simulated meter (frozen live values, no event history unless the options
    // ask for one) on loopback TCP with RTU frames, and switches the link on through the
    // main panel's connect switch, as a user does. The main panel must be up (Arrancar).
    static meter::Options Opciones_Medidor(const std::string &nombre = "ZENT4-EXT", char tipo = '3');
    void Conectar_Con_Interruptor(const meter::Options &opciones);
    void Conectar_Con_Interruptor() { Conectar_Con_Interruptor(Opciones_Medidor()); }
    // Switches the link off through the connect switch.
    void Desconectar_Con_Interruptor();
    // Presses a control as the user does: its callback gets a commit.
    void Pulsar(int panel, int control);
    // Runs a panel's timer tick now.
    void Tick(int panel, int temporizador);
    // Every frame the simulated meter received since its requests were last cleared, as Hex.
    std::vector<std::string> Tramas() const;

    std::unique_ptr<meter::Simulator> medidor;
    std::vector<ui::Popup> popups;
    std::string ajustes;
};

// Runs `f` after `ms` milliseconds on the event loop.
void Despues(int ms, std::function<void()> f);
// Bytes as "01 03 00 06": frames in assertions.
std::string Hex(const std::vector<uint8_t> &bytes);
// A folder of its own for a test.
std::string Carpeta_Temporal(const std::string &nombre);
