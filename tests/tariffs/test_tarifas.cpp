// The tariffs panel and its sub-panels on real widgets, offscreen, against the simulated
// meter: what is read, what is shown, and every write frame in order.
#include "tests/app/entorno.h"

#include <chrono>
#include <cstdint>
#include <vector>

#include "ZENT4_uir.h"
#include "lang/mensajes.h"
#include "lang/paneles.h"
#include "link/bloques.h"
#include "lang/textos.h"
#include "panels/common/envio.h"
#include "panels/common/validar.h"
#include "link/catalogo.h"
#include "panels/tariffs/perfiles.h"
#include "panels/tariffs/tarifas.h"

using namespace ui;

namespace {

// A write as the meter received it: function, first register, values.
struct Escritura {
    // Function code of the write; Escrituras keeps only 6 (one register) and 16 (a block), so
    // reads never land here.
    int funcion;
    // Register the write starts at; with function 16 the values cover primero, primero + 1 and so
    // on.
    int primero;
    std::vector<uint16_t> valores;
    // Defaulted equality lets EXPECT_EQ compare whole lists of writes (code, start and every
    // value) in order.
    bool operator==(const Escritura &) const = default;
};

// Prints a write as "fn16 @2069 {5,85,7,}", so gtest can show which frame differs when a list
// comparison fails.
std::ostream &operator<<(std::ostream &o, const Escritura &e)
{
    o << "fn" << e.funcion << " @" << e.primero << " {";
    for (uint16_t v : e.valores)
        o << v << ",";
    return o << "}";
}

// Seconds since desde on the monotonic clock, as a double, for the tests that bound how long a
// Send pauses.
double Segundos(std::chrono::steady_clock::time_point desde)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - desde).count();
}

} // namespace

// Fixture for the tariffs tests: each test starts the app, then connects the simulated meter with
// Conectar_Medidor before opening any panel.
class Tarifas : public Entorno_App {
protected:
    void SetUp() override
    {
        Entorno_App::SetUp();
        // An ASSERT inside SetUp ends the test before its body runs when the app fails to start.
        ASSERT_EQ(Arrancar(), 0);
    }

    // The name chooses the meter model, and the emissions button shows or hides by it, as the
    // emission-button test traces.
    void Conectar_Medidor(const std::string &nombre = "ZENT4-EXT")
    {
        Conectar_Con_Interruptor(Opciones_Medidor(nombre));
        // General settings: A 4, switch on, B 7, mode 2, C 3 and D 21.
        Poner(2069, {4, 85, 7});
        // Register 2096 holds the mode, written on its own by a Send.
        Poner(2096, {2});
        // Register 2193 packs two settings: the high byte is C and the low byte is D, so 0x0315
        // reads as 3 and 21.
        Poner(2193, {0x0315});
    }

    // Writes valores into consecutive registers from registro on, with valores[0] at registro; an
    // empty list changes nothing.
    void Poner(int registro, std::vector<uint16_t> valores)
    {
        for (size_t i = 0; i < valores.size(); ++i)
            medidor->set_register(static_cast<uint16_t>(registro + static_cast<int>(i)), valores[i]);
    }

    void Abrir_Tarifas()
    {
        // Opening goes through the main panel's button, as a user would; the handle turns positive
        // only once the panel is loaded.
        Pulsar(panel_principal, MAIN_TARIFAS);
        ASSERT_GT(panel_tarifas, 0);
    }

    // The panel opened by `boton` of the tariffs panel.
    void Abrir(int boton, int *destino)
    {
        Abrir_Tarifas();
        // Clearing here, after the tariffs panel's own reads, leaves only the sub-panel's opening
        // reads and what follows in the log.
        medidor->clear_requests();
        Pulsar(panel_tarifas, boton);
        ASSERT_GT(*destino, 0);
    }

    std::vector<Escritura> Escrituras() const
    {
        // Keeps the log's writes in the order the meter got them and drops every other function,
        // such as the reads with code 3.
        std::vector<Escritura> e;
        for (const meter::Request &r : medidor->requests())
            if (r.function == 6 || r.function == 16)
                e.push_back({r.function, r.first, r.values});
        return e;
    }

    // Failing the next request that touches `registro` with an exception reply.
    void Fallar_En(int registro)
    {
        meter::FaultPlan fallo;
        fallo.kind = meter::Fault::Exception;
        medidor->set_fault_at(fallo, meter::Target{-1, registro});
    }

    int Celda(int panel, int tabla, int fila, int columna)
    {
        // -999 stays in v if get_cell_int leaves it unset, so a missing cell cannot pass for a
        // zero read from the meter.
        int v = -999;
        get_cell_int(panel, tabla, fila, columna, &v);
        return v;
    }

    int Valor(int panel, int control)
    {
        // Same sentinel as Celda, for a plain control.
        int v = -999;
        get_int(panel, control, &v);
        return v;
    }
};

// ---------------------------------------------------------------- tariffs panel

// A holiday profile or billing day the meter holds outside what the caption states ("1 to
// 6", "1 to 28") is shown as read, marked out of range; a value inside it is not marked.
TEST_F(Tarifas, ReadValuesOutsideTheStatedRangeAreMarkedAndKept)
{
    Conectar_Medidor();
    Poner(2193, {0x001F}); // profile 0, billing day 31
    Abrir_Tarifas();
    // The caption's range is "1 to 6", yet 0 is shown as read rather than clamped, and only
    // marked.
    EXPECT_EQ(Valor(panel_tarifas, TARIFAS_AJUSTE_C), 0);
    EXPECT_EQ(Valor(panel_tarifas, TARIFAS_AJUSTE_D), 31);
    EXPECT_TRUE(out_of_range(panel_tarifas, TARIFAS_AJUSTE_C));
    EXPECT_TRUE(out_of_range(panel_tarifas, TARIFAS_AJUSTE_D));
    // A, at 4, is unmarked, so the marks are per field, not per panel.
    EXPECT_FALSE(out_of_range(panel_tarifas, TARIFAS_AJUSTE_A));
    // Leaving and reopening makes the panel read the meter again, so the second checks run on a
    // fresh read.
    Pulsar(panel_tarifas, TARIFAS_SALIR);

    // 0x0615 gives profile 6 and day 21: 6 is the top of its range and is still unmarked.
    Poner(2193, {0x0615});
    Abrir_Tarifas();
    EXPECT_FALSE(out_of_range(panel_tarifas, TARIFAS_AJUSTE_C));
    EXPECT_FALSE(out_of_range(panel_tarifas, TARIFAS_AJUSTE_D));
}

TEST_F(Tarifas, OpeningReadsShowsAndLabelsTheSettings)
{
    Conectar_Medidor();
    Abrir_Tarifas();
    // These are the values Conectar_Medidor seeds; the switch shows 1 because register 2070 holds
    // 85.
    EXPECT_EQ(Valor(panel_tarifas, TARIFAS_AJUSTE_A), 4);
    EXPECT_EQ(Valor(panel_tarifas, TARIFAS_INTERRUPTOR), 1);
    EXPECT_EQ(Valor(panel_tarifas, TARIFAS_AJUSTE_B), 7);
    EXPECT_EQ(Valor(panel_tarifas, TARIFAS_MODO), 2);
    EXPECT_EQ(Valor(panel_tarifas, TARIFAS_AJUSTE_C), 3);
    EXPECT_EQ(Valor(panel_tarifas, TARIFAS_AJUSTE_D), 21);
    EXPECT_FALSE(dimmed(panel_tarifas, TARIFAS_ENVIAR));
    // The captions: 144 the switch, 145 setting B, 146 setting A.
    EXPECT_EQ(panel_title(panel_tarifas), Mensaje(139));
    EXPECT_EQ(label(panel_tarifas, TARIFAS_INTERRUPTOR), Mensaje(144));
    EXPECT_EQ(label(panel_tarifas, TARIFAS_AJUSTE_B), Mensaje(145));
    EXPECT_EQ(label(panel_tarifas, TARIFAS_AJUSTE_A), Mensaje(146));
    EXPECT_EQ(list_item_text(panel_tarifas, TARIFAS_MODO, 2), Mensaje(143));
    EXPECT_EQ(label(panel_tarifas, TARIFAS_EMISIONES), Mensaje(154));
    // The emissions button shows for the "ZENT4-EXT" name this fixture connects by default.
    EXPECT_TRUE(visible(panel_tarifas, TARIFAS_EMISIONES));
    EXPECT_TRUE(timer_enabled(panel_tarifas, TARIFAS_TEMPORIZADOR));
    // The main panel stays hidden while the tariffs panel is open; Exit shows it again, as the
    // send test checks.
    EXPECT_FALSE(panel_visible(panel_principal));
    EXPECT_TRUE(misuses().empty());
}

TEST_F(Tarifas, SendWritesTheThreeBlocksInOrderWithTheirPausesAndReadsBack)
{
    // The switch reads on only for exactly 85; left as read, it goes back as it was.
    struct Caso {
        uint16_t interruptor;
        uint16_t escrito;
    };
    // Worked cases: 85 shows on and goes back as 0x55, which is 85; 1 and 0x5500 both show off and
    // go back unchanged, so only the exact value counts as on.
    for (Caso caso : {Caso{85, 0x55}, Caso{1, 1}, Caso{0x5500, 0x5500}}) {
        SCOPED_TRACE(caso.interruptor);
        Conectar_Medidor();
        Poner(2070, {caso.interruptor});
        Abrir_Tarifas();
        // A and the mode are edited so the frames carry form values, not just what the meter sent.
        set_int(panel_tarifas, TARIFAS_AJUSTE_A, 5);
        set_int(panel_tarifas, TARIFAS_MODO, 1);
        // Clearing after the opening reads leaves six requests: three writes, then three reads.
        medidor->clear_requests();
        auto t0 = std::chrono::steady_clock::now();
        Pulsar(panel_tarifas, TARIFAS_ENVIAR);
        double tiempo = Segundos(t0);

        // The first block is A, the switch and B at 2069; the mode goes alone with function 6; C
        // and D go as one packed register, 0x0315.
        std::vector<Escritura> esperadas = {
            {16, 2069, {5, caso.escrito, 7}},
            {6, 2096, {1}},
            {16, 2193, {0x0315}},
        };
        EXPECT_EQ(Escrituras(), esperadas);
        // 0.5 s after each of the first two writes only, then the read-back of the three blocks.
        EXPECT_GE(tiempo, 1.0);
        EXPECT_LT(tiempo, 1.45);
        std::vector<meter::Request> r = medidor->requests();
        // Requests 0 to 2 are the writes; requests 3 to 5 read the same three blocks back with
        // function 3.
        ASSERT_EQ(r.size(), 6u);
        EXPECT_EQ(r[3].function, 3);
        EXPECT_EQ(r[3].first, 2069);
        EXPECT_EQ(r[4].first, 2096);
        EXPECT_EQ(r[5].first, 2193);
        // After a good Send the shared Modo_Tarifas holds the mode just written, 1.
        EXPECT_EQ(Modo_Tarifas, 1);
        EXPECT_EQ(status_text(panel_tarifas), Mensaje(TEXTO_ENVIO_ACEPTADO));
        Pulsar(panel_tarifas, TARIFAS_SALIR);
        EXPECT_EQ(panel_tarifas, 0);
        EXPECT_TRUE(panel_visible(panel_principal));
        // Disconnecting lets the next case connect afresh with its own switch value.
        Desconectar_Con_Interruptor();
    }
}

TEST_F(Tarifas, AFailedReadKeepsTheFormAndDisablesSendUntilAGoodRead)
{
    Conectar_Medidor();
    // The third read fails: nothing of the first two is shown either.
    Fallar_En(2193);
    Abrir_Tarifas();
    // The fields stay at 0 because the form is filled only once all three blocks have read.
    EXPECT_EQ(Valor(panel_tarifas, TARIFAS_AJUSTE_A), 0);
    EXPECT_EQ(Valor(panel_tarifas, TARIFAS_AJUSTE_B), 0);
    EXPECT_TRUE(dimmed(panel_tarifas, TARIFAS_ENVIAR));
    EXPECT_EQ(status_text(panel_tarifas), Mensaje(TEXTO_NO_LEIDO));
    medidor->clear_requests();
    // The commit goes straight to the dimmed button, so the check covers the Send callback itself
    // and not only the dimming.
    user_commit(panel_tarifas, TARIFAS_ENVIAR);
    process_draw_events();
    EXPECT_TRUE(Escrituras().empty());

    // A read that succeeds fills the form, enables Send and clears the status.
    Pulsar(panel_tarifas, TARIFAS_LEER);
    EXPECT_EQ(Valor(panel_tarifas, TARIFAS_AJUSTE_A), 4);
    EXPECT_FALSE(dimmed(panel_tarifas, TARIFAS_ENVIAR));
    EXPECT_EQ(status_text(panel_tarifas), "");
}

TEST_F(Tarifas, AFailedModeWriteStopsTheSend)
{
    Conectar_Medidor();
    Abrir_Tarifas();
    medidor->clear_requests();
    // Set after clearing the log, so the fault hits the mode write and not an opening read.
    Fallar_En(2096);
    Pulsar(panel_tarifas, TARIFAS_ENVIAR);
    // The first block is written and the mode write is tried once; the third block is never sent.
    std::vector<Escritura> esperadas = {{16, 2069, {4, 0x55, 7}}, {6, 2096, {2}}};
    EXPECT_EQ(Escrituras(), esperadas);
    EXPECT_EQ(medidor->requests().size(), 2u); // no read-back either
    // A failed write is reported in the status line only, with no popup.
    EXPECT_EQ(status_text(panel_tarifas), Mensaje(TEXTO_FALLO_SEGUNDA));
    EXPECT_TRUE(popups.empty());
}

TEST_F(Tarifas, TheTimerFollowsTheModeAndNeverShowsTheHiddenButton)
{
    // "ZENT4-TCP" hides the emissions button, so this test also checks the timer never makes it
    // visible.
    Conectar_Medidor("ZENT4-TCP");
    Abrir_Tarifas();
    EXPECT_FALSE(visible(panel_tarifas, TARIFAS_EMISIONES));
    const int campos[] = {TARIFAS_AJUSTE_A, TARIFAS_INTERRUPTOR, TARIFAS_AJUSTE_C,
                          TARIFAS_AJUSTE_D, TARIFAS_TEXTO,       TARIFAS_PERFILES,
                          TARIFAS_FESTIVOS, TARIFAS_PERIODOS,    TARIFAS_COSTES};
    for (int modo : {0, 1, 2}) {
        SCOPED_TRACE(modo);
        set_int(panel_tarifas, TARIFAS_MODO, modo);
        // One timer tick copies the chosen mode into Modo_Tarifas and applies the dimming for it.
        Tick(panel_tarifas, TARIFAS_TEMPORIZADOR);
        EXPECT_EQ(Modo_Tarifas, modo);
        for (int c : campos)
            EXPECT_EQ(dimmed(panel_tarifas, c), modo == 0) << control_name(panel_tarifas, c);
        // B is usable only in mode 2.
        EXPECT_EQ(dimmed(panel_tarifas, TARIFAS_AJUSTE_B), modo != 2);
        EXPECT_FALSE(dimmed(panel_tarifas, TARIFAS_MODO));
        EXPECT_FALSE(dimmed(panel_tarifas, TARIFAS_ENVIAR));
        EXPECT_FALSE(visible(panel_tarifas, TARIFAS_EMISIONES));
    }
    // Under a sub-panel the timer runs on.
    Pulsar(panel_tarifas, TARIFAS_FESTIVOS);
    ASSERT_GT(panel_festivos, 0);
    // The sub-panel hides the tariffs panel while it is open, and leaving it shows the tariffs
    // panel again.
    EXPECT_FALSE(panel_visible(panel_tarifas));
    EXPECT_TRUE(timer_enabled(panel_tarifas, TARIFAS_TEMPORIZADOR));
    Pulsar(panel_festivos, FESTIVOS_SALIR);
    EXPECT_TRUE(panel_visible(panel_tarifas));
}

TEST_F(Tarifas, OnlyTheExactPlainNamesHideTheEmissionButton)
{
    // "ZENT4-TCPX" starts with "ZENT4-TCP" yet keeps the button, so the match is on the whole
    // name.
    for (const char *nombre : {"ZENT4", "ZENT4-TCP", "ZENT4-EXT", "ZENT4-TCPX"}) {
        SCOPED_TRACE(nombre);
        Conectar_Medidor(nombre);
        Abrir_Tarifas();
        bool plano = std::string(nombre) == "ZENT4" || std::string(nombre) == "ZENT4-TCP";
        EXPECT_EQ(visible(panel_tarifas, TARIFAS_EMISIONES), !plano);
        Pulsar(panel_tarifas, TARIFAS_SALIR);
        Desconectar_Con_Interruptor();
    }
}

TEST_F(Tarifas, AModeWithoutAnItemIsNeverWrittenUntilTheUserChoosesOne)
{
    Conectar_Medidor();
    // Mode 3 has no item in the mode list, whose items run 0 to 2.
    Poner(2096, {3});
    Abrir_Tarifas();
    EXPECT_EQ(status_text(panel_tarifas), Mensaje(TEXTO_MODO_DESCONOCIDO));
    Tick(panel_tarifas, TARIFAS_TEMPORIZADOR);
    // The tick still copies 3 into Modo_Tarifas.
    EXPECT_EQ(Modo_Tarifas, 3);
    EXPECT_FALSE(dimmed(panel_tarifas, TARIFAS_PERFILES)); // the rule changes nothing for 3
    medidor->clear_requests();
    Pulsar(panel_tarifas, TARIFAS_ENVIAR);
    // With mode 3 only the first and third blocks are written, so register 2096 keeps 3.
    std::vector<Escritura> sin_modo = {{16, 2069, {4, 0x55, 7}}, {16, 2193, {0x0315}}};
    EXPECT_EQ(Escrituras(), sin_modo);
    EXPECT_EQ(medidor->get_register(2096), 3);

    // Choosing a mode makes it the one written.
    set_int(panel_tarifas, TARIFAS_MODO, 1);
    // The press runs the mode control's callback after set_int has changed its value, as a user's
    // choice would.
    Pulsar(panel_tarifas, TARIFAS_MODO);
    medidor->clear_requests();
    Pulsar(panel_tarifas, TARIFAS_ENVIAR);
    ASSERT_EQ(Escrituras().size(), 3u);
    // The mode write is back in the middle of the three.
    EXPECT_EQ(Escrituras()[1], (Escritura{6, 2096, {1}}));
    EXPECT_EQ(Valor(panel_tarifas, TARIFAS_MODO), 1);
}

// The switch register counts as off unless it holds 0x55: an "off" the panel did not
// change goes back as the meter held it, and only turning it off from on writes 0.
TEST_F(Tarifas, AnOffSwitchGoesBackAsTheMeterHeldIt)
{
    Conectar_Medidor();
    // 1 is not 0x55, so the switch shows off.
    Poner(2070, {1});
    Abrir_Tarifas();
    EXPECT_EQ(Valor(panel_tarifas, TARIFAS_INTERRUPTOR), 0);
    medidor->clear_requests();
    Pulsar(panel_tarifas, TARIFAS_ENVIAR);
    ASSERT_FALSE(Escrituras().empty());
    // Index 1 of the first block is register 2070; the untouched off goes back as 1, not 0.
    EXPECT_EQ(Escrituras()[0].valores[1], 1);
    EXPECT_EQ(medidor->get_register(2070), 1);

    // On, then off again: 0x55, then 0.
    for (int encendido : {1, 0}) {
        set_int(panel_tarifas, TARIFAS_INTERRUPTOR, encendido);
        Pulsar(panel_tarifas, TARIFAS_ENVIAR);
        // Turning it on writes 0x55; turning it off from on writes 0, so the meter no longer holds
        // 1.
        EXPECT_EQ(medidor->get_register(2070), encendido ? 0x55 : 0);
    }
}

// ---------------------------------------------------------------- day profiles

TEST_F(Tarifas, AProfileIsReadShownEditedAndWrittenWithoutItsFirstTime)
{
    Conectar_Medidor();
    // Profile 6: points at 0:00, 7:30, ... with tariffs 1, 2, ..., the odd point high.
    for (int k = 0; k < 8; ++k)
        Poner(2161 + k, {static_cast<uint16_t>(((3 * k) << 8) | (k == 1 ? 30 : 0))});
    // Each tariff register packs two rows, high byte first, each byte one less than the tariff
    // shown: 0x0001 gives tariffs 1 and 2 in rows 1 and 2, and 0x0500 gives 6 and 1 in rows 7 and
    // 8.
    Poner(2189, {0x0001, 0x0203, 0x0405, 0x0500});
    Poner(2169, {0x0005}); // profile 1: tariffs 1 and 6 in rows 1 and 2
    // The panel opens on profile 1 and reads it, so the table first shows 2169's tariffs.
    Abrir(TARIFAS_PERFILES, &panel_perfiles);
    EXPECT_EQ(Celda(panel_perfiles, PERFILES_TABLA_PERFIL, 1, 3), 1);
    EXPECT_EQ(Celda(panel_perfiles, PERFILES_TABLA_PERFIL, 2, 3), 6);
    EXPECT_EQ(label(panel_perfiles, PERFILES_TABLA_PERFIL), Mensaje(166));
    std::string nombre;
    get_cell_text(panel_perfiles, PERFILES_TABLA_TARIFAS, 6, 1, &nombre);
    EXPECT_EQ(nombre, Mensaje(165));

    // Choosing profile 6 and reading loads its eight times and tariffs into the table.
    set_int(panel_perfiles, PERFILES_SELECTOR, 6);
    Pulsar(panel_perfiles, PERFILES_LEER);
    EXPECT_EQ(Perfil_En_Tabla(), 6);
    EXPECT_EQ(Celda(panel_perfiles, PERFILES_TABLA_PERFIL, 2, 1), 3);
    EXPECT_EQ(Celda(panel_perfiles, PERFILES_TABLA_PERFIL, 2, 2), 30);
    EXPECT_EQ(Celda(panel_perfiles, PERFILES_TABLA_PERFIL, 8, 1), 21);
    for (int k = 1; k <= 8; ++k)
        EXPECT_EQ(Celda(panel_perfiles, PERFILES_TABLA_PERFIL, k, 3), k <= 6 ? k : (k == 7 ? 6 : 1)) << k;

    // Row 1's time is never written, so this 9 is lost; the re-read shows 0 again.
    set_cell_int(panel_perfiles, PERFILES_TABLA_PERFIL, 1, 1, 9);  // row 1: never sent
    set_cell_int(panel_perfiles, PERFILES_TABLA_PERFIL, 3, 1, 12); // 12:00
    set_cell_int(panel_perfiles, PERFILES_TABLA_PERFIL, 3, 3, 4);
    medidor->clear_requests();
    Pulsar(panel_perfiles, PERFILES_ENVIAR);
    // Times go from 2162, row 2 of profile 6, through 2168, with row 3 now 0x0C00; tariff 4 in row
    // 3 becomes byte 3, the high byte of the second register, giving 0x0303.
    std::vector<Escritura> esperadas = {
        {16, 2162, {0x031E, 0x0C00, 0x0900, 0x0C00, 0x0F00, 0x1200, 0x1500}},
        {16, 2189, {0x0001, 0x0303, 0x0405, 0x0500}},
    };
    EXPECT_EQ(Escrituras(), esperadas);
    EXPECT_EQ(medidor->get_register(2161), 0);
    EXPECT_EQ(status_text(panel_perfiles), Mensaje(TEXTO_ENVIO_ACEPTADO));

    Pulsar(panel_perfiles, PERFILES_LEER);
    // The re-read shows what the meter holds: row 1 back at 0, and row 3's edits kept.
    EXPECT_EQ(Celda(panel_perfiles, PERFILES_TABLA_PERFIL, 1, 1), 0);
    EXPECT_EQ(Celda(panel_perfiles, PERFILES_TABLA_PERFIL, 3, 1), 12);
    EXPECT_EQ(Celda(panel_perfiles, PERFILES_TABLA_PERFIL, 3, 3), 4);
    Pulsar(panel_perfiles, PERFILES_SALIR);
    EXPECT_EQ(panel_perfiles, 0);
    EXPECT_TRUE(panel_visible(panel_tarifas));
}

TEST_F(Tarifas, ATariffOutsideOneToSixInAnyRowStopsTheSendWithItsPopUp)
{
    Conectar_Medidor();
    Abrir(TARIFAS_PERFILES, &panel_perfiles);
    // Row 1 is included: its time is never sent, but its tariff is checked like any other.
    for (int fila : {1, 8}) {
        for (int malo : {0, 7}) {
            SCOPED_TRACE(testing::Message() << "row " << fila << " value " << malo);
            // Reading first restores good values, so each case has only one bad cell.
            Pulsar(panel_perfiles, PERFILES_LEER);
            set_cell_int(panel_perfiles, PERFILES_TABLA_PERFIL, fila, 3, malo);
            EXPECT_TRUE(cell_out_of_range(panel_perfiles, PERFILES_TABLA_PERFIL, fila, 3));
            popups.clear();
            medidor->clear_requests();
            Pulsar(panel_perfiles, PERFILES_ENVIAR);
            // A bad tariff stops the Send before any frame.
            EXPECT_TRUE(Escrituras().empty());
            ASSERT_EQ(popups.size(), 1u);
            EXPECT_EQ(popups[0].title, Mensaje(AVISO_TITULO_TARIFA));
            EXPECT_EQ(popups[0].message, Mensaje(AVISO_TARIFA_RANGO));
        }
    }
}

TEST_F(Tarifas, TheTableIsSentOnlyAsTheProfileItHoldsAndOnlyWhenWholeyRead)
{
    Conectar_Medidor();
    Abrir(TARIFAS_PERFILES, &panel_perfiles);
    // The table holds profile 1, read on opening.
    ASSERT_EQ(Perfil_En_Tabla(), 1);

    // The selector moves without a read: Send still writes profile 1, which the table holds.
    set_int(panel_perfiles, PERFILES_SELECTOR, 3);
    medidor->clear_requests();
    Pulsar(panel_perfiles, PERFILES_ENVIAR);
    // 2122 and 2169 are profile 1's times from row 2 and its tariffs; with profile 6 at 2162 and
    // 2189, times step by 8 registers per profile and tariffs by 4.
    ASSERT_EQ(Escrituras().size(), 2u);
    EXPECT_EQ(Escrituras()[0].primero, 2122);
    EXPECT_EQ(Escrituras()[1].primero, 2169);

    // Profile 2's tariffs fail to read: its times are shown but nothing can be sent.
    set_int(panel_perfiles, PERFILES_SELECTOR, 2);
    // 2173 is profile 2's first tariff register by that step; its read fails after the times have
    // been read.
    Fallar_En(2173);
    Pulsar(panel_perfiles, PERFILES_LEER);
    // Perfil_En_Tabla is 0 while the table holds no profile read whole.
    EXPECT_EQ(Perfil_En_Tabla(), 0);
    EXPECT_TRUE(dimmed(panel_perfiles, PERFILES_ENVIAR));
    EXPECT_TRUE(stale(panel_perfiles, PERFILES_TABLA_PERFIL));
    EXPECT_EQ(status_text(panel_perfiles), Mensaje(TEXTO_NO_LEIDO));
    medidor->clear_requests();
    Pulsar(panel_perfiles, PERFILES_ENVIAR); // even a press that gets through writes nothing
    EXPECT_TRUE(Escrituras().empty());

    // The fault struck once, so this read succeeds and the table holds profile 2.
    Pulsar(panel_perfiles, PERFILES_LEER);
    EXPECT_EQ(Perfil_En_Tabla(), 2);
    EXPECT_FALSE(dimmed(panel_perfiles, PERFILES_ENVIAR));
    EXPECT_FALSE(stale(panel_perfiles, PERFILES_TABLA_PERFIL));
}

TEST_F(Tarifas, AFailedTimeWriteEndsTheProfileSend)
{
    Conectar_Medidor();
    Abrir(TARIFAS_PERFILES, &panel_perfiles);
    medidor->clear_requests();
    // 2122 is the first write of a profile Send, row 2's time.
    Fallar_En(2122);
    auto t0 = std::chrono::steady_clock::now();
    Pulsar(panel_perfiles, PERFILES_ENVIAR);
    EXPECT_LT(Segundos(t0), 0.45); // no pause after a failed write
    // The tariffs write is never tried after the times fail.
    ASSERT_EQ(Escrituras().size(), 1u);
    EXPECT_EQ(status_text(panel_perfiles), Mensaje(TEXTO_FALLO_PRIMERA));
}

// ---------------------------------------------------------------- holidays

TEST_F(Tarifas, HolidaysAreReadAndWrittenDatedListFirst)
{
    Conectar_Medidor();
    // Zeroing 2195 to 2236 leaves only the holidays set below: 22 yearly registers from 2195 and
    // 20 dated ones from 2217.
    for (int r = 2195; r <= 2236; ++r)
        Poner(r, {0});
    // A yearly register holds the day in the high byte and the month in the low byte: 0x0106 is
    // day 1, month 6.
    Poner(2195, {0x0106});       // yearly holiday 1: 1 / 6
    Poner(2216, {0x1F0C});       // yearly holiday 22: 31 / 12
    // A dated holiday takes two registers, the year and then day and month packed as above; 0x0C0A
    // is day 12, month 10.
    Poner(2217, {2025, 0x0C0A}); // dated holiday 1: 12 / 10 / 2025
    Abrir(TARIFAS_FESTIVOS, &panel_festivos);
    EXPECT_EQ(Celda(panel_festivos, FESTIVOS_TABLA_CORTA, 1, 1), 1);
    EXPECT_EQ(Celda(panel_festivos, FESTIVOS_TABLA_CORTA, 1, 2), 6);
    EXPECT_EQ(Celda(panel_festivos, FESTIVOS_TABLA_CORTA, 22, 1), 31);
    EXPECT_EQ(Celda(panel_festivos, FESTIVOS_TABLA_LARGA, 1, 1), 12);
    EXPECT_EQ(Celda(panel_festivos, FESTIVOS_TABLA_LARGA, 1, 2), 10);
    EXPECT_EQ(Celda(panel_festivos, FESTIVOS_TABLA_LARGA, 1, 3), 2025);
    // Row 10 of the dated list is registers 2235 and 2236, both zero, so its year shows 0.
    EXPECT_EQ(Celda(panel_festivos, FESTIVOS_TABLA_LARGA, 10, 3), 0);

    set_cell_int(panel_festivos, FESTIVOS_TABLA_LARGA, 10, 1, 25);
    set_cell_int(panel_festivos, FESTIVOS_TABLA_LARGA, 10, 2, 12);
    set_cell_int(panel_festivos, FESTIVOS_TABLA_LARGA, 10, 3, 2026);
    medidor->clear_requests();
    Pulsar(panel_festivos, FESTIVOS_ENVIAR);
    // The dated list is written first, then the yearly list.
    std::vector<Escritura> e = Escrituras();
    ASSERT_EQ(e.size(), 2u);
    std::vector<uint16_t> larga(20, 0);
    // 0x07E9 is 2025, the year read at 2217, sent back unchanged.
    larga[0] = 0x07E9;
    larga[1] = 0x0C0A;
    // Row 10 lands at values 18 and 19: year 2026, then 0x190C, day 25 and month 12.
    larga[18] = 2026;
    larga[19] = 0x190C;
    EXPECT_EQ(e[0], (Escritura{16, 2217, larga}));
    std::vector<uint16_t> corta(22, 0);
    corta[0] = 0x0106;
    corta[21] = 0x1F0C;
    EXPECT_EQ(e[1], (Escritura{16, 2195, corta}));
    EXPECT_EQ(status_text(panel_festivos), Mensaje(TEXTO_ENVIO_ACEPTADO));

    // Refreshing reads the meter, which now holds the year written.
    Pulsar(panel_festivos, FESTIVOS_ACTUALIZAR);
    EXPECT_EQ(Celda(panel_festivos, FESTIVOS_TABLA_LARGA, 10, 3), 2026);
}

TEST_F(Tarifas, AFailedDatedListWriteStillWritesTheYearlyList)
{
    Conectar_Medidor();
    Abrir(TARIFAS_FESTIVOS, &panel_festivos);
    // Row 2 of the yearly list is register 2196; its day 8 goes to the high byte.
    set_cell_int(panel_festivos, FESTIVOS_TABLA_CORTA, 2, 1, 8);
    medidor->clear_requests();
    // The fault hits the first write of the Send, the dated list at 2217.
    Fallar_En(2217);
    Pulsar(panel_festivos, FESTIVOS_ENVIAR);
    // Both writes are tried, and the second, the yearly list, succeeds.
    ASSERT_EQ(Escrituras().size(), 2u);
    EXPECT_EQ(Escrituras()[1].primero, 2195);
    EXPECT_EQ(medidor->get_register(2196) >> 8, 8);
    EXPECT_EQ(status_text(panel_festivos), Mensaje(TEXTO_FALLO_FECHADOS));
}

TEST_F(Tarifas, AFailedHolidayReadLeavesSendDisabled)
{
    Conectar_Medidor();
    Abrir_Tarifas();
    // Set before opening, so the holidays panel's opening read of 2217 fails.
    Fallar_En(2217);
    Pulsar(panel_tarifas, TARIFAS_FESTIVOS);
    EXPECT_TRUE(dimmed(panel_festivos, FESTIVOS_ENVIAR));
    EXPECT_EQ(status_text(panel_festivos), Mensaje(TEXTO_NO_LEIDO));
    // Refresh reads again without the fault and enables Send.
    Pulsar(panel_festivos, FESTIVOS_ACTUALIZAR);
    EXPECT_FALSE(dimmed(panel_festivos, FESTIVOS_ENVIAR));
}

// ---------------------------------------------------------------- tariff periods

class Periodos : public Tarifas {
protected:
    // Starts 1/1 (row 1 read as 0/0), then the 1st of each month; profiles 1 and 2.
    void Preparar(int modo)
    {
        Conectar_Medidor();
        // 2096 holds the mode; 2097 to 2108 hold the starts of rows 1 to 12, month in the high
        // byte and day in the low byte.
        Poner(2096, {static_cast<uint16_t>(modo)});
        Poner(2097, {0x0000});
        for (int f = 2; f <= 12; ++f)
            Poner(2096 + f, {static_cast<uint16_t>((f << 8) | 1)});
        for (int f = 1; f <= 12; ++f)
            Poner(2108 + f, {0x0001});
        Poner(2109, {0x0102});
        // What an earlier opening left; the periods panel is opened before the tariffs
        // panel's timer ever ticks, as a quick click does.
        Modo_Tarifas = modo == 0 ? 1 : 0;
        Abrir_Tarifas();
        medidor->clear_requests();
        // Requests from here on are the periods panel's opening reads and what follows.
        Pulsar(panel_tarifas, TARIFAS_PERIODOS);
        ASSERT_GT(panel_periodos, 0);
    }
};

TEST_F(Periodos, InModeTwoBothTablesAreReadShownAndWritten)
{
    Preparar(2);
    // Opening the panels has replaced the stale 0 with the meter's mode without a tick.
    ASSERT_EQ(Modo_Tarifas, 2);
    // A byte 0 shows as 1, the month as well as the day.
    EXPECT_EQ(Celda(panel_periodos, PERIODOS_TABLA_INICIOS, 1, 1), 1);
    EXPECT_EQ(Celda(panel_periodos, PERIODOS_TABLA_INICIOS, 1, 2), 1);
    // Row 5 starts in month 5.
    EXPECT_EQ(Celda(panel_periodos, PERIODOS_TABLA_INICIOS, 5, 1), 5);
    EXPECT_EQ(Celda(panel_periodos, PERIODOS_TABLA_PERFILES, 1, 1), 2);
    EXPECT_EQ(Celda(panel_periodos, PERIODOS_TABLA_PERFILES, 1, 2), 3);
    EXPECT_EQ(Celda(panel_periodos, PERIODOS_TABLA_PERFILES, 12, 2), 2);
    EXPECT_FALSE(dimmed(panel_periodos, PERIODOS_TABLA_INICIOS));
    EXPECT_EQ(label(panel_periodos, PERIODOS_TABLA_PERFILES), Mensaje(182));

    // Row 12 starts on day 15, and its first profile becomes 6, byte 5.
    set_cell_int(panel_periodos, PERIODOS_TABLA_INICIOS, 12, 2, 15);
    set_cell_int(panel_periodos, PERIODOS_TABLA_PERFILES, 12, 1, 6);
    medidor->clear_requests();
    Pulsar(panel_periodos, PERIODOS_ENVIAR);
    // Starts go from 2098, rows 2 to 12; row 12 becomes 0x0C0F, month 12 day 15.
    std::vector<uint16_t> inicios;
    for (int f = 2; f <= 12; ++f)
        inicios.push_back(static_cast<uint16_t>((f << 8) | (f == 12 ? 15 : 1)));
    std::vector<uint16_t> perfiles(12, 0x0001);
    perfiles[0] = 0x0102;
    // Profile 6 is byte 5, so row 12's register becomes 0x0501.
    perfiles[11] = 0x0501;
    std::vector<Escritura> esperadas = {{16, 2098, inicios}, {16, 2109, perfiles}};
    EXPECT_EQ(Escrituras(), esperadas);
    EXPECT_EQ(medidor->get_register(2097), 0); // row 1's start is never written
    EXPECT_EQ(status_text(panel_periodos), Mensaje(TEXTO_ENVIO_ACEPTADO));
    EXPECT_TRUE(popups.empty());
}

TEST_F(Periodos, InModeOneOnlyTheSeasonProfilesAreEditableAndWritten)
{
    Preparar(1);
    // Mode 1 dims the starts table, and Send writes only the profiles block, 12 registers from
    // 2109.
    EXPECT_TRUE(dimmed(panel_periodos, PERIODOS_TABLA_INICIOS));
    EXPECT_FALSE(dimmed(panel_periodos, PERIODOS_TABLA_PERFILES));
    medidor->clear_requests();
    Pulsar(panel_periodos, PERIODOS_ENVIAR);
    ASSERT_EQ(Escrituras().size(), 1u);
    EXPECT_EQ(Escrituras()[0].primero, 2109);
    EXPECT_EQ(Escrituras()[0].valores.size(), 12u);

    // A month of 13 read from the meter blocks the Send although its table is dimmed.
    Poner(2101, {0x0D01});
    // 2101 is row 5's start: 0x0D01 is month 13, day 1.
    Pulsar(panel_periodos, PERIODOS_LEER);
    EXPECT_EQ(Celda(panel_periodos, PERIODOS_TABLA_INICIOS, 5, 1), 13);
    EXPECT_TRUE(cell_out_of_range(panel_periodos, PERIODOS_TABLA_INICIOS, 5, 1));
    medidor->clear_requests();
    // The check covers the dimmed starts table too, so nothing is written.
    Pulsar(panel_periodos, PERIODOS_ENVIAR);
    EXPECT_TRUE(Escrituras().empty());
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0].title, Mensaje(AVISO_TITULO_PERIODOS));
    EXPECT_EQ(popups[0].message, Mensaje(AVISO_INICIO_PERIODO));
}

TEST_F(Periodos, TheChecksStopTheSendWithTheirEntries)
{
    struct Caso {
        int tabla, fila, columna, valor, entrada;
    };
    // Each case puts one bad cell: a month of 0 or 13, a day of 0, a profile of 0 or 7 in column
    // 1, or 7 in column 2; each profile column has its own message.
    const Caso casos[] = {
        {PERIODOS_TABLA_INICIOS, 2, 1, 0, AVISO_INICIO_PERIODO},
        {PERIODOS_TABLA_INICIOS, 12, 1, 13, AVISO_INICIO_PERIODO},
        {PERIODOS_TABLA_INICIOS, 7, 2, 0, AVISO_INICIO_PERIODO},
        {PERIODOS_TABLA_PERFILES, 1, 1, 0, AVISO_PERFIL_COLUMNA_1},
        {PERIODOS_TABLA_PERFILES, 12, 1, 7, AVISO_PERFIL_COLUMNA_1},
        {PERIODOS_TABLA_PERFILES, 12, 2, 7, AVISO_PERFIL_COLUMNA_2},
    };
    Preparar(2);
    for (const Caso &c : casos) {
        SCOPED_TRACE(testing::Message()
                     << "row " << c.fila << " column " << c.columna << " value " << c.valor);
        // Reading again restores the meter's values, so only the case's cell is bad.
        Pulsar(panel_periodos, PERIODOS_LEER);
        set_cell_int(panel_periodos, c.tabla, c.fila, c.columna, c.valor);
        popups.clear();
        medidor->clear_requests();
        Pulsar(panel_periodos, PERIODOS_ENVIAR);
        EXPECT_TRUE(Escrituras().empty());
        ASSERT_EQ(popups.size(), 1u);
        EXPECT_EQ(popups[0].title, Mensaje(AVISO_TITULO_PERIODOS));
        EXPECT_EQ(popups[0].message, Mensaje(c.entrada));
        // The refusals come as information popups.
        EXPECT_EQ(last_popup_icon(), ICON_INFORMATION);
    }
    // A start check comes before any profile check.
    Pulsar(panel_periodos, PERIODOS_LEER);
    // Both tables get a bad cell and only the starts message shows: starts are checked first, and
    // the Send stops at the first failure.
    set_cell_int(panel_periodos, PERIODOS_TABLA_PERFILES, 1, 1, 9);
    set_cell_int(panel_periodos, PERIODOS_TABLA_INICIOS, 12, 2, 0);
    popups.clear();
    Pulsar(panel_periodos, PERIODOS_ENVIAR);
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0].message, Mensaje(AVISO_INICIO_PERIODO));
}

TEST_F(Periodos, RowLabelsAndDimmedCellsFollowTheModeOfTheLastRead)
{
    for (int modo : {1, 2}) {
        SCOPED_TRACE(modo);
        // Preparar connects again, so Exit and Disconnect close each pass before the next.
        Preparar(modo);
        // In mode 1 rows 1 and 2 take captions from the messages; in mode 2 they are "P1" and
        // "P2".
        EXPECT_EQ(row_label(panel_periodos, PERIODOS_TABLA_PERFILES, 1), modo == 1 ? Mensaje(185) : "P1");
        EXPECT_EQ(row_label(panel_periodos, PERIODOS_TABLA_PERFILES, 2), modo == 1 ? Mensaje(186) : "P2");
        for (int f = 1; f <= 12; ++f)
            for (int c = 1; c <= 2; ++c)
                EXPECT_EQ(cell_dimmed(panel_periodos, PERIODOS_TABLA_PERFILES, f, c), modo == 1 && f >= 3)
                    << f << "," << c;
        Pulsar(panel_periodos, PERIODOS_SALIR);
        Pulsar(panel_tarifas, TARIFAS_SALIR);
        Desconectar_Con_Interruptor();
    }
    // Mode 0 leaves the tables as the form has them.
    Preparar(0);
    EXPECT_FALSE(dimmed(panel_periodos, PERIODOS_TABLA_INICIOS));
    EXPECT_FALSE(cell_dimmed(panel_periodos, PERIODOS_TABLA_PERFILES, 5, 1));
}

// ---------------------------------------------------------------- cost and emission parameters

TEST_F(Tarifas, ParametersGoBackAsTheHundredthsTheyCameFromForAllValues)
{
    // The whole register range through a parameter field and back through the codec.
    Conectar_Medidor();
    Abrir(TARIFAS_COSTES, &panel_config_costes);
    int distintos = 0;
    // Every 16-bit register goes to hundredths, is cut to float as a panel field holds it, set,
    // read back and turned into a register again; all 65536 must come back equal.
    for (int r = 0; r <= 0xFFFF; ++r) {
        set_double(panel_config_costes, CONFIG_COSTES_PARAMETRO_1,
                   static_cast<double>(static_cast<float>(Registro_A_Centesimas(static_cast<uint16_t>(r)))));
        double v = -1;
        get_double(panel_config_costes, CONFIG_COSTES_PARAMETRO_1, &v);
        if (Centesimas_A_Registro(v) != r)
            ++distintos;
    }
    EXPECT_EQ(distintos, 0);
    // Values typed by the user.
    struct Caso {
        double valor;
        uint16_t registro;
    };
    // Typed values: 1.005 comes back as 100, not 101, and 655.35, the largest, as 65535.
    for (Caso c : {Caso{0.29, 29}, Caso{1.13, 113}, Caso{0.57, 57}, Caso{2.01, 201}, Caso{0.53, 53},
                   Caso{1.05, 105}, Caso{1.005, 100}, Caso{655.35, 65535}, Caso{0, 0}}) {
        // The value is cut to float before setting, as in the loop above.
        set_double(panel_config_costes, CONFIG_COSTES_PARAMETRO_1, static_cast<float>(c.valor));
        double v = -1;
        get_double(panel_config_costes, CONFIG_COSTES_PARAMETRO_1, &v);
        EXPECT_EQ(Centesimas_A_Registro(v), c.registro) << c.valor;
    }
}

TEST_F(Tarifas, CostParametersAreReadShownAndWrittenInOneRequestThenAPause)
{
    Conectar_Medidor();
    // 2320 to 2331 hold the twelve cost parameters in hundredths: 29 shows as 0.29, and 65535 as
    // 655.35.
    const uint16_t valores[12] = {29, 113, 57, 201, 53, 105, 0, 1, 9999, 65535, 65534, 100};
    for (int k = 0; k < 12; ++k)
        Poner(2320 + k, {valores[k]});
    Abrir(TARIFAS_COSTES, &panel_config_costes);
    EXPECT_EQ(panel_title(panel_config_costes), Mensaje(187));
    double v = 0;
    get_double(panel_config_costes, CONFIG_COSTES_PARAMETRO_1, &v);
    EXPECT_NEAR(v, 0.29, 1e-9);
    // Parameter 10 is the tenth register, holding 65535.
    get_double(panel_config_costes, CONFIG_COSTES_PARAMETRO_10, &v);
    EXPECT_NEAR(v, 655.35, 1e-9);

    // Unchanged: the same registers go back.
    medidor->clear_requests();
    auto t0 = std::chrono::steady_clock::now();
    // All twelve go in one function 16 write from 2320, followed by a 0.5 s pause and no
    // read-back.
    Pulsar(panel_config_costes, CONFIG_COSTES_ENVIAR);
    double tiempo = Segundos(t0);
    std::vector<Escritura> esperadas = {{16, 2320, std::vector<uint16_t>(valores, valores + 12)}};
    EXPECT_EQ(Escrituras(), esperadas);
    EXPECT_EQ(medidor->requests().size(), 1u); // no read-back
    EXPECT_GE(tiempo, 0.5);
    EXPECT_EQ(status_text(panel_config_costes), Mensaje(TEXTO_ENVIO_ACEPTADO));

    // Edited, then a failed write: no pause, the status says so.
    set_double(panel_config_costes, CONFIG_COSTES_PARAMETRO_2, 12.34);
    medidor->clear_requests();
    // The fault names 2321, inside the block, and fails the one write that covers it.
    Fallar_En(2321);
    t0 = std::chrono::steady_clock::now();
    Pulsar(panel_config_costes, CONFIG_COSTES_ENVIAR);
    EXPECT_LT(Segundos(t0), 0.45);
    ASSERT_EQ(Escrituras().size(), 1u);
    EXPECT_EQ(Escrituras()[0].valores[1], 1234);
    EXPECT_EQ(status_text(panel_config_costes), Mensaje(TEXTO_FALLO_PRIMERA));
    EXPECT_TRUE(popups.empty());
    // The edit the meter did not take is not lost by one click: Exit asks first.
    Pulsar(panel_config_costes, CONFIG_COSTES_SALIR);
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0].message, Mensaje(PREGUNTA_DESCARTAR_CAMBIOS));
    EXPECT_GT(panel_config_costes, 0);
    // A yes answer discards the edit and closes the panel; the answer is set back to no, so later
    // popups are answered no.
    set_popup_answer(true);
    Pulsar(panel_config_costes, CONFIG_COSTES_SALIR);
    set_popup_answer(false);
    EXPECT_EQ(panel_config_costes, 0);
    EXPECT_TRUE(panel_visible(panel_tarifas));
}

TEST_F(Tarifas, AFailedParameterReadLeavesSendDisabled)
{
    Conectar_Medidor();
    // 2332 holds the first emission parameter, so 4321 shows as 43.21.
    Poner(2332, {4321});
    Abrir_Tarifas();
    // Set after the tariffs panel has read, so it fails the emissions panel's opening read.
    Fallar_En(2332);
    Pulsar(panel_tarifas, TARIFAS_EMISIONES);
    ASSERT_GT(panel_config_emisiones, 0);
    EXPECT_TRUE(dimmed(panel_config_emisiones, CONFIG_EMISIONES_ENVIAR));
    EXPECT_EQ(status_text(panel_config_emisiones), Mensaje(TEXTO_NO_LEIDO));
    Pulsar(panel_config_emisiones, CONFIG_EMISIONES_LEER);
    EXPECT_FALSE(dimmed(panel_config_emisiones, CONFIG_EMISIONES_ENVIAR));
    double v = 0;
    get_double(panel_config_emisiones, CONFIG_EMISIONES_PARAMETRO_1, &v);
    EXPECT_NEAR(v, 43.21, 1e-9);
    // After a read, the read button's caption changes to the read-again text.
    EXPECT_EQ(label(panel_config_emisiones, CONFIG_EMISIONES_LEER), Mensaje(TEXTO_LEER_DE_NUEVO));
}

// ---------------------------------------------------------------- values the meter cannot mean

TEST_F(Tarifas, ABillingDayOrHolidayProfileOutsideItsStatedRangeIsRefusedNamedAndFocused)
{
    Conectar_Medidor();
    Abrir_Tarifas();
    // The catalog's block gives the field records the refusal messages are built from; fields 5
    // and 4 are D and C here.
    const Bloque_Registros &b = Bloque_Catalogo(BLOQUE_TARIFAS);
    struct Caso {
        // nombre is the message of the field's caption, and campo is the field's index in the
        // block.
        int control, valor, nombre, campo;
    };
    const Caso casos[] = {
        {TARIFAS_AJUSTE_D, 31, 149, 5},
        {TARIFAS_AJUSTE_D, 0, 149, 5},
        {TARIFAS_AJUSTE_C, 7, 148, 4},
        {TARIFAS_AJUSTE_C, 0, 148, 4},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.valor);
        Pulsar(panel_tarifas, TARIFAS_LEER); // the meter's values again
        set_int(panel_tarifas, c.control, c.valor);
        popups.clear();
        medidor->clear_requests();
        Pulsar(panel_tarifas, TARIFAS_ENVIAR);
        EXPECT_TRUE(Escrituras().empty());
        ASSERT_EQ(popups.size(), 1u);
        EXPECT_EQ(popups[0].title, Mensaje(TITULO_VALOR_RECHAZADO));
        // The expected text is built with the same function from the caption and the field record,
        // and must name the caption.
        std::string motivo =
            Motivo_Fuera_De_Rango(Mensaje(c.nombre), b.campos[static_cast<size_t>(c.campo)], c.valor);
        EXPECT_EQ(popups[0].message, motivo);
        EXPECT_NE(motivo.find(Mensaje(c.nombre)), std::string::npos);
        // The refused field takes the focus, and the status says nothing was sent.
        EXPECT_EQ(focus_control(panel_tarifas), c.control);
        EXPECT_EQ(status_text(panel_tarifas), Mensaje(TEXTO_NADA_ENVIADO_VALOR));
    }

    // 28 is a billing day; a 0 the meter holds (read, not typed) goes back as it came.
    Pulsar(panel_tarifas, TARIFAS_LEER);
    // 28, the top of "1 to 28", passes and lands in the low byte of 2193.
    set_int(panel_tarifas, TARIFAS_AJUSTE_D, 28);
    popups.clear();
    Pulsar(panel_tarifas, TARIFAS_ENVIAR);
    EXPECT_TRUE(popups.empty());
    EXPECT_EQ(medidor->get_register(2193) & 0xFF, 28);
    // A 0 read from the meter goes back as 0 without a popup, while the typed 0 above was refused.
    Poner(2193, {0x0000});
    Pulsar(panel_tarifas, TARIFAS_LEER);
    medidor->clear_requests();
    Pulsar(panel_tarifas, TARIFAS_ENVIAR);
    EXPECT_TRUE(popups.empty());
    EXPECT_FALSE(Escrituras().empty());
    EXPECT_EQ(medidor->get_register(2193), 0);
}

TEST_F(Tarifas, AHolidayThatIsNoDateIsRefusedWithItsListAndRowNamed)
{
    Conectar_Medidor();
    // All holiday registers start at zero, so each case's row is the only one set.
    for (int r = 2195; r <= 2236; ++r)
        Poner(r, {0});
    Abrir(TARIFAS_FESTIVOS, &panel_festivos);
    const Bloque_Registros &b = Bloque_Catalogo(BLOQUE_FESTIVOS);
    struct Caso {
        bool anual;
        int fila, dia, mes, anio;
        int columna; // the cell that gets the focus; 0: sent
        std::string motivo;
    };
    // The list captions the row names are built from.
    const std::string anual = Mensaje(171), fechado = Mensaje(174);
    // Worked cases: 31/2 and 0/3 are refused at the day, while 29/2 passes in the yearly list;
    // month 13 is refused at the month by its range; 29/2/2027 is refused, but 2028 is accepted;
    // day 32 is refused by its range.
    const Caso casos[] = {
        {true, 3, 31, 2, 0, 1, Motivo_Fecha(Nombre_Fila(anual, 3), 31, 2, 0)},
        {true, 3, 29, 2, 0, 0, ""}, // some year has it
        {true, 4, 5, 13, 0, 2, Motivo_Fuera_De_Rango(Nombre_Fila(anual, 4), b.campos[7], 13)},
        {true, 5, 0, 3, 0, 1, Motivo_Fecha(Nombre_Fila(anual, 5), 0, 3, 0)},
        {false, 2, 29, 2, 2027, 1, Motivo_Fecha(Nombre_Fila(fechado, 2), 29, 2, 2027)},
        {false, 2, 29, 2, 2028, 0, ""},
        {false, 3, 32, 1, 2026, 1, Motivo_Fuera_De_Rango(Nombre_Fila(fechado, 3), b.campos[44 + 6], 32)},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::to_string(c.fila) + ": " + std::to_string(c.dia) + "/" + std::to_string(c.mes));
        // Refresh before each case restores the meter's values, so only the case's row is edited.
        Pulsar(panel_festivos, FESTIVOS_ACTUALIZAR); // what the meter holds again
        int tabla = c.anual ? FESTIVOS_TABLA_CORTA : FESTIVOS_TABLA_LARGA;
        set_cell_int(panel_festivos, tabla, c.fila, 1, c.dia);
        set_cell_int(panel_festivos, tabla, c.fila, 2, c.mes);
        if (!c.anual)
            set_cell_int(panel_festivos, tabla, c.fila, 3, c.anio);
        popups.clear();
        medidor->clear_requests();
        Pulsar(panel_festivos, FESTIVOS_ENVIAR);
        // A date that passes sends both lists.
        if (c.columna == 0) {
            EXPECT_TRUE(popups.empty());
            EXPECT_EQ(Escrituras().size(), 2u);
            continue;
        }
        EXPECT_TRUE(Escrituras().empty());
        ASSERT_EQ(popups.size(), 1u);
        EXPECT_EQ(popups[0].title, Mensaje(TITULO_VALOR_RECHAZADO));
        EXPECT_EQ(popups[0].message, c.motivo);
        // A refusal moves the focus to the table, at the case's row and the cell named.
        EXPECT_EQ(focus_control(panel_festivos), tabla);
        EXPECT_EQ(current_row(panel_festivos, tabla), c.fila);
        EXPECT_EQ(current_column(panel_festivos, tabla), c.columna);
    }
}

TEST_F(Tarifas, ExitWithATableEditNotSentAsks)
{
    Conectar_Medidor();
    Abrir(TARIFAS_FESTIVOS, &panel_festivos);
    // Row 2's day changes to 24 without a Send.
    set_cell_int(panel_festivos, FESTIVOS_TABLA_CORTA, 2, 1, 24);
    Pulsar(panel_festivos, FESTIVOS_SALIR);
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0].message, Mensaje(PREGUNTA_DESCARTAR_CAMBIOS));
    // The panel stays open while the question is answered no.
    EXPECT_GT(panel_festivos, 0);
    // After a good Send nothing is left to lose.
    set_cell_int(panel_festivos, FESTIVOS_TABLA_CORTA, 2, 2, 6);
    Pulsar(panel_festivos, FESTIVOS_ENVIAR);
    popups.clear();
    // Nothing unsent is left, so Exit closes without asking.
    Pulsar(panel_festivos, FESTIVOS_SALIR);
    EXPECT_TRUE(popups.empty());
    EXPECT_EQ(panel_festivos, 0);
}
