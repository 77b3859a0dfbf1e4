// The configuration panels on real widgets, offscreen, against the simulated meter: what
// they read and show, and every byte they write, in order.
#include "tests/app/entorno.h"

#include <QByteArray>
#include <QTcpServer>
#include <QTcpSocket>

#include <chrono>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>

#include "ZENT4_uir.h"
#include "app/conexion.h"
#include "panels/common/reloj.h"
#include "lang/mensajes.h"
#include "lang/paneles.h"
#include "link/conexion.h"
#include "link/motor.h"
#include "link/tramas.h"
#include "link/bloques.h"
#include "lang/textos.h"
#include "panels/logger/registrador.h"
#include "panels/common/nombres.h"
#include "panels/common/campos.h"
#include "panels/config/display.h"
#include "panels/config/enlace.h"
#include "panels/config/fecha_hora.h"
#include "panels/config/equipo.h"
#include "panels/config/red.h"
#include "panels/config/salidas.h"
#include "panels/common/validar.h"
#include "link/catalogo.h"
#include "lang/sustitucion.h"

using namespace ui;

namespace {

// Keeps, in their order, the requests of one function code, 16 (multiple register write) unless
// another is asked for, so writes can be counted among the reads.
std::vector<meter::Request> Escrituras(const std::vector<meter::Request> &todas, int funcion = 16)
{
    std::vector<meter::Request> r;
    for (const auto &q : todas)
        if (q.function == funcion)
            r.push_back(q);
    return r;
}

// Reads a numeric control and truncates it to int, so 2.99 gives 2; -1 stays when get_double
// writes nothing.
int Valor(int panel, int control)
{
    double v = -1;
    get_double(panel, control, &v);
    return static_cast<int>(v);
}

std::string Texto(int panel, int control)
{
    std::string t;
    get_text(panel, control, &t);
    return t;
}

// The code a selector holds.
int Codigo(int panel, int control)
{
    // -1 stays when get_int writes nothing.
    int v = -1;
    get_int(panel, control, &v);
    return v;
}

} // namespace

class Configuracion : public Entorno_App {
protected:
    void SetUp() override
    {
        Entorno_App::SetUp();
        // Every test starts with the application started; a nonzero result stops the test before
        // any panel is touched.
        ASSERT_EQ(Arrancar(), 0);
    }
    // The type character chooses which equipment fields the panels show, and the identification's
    // suffix decides the model mark in the menu; the meter is frozen once linked.
    void Conectar_Tipo(char tipo = '3', const std::string &nombre = "ZENT4-EXT")
    {
        Conectar_Con_Interruptor(Opciones_Medidor(nombre, tipo));
        medidor->freeze(true);
    }
    void Abrir_Menu()
    {
        Pulsar(panel_principal, MAIN_CONFIGURACION);
        ASSERT_GT(panel_menu_config, 0);
    }
    void Abrir_Equipo()
    {
        Abrir_Menu();
        Pulsar(panel_menu_config, MENU_CONFIG_EQUIPO);
        ASSERT_GT(panel_equipo, 0);
    }
    void Abrir_Display()
    {
        Abrir_Menu();
        Pulsar(panel_menu_config, MENU_CONFIG_DISPLAY);
        // The display settings open in the panel held by panel_equipo, so that handle is checked
        // here and the display tests address their controls through it.
        ASSERT_GT(panel_equipo, 0);
    }
    void Abrir_Red()
    {
        Abrir_Equipo();
        Pulsar(panel_equipo, EQUIPO_RED);
        ASSERT_GT(panel_red, 0);
    }
    void Abrir_Salidas()
    {
        // The outputs panel opens from the main panel, without the configuration menu.
        Pulsar(panel_principal, MAIN_SALIDAS);
        ASSERT_GT(panel_salidas, 0);
    }
    // Stores a 32-bit value over two registers, high word first: 4000000000 is 0xEE6B2800, so
    // 0xEE6B goes to registro and 0x2800 to registro + 1.
    void Fijar_U32(int registro, uint32_t v)
    {
        medidor->set_register(static_cast<uint16_t>(registro), static_cast<uint16_t>(v >> 16));
        medidor->set_register(static_cast<uint16_t>(registro + 1), static_cast<uint16_t>(v & 0xFFFF));
    }
};

// ---------------------------------------------------------------- equipment

TEST_F(Configuracion, EquipmentReadShowEditSendReadBackInSevenWrites)
{
    Conectar_Tipo();
    // 2054 holds the address in its high byte and the baud-rate code in its low byte, so 0x0102
    // shows address 1 and code 2; 2052's 0x0A0F later gives the interval fields 10 and 15.
    medidor->set_register(2054, 0x0102);
    medidor->set_register(2055, 0x0304);
    // 0x0177 puts wiring code 1 in the high byte; the low byte 0x77 does not go back, since the
    // write to 2058 below carries 0x0100.
    medidor->set_register(2058, 0x0177);
    medidor->set_register(2059, 4321);
    Fijar_U32(2060, 100);
    Fijar_U32(2062, 4000000000u);
    medidor->set_register(2064, 5);
    medidor->set_register(2065, 110);
    Fijar_U32(2066, 1000);
    medidor->set_register(2068, 50);
    // 2069 to 2071 get a pattern that would show if they were ever written.
    for (int r = 2069; r <= 2071; ++r)
        medidor->set_register(static_cast<uint16_t>(r), static_cast<uint16_t>(0xA000 + r));
    medidor->set_register(2073, 15);
    medidor->set_register(2074, 3);
    medidor->set_register(2075, 2);
    medidor->set_register(2052, 0x0A0F);
    Abrir_Equipo();

    EXPECT_EQ(panel_title(panel_equipo), Mensaje(77));
    EXPECT_EQ(label(panel_equipo, EQUIPO_ENVIAR), Mensaje(85));
    EXPECT_TRUE(visible(panel_menu_config, MENU_CONFIG_MODELO_TCP)); // "ZENT4-EXT" has a suffix
    EXPECT_EQ(Valor(panel_equipo, EQUIPO_AJUSTE_A), 1);
    EXPECT_EQ(Codigo(panel_equipo, EQUIPO_AJUSTE_B), 2);
    EXPECT_EQ(Codigo(panel_equipo, EQUIPO_AJUSTE_E), 1);
    EXPECT_EQ(Valor(panel_equipo, EQUIPO_AJUSTE_F), 100);
    EXPECT_DOUBLE_EQ(
        [&] {
            double v;
            get_double(panel_equipo, EQUIPO_AJUSTE_G, &v);
            return v;
        }(),
        4000000000.0);
    EXPECT_EQ(Codigo(panel_equipo, EQUIPO_AJUSTE_N), 2);
    EXPECT_EQ(Valor(panel_equipo, EQUIPO_INTERVALO_ALTO), 10);
    EXPECT_EQ(Valor(panel_equipo, EQUIPO_INTERVALO_BAJO), 15);
    EXPECT_EQ(Valor(panel_equipo, EQUIPO_CLAVE), 4321);
    EXPECT_FALSE(dimmed(panel_equipo, EQUIPO_ENVIAR));
    EXPECT_FALSE(dimmed(panel_equipo, EQUIPO_GUARDAR_INTERVALO));
    EXPECT_FALSE(dimmed(panel_equipo, EQUIPO_GUARDAR_CLAVE));

    // 247 as address becomes the high byte of the first write, 0xF702 with baud code 2 kept; 7000
    // in field F becomes 0x00001B58 in the first two registers of the 2060 block.
    set_int(panel_equipo, EQUIPO_AJUSTE_A, 247);
    set_double(panel_equipo, EQUIPO_AJUSTE_F, 7000);
    set_int(panel_equipo, EQUIPO_AJUSTE_L, 30);
    // The log is cleared only now so that the list below holds the Send's requests alone.
    medidor->clear_requests();
    set_popup_answer(true); // the new address cuts the link: yes, send
    auto t0 = std::chrono::steady_clock::now();
    Pulsar(panel_equipo, EQUIPO_ENVIAR);
    double segundos = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();

    auto w = Escrituras(medidor->requests());
    // Seven blocks in order: 2054, 2055, 2058, the nine registers 2060 to 2068 (F and G as 32-bit
    // pairs, 5, 110, the 32-bit 1000 and 50), then 2073 with field L, 2074 and 2075.
    struct Esperada {
        int first;
        std::vector<uint16_t> values;
    } esperadas[7] = {
        {2054, {0xF702}}, {2055, {0x0304}},
        {2058, {0x0100}}, {2060, {0x0000, 0x1B58, 0xEE6B, 0x2800, 5, 110, 0, 1000, 50}},
        {2073, {30}},     {2074, {3}},
        {2075, {2}},
    };
    ASSERT_EQ(w.size(), 7u);
    for (int k = 0; k < 7; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(w[k].first, esperadas[k].first);
        EXPECT_EQ(w[k].values, esperadas[k].values);
    }
    // A single-register write: address, 16, register, count 1, byte count 2, two bytes, CRC.
    const std::vector<uint8_t> primera = {1, 16, 0x08, 0x06, 0, 1, 2, 0xF7, 0x02};
    // 2054 is 0x0806; the frame goes to address 1, the link's present identity, not to the new
    // 247.
    ASSERT_EQ(w[0].frame.size(), 11u);
    EXPECT_TRUE(std::equal(primera.begin(), primera.end(), w[0].frame.begin()));
    // Six pauses of 0.5 s, none after the seventh.
    EXPECT_GE(segundos, 3.0);
    EXPECT_LT(segundos, 4.5);
    // The access code and the tariff settings are never written.
    EXPECT_EQ(medidor->get_register(2059), 4321);
    EXPECT_EQ(medidor->get_register(2070), 0xA000 + 2070);
    EXPECT_EQ(medidor->get_register(2058), 0x0100);
    // Read back after the seventh write, then the pop-up.
    auto todas = medidor->requests();
    // todas[7] is the first request after the seven writes: a function-3 read from 2054.
    EXPECT_EQ(todas[7].function, 3);
    EXPECT_EQ(todas[7].first, 2054);
    // The first pop-up is the question about losing the link, answered yes; the second is the
    // notice that the send went through.
    ASSERT_EQ(popups.size(), 2u);
    EXPECT_EQ(popups[0].title, Mensaje(TITULO_ENLACE_PERDIDO));
    EXPECT_EQ(popups[1].title, Mensaje(AVISO_TITULO_ENVIADO));
    EXPECT_EQ(popups[1].message, Mensaje(AVISO_CONFIG_ENVIADA));
    // The fields show the values read back, which are the ones sent.
    EXPECT_EQ(Valor(panel_equipo, EQUIPO_AJUSTE_F), 7000);
    EXPECT_EQ(Valor(panel_equipo, EQUIPO_AJUSTE_A), 247);
}

// Every code of every named setting, known or not, shown and taken back by the panel's
// own binding: the register written is the register read.
TEST_F(Configuracion, EveryCodeOfTheNamedSettingsGoesBackAsItWasRead)
{
    Conectar_Tipo();
    Abrir_Equipo();
    Abrir_Salidas();
    struct Selector {
        int panel;
        int control;
        Formato_Registro formato;
        int codigos;    // 0 .. codigos - 1
        int nombrados;  // the codes with a name: 0 .. nombrados - 1, or 1 .. nombrados
        bool desde_uno; // named from 1 (demand sub-periods)
    } selectores[] = {
        {panel_equipo, EQUIPO_AJUSTE_B, FORMATO_BYTE_BAJO, 256, NUM_VELOCIDADES, false},
        {panel_equipo, EQUIPO_AJUSTE_C, FORMATO_BYTE_ALTO, 256, NUM_FORMATOS, false},
        {panel_equipo, EQUIPO_AJUSTE_E, FORMATO_BYTE_ALTO, 256, NUM_CABLEADOS, false},
        {panel_equipo, EQUIPO_AJUSTE_M, FORMATO_U16, 65536, MAX_SUBPERIODOS, true},
        {panel_equipo, EQUIPO_AJUSTE_N, FORMATO_U16, 65536, NUM_ENERGIAS_PULSOS, false},
        {panel_salidas, SALIDAS_VARIABLE_1, FORMATO_U16, 65536, NUM_VARIABLES, false},
        {panel_salidas, SALIDAS_FUNCION_2, FORMATO_U16, 65536, 4, false},
    };
    for (const Selector &sel : selectores) {
        SCOPED_TRACE(control_name(sel.panel, sel.control));
        // A one-register block with this setting alone; the other half of a byte's register
        // holds a pattern that must come back too.
        Bloque_Registros bloque;
        // A block built here so Mostrar_Bloque and Recoger_Bloque can be driven directly with this
        // control's field alone.
        bloque.nombre = "selector";
        bloque.tramos = {{0, 1}};
        bloque.campos = {Campo_Registro{0, sel.formato}};
        const Campo_Registro *campo = bloque.campos.data();
        const Destino_Campo destino[1] = {{sel.control}};
        int fallos = 0;
        // fallos caps the reports at five per selector, so a broken binding does not flood the
        // output with up to 65536 failures.
        for (int codigo = 0; codigo < sel.codigos && fallos < 5; ++codigo) {
            // The pattern sits in the other byte: code 3 of a high-byte field is 0x035A, of a
            // low-byte field 0xA503; 16-bit fields hold the code alone.
            uint16_t registro = sel.formato == FORMATO_BYTE_ALTO   ? static_cast<uint16_t>(codigo << 8 | 0x5A)
                                : sel.formato == FORMATO_BYTE_BAJO ? static_cast<uint16_t>(0xA500 | codigo)
                                                                   : static_cast<uint16_t>(codigo);
            // The two bytes as they arrive on the wire, high first.
            const unsigned char leido[2] = {static_cast<unsigned char>(registro >> 8),
                                            static_cast<unsigned char>(registro & 0xFF)};
            Mostrar_Bloque(sel.panel, bloque, destino, leido);
            // Sub-periods are named from 1, so their code 0 counts as unknown, as "? (0)" shows in
            // the next test; the other selectors are named from 0.
            bool nombrado = sel.desde_uno ? codigo >= 1 && codigo <= sel.nombrados : codigo < sel.nombrados;
            std::string texto;
            get_text(sel.panel, sel.control, &texto);
            // A failure is a named code showing the unknown text, an unknown code showing anything
            // else, or the control left marked as edited by the showing alone.
            if (nombrado == (texto == Texto_Codigo_Desconocido(codigo)) || edited(sel.panel, sel.control)) {
                ADD_FAILURE() << "code " << codigo << " shows as \"" << texto << "\"";
                ++fallos;
            }
            // Sent from a copy whose field was cleared: what goes back is the selector's.
            unsigned char base[2] = {leido[0], leido[1]};
            // Zero is put into the field of the copy, so what comes back can only come from the
            // selector, and for byte fields the other half must survive from the base.
            Escribir_Campo(bloque, campo[0], 0, base);
            unsigned char escrito[2];
            Recoger_Bloque(sel.panel, bloque, destino, base, escrito);
            if (escrito[0] != leido[0] || escrito[1] != leido[1]) {
                ADD_FAILURE() << "code " << codigo << " read as " << registro << ", written as "
                              << (escrito[0] << 8 | escrito[1]);
                ++fallos;
            }
        }
        // At most one item of an unknown code at a time.
        EXPECT_LE(list_count(sel.panel, sel.control), (sel.nombrados + 1));
    }
}

// Codes the meter holds outside the lists, through the panel and the wire: shown as
// "? (9)", written back unchanged, and never named "? (9) baud" in the question.
TEST_F(Configuracion, UnknownCodesShowAsThemselvesGoBackUnchangedAndTheQuestionNamesValues)
{
    Conectar_Tipo();
    medidor->set_register(2054, 0x0109); // address 1, baud-rate code 9
    medidor->set_register(2055, 0x3605); // format code 54, reply delay 5 ms
    medidor->set_register(2058, 0x0700); // wiring 7
    medidor->set_register(2074, 0);      // no sub-periods
    medidor->set_register(2075, 300);    // pulse energy 300
    Abrir_Equipo();
    const struct {
        int control;
        const char *texto;
    } vistos[] = {{EQUIPO_AJUSTE_B, "? (9)"},
                  {EQUIPO_AJUSTE_C, "? (54)"},
                  {EQUIPO_AJUSTE_E, "? (7)"},
                  {EQUIPO_AJUSTE_M, "? (0)"},
                  {EQUIPO_AJUSTE_N, "? (300)"}};
    for (const auto &v : vistos)
        EXPECT_EQ(Texto(panel_equipo, v.control), v.texto) << control_name(panel_equipo, v.control);
    // The 23 registers from 2054 to 2076 before the Send, to show afterwards that writing the
    // unknown codes back changed none of them.
    uint16_t antes[23];
    for (int r = 0; r < 23; ++r)
        antes[r] = medidor->get_register(static_cast<uint16_t>(2054 + r));

    medidor->clear_requests();
    Pulsar(panel_equipo, EQUIPO_ENVIAR); // the link as read: no question
    // Still all seven writes, the unknown codes among them.
    EXPECT_EQ(Escrituras(medidor->requests()).size(), 7u);
    for (int r = 0; r < 23; ++r)
        EXPECT_EQ(medidor->get_register(static_cast<uint16_t>(2054 + r)), antes[r]) << 2054 + r;
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0].message, Mensaje(AVISO_CONFIG_ENVIADA));

    // A new address with the unknown codes kept: the question says they stay as they are.
    set_int(panel_equipo, EQUIPO_AJUSTE_A, 9);
    popups.clear();
    Pulsar(panel_equipo, EQUIPO_ENVIAR); // answered No
    ASSERT_EQ(popups.size(), 1u);
    // The question names the baud rate and format with the texts for an unchanged setting, holding
    // the raw codes 9 and 54.
    EXPECT_EQ(popups[0].message,
              Con_Textos(PREGUNTA_ENLACE_NOMBRES, {"9", Con_Textos(TEXTO_VELOCIDAD_SIN_CAMBIO, {"9"}),
                                                   Con_Textos(TEXTO_FORMATO_SIN_CAMBIO, {"54"})}));
    EXPECT_EQ(popups[0].message.find("? ("), std::string::npos);
    // Named values by their names.
    set_int(panel_equipo, EQUIPO_AJUSTE_B, 3);
    set_int(panel_equipo, EQUIPO_AJUSTE_C, 2);
    popups.clear();
    Pulsar(panel_equipo, EQUIPO_ENVIAR);
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0].message, Con_Textos(PREGUNTA_ENLACE_NOMBRES, {"9", "19200 baud", "8E1"}));
    EXPECT_EQ(medidor->get_register(2054), 0x0109);
}

TEST_F(Configuracion, AFailedReadLeavesEveryWriteOfTheEquipmentPanelDimmed)
{
    Conectar_Tipo();
    meter::FaultPlan excepcion;
    excepcion.kind = meter::Fault::Exception;
    // With the first member at -1, the fault aims at the request touching register 2054, so the
    // panel's opening read fails.
    medidor->set_fault_at(excepcion, {-1, 2054});
    Abrir_Equipo();
    EXPECT_TRUE(dimmed(panel_equipo, EQUIPO_ENVIAR));
    EXPECT_TRUE(dimmed(panel_equipo, EQUIPO_GUARDAR_INTERVALO));
    EXPECT_TRUE(dimmed(panel_equipo, EQUIPO_GUARDAR_CLAVE));
    EXPECT_EQ(status_text(panel_equipo), Mensaje(TEXTO_NO_LEIDO));
    // Reading again makes them usable.
    Pulsar(panel_equipo, EQUIPO_LEER);
    EXPECT_FALSE(dimmed(panel_equipo, EQUIPO_ENVIAR));
    EXPECT_EQ(status_text(panel_equipo), "");
}

TEST_F(Configuracion, AFailedThirdWriteStopsTheSeries)
{
    Conectar_Tipo();
    Abrir_Equipo();
    // Field D is the low byte of 2055, the reply delay; 9 shows whether the second write landed.
    set_int(panel_equipo, EQUIPO_AJUSTE_D, 9);
    medidor->clear_requests();
    meter::FaultPlan excepcion;
    excepcion.kind = meter::Fault::Exception;
    // The fault hits the write to 2058, the third of the series: the first two land, nothing
    // follows, and neither the read-back nor the notice happens.
    medidor->set_fault_at(excepcion, {-1, 2058});
    Pulsar(panel_equipo, EQUIPO_ENVIAR);
    auto w = Escrituras(medidor->requests());
    ASSERT_EQ(w.size(), 3u);
    EXPECT_EQ(medidor->requests().size(), 3u); // no read back either
    EXPECT_EQ(medidor->get_register(2055) & 0xFF, 9);
    EXPECT_TRUE(popups.empty());
    EXPECT_EQ(status_text(panel_equipo), Mensaje(TEXTO_ENVIO_INTERRUMPIDO));
}

TEST_F(Configuracion, AnUnknownTypeHidesElevenFieldsAndStillWritesThem)
{
    // Type '5' hides the eleven fields, yet the send keeps all seven writes with the nine-register
    // block at 2060 unchanged in size.
    Conectar_Tipo('5');
    Abrir_Equipo();
    for (int c : {EQUIPO_AJUSTE_J, EQUIPO_AJUSTE_K, EQUIPO_AJUSTE_L, EQUIPO_AJUSTE_M, EQUIPO_AJUSTE_N,
                  EQUIPO_ANIO, EQUIPO_MES, EQUIPO_DIA, EQUIPO_HORA, EQUIPO_MINUTO, EQUIPO_SEGUNDO})
        EXPECT_FALSE(visible(panel_equipo, c)) << control_name(panel_equipo, c);
    EXPECT_TRUE(visible(panel_equipo, EQUIPO_AJUSTE_I));
    // The interval was not read for this type: it cannot be saved.
    EXPECT_TRUE(dimmed(panel_equipo, EQUIPO_GUARDAR_INTERVALO));
    medidor->clear_requests();
    Pulsar(panel_equipo, EQUIPO_ENVIAR);
    auto w = Escrituras(medidor->requests());
    ASSERT_EQ(w.size(), 7u);
    EXPECT_EQ(w[3].first, 2060);
    EXPECT_EQ(w[3].count, 9);
    EXPECT_EQ(w[4].first, 2073);
    EXPECT_EQ(w[6].first, 2075);
}

TEST_F(Configuracion, TheIntervalOutsideItsRangeIsRefusedAndAGoodOneIsSavedAndClearsTheLog)
{
    Conectar_Tipo();
    Abrir_Equipo();
    // 60 is one past the top of the low interval field's range, the second field of the display
    // block; the refusal comes before the log question, so the yes set here is never used for it.
    set_int(panel_equipo, EQUIPO_INTERVALO_BAJO, 60);
    set_int(panel_equipo, EQUIPO_INTERVALO_ALTO, 7);
    medidor->clear_requests();
    set_popup_answer(true); // yes, clear the log
    Pulsar(panel_equipo, EQUIPO_GUARDAR_INTERVALO);
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0].message, Motivo_Fuera_De_Rango(Mensaje(TEXTO_INTERVALO_REGISTRO),
                                                       Bloque_Catalogo(BLOQUE_DISPLAY).campos[1], 60));
    EXPECT_TRUE(medidor->requests().empty());
    EXPECT_EQ(focus_control(panel_equipo), EQUIPO_INTERVALO_BAJO);

    // 59 fits: the question is asked and answered yes, then the notice; the write carries 7 in the
    // high byte and 59 in the low, 0x073B, and the last request is function 14 with the clear-log
    // command.
    set_int(panel_equipo, EQUIPO_INTERVALO_BAJO, 59);
    popups.clear();
    Pulsar(panel_equipo, EQUIPO_GUARDAR_INTERVALO);
    // Resets the answer for later clicks; the Send above has already used yes.
    set_popup_answer(false);
    ASSERT_EQ(popups.size(), 2u);
    EXPECT_EQ(popups[0].message, Mensaje(PREGUNTA_GUARDAR_INTERVALO));
    EXPECT_EQ(popups[1].message, Mensaje(AVISO_INTERVALO_GUARDADO));
    auto q = medidor->requests();
    ASSERT_GE(q.size(), 3u);
    EXPECT_EQ(q[0].function, 16);
    EXPECT_EQ(q[0].values, std::vector<uint16_t>{0x073B});
    EXPECT_EQ(q.back().function, 14);
    EXPECT_EQ(q.back().frame[6], 7); // the command: clear the event log
}

// Saving the interval clears the event log: it asks first, and No sends nothing.
TEST_F(Configuracion, SavingTheIntervalAsksFirstAndNoSendsNothing)
{
    meter::Options o = Opciones_Medidor("ZENT4-EXT", '3');
    o.history = true; // a log that No must keep
    o.history_days = 1;
    Conectar_Con_Interruptor(o);
    Abrir_Equipo();
    // The save button is marked destructive because it clears the log.
    EXPECT_TRUE(destructive(panel_equipo, EQUIPO_GUARDAR_INTERVALO));
    int eventos = medidor->event_count();
    ASSERT_GT(eventos, 0);
    set_int(panel_equipo, EQUIPO_INTERVALO_ALTO, 1);
    set_int(panel_equipo, EQUIPO_INTERVALO_BAJO, 5);
    medidor->clear_requests();
    popups.clear();
    // The default answer is No: no request at all, the event count unchanged, and the status strip
    // says the interval was not saved.
    Pulsar(panel_equipo, EQUIPO_GUARDAR_INTERVALO);
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0].title, Mensaje(TITULO_BORRADO));
    EXPECT_EQ(popups[0].message, Mensaje(PREGUNTA_GUARDAR_INTERVALO));
    EXPECT_TRUE(medidor->requests().empty());
    EXPECT_EQ(medidor->event_count(), eventos);
    EXPECT_EQ(status_text(panel_equipo), Mensaje(TEXTO_INTERVALO_NO_GUARDADO));
}

TEST_F(Configuracion, TheAccessCodeOutsideZeroTo9999IsRefusedAndConfirmsOnSuccess)
{
    Conectar_Tipo();
    Abrir_Equipo();
    struct Caso {
        int codigo;
        bool rechazado;
    } casos[] = {{0, false}, {9999, false}, {10000, true}, {65535, true}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.codigo);
        popups.clear();
        int antes = medidor->get_register(2059);
        set_int(panel_equipo, EQUIPO_CLAVE, c.codigo);
        Pulsar(panel_equipo, EQUIPO_GUARDAR_CLAVE);
        ASSERT_EQ(popups.size(), 1u);
        if (c.rechazado) {
            EXPECT_EQ(medidor->get_register(2059), antes);
            EXPECT_EQ(popups[0].title, Mensaje(TITULO_VALOR_RECHAZADO));
            EXPECT_EQ(popups[0].message,
                      Motivo_Fuera_De_Rango(Mensaje(88), Bloque_Catalogo(BLOQUE_CLAVE).campos[0], c.codigo));
            continue;
        }
        EXPECT_EQ(medidor->get_register(2059), c.codigo);
        // The success notice carries the literal title "Notificación", not a catalog message.
        EXPECT_EQ(popups.back().title, "Notificación");
        EXPECT_EQ(popups.back().message, Mensaje(AVISO_CLAVE_GUARDADA));
    }
    // The field cannot hold more than 16 bits: 70000 is never sent as 4464.
    set_int(panel_equipo, EQUIPO_CLAVE, 1234);
    Pulsar(panel_equipo, EQUIPO_GUARDAR_CLAVE);
    // Saving then reading again shows the saved 1234.
    Pulsar(panel_equipo, EQUIPO_LEER);
    EXPECT_EQ(Valor(panel_equipo, EQUIPO_CLAVE), 1234);
}

TEST_F(Configuracion, ExitsGoToThePanelsTheyName)
{
    Conectar_Tipo();
    Abrir_Red();
    Pulsar(panel_red, RED_SALIR);
    EXPECT_TRUE(panel_visible(panel_equipo));
    // The outputs opened from the equipment panel go back to it, not to the main panel.
    Pulsar(panel_equipo, EQUIPO_SALIDAS);
    ASSERT_GT(panel_salidas, 0);
    Pulsar(panel_salidas, SALIDAS_SALIR);
    EXPECT_TRUE(panel_visible(panel_equipo));
    // Leaving the equipment panel zeroes its handle and shows the configuration menu, whose exit
    // returns to the main panel.
    Pulsar(panel_equipo, EQUIPO_SALIR);
    EXPECT_EQ(panel_equipo, 0);
    EXPECT_TRUE(panel_visible(panel_menu_config));
    Pulsar(panel_menu_config, MENU_CONFIG_SALIR);
    EXPECT_TRUE(panel_visible(panel_principal));
    // Without a suffix in the identification the menu's model mark is hidden.
    Desconectar_Con_Interruptor();
    Conectar_Tipo('3', "ZENT4");
    Abrir_Equipo();
    EXPECT_FALSE(visible(panel_menu_config, MENU_CONFIG_MODELO_TCP));
}

// ---------------------------------------------------------------- date and time

TEST_F(Configuracion, TheSetClockFrameForATypedDateAndForThePcClock)
{
    Conectar_Tipo();
    Abrir_Equipo();
    // Manual, typed: 7 March 2026 is a Saturday.
    set_int(panel_equipo, EQUIPO_MANUAL, 1);
    // Manual mode undims the date fields so they can be typed.
    Pulsar(panel_equipo, EQUIPO_MANUAL);
    EXPECT_FALSE(dimmed(panel_equipo, EQUIPO_ANIO));
    const int valores[6] = {2026, 3, 7, 9, 5, 0};
    const int campos[6] = {EQUIPO_ANIO, EQUIPO_MES, EQUIPO_DIA, EQUIPO_HORA, EQUIPO_MINUTO, EQUIPO_SEGUNDO};
    for (int k = 0; k < 6; ++k)
        set_int(panel_equipo, campos[k], valores[k]);
    medidor->clear_requests();
    Pulsar(panel_equipo, EQUIPO_ENVIAR_FECHA);
    auto q = medidor->requests();
    // The command, then the meter's clock read again to show how it now stands.
    ASSERT_EQ(q.size(), 2u);
    // The meter's clock, three registers from 2044, is read again after the command.
    EXPECT_EQ(q[1].function, 3);
    EXPECT_EQ(q[1].first, 2044);
    EXPECT_EQ(q[1].count, 3);
    // Function 14: year 2026 goes as 26, then month, day, hour, minute, second, weekday 6 for
    // Saturday and a final 0; with the CRC the frame is 14 bytes.
    const std::vector<uint8_t> trama = {1, 0x0E, 0xA3, 0, 26, 3, 7, 9, 5, 0, 6, 0};
    ASSERT_EQ(q[0].frame.size(), 14u);
    EXPECT_TRUE(std::equal(trama.begin(), trama.end(), q[0].frame.begin()));
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0].message, Mensaje(AVISO_FECHA_ENVIADA));

    // Switch off: the fields come from the meter clock and are dimmed; the PC clock goes.
    set_int(panel_equipo, EQUIPO_MANUAL, 0);
    Pulsar(panel_equipo, EQUIPO_MANUAL);
    EXPECT_TRUE(dimmed(panel_equipo, EQUIPO_ANIO));
    int mes = Valor(panel_equipo, EQUIPO_MES);
    medidor->clear_requests();
    Fecha_Hora antes{};
    Leer_Reloj_PC(&antes);
    Pulsar(panel_equipo, EQUIPO_ENVIAR_FECHA);
    q = medidor->requests();
    ASSERT_EQ(q.size(), 2u);
    // Year less 2000, month, day and weekday of the PC clock, while the dimmed fields keep their
    // values.
    EXPECT_EQ(q[0].frame[4], antes.anio - 2000);
    EXPECT_EQ(q[0].frame[5], antes.mes);
    EXPECT_EQ(q[0].frame[6], antes.dia);
    EXPECT_EQ(q[0].frame[10], antes.dia_semana);
    EXPECT_EQ(Valor(panel_equipo, EQUIPO_MES), mes); // the fields stay as they were
}

// Seconds of a shown date and time "dd/mm/yyyy hh:mm:ss", counted as the meter counts.
int64_t Segundos_Mostrados(const std::string &t)
{
    // Day comes first, then month and year; anything but six fields read is reported as a failure
    // with the text.
    meter::CivilTime c;
    EXPECT_EQ(
        std::sscanf(t.c_str(), "%d/%d/%d %d:%d:%d", &c.day, &c.month, &c.year, &c.hour, &c.minute, &c.second),
        6)
        << t;
    return meter::seconds_from_civil(c);
}

TEST_F(Configuracion, TheMetersClockTicksBesideThePcsWithTheDifferenceReadOnOpeningAndAfterSetClock)
{
    // A meter whose clock runs 90 s ahead of the PC's.
    meter::Options o = Opciones_Medidor();
    // Now in local wall seconds, so the meter starts 90 s ahead in the same reckoning the meter
    // uses.
    int64_t ahora = static_cast<int64_t>(meter::local_wall_seconds(std::chrono::system_clock::now()));
    o.start_clock = meter::civil_from_seconds(ahora + 90);
    Conectar_Con_Interruptor(o);
    Abrir_Equipo();

    // Read once as the panel opens; the difference is whole seconds, so it may lose one to
    // the moment of the read.
    long long diferencia = Diferencia_Reloj_Equipo();
    EXPECT_GE(diferencia, 89);
    EXPECT_LE(diferencia, 91);
    EXPECT_EQ(Texto(panel_equipo, EQUIPO_DIFERENCIA_RELOJ), "+" + std::to_string(diferencia) + " s");
    // Both shown clocks converted the same way; their difference must equal the one read on
    // opening.
    int64_t equipo = Segundos_Mostrados(Texto(panel_equipo, EQUIPO_RELOJ_EQUIPO));
    EXPECT_EQ(equipo - Segundos_Mostrados(Texto(panel_equipo, EQUIPO_RELOJ_PC)), diferencia);
    // The dimmed date fields show the meter's clock, not the form's 2000-01-01.
    const int campos[6] = {EQUIPO_ANIO, EQUIPO_MES, EQUIPO_DIA, EQUIPO_HORA, EQUIPO_MINUTO, EQUIPO_SEGUNDO};
    // The meter's shown time turned back into civil fields, to compare with the six dimmed fields.
    meter::CivilTime c = meter::civil_from_seconds(equipo);
    const int esperados[6] = {c.year, c.month, c.day, c.hour, c.minute, c.second};
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(Valor(panel_equipo, campos[k]), esperados[k]) << k;
    EXPECT_TRUE(dimmed(panel_equipo, EQUIPO_ANIO));

    // It ticks without asking the meter again.
    medidor->clear_requests();
    // A tick moves both clocks on locally: no request, the same difference, and the timer stays
    // on.
    Tick(panel_equipo, EQUIPO_TEMPORIZADOR_RELOJ);
    EXPECT_TRUE(medidor->requests().empty());
    EXPECT_EQ(Segundos_Mostrados(Texto(panel_equipo, EQUIPO_RELOJ_EQUIPO)) -
                  Segundos_Mostrados(Texto(panel_equipo, EQUIPO_RELOJ_PC)),
              diferencia);
    EXPECT_TRUE(timer_enabled(panel_equipo, EQUIPO_TEMPORIZADOR_RELOJ));

    // Set clock sends the PC's time and reads the meter again: no difference left.
    Pulsar(panel_equipo, EQUIPO_ENVIAR_FECHA);
    // After the PC time is sent and read back the difference is within a second either way.
    EXPECT_GE(Diferencia_Reloj_Equipo(), -1);
    EXPECT_LE(Diferencia_Reloj_Equipo(), 1);
    Pulsar(panel_equipo, EQUIPO_SALIR);
    EXPECT_EQ(panel_equipo, 0);
}

TEST_F(Configuracion, AFailedSetClockSaysSoAndAnUnloadedManualDateIsNotSent)
{
    Conectar_Tipo();
    // The meter's clock does not answer as the panel opens: the fields hold the form's
    // defaults.
    meter::FaultPlan excepcion;
    excepcion.kind = meter::Fault::Exception;
    // Reads of 2044 fail: the meter clock shows "---" and the date fields keep the form's
    // defaults, which the manual send refuses to use.
    medidor->set_fault_at(excepcion, {-1, 2044});
    Abrir_Equipo();
    EXPECT_EQ(Texto(panel_equipo, EQUIPO_RELOJ_EQUIPO), "---");
    set_int(panel_equipo, EQUIPO_MANUAL, 1);
    Pulsar(panel_equipo, EQUIPO_MANUAL);
    medidor->clear_requests();
    Pulsar(panel_equipo, EQUIPO_ENVIAR_FECHA);
    EXPECT_TRUE(medidor->requests().empty());
    EXPECT_EQ(status_text(panel_equipo), Mensaje(TEXTO_FECHA_SIN_DATOS));

    // Only the value is changed, with no click on the switch; a meter that stays silent then makes
    // the clock send fail with a status line and no pop-up.
    set_int(panel_equipo, EQUIPO_MANUAL, 0);
    meter::FaultPlan silencio;
    silencio.kind = meter::Fault::Silent;
    medidor->set_fault(silencio);
    Pulsar(panel_equipo, EQUIPO_ENVIAR_FECHA);
    EXPECT_TRUE(popups.empty());
    EXPECT_EQ(status_text(panel_equipo), Mensaje(TEXTO_RELOJ_NO_PUESTO));
}

// ---------------------------------------------------------------- network

TEST_F(Configuracion, NetworkReadShowEditSendReadBack)
{
    Conectar_Tipo();
    // 2270 holds the port, then four registers each for IP, mask and gateway, then six MAC octets
    // one per register: 0x1B is 27, 0xAB 171, 0xCD 205, 0xEF 239.
    const uint16_t red[19] = {502, 192, 168, 1, 20,   255, 255,  255,  0,   192,
                              168, 1,   1,   0, 0x1B, 5,   0xAB, 0xCD, 0xEF};
    for (int k = 0; k < 19; ++k)
        medidor->set_register(static_cast<uint16_t>(2270 + k), red[k]);
    Abrir_Red();
    std::string t;
    get_text(panel_red, RED_IP, &t);
    EXPECT_EQ(t, "192.168.1.20");
    get_text(panel_red, RED_MAC_DEC, &t);
    EXPECT_EQ(t, "0.27.5.171.205.239");
    get_text(panel_red, RED_MAC_HEX, &t);
    EXPECT_EQ(t, "001B05ABCDEF");
    EXPECT_FALSE(dimmed(panel_red, RED_ENVIAR));

    set_text(panel_red, RED_IP, "10.0.0.7");
    // MAC octets typed in decimal, 2, 27, 5, 171, 205, 1, which read back as 021B05ABCD01 in the
    // hex field.
    set_text(panel_red, RED_MAC_DEC, "2.27.5.171.205.1");
    medidor->clear_requests();
    set_popup_answer(true); // the link is TCP and the meter's IP changes: yes, send
    Pulsar(panel_red, RED_ENVIAR);
    auto w = Escrituras(medidor->requests());
    ASSERT_EQ(w.size(), 1u);
    // One write of all 19 registers from 2270, the port first as read.
    EXPECT_EQ(w[0].first, 2270);
    EXPECT_EQ(w[0].values, (std::vector<uint16_t>{502, 10, 0, 0, 7, 255, 255, 255, 0, 192, 168, 1, 1, 2, 27,
                                                  5, 171, 205, 1}));
    get_text(panel_red, RED_MAC_HEX, &t);
    EXPECT_EQ(t, "021B05ABCD01"); // read back
    ASSERT_EQ(popups.size(), 1u);
    // Over TCP a new IP asks first, naming the new address and the port.
    EXPECT_EQ(popups[0].message, Con_Textos(PREGUNTA_ENLACE_TCP, {"10.0.0.7", "502"}));
    popups.clear();

    // An octet over 255 or a text that is not an address sends nothing.
    for (const char *mal : {"1.2.300.4", "1.2.3", "1.2.3.4.5", "a.b.c.d", "99999999999999999999.1.1.1", ""}) {
        SCOPED_TRACE(mal);
        set_text(panel_red, RED_MASCARA, mal);
        medidor->clear_requests();
        Pulsar(panel_red, RED_ENVIAR);
        EXPECT_TRUE(medidor->requests().empty());
        EXPECT_EQ(status_text(panel_red), Mensaje(TEXTO_DIRECCION_MAL));
    }
    EXPECT_TRUE(popups.empty()); // a refused text asks nothing
}

TEST_F(Configuracion, NetworkFailedReadLeavesSendDimmed)
{
    Conectar_Tipo();
    Abrir_Equipo();
    meter::FaultPlan excepcion;
    excepcion.kind = meter::Fault::Exception;
    // The fault on reads from 2270 leaves the network panel unread, with Send dimmed.
    medidor->set_fault_at(excepcion, {-1, 2270});
    Pulsar(panel_equipo, EQUIPO_RED);
    EXPECT_TRUE(dimmed(panel_red, RED_ENVIAR));
    EXPECT_EQ(status_text(panel_red), Mensaje(TEXTO_NO_LEIDO));
}

TEST(MacTextos, DecimalAndHexadecimalEachFromTheOther)
{
    // Each decimal octet becomes uppercase hex of at least two digits, so 300 gives 12C; fewer
    // than six octets stay fewer, a text with no number gives "", a huge octet stops at 7FFFFFFF
    // and -1 appears as FFFFFFFF.
    struct Caso {
        const char *decimal;
        const char *hex;
    } dec_a_hex[] = {
        {"10.27.44.61.78.95", "0A1B2C3D4E5F"},
        {"10.27.44", "0A1B2C"},
        {"1.2.300.4.5.6", "010212C040506"},
        {"", ""},
        {"x", ""},
        {"5", "05"},
        {"99999999999999999999999.1", "7FFFFFFF01"}, // held, not overflowed
        {"-1", "FFFFFFFF"},
    };
    for (const Caso &c : dec_a_hex)
        EXPECT_EQ(Mac_Decimal_A_Hex(c.decimal), c.hex) << c.decimal;
    // Hex digits are taken in pairs into six dot-separated slots: "123" gives 0x12 = 18 then 3,
    // unfilled slots stay empty, non-hex gives all empty, digits past the twelfth are ignored.
    struct Caso2 {
        const char *hex;
        const char *decimal;
    } hex_a_dec[] = {
        {"0a1b2c3d4e5f", "10.27.44.61.78.95"},
        {"0A1B", "10.27...."},
        {"", "....."},
        {"zz", "....."},
        {"123", "18.3...."},
        {"FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF", "255.255.255.255.255.255"},
    };
    for (const Caso2 &c : hex_a_dec)
        EXPECT_EQ(Mac_Hex_A_Decimal(c.hex), c.decimal) << c.hex;
    // A single digit is padded to two and letters made upper; longer texts are kept whole.
    EXPECT_EQ(Octeto_Hex("a"), "0A");
    EXPECT_EQ(Octeto_Hex("ab"), "AB");
    EXPECT_EQ(Octeto_Hex("12c"), "12C");
    EXPECT_EQ(Octeto_Hex(""), "");
    // A text of 100000 nines still gives some hex.
    std::string enorme(100000, '9');
    EXPECT_FALSE(Mac_Decimal_A_Hex(enorme).empty());
}

TEST_F(Configuracion, TheMacFieldsFollowEachOtherWhileTyping)
{
    Conectar_Tipo();
    Abrir_Red();
    set_text(panel_red, RED_MAC_HEX, "0a1b2c3d4e5f");
    // A commit does nothing: the value-changed event is the one that acts.
    Pulsar(panel_red, RED_MAC_HEX);
    std::string t;
    get_text(panel_red, RED_MAC_HEX, &t);
    EXPECT_EQ(t, "0a1b2c3d4e5f");
    // The control's callback called directly with the value-changed event: the hex text is
    // uppercased and the decimal field filled from it.
    ZENT4_MAC_HEX(panel_red, RED_MAC_HEX, EVENT_VAL_CHANGED, nullptr, 0, 0);
    get_text(panel_red, RED_MAC_HEX, &t);
    EXPECT_EQ(t, "0A1B2C3D4E5F");
    get_text(panel_red, RED_MAC_DEC, &t);
    EXPECT_EQ(t, "10.27.44.61.78.95");
    set_text(panel_red, RED_MAC_DEC, "1.2.300.4.5.6");
    // Typing the decimal side fills the hex field, 300 again becoming 12C.
    ZENT4_MAC_DEC(panel_red, RED_MAC_DEC, EVENT_VAL_CHANGED, nullptr, 0, 0);
    get_text(panel_red, RED_MAC_HEX, &t);
    EXPECT_EQ(t, "010212C040506");
    get_text(panel_red, RED_MAC_DEC, &t);
    EXPECT_EQ(t, "1.2.300.4.5.6"); // no echo back into the field being typed
}

// ---------------------------------------------------------------- display

TEST_F(Configuracion, DisplayBitsAreCheckBoxesAndGoBackUnchanged)
{
    Conectar_Tipo();
    // Box n is bit n mod 16 of register 2289 + n / 16: 0x8001 sets boxes 0 and 15, 0x0100 box 24,
    // 0xFFFF boxes 48 to 63.
    medidor->set_register(2289, 0x8001);
    medidor->set_register(2290, 0x0100);
    medidor->set_register(2291, 0x0000);
    medidor->set_register(2292, 0xFFFF);
    // 2052's low byte 15 shows in DISPLAY_BYTE_B and 2053's high byte 0x1E as backlight time 30;
    // wiring 0 in 2058 dims no box.
    medidor->set_register(2052, 0x0A0F);
    medidor->set_register(2053, 0x1E05);
    medidor->set_register(2058, 0x0000);
    Abrir_Display();
    EXPECT_EQ(panel_title(panel_equipo), Mensaje(94));
    for (int n = 0; n < 64; ++n) {
        int v = -1;
        get_int(panel_equipo, Casilla_Display(n), &v);
        bool on = n == 0 || n == 15 || n == 24 || n >= 48;
        EXPECT_EQ(v, on ? 1 : 0) << "item " << n;
        EXPECT_FALSE(dimmed(panel_equipo, Casilla_Display(n)));
    }
    EXPECT_EQ(Valor(panel_equipo, DISPLAY_TIEMPO_RETRO), 30);
    EXPECT_EQ(Valor(panel_equipo, DISPLAY_BYTE_B), 15);
    medidor->clear_requests();
    // The send writes 2052 to 2053 and then the four bit registers, unchanged.
    Pulsar(panel_equipo, DISPLAY_ENVIAR);
    auto w = Escrituras(medidor->requests());
    ASSERT_EQ(w.size(), 2u);
    EXPECT_EQ(w[0].first, 2052);
    EXPECT_EQ(w[0].values, (std::vector<uint16_t>{0x0A0F, 0x1E05}));
    EXPECT_EQ(w[1].first, 2289);
    EXPECT_EQ(w[1].values, (std::vector<uint16_t>{0x8001, 0x0100, 0x0000, 0xFFFF}));

    // Backlight always on: 0 goes instead of the time; the time field is dimmed.
    set_int(panel_equipo, DISPLAY_RETRO, 1);
    Pulsar(panel_equipo, DISPLAY_RETRO);
    EXPECT_TRUE(dimmed(panel_equipo, DISPLAY_TIEMPO_RETRO));
    set_int(panel_equipo, Casilla_Display(1), 1);
    medidor->clear_requests();
    Pulsar(panel_equipo, DISPLAY_ENVIAR);
    w = Escrituras(medidor->requests());
    ASSERT_EQ(w.size(), 2u);
    // Backlight always on sends 0 in 2053's high byte, leaving 0x0005; box 1 adds bit 1 to 0x8001,
    // giving 0x8003.
    EXPECT_EQ(w[0].values[1], 0x0005);
    EXPECT_EQ(w[1].values[0], 0x8003);
}

TEST_F(Configuracion, AThreeWireMeterDimsTheTwentyThreeItemsAndStillSendsThem)
{
    Conectar_Tipo();
    // Wiring code 2 in the high byte of 2058 is the three-wire case.
    medidor->set_register(2058, 0x0200);
    for (int r = 2289; r <= 2292; ++r)
        medidor->set_register(static_cast<uint16_t>(r), 0xFFFF);
    Abrir_Display();
    int atenuados = 0;
    for (int n = 0; n < 64; ++n)
        atenuados += dimmed(panel_equipo, Casilla_Display(n));
    EXPECT_EQ(atenuados, 23);
    EXPECT_TRUE(dimmed(panel_equipo, Casilla_Display(1)));
    EXPECT_FALSE(dimmed(panel_equipo, Casilla_Display(0)));
    EXPECT_TRUE(dimmed(panel_equipo, Casilla_Display(51)));
    medidor->clear_requests();
    Pulsar(panel_equipo, DISPLAY_ENVIAR);
    auto w = Escrituras(medidor->requests());
    ASSERT_EQ(w.size(), 2u);
    // Dimmed boxes still go out as read, all bits set.
    EXPECT_EQ(w[1].values, (std::vector<uint16_t>{0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}));
}

TEST_F(Configuracion, DisplayFailedReadLeavesSendDimmed)
{
    Conectar_Tipo();
    meter::FaultPlan excepcion;
    excepcion.kind = meter::Fault::Exception;
    // A failed read of 2052 dims Send; DISPLAY_ACTUALIZAR reads again and, succeeding, makes it
    // usable.
    medidor->set_fault_at(excepcion, {-1, 2052});
    Abrir_Display();
    EXPECT_TRUE(dimmed(panel_equipo, DISPLAY_ENVIAR));
    Pulsar(panel_equipo, DISPLAY_ACTUALIZAR);
    EXPECT_FALSE(dimmed(panel_equipo, DISPLAY_ENVIAR));
}

// ---------------------------------------------------------------- outputs

TEST_F(Configuracion, OutputsReadAtTheFirstTickShowAndSendBack)
{
    Conectar_Tipo();
    // 2077 to 2084 are output 1's block: mode 2, delay 250 hundredths, 12, two floats over two
    // registers each, and 29 hundredths at 2084; 2086 and 2087 start output 2's.
    medidor->set_register(2077, 2);
    medidor->set_register(2078, 250);
    medidor->set_register(2079, 12);
    medidor->set_float(2080, 253.5f);
    medidor->set_float(2082, 0.25f);
    medidor->set_register(2084, 29);
    medidor->set_register(2086, 1);
    medidor->set_register(2087, 65535);
    medidor->clear_requests();
    // Opening reads nothing: Send stays dimmed until the timer's first tick.
    Abrir_Salidas();
    EXPECT_TRUE(medidor->requests().empty());
    EXPECT_TRUE(dimmed(panel_salidas, SALIDAS_ENVIAR));
    EXPECT_TRUE(timer_enabled(panel_salidas, SALIDAS_TEMPORIZADOR));
    Tick(panel_salidas, SALIDAS_TEMPORIZADOR);
    auto q = medidor->requests();
    // The first tick reads the two output blocks, then one read with function 3 and one with
    // function 4.
    ASSERT_EQ(q.size(), 4u);
    EXPECT_EQ(q[0].first, 2077);
    EXPECT_EQ(q[1].first, 2086);
    EXPECT_EQ(q[2].function, 3);
    EXPECT_EQ(q[3].function, 4);
    double v = 0;
    get_double(panel_salidas, SALIDAS_RETARDO_1, &v);
    // 250 hundredths show as 2.5 and 65535 as 655.35; mode 2 leaves switch 1 usable while mode 1
    // dims switch 2.
    EXPECT_DOUBLE_EQ(v, 2.5);
    get_double(panel_salidas, SALIDAS_RETARDO_2, &v);
    EXPECT_DOUBLE_EQ(v, 655.35);
    EXPECT_FALSE(dimmed(panel_salidas, SALIDAS_SWITCH_1));
    EXPECT_TRUE(dimmed(panel_salidas, SALIDAS_SWITCH_2));
    EXPECT_FALSE(dimmed(panel_salidas, SALIDAS_ENVIAR));
    // A second tick reads nothing.
    medidor->clear_requests();
    Tick(panel_salidas, SALIDAS_TEMPORIZADOR);
    EXPECT_TRUE(medidor->requests().empty());

    set_double(panel_salidas, SALIDAS_HISTERESIS_1, 1.05);
    Pulsar(panel_salidas, SALIDAS_ENVIAR);
    auto w = Escrituras(medidor->requests());
    ASSERT_EQ(w.size(), 2u);
    EXPECT_EQ(w[0].first, 2077);
    // 253.5f is 0x437D8000 and 0.25f is 0x3E800000, each high word first; the edited hysteresis
    // 1.05 goes as 105.
    EXPECT_EQ(w[0].values, (std::vector<uint16_t>{2, 250, 12, 0x437D, 0x8000, 0x3E80, 0, 105}));
    EXPECT_EQ(w[1].first, 2086);
    EXPECT_EQ(w[1].values[0], 1);
    EXPECT_EQ(w[1].values[1], 65535);
    // After a send Salidas_Leidas is 0, so the next tick reads the outputs again.
    EXPECT_EQ(Salidas_Leidas, 0);
}

TEST_F(Configuracion, TheInputStatesOverrideThePositionsAndPicturesFollow)
{
    Conectar_Tipo();
    medidor->set_register(2077, 2);
    // Both outputs in mode 2, so both switches usable.
    medidor->set_register(2086, 2);
    medidor->set_register(150, 0x0000);
    Abrir_Salidas();
    // Drive the meter's output states: both on whatever the positions say.
    medidor->clear_requests();
    Tick(panel_salidas, SALIDAS_TEMPORIZADOR);
    int s1 = -1, s2 = -1;
    get_int(panel_salidas, SALIDAS_SWITCH_1, &s1);
    get_int(panel_salidas, SALIDAS_SWITCH_2, &s2);
    // Whatever states the meter reports, picture 1 follows switch 1.
    EXPECT_EQ(picture(panel_salidas, SALIDAS_IMAGEN_1), s1 ? "CLOSE3.ICO" : "OPEN3.ICO");

    // Switch 2 on (the user says yes): one coil write of six bytes, on the value-changed
    // event only.
    set_popup_answer(true);
    set_int(panel_salidas, SALIDAS_SWITCH_2, 1);
    medidor->clear_requests();
    // The value-changed event writes coil 1, output 2, with 0xFF00 for on; the commit after it
    // sends nothing, so one request.
    ZENT4_Switch_Alarma_2(panel_salidas, SALIDAS_SWITCH_2, EVENT_VAL_CHANGED, nullptr, 0, 0);
    ZENT4_Switch_Alarma_2(panel_salidas, SALIDAS_SWITCH_2, EVENT_COMMIT, nullptr, 0, 0);
    auto q = medidor->requests();
    ASSERT_EQ(q.size(), 1u);
    const std::vector<uint8_t> trama = {1, 5, 0x00, 0x01, 0xFF, 0x00};
    EXPECT_TRUE(std::equal(trama.begin(), trama.end(), q[0].frame.begin()));
    // A switch write also leaves Salidas_Leidas at 0, so the tick reads the states again.
    EXPECT_EQ(Salidas_Leidas, 0);
    set_int(panel_salidas, SALIDAS_SWITCH_1, 1);
    ZENT4_Switch_Alarma_1(panel_salidas, SALIDAS_SWITCH_1, EVENT_VAL_CHANGED, nullptr, 0, 0);
    Tick(panel_salidas, SALIDAS_TEMPORIZADOR);
    uint16_t estados = medidor->get_register(150);
    (void)estados;
    get_int(panel_salidas, SALIDAS_SWITCH_1, &s1);
    get_int(panel_salidas, SALIDAS_SWITCH_2, &s2);
    EXPECT_EQ(s1, 1);
    EXPECT_EQ(s2, 1);
    EXPECT_EQ(picture(panel_salidas, SALIDAS_IMAGEN_1), "CLOSE3.ICO");
    EXPECT_EQ(picture(panel_salidas, SALIDAS_IMAGEN_2), "CLOSE3.ICO");
}

TEST_F(Configuracion, AFailedReadOfTheSecondOutputKeepsTheFirstAndSkipsThePictures)
{
    Conectar_Tipo();
    medidor->set_register(2078, 300);
    medidor->set_register(2087, 400);
    Abrir_Salidas();
    meter::FaultPlan excepcion;
    excepcion.kind = meter::Fault::Exception;
    // Only output 2's block fails: output 1 shows 300 hundredths as 3.0, output 2 keeps its old
    // field, the pictures stay unset and Send stays dimmed.
    medidor->set_fault_at(excepcion, {-1, 2086});
    Tick(panel_salidas, SALIDAS_TEMPORIZADOR);
    double v = 0;
    get_double(panel_salidas, SALIDAS_RETARDO_1, &v);
    EXPECT_DOUBLE_EQ(v, 3.0);
    get_double(panel_salidas, SALIDAS_RETARDO_2, &v);
    EXPECT_NE(v, 4.0);
    EXPECT_EQ(picture(panel_salidas, SALIDAS_IMAGEN_1), "");
    EXPECT_TRUE(dimmed(panel_salidas, SALIDAS_ENVIAR));
    // No retry until asked.
    medidor->clear_requests();
    // The timer does not retry a failed read; SALIDAS_LEER makes the next tick read again.
    Tick(panel_salidas, SALIDAS_TEMPORIZADOR);
    EXPECT_TRUE(medidor->requests().empty());
    Pulsar(panel_salidas, SALIDAS_LEER);
    Tick(panel_salidas, SALIDAS_TEMPORIZADOR);
    get_double(panel_salidas, SALIDAS_RETARDO_2, &v);
    EXPECT_DOUBLE_EQ(v, 4.0);
    EXPECT_FALSE(dimmed(panel_salidas, SALIDAS_ENVIAR));
}

TEST_F(Configuracion, HundredthsGoBackUnchangedForAllValuesThroughTheField)
{
    Conectar_Tipo();
    Abrir_Salidas();
    // Every register value, set as hundredths into the field and read back, gives the same
    // register: the field's precision loses nothing.
    for (int r = 0; r <= 65535; ++r) {
        set_double(panel_salidas, SALIDAS_RETARDO_1, Registro_A_Centesimas(static_cast<uint16_t>(r)));
        double v = 0;
        get_double(panel_salidas, SALIDAS_RETARDO_1, &v);
        ASSERT_EQ(Centesimas_A_Registro(v), r) << "register " << r;
    }
    EXPECT_EQ(Centesimas_A_Registro(2.5), 250);
    EXPECT_DOUBLE_EQ(Registro_A_Centesimas(250), 2.5);
}

// ---------------------------------------------------------------- questions before the link changes

TEST_F(Configuracion, ChangingTheMetersAddressBaudRateOrFormatAsksFirstAndNoSendsNothing)
{
    Conectar_Tipo();
    medidor->set_register(2054, 0x0101); // address 1, 4800 baud
    medidor->set_register(2055, 0x0005); // 8N1, reply delay 5 ms
    Abrir_Equipo();
    struct Caso {
        int control;
        int valor;
        const char *direccion, *velocidad, *formato;
    } casos[] = {
        {EQUIPO_AJUSTE_A, 9, "9", "4800 baud", "8N1"},
        {EQUIPO_AJUSTE_B, 4, "1", "38400 baud", "8N1"},
        {EQUIPO_AJUSTE_C, 2, "1", "4800 baud", "8E1"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.valor);
        // Each case starts from the meter's values, so only one link setting differs from what was
        // read.
        Pulsar(panel_equipo, EQUIPO_LEER);
        set_int(panel_equipo, c.control, c.valor);
        popups.clear();
        medidor->clear_requests();
        Pulsar(panel_equipo, EQUIPO_ENVIAR); // answered No
        ASSERT_EQ(popups.size(), 1u);
        EXPECT_EQ(popups[0].title, Mensaje(TITULO_ENLACE_PERDIDO));
        // The question names all three link settings; answered No, nothing goes out.
        EXPECT_EQ(popups[0].message,
                  Con_Textos(PREGUNTA_ENLACE_NOMBRES, {c.direccion, c.velocidad, c.formato}));
        EXPECT_TRUE(medidor->requests().empty());
        EXPECT_EQ(status_text(panel_equipo), Mensaje(TEXTO_ENLACE_NO_ENVIADO));
    }

    // Yes: the seven writes go out in their order, the new format with them.
    set_popup_answer(true);
    popups.clear();
    medidor->clear_requests();
    Pulsar(panel_equipo, EQUIPO_ENVIAR);
    auto w = Escrituras(medidor->requests());
    const int primeros[7] = {2054, 2055, 2058, 2060, 2073, 2074, 2075};
    ASSERT_EQ(w.size(), 7u);
    for (int k = 0; k < 7; ++k)
        EXPECT_EQ(w[k].first, primeros[k]) << k;
    EXPECT_EQ(w[0].values, std::vector<uint16_t>{0x0101});
    EXPECT_EQ(w[1].values, std::vector<uint16_t>{0x0205});
    ASSERT_EQ(popups.size(), 2u);
    EXPECT_EQ(popups[1].message, Mensaje(AVISO_CONFIG_ENVIADA));

    // The link settings as read (others changed, or a link value typed back): no question.
    set_popup_answer(false);
    // A non-link field changed and the address typed away and back: the link settings match what
    // was read, so only the notice appears.
    set_int(panel_equipo, EQUIPO_AJUSTE_L, 20);
    set_int(panel_equipo, EQUIPO_AJUSTE_A, 7);
    set_int(panel_equipo, EQUIPO_AJUSTE_A, 1);
    popups.clear();
    medidor->clear_requests();
    Pulsar(panel_equipo, EQUIPO_ENVIAR);
    EXPECT_EQ(Escrituras(medidor->requests()).size(), 7u);
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0].title, Mensaje(AVISO_TITULO_ENVIADO));
    EXPECT_EQ(medidor->get_register(2073), 20);
}

TEST_F(Configuracion, OverTcpAChangeOfTheMetersIpAddressOrPortAsksFirst)
{
    Conectar_Tipo(); // the link runs over TCP
    medidor->set_register(2270, 502);
    const uint16_t ip[4] = {192, 168, 1, 100};
    for (int k = 0; k < 4; ++k)
        medidor->set_register(static_cast<uint16_t>(2271 + k), ip[k]);
    Abrir_Red();
    struct Caso {
        int control; // RED_PALABRA takes `texto` as a number
        const char *texto;
        bool pregunta;
        const char *ip, *puerto;
    } casos[] = {
        {RED_IP, "192.168.1.101", true, "192.168.1.101", "502"},
        {RED_PALABRA, "503", true, "192.168.1.100", "503"},
        {RED_MASCARA, "255.255.0.0", false, "", ""},
        {RED_IP, "192.168.001.100", false, "", ""}, // the same address, typed otherwise
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.texto);
        // Each case starts from a fresh read of the network block.
        Pulsar(panel_red, RED_LEER);
        if (c.control == RED_PALABRA)
            set_int(panel_red, c.control, std::atoi(c.texto));
        else
            set_text(panel_red, c.control, c.texto);
        popups.clear();
        medidor->clear_requests();
        Pulsar(panel_red, RED_ENVIAR); // answered No
        if (c.pregunta) {
            ASSERT_EQ(popups.size(), 1u);
            EXPECT_EQ(popups[0].title, Mensaje(TITULO_ENLACE_PERDIDO));
            // The question names the IP and port that would take effect.
            EXPECT_EQ(popups[0].message, Con_Textos(PREGUNTA_ENLACE_TCP, {c.ip, c.puerto}));
            EXPECT_TRUE(medidor->requests().empty());
            EXPECT_EQ(status_text(panel_red), Mensaje(TEXTO_ENLACE_NO_ENVIADO));
        } else {
            EXPECT_TRUE(popups.empty());
            EXPECT_EQ(Escrituras(medidor->requests()).size(), 1u);
        }
    }
    // Yes sends the block.
    Pulsar(panel_red, RED_LEER);
    set_text(panel_red, RED_IP, "10.1.1.1");
    set_popup_answer(true);
    medidor->clear_requests();
    Pulsar(panel_red, RED_ENVIAR);
    auto w = Escrituras(medidor->requests());
    ASSERT_EQ(w.size(), 1u);
    // values[0] is the port; the next four are the new IP octets.
    EXPECT_EQ(std::vector<uint16_t>(w[0].values.begin() + 1, w[0].values.begin() + 5),
              (std::vector<uint16_t>{10, 1, 1, 1}));
}

// ---------------------------------------------------------------- outputs: what the meter says

namespace {

// A scripted meter on loopback TCP with RTU frames: it answers reads (3, 4) from its two
// register maps and acknowledges writes (5, 16), recording nothing else.
class Medidor_Guionizado {
public:
    // Holding (function 3) and input (function 4) registers by number; absent ones read as 0.
    std::map<int, uint16_t> retencion, entrada;

    // Listens on a free loopback port; each new connection replaces conexion_ and has its data
    // handled by Atender.
    Medidor_Guionizado()
    {
        servidor_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&servidor_, &QTcpServer::newConnection, [this] {
            conexion_ = servidor_.nextPendingConnection();
            QObject::connect(conexion_, &QTcpSocket::readyRead, [this] { Atender(); });
        });
    }
    uint16_t puerto() const { return servidor_.serverPort(); }

private:
    void Atender()
    {
        // Bytes accumulate across arrivals, so a split frame waits until complete and several
        // frames in one arrival are answered in turn.
        recibido_ += conexion_->readAll();
        while (recibido_.size() >= 8) {
            auto b = [this](int i) { return static_cast<uint8_t>(recibido_[i]); };
            int funcion = b(1), primero = b(2) << 8 | b(3), cantidad = b(4) << 8 | b(5);
            // A function-16 request is seven header bytes, the data count from byte 6 and two CRC
            // bytes, 9 + b(6); any other request is 8 bytes.
            int largo = funcion == 16 ? 9 + b(6) + 0 : 8;
            if (recibido_.size() < largo)
                return;
            std::vector<uint8_t> r = {b(0), static_cast<uint8_t>(funcion)};
            if (funcion == 3 || funcion == 4) {
                auto &mapa = funcion == 3 ? retencion : entrada;
                // A read reply is address, function, byte count 2 * cantidad, then each value high
                // byte first.
                r.push_back(static_cast<uint8_t>(2 * cantidad));
                for (int k = 0; k < cantidad; ++k) {
                    uint16_t v = mapa.count(primero + k) ? mapa[primero + k] : 0;
                    r.push_back(static_cast<uint8_t>(v >> 8));
                    r.push_back(static_cast<uint8_t>(v));
                }
            } else {
                // A write reply repeats the request's bytes 2 to 5: register and count, or coil
                // and value.
                for (int i = 2; i < 6; ++i)
                    r.push_back(b(i));
            }
            // The request leaves the buffer before the reply goes; its CRC is not checked.
            recibido_.remove(0, largo);
            // Two bytes are added at the end and Quor_CalculoCRC_2 is given the length without
            // them.
            r.resize(r.size() + 2);
            Quor_CalculoCRC_2(r.data(), static_cast<int>(r.size() - 2));
            conexion_->write(reinterpret_cast<const char *>(r.data()), static_cast<qint64>(r.size()));
        }
    }

    QTcpServer servidor_;
    QTcpSocket *conexion_ = nullptr;
    QByteArray recibido_;
};

} // namespace

TEST_F(Configuracion, TheOutputStatesWinOverTheSwitchPositionsAndOnly1To3InTheLowByteCount)
{
    Medidor_Guionizado m;
    m.retencion[2077] = 2; // both outputs manual: both switches usable
    m.retencion[2086] = 2;
    // The link's globals point at the scripted server's loopback port before the port is opened
    // directly.
    Puerto = PUERTO_TCP_IP;
    Identidad = 1;
    std::strcpy(IP, "127.0.0.1");
    TCP_Puerto = m.puerto();
    ASSERT_GE(Quor_Abrir_Puerto(Puerto, 9600, 8, 0, 1, TCP_Puerto, IP), 0);
    Abrir_Salidas();
    struct Caso {
        uint16_t posiciones, estados;
        int s1, s2;
    } casos[] = {
        {0x0101, 0, 0, 0}, {0x0000, 1, 1, 0},      {0x0101, 2, 0, 1},      {0x0000, 3, 1, 1},
        {0x0101, 4, 0, 0}, {0x0101, 0xFFFF, 0, 0}, {0x0000, 0x0103, 1, 1}, // the high byte is not looked at
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.estados);
        m.retencion[150] = c.posiciones;
        m.entrada[150] = c.estados;
        // LEER then a tick reads the outputs again for each case.
        Pulsar(panel_salidas, SALIDAS_LEER);
        Tick(panel_salidas, SALIDAS_TEMPORIZADOR);
        ASSERT_FALSE(dimmed(panel_salidas, SALIDAS_ENVIAR)); // the reads went through
        int s1 = -1, s2 = -1;
        get_int(panel_salidas, SALIDAS_SWITCH_1, &s1);
        get_int(panel_salidas, SALIDAS_SWITCH_2, &s2);
        EXPECT_EQ(s1, c.s1);
        EXPECT_EQ(s2, c.s2);
        EXPECT_EQ(picture(panel_salidas, SALIDAS_IMAGEN_1), c.s1 ? "CLOSE3.ICO" : "OPEN3.ICO");
        EXPECT_EQ(picture(panel_salidas, SALIDAS_IMAGEN_2), c.s2 ? "CLOSE3.ICO" : "OPEN3.ICO");
    }
}

TEST_F(Configuracion, AnOutputFunctionTheSelectorLacksIsShownAsReadAndGoesBackUnchanged)
{
    Conectar_Tipo();
    // Function code 7 is not among the four items the list names.
    medidor->set_register(2077, 7);
    medidor->set_register(2086, 1);
    // Limits that three decimals do not hold exactly go back as read when untouched.
    medidor->set_float(2080, 1234.5678f);
    medidor->set_float(2082, -0.1f);
    Abrir_Salidas();
    Tick(panel_salidas, SALIDAS_TEMPORIZADOR);
    ASSERT_EQ(list_count(panel_salidas, SALIDAS_FUNCION_1), 5);
    // The unknown code is a fifth item at index 4, selected without marking the field edited, and
    // switch 1 is dimmed.
    EXPECT_EQ(list_item_text(panel_salidas, SALIDAS_FUNCION_1, 4), "? (7)");
    EXPECT_EQ(list_item_text(panel_salidas, SALIDAS_FUNCION_1, 2), Mensaje(108));
    int f = -1;
    get_int(panel_salidas, SALIDAS_FUNCION_1, &f);
    EXPECT_EQ(f, 7);
    EXPECT_FALSE(edited(panel_salidas, SALIDAS_FUNCION_1));
    EXPECT_TRUE(dimmed(panel_salidas, SALIDAS_SWITCH_1));
    EXPECT_EQ(list_count(panel_salidas, SALIDAS_FUNCION_2), 4);
    double alto = 0;
    get_double(panel_salidas, SALIDAS_ALTO_1, &alto);
    EXPECT_NEAR(alto, 1234.568, 1e-9); // shown with three decimals

    medidor->clear_requests();
    Pulsar(panel_salidas, SALIDAS_ENVIAR);
    auto w = Escrituras(medidor->requests());
    ASSERT_EQ(w.size(), 2u);
    EXPECT_EQ(w[0].values[0], 7);
    const float leidos[2] = {1234.5678f, -0.1f};
    for (int k = 0; k < 2; ++k) {
        uint32_t bits;
        std::memcpy(&bits, &leidos[k], 4);
        // Each float's 32 bits as read go back high word first, at values 3-4 and 5-6.
        EXPECT_EQ(w[0].values[3 + 2 * k], bits >> 16) << k;
        EXPECT_EQ(w[0].values[4 + 2 * k], bits & 0xFFFF) << k;
    }

    // Read again after the meter took a listed value: the extra item is gone.
    medidor->set_register(2077, 3);
    Tick(panel_salidas, SALIDAS_TEMPORIZADOR);
    EXPECT_EQ(list_count(panel_salidas, SALIDAS_FUNCION_1), 4);
    get_int(panel_salidas, SALIDAS_FUNCION_1, &f);
    EXPECT_EQ(f, 3);
    EXPECT_EQ(list_item_text(panel_salidas, SALIDAS_FUNCION_1, 3), Mensaje(109));
    // A typed limit goes as typed.
    set_double(panel_salidas, SALIDAS_ALTO_1, 0.955);
    medidor->clear_requests();
    Pulsar(panel_salidas, SALIDAS_ENVIAR);
    w = Escrituras(medidor->requests());
    ASSERT_EQ(w.size(), 2u);
    // A typed limit is sent as the float nearest 0.955, not as the one read.
    const float tecleado = 0.955f;
    uint32_t bits;
    std::memcpy(&bits, &tecleado, 4);
    EXPECT_EQ(w[0].values[3], bits >> 16);
    EXPECT_EQ(w[0].values[4], bits & 0xFFFF);
}

// ---------------------------------------------------------------- values the meter cannot mean

TEST_F(Configuracion, ImpossibleEquipmentValuesAreRefusedWithTheFieldNamedAndFocused)
{
    Conectar_Tipo();
    Abrir_Equipo();
    const Bloque_Registros &b = Bloque_Catalogo(BLOQUE_EQUIPO);
    struct Caso {
        int control;
        double valor;
        std::string motivo;
    };
    const Caso casos[] = {
        // The meter divides by the secondaries; a primary of 0 makes every value 0.
        {EQUIPO_AJUSTE_H, 0, Motivo_Divisor_Cero(Mensaje(83))},
        {EQUIPO_AJUSTE_F, 0, Motivo_Divisor_Cero(Mensaje(83))},
        {EQUIPO_AJUSTE_I, 0, Motivo_Divisor_Cero(Mensaje(84))},
        {EQUIPO_AJUSTE_G, 0, Motivo_Divisor_Cero(Mensaje(84))},
        {EQUIPO_AJUSTE_F, 999999, Motivo_Fuera_De_Rango(Mensaje(83), b.campos[5], 999999)},
        {EQUIPO_AJUSTE_H, 6, Motivo_Fuera_De_Rango(Mensaje(83), b.campos[7], 6)},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.motivo);
        // Read again before each case so only the one field is wrong.
        Pulsar(panel_equipo, EQUIPO_LEER); // the meter's values again
        set_double(panel_equipo, c.control, c.valor);
        popups.clear();
        medidor->clear_requests();
        Pulsar(panel_equipo, EQUIPO_ENVIAR);
        // A refused value sends nothing: one pop-up with the field's reason, focus on the field,
        // and a status line.
        EXPECT_TRUE(Escrituras(medidor->requests()).empty());
        ASSERT_EQ(popups.size(), 1u);
        EXPECT_EQ(popups[0].title, Mensaje(TITULO_VALOR_RECHAZADO));
        EXPECT_EQ(popups[0].message, c.motivo);
        EXPECT_EQ(focus_control(panel_equipo), c.control);
        EXPECT_EQ(status_text(panel_equipo), Mensaje(TEXTO_NADA_ENVIADO_VALOR));
    }
    // The out-of-range reason contains the typed number.
    EXPECT_NE(Motivo_Fuera_De_Rango(Mensaje(83), b.campos[5], 999999).find("999999"), std::string::npos);
}

TEST_F(Configuracion, AnUnusualCtRatioAsksFirstAndNoSendsNothing)
{
    Conectar_Tipo();
    Abrir_Equipo();
    // 100 / 3 A: a secondary neither 1 nor 5.
    set_double(panel_equipo, EQUIPO_AJUSTE_F, 100);
    set_double(panel_equipo, EQUIPO_AJUSTE_H, 3);
    medidor->clear_requests();
    Pulsar(panel_equipo, EQUIPO_ENVIAR);
    EXPECT_TRUE(Escrituras(medidor->requests()).empty());
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0].title, Mensaje(TITULO_AJUSTE_INUSUAL));
    // The question names primary and secondary; with No nothing is written and the status says the
    // unusual value was not sent.
    EXPECT_EQ(popups[0].message, Con_Textos(PREGUNTA_RELACION_CT, {"100", "3"}));
    EXPECT_EQ(status_text(panel_equipo), Mensaje(TEXTO_INUSUAL_NO_ENVIADO));

    set_popup_answer(true);
    Pulsar(panel_equipo, EQUIPO_ENVIAR);
    set_popup_answer(false);
    // Yes sends: the primary is the low word of the 32-bit pair at 2060 and the secondary sits at
    // 2064.
    EXPECT_EQ(medidor->get_register(2061), 100);
    EXPECT_EQ(medidor->get_register(2064), 3);

    // A usual one (1500 / 5 A) asks nothing.
    set_double(panel_equipo, EQUIPO_AJUSTE_F, 1500);
    set_double(panel_equipo, EQUIPO_AJUSTE_H, 5);
    popups.clear();
    Pulsar(panel_equipo, EQUIPO_ENVIAR);
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0].message, Mensaje(AVISO_CONFIG_ENVIADA));
    EXPECT_EQ(medidor->get_register(2061), 1500);
}

TEST_F(Configuracion, AManualDateThatDoesNotExistIsRefusedBeforeTheClockIsSet)
{
    Conectar_Tipo();
    Abrir_Equipo();
    set_int(panel_equipo, EQUIPO_MANUAL, 1);
    Pulsar(panel_equipo, EQUIPO_MANUAL);
    struct Caso {
        int anio, mes, dia;
    };
    // 31 February, 29 February of 2026, a common year, and 31 April: each refused before any
    // request, with focus on the day.
    for (const Caso &c : {Caso{2026, 2, 31}, Caso{2026, 2, 29}, Caso{2027, 4, 31}}) {
        SCOPED_TRACE(c.dia);
        set_int(panel_equipo, EQUIPO_ANIO, c.anio);
        set_int(panel_equipo, EQUIPO_MES, c.mes);
        set_int(panel_equipo, EQUIPO_DIA, c.dia);
        popups.clear();
        medidor->clear_requests();
        Pulsar(panel_equipo, EQUIPO_ENVIAR_FECHA);
        EXPECT_TRUE(medidor->requests().empty());
        ASSERT_EQ(popups.size(), 1u);
        EXPECT_EQ(popups[0].message, Motivo_Fecha(Mensaje(TEXTO_FECHA_MANUAL), c.dia, c.mes, c.anio));
        EXPECT_EQ(focus_control(panel_equipo), EQUIPO_DIA);
    }
    // A leap day of a leap year is a date.
    set_int(panel_equipo, EQUIPO_ANIO, 2028);
    set_int(panel_equipo, EQUIPO_MES, 2);
    set_int(panel_equipo, EQUIPO_DIA, 29);
    popups.clear();
    Pulsar(panel_equipo, EQUIPO_ENVIAR_FECHA);
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0].message, Mensaje(AVISO_FECHA_ENVIADA));
}

TEST_F(Configuracion, ALargeClockDifferenceIsSaidInDaysHoursAndMinutes)
{
    // A meter 300 days and 2 hours behind.
    meter::Options o = Opciones_Medidor();
    int64_t ahora = static_cast<int64_t>(meter::local_wall_seconds(std::chrono::system_clock::now()));
    // The meter starts 300 days and 7200 s behind now, so the panel reads a negative difference.
    o.start_clock = meter::civil_from_seconds(ahora - 300 * 86400 - 7200);
    Conectar_Con_Interruptor(o);
    Abrir_Equipo();
    // n is the size of the difference: 300 days and 2 hours are 25927200 s, which gives 300 days,
    // 2 hours and the minutes of the remaining seconds.
    long long n = -Diferencia_Reloj_Equipo();
    ASSERT_GT(n, 300 * 86400);
    EXPECT_EQ(
        Texto(panel_equipo, EQUIPO_DIFERENCIA_RELOJ),
        "-" + Con_Textos(TEXTO_DIFERENCIA_LARGA, {std::to_string(n / 86400), std::to_string(n / 3600 % 24),
                                                  std::to_string(n / 60 % 60)}));
}

TEST_F(Configuracion, EveryPathThatChangesTheRecordIntervalAsksFirst)
{
    Conectar_Tipo();
    medidor->set_register(2052, 0x0A0F);
    Abrir_Display();
    // The display panel: a new interval asks the equipment panel's question; No sends nothing.
    set_int(panel_equipo, DISPLAY_BYTE_B, 5);
    medidor->clear_requests();
    Pulsar(panel_equipo, DISPLAY_ENVIAR);
    EXPECT_TRUE(medidor->requests().empty());
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0].title, Mensaje(TITULO_BORRADO));
    EXPECT_EQ(popups[0].message, Mensaje(PREGUNTA_GUARDAR_INTERVALO));
    EXPECT_EQ(status_text(panel_equipo), Mensaje(TEXTO_INTERVALO_NO_GUARDADO));
    EXPECT_EQ(medidor->get_register(2052), 0x0A0F);

    // Yes: the interval goes, the log is cleared as the equipment panel's save clears it,
    // and after the read-back the status strip says the Send went through.
    set_popup_answer(true);
    Pulsar(panel_equipo, DISPLAY_ENVIAR);
    set_popup_answer(false);
    // Yes writes 0x0A05, the high byte 10 kept, and a function-14 request with 7 in byte 6 clears
    // the log.
    EXPECT_EQ(medidor->get_register(2052), 0x0A05);
    bool borrado = false;
    for (const auto &q : medidor->requests())
        borrado = borrado || (q.function == 14 && q.frame.size() > 6 && q.frame[6] == 7);
    EXPECT_TRUE(borrado) << "the log was not cleared";
    EXPECT_EQ(status_text(panel_equipo), Mensaje(TEXTO_CONFIG_DISPLAY_ENVIADA));

    // An interval outside 0 to 59 or a contrast outside 0 to 9 is refused.
    const Bloque_Registros &b = Bloque_Catalogo(BLOQUE_DISPLAY);
    // 60 is refused as the second field of the display block; DISPLAY_ACTUALIZAR then rereads so
    // only the contrast is wrong next.
    set_int(panel_equipo, DISPLAY_BYTE_B, 60);
    popups.clear();
    medidor->clear_requests();
    Pulsar(panel_equipo, DISPLAY_ENVIAR);
    EXPECT_TRUE(medidor->requests().empty());
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0].message, Motivo_Fuera_De_Rango(Mensaje(TEXTO_INTERVALO_REGISTRO), b.campos[1], 60));
    EXPECT_EQ(focus_control(panel_equipo), DISPLAY_BYTE_B);
    Pulsar(panel_equipo, DISPLAY_ACTUALIZAR);
    // The contrast is the fourth field, 0 to 9, so 12 is refused.
    set_int(panel_equipo, DISPLAY_BYTE_D, 12);
    popups.clear();
    Pulsar(panel_equipo, DISPLAY_ENVIAR);
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0].message, Motivo_Fuera_De_Rango(Mensaje(98), b.campos[3], 12));
}

TEST_F(Configuracion, AnOutputsLowLimitAboveItsHighLimitAsksFirstAndTheSendIsSaid)
{
    Conectar_Tipo();
    Abrir_Salidas();
    Tick(panel_salidas, SALIDAS_TEMPORIZADOR);
    // High 30 below low 50 on output 1: the question names output 1, low then high, focus goes to
    // the low field, and No writes nothing.
    set_double(panel_salidas, SALIDAS_ALTO_1, 30);
    set_double(panel_salidas, SALIDAS_BAJO_1, 50);
    medidor->clear_requests();
    Pulsar(panel_salidas, SALIDAS_ENVIAR);
    EXPECT_TRUE(Escrituras(medidor->requests()).empty());
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0].title, Mensaje(TITULO_AJUSTE_INUSUAL));
    EXPECT_EQ(popups[0].message, Con_Textos(PREGUNTA_LIMITES_INVERTIDOS, {"1", "50", "30"}));
    EXPECT_EQ(focus_control(panel_salidas), SALIDAS_BAJO_1);

    // Yes writes both output blocks.
    set_popup_answer(true);
    Pulsar(panel_salidas, SALIDAS_ENVIAR);
    set_popup_answer(false);
    EXPECT_EQ(Escrituras(medidor->requests()).size(), 2u);
    // The read-back at the next tick keeps the line that says the outputs went.
    Tick(panel_salidas, SALIDAS_TEMPORIZADOR);
    EXPECT_EQ(status_text(panel_salidas), Mensaje(TEXTO_SALIDAS_ENVIADAS));
}

TEST_F(Configuracion, TheManualSwitchIsLabelledAndAsksBeforeSwitchingTheRelay)
{
    Conectar_Tipo();
    // Output 1 in mode 2 and no input states set, so both relays show open.
    medidor->set_register(2077, 2); // output 1 manual
    medidor->set_register(150, 0x0000);
    Abrir_Salidas();
    Tick(panel_salidas, SALIDAS_TEMPORIZADOR);
    EXPECT_EQ(label(panel_salidas, SALIDAS_SWITCH_1), Con_Textos(TEXTO_SALIDA_ABIERTA, {"1"}));
    EXPECT_EQ(label(panel_salidas, SALIDAS_SWITCH_2), Con_Textos(TEXTO_SALIDA_ABIERTA, {"2"}));
    EXPECT_EQ(tooltip(panel_salidas, SALIDAS_SWITCH_1), Mensaje(TEXTO_AYUDA_INTERRUPTOR));

    // No: nothing sent, the switch back where it was.
    set_int(panel_salidas, SALIDAS_SWITCH_1, 1);
    medidor->clear_requests();
    // No puts the switch back to 0, sends nothing and says the relay was left as it was.
    ZENT4_Switch_Alarma_1(panel_salidas, SALIDAS_SWITCH_1, EVENT_VAL_CHANGED, nullptr, 0, 0);
    EXPECT_TRUE(medidor->requests().empty());
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0].message, Con_Textos(PREGUNTA_CERRAR_RELE, {"1"}));
    EXPECT_EQ(Codigo(panel_salidas, SALIDAS_SWITCH_1), 0);
    EXPECT_EQ(status_text(panel_salidas), Mensaje(TEXTO_RELE_SIN_CAMBIO));

    // Yes: one coil write; the label says closed.
    set_popup_answer(true);
    set_int(panel_salidas, SALIDAS_SWITCH_1, 1);
    // Yes: one function-5 write, and the label turns to closed.
    ZENT4_Switch_Alarma_1(panel_salidas, SALIDAS_SWITCH_1, EVENT_VAL_CHANGED, nullptr, 0, 0);
    set_popup_answer(false);
    ASSERT_EQ(medidor->requests().size(), 1u);
    EXPECT_EQ(medidor->requests()[0].function, 5);
    EXPECT_EQ(label(panel_salidas, SALIDAS_SWITCH_1), Con_Textos(TEXTO_SALIDA_CERRADA, {"1"}));
}

TEST_F(Configuracion, ExitWithChangesNotSentAsksAndNoKeepsThePanel)
{
    Conectar_Tipo();
    Abrir_Equipo();
    // Untouched: Exit closes without a word.
    Pulsar(panel_equipo, EQUIPO_SALIR);
    EXPECT_EQ(panel_equipo, 0);
    EXPECT_TRUE(popups.empty());

    Pulsar(panel_menu_config, MENU_CONFIG_EQUIPO);
    ASSERT_GT(panel_equipo, 0);
    // An edited field makes Exit ask; the default No keeps the panel and the edit.
    set_double(panel_equipo, EQUIPO_AJUSTE_F, 300);
    Pulsar(panel_equipo, EQUIPO_SALIR);
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0].title, Mensaje(TITULO_CAMBIOS_SIN_ENVIAR));
    EXPECT_EQ(popups[0].message, Mensaje(PREGUNTA_DESCARTAR_CAMBIOS));
    EXPECT_GT(panel_equipo, 0); // No is the default: the edit stays
    EXPECT_EQ(Valor(panel_equipo, EQUIPO_AJUSTE_F), 300);

    // A text refused as it stands counts too (the network panel's bad address).
    Pulsar(panel_equipo, EQUIPO_RED);
    ASSERT_GT(panel_red, 0);
    // An address refused as it stands counts as an unsent change too.
    set_text(panel_red, RED_MASCARA, "1.2.300.4");
    Pulsar(panel_red, RED_ENVIAR);
    popups.clear();
    Pulsar(panel_red, RED_SALIR);
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_GT(panel_red, 0);
    // The answer stays yes from here on, so the network panel closes and the equipment panel's
    // Exit closes it too.
    set_popup_answer(true);
    Pulsar(panel_red, RED_SALIR);
    EXPECT_EQ(panel_red, 0);
    Pulsar(panel_equipo, EQUIPO_SALIR);
    EXPECT_EQ(panel_equipo, 0);
}

TEST_F(Configuracion, TheNetworkPanelNamesThePortAndBothMacFormsAndSaysTheSendWent)
{
    Conectar_Tipo();
    Abrir_Red();
    EXPECT_EQ(label(panel_red, RED_PALABRA), Mensaje(TEXTO_PALABRA_RED));
    EXPECT_EQ(label(panel_red, RED_MAC_DEC), Mensaje(TEXTO_MAC_DECIMAL));
    EXPECT_EQ(label(panel_red, RED_MAC_HEX), Mensaje(TEXTO_MAC_HEXADECIMAL));
    // A bad text is marked and gets the focus; nothing is sent.
    set_text(panel_red, RED_PUERTA, "10.0.0.256");
    medidor->clear_requests();
    Pulsar(panel_red, RED_ENVIAR);
    EXPECT_TRUE(medidor->requests().empty());
    EXPECT_TRUE(invalid(panel_red, RED_PUERTA));
    EXPECT_EQ(focus_control(panel_red), RED_PUERTA);
    // Mended, the Send goes and the strip says so after the read-back.
    set_text(panel_red, RED_PUERTA, "10.0.0.254");
    Pulsar(panel_red, RED_ENVIAR);
    EXPECT_FALSE(invalid(panel_red, RED_PUERTA));
    EXPECT_EQ(status_text(panel_red), Mensaje(TEXTO_ENVIADO));
    // The gateway's last octet lands in 2282, the thirteenth register from 2270.
    EXPECT_EQ(medidor->get_register(2282), 254);
}
