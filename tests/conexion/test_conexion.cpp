// The connect switch against the simulated meter: identification, the state of the main
// panel's controls, the failure pop-ups, and the access and record routines on the wire.
#include "tests/app/entorno.h"

#include <cstring>

#include "ZENT4_uir.h"
#include "app/buscar.h"
#include "app/conexion.h"
#include "app/opciones.h"
#include "panels/common/reloj.h"
#include "lang/mensajes.h"
#include "lang/paneles.h"
#include "link/conexion.h"
#include "link/identificacion.h"
#include "link/motor.h"
#include "link/protocolo.h"
#include "link/tramas.h"
#include "lang/textos.h"
#include "platform/port_names.h"

using namespace ui;

namespace {

// The main panel's function buttons. Esperar_Desconectado expects every one of them dimmed. After
// a connection every one is expected enabled, except MAIN_SALIDAS on the restricted models.
const int Botones[] = {MAIN_CONFIGURACION, MAIN_CONSULTA, MAIN_TARIFAS, MAIN_SALIDAS, MAIN_REGISTRADOR};
// The connection settings. Every one is expected dimmed while the switch is on, so none can change
// under an open link.
const int Ajustes[] = {MAIN_PUERTO, MAIN_VELOCIDAD,  MAIN_FORMATO,  MAIN_DIRECCION,
                       MAIN_IP,     MAIN_PUERTO_TCP, MAIN_TRAMA_TCP};

// A loopback port nobody listens on.
uint16_t Puerto_Libre()
{
    // Port 0 makes listen_tcp pick a free loopback port and return its number. The simulator lives
    // only inside this function, so the number outlives the listener.
    meter::Simulator s;
    return s.listen_tcp(0, true);
}

} // namespace

// Fixture for the connect switch. Each test starts from a running application (Arrancar must
// return 0), with the simulated meter in the inherited medidor, and pop-ups collected in popups.
class Conexion : public Entorno_App {
protected:
    void SetUp() override
    {
        Entorno_App::SetUp();
        ASSERT_EQ(Arrancar(), 0);
    }

    // Replaces medidor with a fresh simulator of the given name and type letter, with no history,
    // started at once. rtu true gives RTU frames over TCP; false gives Modbus/TCP framing. Because
    // the port is picked by the system, the framing that the form presets for it is RTU.
    uint16_t Iniciar_Medidor(const std::string &nombre = "ZENT4-EXT", char tipo = '3', bool rtu = true)
    {
        meter::Options o;
        o.name = nombre;
        o.type = tipo;
        o.history = false;
        medidor = std::make_unique<meter::Simulator>(o);
        uint16_t puerto = medidor->listen_tcp(0, rtu); // a free port: never 502
        medidor->start();
        return puerto;
    }

    // Only writes the controls, without firing their callbacks; the switch's commit reads them.
    // The meter address is always 1.
    void Elegir_TCP(const char *ip, int puerto)
    {
        set_int(panel_principal, MAIN_PUERTO, PUERTO_TCP_IP);
        set_text(panel_principal, MAIN_IP, ip);
        set_int(panel_principal, MAIN_PUERTO_TCP, puerto);
        set_int(panel_principal, MAIN_DIRECCION, 1);
    }

    // Sets the switch and calls its commit callback directly, as a click would. The callback runs
    // to its end before this returns, pop-ups included. On a failure it may leave the switch back
    // at 0, which is what the tests read afterwards.
    void Interruptor(int encendido)
    {
        set_int(panel_principal, MAIN_CONECTAR, encendido);
        ZENT4_Seleccionar_Puerto(panel_principal, MAIN_CONECTAR, EVENT_COMMIT, nullptr, 0, 0);
    }

    // v starts at -1, so a control that was never written reads as -1 rather than as 0, which
    // would look like "off".
    int Valor(int control)
    {
        int v = -1;
        get_int(panel_principal, control, &v);
        return v;
    }

    // Empty while disconnected, and also when the meter's name is not one of the recognised
    // models.
    std::string Modelo()
    {
        std::string t;
        get_text(panel_principal, MAIN_MODELO, &t);
        return t;
    }

    // The user types a TCP port (the field commits a changed value).
    void Teclear_Puerto_TCP(int puerto)
    {
        // A changed value followed by a commit is what a typed port looks like. A bare commit, as
        // in the framing test, keeps the user's framing choice, whereas this pair presets the
        // framing for the new port.
        set_int(panel_principal, MAIN_PUERTO_TCP, puerto);
        ZENT4_Cambio_Puerto_TCP(panel_principal, MAIN_PUERTO_TCP, EVENT_VAL_CHANGED, nullptr, 0, 0);
        ZENT4_Cambio_Puerto_TCP(panel_principal, MAIN_PUERTO_TCP, EVENT_COMMIT, nullptr, 0, 0);
    }

    // Not a wait: it checks, at once, the state the panel must be in with the switch off. The port
    // and address always stay editable; speed and format are dimmed only on TCP, and the IP, TCP
    // port and framing fields only on a serial line.
    void Esperar_Desconectado()
    {
        EXPECT_EQ(Valor(MAIN_CONECTAR), 0);
        for (int b : Botones)
            EXPECT_TRUE(dimmed(panel_principal, b)) << b;
        for (int a : {MAIN_PUERTO, MAIN_DIRECCION})
            EXPECT_FALSE(dimmed(panel_principal, a)) << a;
        // The serial settings mean nothing on TCP, the TCP ones nothing on a serial line.
        const bool tcp = Valor(MAIN_PUERTO) == PUERTO_TCP_IP;
        for (int a : {MAIN_VELOCIDAD, MAIN_FORMATO})
            EXPECT_EQ(dimmed(panel_principal, a), tcp) << a;
        for (int a : {MAIN_IP, MAIN_PUERTO_TCP, MAIN_TRAMA_TCP})
            EXPECT_EQ(dimmed(panel_principal, a), !tcp) << a;
    }

    static std::string Con_Destino(int entrada, const std::string &destino)
    {
        return std::string(Mensaje(entrada)) + "\n\n" + destino;
    }

    // Title and message pairs, so that a whole sequence of pop-ups can be compared in one
    // expectation, order included.
    std::vector<std::pair<std::string, std::string>> Popups()
    {
        std::vector<std::pair<std::string, std::string>> v;
        for (const auto &p : popups)
            v.emplace_back(p.title, p.message);
        return v;
    }
};

// Connects to four meters in turn. It checks the shown name, the stored name and type, the suffix
// flag and which buttons open. A name the program does not recognise still connects without a
// pop-up, but shows nothing and unlocks all buttons.
TEST_F(Conexion, IdentifiesEachModelAndRestrictsThePlainOnes)
{
    struct Caso {
        const char *nombre;
        char tipo;
        const char *mostrado;
        bool restringido;
        int sufijo;
    } casos[] = {
        {"ZENT4", '1', "ZENT4", true, 0},
        {"ZENT4-TCP", '2', "ZENT4-TCP", true, 1},
        {"ZENT4-EXT", '3', "ZENT4-EXT", false, 1},
        {"ACME-METER", '4', "", false, 0}, // four of the product's letters: not recognised
    };
    // Each pass starts a new meter on a new port; switching off at the end of the pass leaves the
    // panel ready for the next connection.
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        uint16_t puerto = Iniciar_Medidor(c.nombre, c.tipo);
        Elegir_TCP("127.0.0.1", puerto);
        Interruptor(1);

        EXPECT_TRUE(popups.empty());
        EXPECT_EQ(Valor(MAIN_CONECTAR), 1);
        EXPECT_EQ(Modelo(), c.mostrado);
        EXPECT_STREQ(Nombre_Equipo, c.mostrado);
        EXPECT_EQ(Tipo_Equipo, c.tipo);
        // 1 for the models with a hyphenated suffix, 0 for the plain one and for the unrecognised
        // name.
        EXPECT_EQ(Equipo_Con_Sufijo, c.sufijo);
        EXPECT_EQ(Puerto, PUERTO_TCP_IP);
        EXPECT_STREQ(IP, "127.0.0.1");
        EXPECT_EQ(TCP_Puerto, puerto);
        for (int a : Ajustes)
            EXPECT_TRUE(dimmed(panel_principal, a)) << a;
        for (int b : Botones)
            EXPECT_EQ(dimmed(panel_principal, b), b == MAIN_SALIDAS && c.restringido) << b;

        // Switching off unlocks the settings, locks the functions and clears the name.
        Interruptor(0);
        // Besides the disconnected state, switching off must clear the model text and the suffix
        // flag, and it must raise no pop-up.
        Esperar_Desconectado();
        EXPECT_FALSE(dimmed(panel_principal, MAIN_IP));
        EXPECT_EQ(Modelo(), "");
        EXPECT_EQ(Equipo_Con_Sufijo, 0);
        EXPECT_TRUE(popups.empty());
    }
}

// With the first request refused and the rest answered, the connection still succeeds without
// pop-ups. The suffix flag stays 0 while the model text still reads ZENT4-EXT.
TEST_F(Conexion, AMeterAnsweringOnlyTheShortReadIsPresent)
{
    uint16_t puerto = Iniciar_Medidor("ZENT4-EXT", '3');
    meter::FaultPlan excepcion;
    excepcion.kind = meter::Fault::Exception;
    excepcion.count = 1; // the identification text read is refused, the rest answered
    medidor->set_fault(excepcion);
    Elegir_TCP("127.0.0.1", puerto);
    Interruptor(1);
    EXPECT_TRUE(popups.empty());
    EXPECT_EQ(Valor(MAIN_CONECTAR), 1);
    EXPECT_FALSE(dimmed(panel_principal, MAIN_CONSULTA));
    EXPECT_EQ(Equipo_Con_Sufijo, 0);
    EXPECT_EQ(Modelo(), "ZENT4-EXT");
}

// A meter that never answers gives exactly one pop-up, title entry 195 with message 198 naming the
// target. The socket stays open, so the light shows failure rather than off. Once the fault is
// cleared, a read returns 1 without switching on again.
TEST_F(Conexion, ASilentMeterLeavesTheLinkOpenAndTheButtonsLocked)
{
    uint16_t puerto = Iniciar_Medidor();
    meter::FaultPlan silencio;
    silencio.kind = meter::Fault::Silent;
    medidor->set_fault(silencio);
    Elegir_TCP("127.0.0.1", puerto);
    Interruptor(1);
    EXPECT_EQ(Popups(), (std::vector<std::pair<std::string, std::string>>{
                            {Mensaje(195), Con_Destino(198, "127.0.0.1:" + std::to_string(puerto))}}));
    EXPECT_EQ(link_light(), LIGHT_FAIL); // open, but the meter is silent
    Esperar_Desconectado();
    EXPECT_EQ(Modelo(), "");
    // The link stays open: once the meter answers again, a read goes through.
    medidor->set_fault({});
    EXPECT_EQ(Leer(), 1);
}

// A refused TCP connection gives two pop-ups in order, 196/197 and then 195/198, and both name the
// target that was tried.
TEST_F(Conexion, ATcpConnectionThatFailsShowsBothMessagesNamingWhatWasTried)
{
    struct Caso {
        const char *ip;
        int puerto;
    } casos[] = {
        {"127.0.0.1", Puerto_Libre()}, // refused
    };
    for (const Caso &c : casos) {
        // The case list holds one entry; Puerto_Libre runs when the array is built, before the
        // loop.
        SCOPED_TRACE(c.ip);
        popups.clear();
        Elegir_TCP(c.ip, c.puerto);
        // While the pop-ups are up the switch is still at work: busy cursor, and the
        // status strip names the target.
        std::vector<std::pair<std::string, Cursor>> durante;
        // This handler stands in for the default one, so it must append to popups itself. It also
        // records the status text and the cursor as they were when each pop-up appeared.
        set_popup_handler([&](const std::string &t, const std::string &m) {
            popups.push_back({t, m});
            durante.emplace_back(status_text(panel_principal), mouse_cursor());
        });
        Interruptor(1);
        std::string destino = std::string(c.ip) + ":" + std::to_string(c.puerto);
        EXPECT_EQ(Popups(),
                  (std::vector<std::pair<std::string, std::string>>{
                      {Mensaje(196), Con_Destino(197, destino)}, {Mensaje(195), Con_Destino(198, destino)}}));
        // The expected strip while connecting: the connecting text, a space, the target, then byte
        // 0x85.
        std::string conectando = std::string(Mensaje(TEXTO_CONECTANDO)) + " " + destino + "\x85";
        for (const auto &[texto, cursor] : durante) {
            EXPECT_EQ(texto, conectando);
            EXPECT_EQ(cursor, CURSOR_HOURGLASS);
        }
        // Once the switch's callback returns, the strip is empty and the cursor is normal again.
        // The light is off, not failed, because no socket was opened.
        EXPECT_EQ(status_text(panel_principal), "");
        EXPECT_EQ(mouse_cursor(), CURSOR_NORMAL);
        EXPECT_EQ(link_light(), LIGHT_OFF); // nothing was opened
        Esperar_Desconectado();
        EXPECT_EQ(Modelo(), "");
    }
    // Nothing was opened: a transaction fails.
    EXPECT_LT(Leer(), 0);
}

// An empty IP is refused before anything goes out. There is no pop-up and no request reaches the
// meter (the log is cleared just before). The field is marked invalid and the strip gives the
// invalid-IP text.
TEST_F(Conexion, AnEmptyIpGivesOneMessageAndTriesNothing)
{
    uint16_t puerto = Iniciar_Medidor();
    Elegir_TCP("", puerto);
    medidor->clear_requests();
    Interruptor(1);
    EXPECT_TRUE(popups.empty());
    EXPECT_TRUE(medidor->requests().empty());
    EXPECT_EQ(Valor(MAIN_CONECTAR), 0);
    EXPECT_TRUE(invalid(panel_principal, MAIN_IP));
    EXPECT_EQ(status_text(panel_principal), Mensaje(TEXTO_IP_NO_VALIDA));
    EXPECT_EQ(link_light(), LIGHT_OFF);
}

// Despues schedules a read of the switch 100 ms later. That read can only run if the
// identification handles events while it waits for the silent meter. durante stays -1 if it never
// ran and becomes 1 if the switch was still on at that moment. Afterwards the switch is 0, with
// one pop-up.
TEST_F(Conexion, TheSwitchStaysOnWhileTheMeterIsAskedAndGoesOffWhenItIsSilent)
{
    uint16_t puerto = Iniciar_Medidor();
    meter::FaultPlan silencio;
    silencio.kind = meter::Fault::Silent;
    medidor->set_fault(silencio);
    Elegir_TCP("127.0.0.1", puerto);
    // The switch while the identification waits for its first reply (the link processes
    // events as it waits).
    int durante = -1;
    Despues(100, [&durante] { get_int(panel_principal, MAIN_CONECTAR, &durante); });
    Interruptor(1);
    EXPECT_EQ(durante, 1);
    EXPECT_EQ(Valor(MAIN_CONECTAR), 0);
    EXPECT_EQ(popups.size(), 1u);
}

// The pseudo-terminal is registered under a port number. Preparar_Controles_Conexion must fill the
// port list first, or the set_int would not select it; the ASSERT checks that it did.
TEST_F(Conexion, SerialLineOnAPseudoTerminal)
{
    Iniciar_Medidor("ZENT4", '1');
    std::string ruta = medidor->open_pty();
    int numero = platform::register_serial_device(ruta);
    ASSERT_GT(numero, 0);
    Preparar_Controles_Conexion(panel_principal);
    set_int(panel_principal, MAIN_PUERTO, numero);
    ASSERT_EQ(Valor(MAIN_PUERTO), numero);
    ZENT4_Cambio_Puerto(panel_principal, MAIN_PUERTO, EVENT_COMMIT, nullptr, 0, 0);
    EXPECT_TRUE(dimmed(panel_principal, MAIN_IP)); // TCP fields mean nothing on a serial line
    EXPECT_TRUE(dimmed(panel_principal, MAIN_PUERTO_TCP));
    set_int(panel_principal, MAIN_VELOCIDAD, 19200);
    // Format 3 is checked below to become 8 data bits, no parity and 2 stop bits. A serial link
    // also leaves the TCP port at 0 and the IP empty.
    set_int(panel_principal, MAIN_FORMATO, 3);
    Interruptor(1);
    EXPECT_TRUE(popups.empty());
    EXPECT_EQ(Valor(MAIN_CONECTAR), 1);
    EXPECT_EQ(Modelo(), "ZENT4");
    // The plain ZENT4 is restricted, so the outputs button stays locked even on a serial line.
    EXPECT_TRUE(dimmed(panel_principal, MAIN_SALIDAS));
    EXPECT_EQ(Puerto, numero);
    EXPECT_EQ(Velocidad, 19200);
    EXPECT_EQ(Bits, 8);
    EXPECT_EQ(Paridad, 0);
    EXPECT_EQ(Stops, 2);
    EXPECT_EQ(TCP_Puerto, 0);
    EXPECT_STREQ(IP, "");
    Interruptor(0);
    Esperar_Desconectado();
    platform::unregister_serial_device(numero);
}

// Registering a path that does not exist still gives a port number. Opening it fails with a single
// pop-up whose message contains both "no such port" and the path, and the panel is left in the
// disconnected state.
TEST_F(Conexion, ASerialPortThatCannotBeOpenedSaysWhy)
{
    int numero = platform::register_serial_device("/dev/zent4-no-such-device");
    ASSERT_GT(numero, 0);
    Preparar_Controles_Conexion(panel_principal);
    set_int(panel_principal, MAIN_PUERTO, numero);
    Interruptor(1);
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0].title, Mensaje(195));
    EXPECT_NE(popups[0].message.find("no such port"), std::string::npos) << popups[0].message;
    EXPECT_NE(popups[0].message.find("/dev/zent4-no-such-device"), std::string::npos) << popups[0].message;
    Esperar_Desconectado();
    platform::unregister_serial_device(numero);
}

// The access code register (2059) holds 0x04D2. The command frame built here puts it in bytes 4
// and 5, high byte first, after the address, function 0x0E and the two guard bytes. Byte 6 is 7,
// then the closing byte. The last two bytes are written by Quor_CalculoCRC_2 from the first 8, and
// the whole 10-byte frame must match.
TEST_F(Conexion, AccessCommandCarriesTheCodeJustRead)
{
    uint16_t puerto = Iniciar_Medidor();
    medidor->set_register(2059, 0x04D2);
    Elegir_TCP("127.0.0.1", puerto);
    Interruptor(1);
    ASSERT_EQ(Valor(MAIN_CONECTAR), 1);

    EXPECT_EQ(Enviar_Comando_Acceso(QUOR_CMD_BORRAR_EVENTOS), 1);
    std::vector<uint8_t> trama = {1, 0x0E, QUOR_GUARDA_1, QUOR_GUARDA_2, 0x04, 0xD2, 7, QUOR_CIERRE, 0, 0};
    Quor_CalculoCRC_2(trama.data(), 8);
    EXPECT_EQ(medidor->last_request(), trama);

    // The code read fails: the command goes with 0xFFFF, which the meter refuses.
    meter::FaultPlan excepcion;
    excepcion.kind = meter::Fault::Exception;
    excepcion.count = 1;
    medidor->set_fault(excepcion);
    // The fault counts one request, and this read uses it up, returning -1. It is set again so
    // that the command's own code read is refused too. The command then returns -3 and goes out
    // with 0xFF 0xFF in place of the code.
    EXPECT_EQ(Leer_Clave_Acceso(), -1);
    medidor->set_fault(excepcion);
    EXPECT_EQ(Enviar_Comando_Acceso(QUOR_CMD_BORRAR_EVENTOS), -3);
    std::vector<uint8_t> rechazada = medidor->last_request();
    ASSERT_EQ(rechazada.size(), 10u);
    EXPECT_EQ(rechazada[4], 0xFF);
    EXPECT_EQ(rechazada[5], 0xFF);
}

// The event-record request in the two layouts. Type '1' sends the area (3 as 0x00 0x03) and then
// the slot (100 as 0x00 0x64). Type '3' sends the 24-bit index 0x000105 as 0x00 0x01 0x05 and then
// the register count, 38 as 0x26. The first six bytes match for both.
TEST_F(Conexion, EventRecordReadsInBothLayouts)
{
    struct Caso {
        char tipo;
        int posicion, area, registros;
        std::vector<uint8_t> direccion; // request bytes 6 to 9
    } casos[] = {
        {'1', 100, 3, 13, {0x00, 0x03, 0x00, 0x64}},      // month area, then slot
        {'3', 0x000105, 7, 38, {0x00, 0x01, 0x05, 0x26}}, // 24-bit index, then the count
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.tipo);
        uint16_t puerto = Iniciar_Medidor("ZENT4-EXT", c.tipo);
        Elegir_TCP("127.0.0.1", puerto);
        Interruptor(1);
        ASSERT_EQ(Tipo_Equipo, c.tipo);
        // Pre-filled with 0xAA so that a write past the record shows. For example, 13 registers
        // are 26 bytes, so destino[26] must still be 0xAA. The buffer's 80 bytes hold the largest
        // case, 38 registers or 76 bytes.
        unsigned char destino[80];
        std::memset(destino, 0xAA, sizeof destino);
        EXPECT_EQ(Leer_Registro_Evento(Puerto, Identidad, destino, c.posicion, c.area, c.registros, Telefono,
                                       TCP_Puerto, IP),
                  1);
        std::vector<uint8_t> pregunta = medidor->last_request();
        ASSERT_EQ(pregunta.size(), 12u);
        EXPECT_EQ(std::vector<uint8_t>(pregunta.begin(), pregunta.begin() + 6),
                  (std::vector<uint8_t>{1, 0x14, 7, 6, 0, 4}));
        EXPECT_EQ(std::vector<uint8_t>(pregunta.begin() + 6, pregunta.begin() + 10), c.direccion);
        // Exactly the record's bytes were copied.
        EXPECT_EQ(destino[2 * c.registros], 0xAA);
        Interruptor(0);
    }
}

// Registers 2044 to 2046 carry two-digit year and month, day and hour, and minute and second, one
// per byte, high byte first. For example, 0x1803 0x050E 0x1E00 decodes as year 24 plus 2000, month
// 3, day 5, 14:30:00. The weekday is not in the registers, and the expected values count Sunday as
// 0.
TEST_F(Conexion, MeterClockDecoding)
{
    uint16_t puerto = Iniciar_Medidor();
    Elegir_TCP("127.0.0.1", puerto);
    Interruptor(1);
    medidor->freeze(true);
    struct Caso {
        uint16_t r0, r1, r2;
        int anio, mes, dia, hora, minuto, segundo, semana;
        const char *fecha, *hora_texto;
    } casos[] = {
        {0x1803, 0x050E, 0x1E00, 2024, 3, 5, 14, 30, 0, 2, "05/03/2024", "14:30:00"},
        {0x0001, 0x0100, 0x0000, 2000, 1, 1, 0, 0, 0, 6, "01/01/2000", "00:00:00"},
        {0x1A0C, 0x1F17, 0x3B3B, 2026, 12, 31, 23, 59, 59, 4, "31/12/2026", "23:59:59"},
    };
    for (const Caso &c : casos) {
        medidor->set_register(2044, c.r0);
        medidor->set_register(2045, c.r1);
        medidor->set_register(2046, c.r2);
        Fecha_Hora r{};
        ASSERT_EQ(Leer_Reloj_Equipo(&r), 1);
        EXPECT_EQ(r.anio, c.anio);
        EXPECT_EQ(r.mes, c.mes);
        EXPECT_EQ(r.dia, c.dia);
        EXPECT_EQ(r.hora, c.hora);
        EXPECT_EQ(r.minuto, c.minuto);
        EXPECT_EQ(r.segundo, c.segundo);
        EXPECT_EQ(r.dia_semana, c.semana);
        EXPECT_STREQ(r.texto_fecha, c.fecha);
        EXPECT_STREQ(r.texto_hora_completa, c.hora_texto);
    }
    // A meter that does not answer leaves the record untouched.
    meter::FaultPlan silencio;
    silencio.kind = meter::Fault::Silent;
    medidor->set_fault(silencio);
    Fecha_Hora r{};
    r.anio = 1999;
    // A silent meter makes the read return 0. anio is preset to 1999 so that any write to the
    // record would show.
    EXPECT_EQ(Leer_Reloj_Equipo(&r), 0);
    EXPECT_EQ(r.anio, 1999);
}

// Steps through typed ports and user choices. Port 502 presets Modbus/TCP and any other port
// presets RTU. A choice made with set_int, without a callback, stands across bare commits until a
// different port is typed. The last checks map port and framing to the link number: PUERTO_TCP_IP
// when the framing is the port's own, else the constant naming the framing.
TEST_F(Conexion, TheFramingBesideTheTcpPortFollowsEachNewPortAndTheUsersChoice)
{
    set_int(panel_principal, MAIN_PUERTO, PUERTO_TCP_IP);
    ZENT4_Cambio_Puerto(panel_principal, MAIN_PUERTO, EVENT_COMMIT, nullptr, 0, 0);
    Esperar_Desconectado(); // baud rate and format dimmed, the TCP settings not
    const int MB = ENTRAMADO_MODBUS_TCP, RTU = ENTRAMADO_RTU_TCP;
    struct Paso {
        int puerto;   // typed by the user; 0: not touched
        int elegido;  // chosen by the user; -1: not touched
        int esperado; // the framing shown afterwards
    } pasos[] = {
        {0, -1, MB},     // the form's port 502
        {1502, -1, RTU}, // a new port presets its framing...
        {0, MB, MB},     // ...the user may choose the other...
        {0, -1, MB},     // ...and the choice stands while the port stays (the field commits again)
        {502, -1, MB},   {0, RTU, RTU}, {1503, -1, RTU}, {0, MB, MB}, {1504, -1, RTU}, {0, MB, MB},
    };
    for (const Paso &p : pasos) {
        SCOPED_TRACE(std::to_string(p.puerto) + " " + std::to_string(p.elegido));
        // A typed port fires both events, and a step with neither value set fires a bare commit. A
        // choice is written without any callback, as the framing selector's value alone.
        if (p.puerto)
            Teclear_Puerto_TCP(p.puerto);
        else if (p.elegido < 0)
            ZENT4_Cambio_Puerto_TCP(panel_principal, MAIN_PUERTO_TCP, EVENT_COMMIT, nullptr, 0, 0);
        if (p.elegido >= 0)
            set_int(panel_principal, MAIN_TRAMA_TCP, p.elegido);
        EXPECT_EQ(Valor(MAIN_TRAMA_TCP), p.esperado);
        std::string texto;
        get_text(panel_principal, MAIN_TRAMA_TCP, &texto);
        EXPECT_EQ(texto, Mensaje(p.esperado == MB ? TEXTO_TRAMA_MODBUS_TCP : TEXTO_TRAMA_RTU_TCP));
    }
    // Choosing the port selector again leaves the choice alone.
    ZENT4_Cambio_Puerto(panel_principal, MAIN_PUERTO, EVENT_COMMIT, nullptr, 0, 0);
    EXPECT_EQ(Valor(MAIN_TRAMA_TCP), MB);

    // The engine's link: 99 where the framing is the port's own, else the one naming it.
    EXPECT_EQ(Puerto_Enlace_TCP(502, MB), PUERTO_TCP_IP);
    EXPECT_EQ(Puerto_Enlace_TCP(1502, RTU), PUERTO_TCP_IP);
    EXPECT_EQ(Puerto_Enlace_TCP(1502, MB), QUOR_PUERTO_MODBUS_TCP);
    EXPECT_EQ(Puerto_Enlace_TCP(502, RTU), QUOR_PUERTO_RTU_TCP);
}

TEST_F(Conexion, AModbusTcpDeviceOnAnyPortIsReachedOnceTheFramingIsChosen)
{
    // The meter speaks Modbus/TCP on a port that presets RTU. The single pop-up adds, on its own
    // line, the hint to try Modbus/TCP; the strip shows the same hint, and the switch ends off.
    uint16_t puerto = Iniciar_Medidor("ZENT4-EXT", '3', false); // Modbus/TCP on a port not 502
    Elegir_TCP("127.0.0.1", puerto);
    // The port presets RTU frames, which this device does not understand: the message and
    // the status strip say that it answers Modbus/TCP.
    Interruptor(1);
    EXPECT_EQ(Valor(MAIN_TRAMA_TCP), ENTRAMADO_RTU_TCP);
    const std::string pista = Mensaje(TEXTO_PRUEBE_MODBUS_TCP);
    EXPECT_EQ(Popups(),
              (std::vector<std::pair<std::string, std::string>>{
                  {Mensaje(195), Con_Destino(198, "127.0.0.1:" + std::to_string(puerto)) + "\n" + pista}}));
    EXPECT_EQ(status_text(panel_principal), pista);
    EXPECT_EQ(Valor(MAIN_CONECTAR), 0);

    // Modbus/TCP chosen: it connects, and the choice outlives switching off and on.
    popups.clear();
    // Set without a callback. The loop then checks twice that the choice connects, uses
    // QUOR_PUERTO_MODBUS_TCP as the link, locks the framing field while on, and is still selected
    // after switching off.
    set_int(panel_principal, MAIN_TRAMA_TCP, ENTRAMADO_MODBUS_TCP);
    for (int vez = 0; vez < 2; ++vez) {
        Interruptor(1);
        EXPECT_TRUE(popups.empty());
        EXPECT_EQ(Valor(MAIN_CONECTAR), 1);
        EXPECT_EQ(Modelo(), "ZENT4-EXT");
        EXPECT_EQ(Puerto, QUOR_PUERTO_MODBUS_TCP);
        EXPECT_EQ(TCP_Puerto, puerto);
        EXPECT_TRUE(dimmed(panel_principal, MAIN_TRAMA_TCP));
        EXPECT_EQ(Leer(), 1);
        Interruptor(0);
        Esperar_Desconectado();
        EXPECT_EQ(Valor(MAIN_TRAMA_TCP), ENTRAMADO_MODBUS_TCP);
    }
}

// Command-line framing: without --framing the port decides, and --framing overrides it whichever
// of the two options comes first. Opciones is reset before each parse and again at the end, so no
// later test inherits options. argv points into textos, which must outlive the parse.
TEST_F(Conexion, TheFramingOptionPresetsTheChoice)
{
    uint16_t puerto = Iniciar_Medidor("ZENT4-EXT", '3', false); // Modbus/TCP on a port not 502
    std::string tcp = std::to_string(puerto);
    struct Caso {
        std::vector<std::string> argumentos;
        int entramado;
    } casos[] = {
        {{"--tcp-port", tcp}, ENTRAMADO_RTU_TCP},
        {{"--tcp-port", tcp, "--framing", "modbus-tcp"}, ENTRAMADO_MODBUS_TCP},
        {{"--framing", "modbus-tcp", "--tcp-port", tcp}, ENTRAMADO_MODBUS_TCP}, // in any order
        {{"--tcp-port", "502", "--framing", "rtu"}, ENTRAMADO_RTU_TCP},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.argumentos[0] + " " + c.argumentos[1]);
        std::vector<std::string> textos = {"ZENT4", "--port", "99", "--ip", "127.0.0.1"};
        textos.insert(textos.end(), c.argumentos.begin(), c.argumentos.end());
        std::vector<char *> argv;
        for (std::string &t : textos)
            argv.push_back(t.data());
        Opciones = Opciones_Programa{};
        int codigo = -1;
        ASSERT_TRUE(Leer_Opciones(static_cast<int>(argv.size()), argv.data(), &codigo));
        Aplicar_Opciones_Controles(panel_principal);
        EXPECT_EQ(Valor(MAIN_TRAMA_TCP), c.entramado);
        // Only the Modbus/TCP cases are expected to reach this meter; the others stop after the
        // control check.
        if (c.entramado != ENTRAMADO_MODBUS_TCP)
            continue;
        // Modbus/TCP on the meter's port, as the meter's own help suggests: it answers.
        Interruptor(1);
        EXPECT_TRUE(popups.empty());
        EXPECT_EQ(Modelo(), "ZENT4-EXT");
        Interruptor(0);
    }

    // Unknown framing values, an upper-case one and an empty one included, make Leer_Opciones
    // return false with exit code 2.
    for (const char *mala : {"tcp", "RTU", ""}) {
        std::string valor = mala;
        std::vector<char *> v = {const_cast<char *>("ZENT4"), const_cast<char *>("--framing"), valor.data()};
        int codigo = -1;
        EXPECT_FALSE(Leer_Opciones(3, v.data(), &codigo)) << mala;
        EXPECT_EQ(codigo, 2) << mala;
    }
    Opciones = Opciones_Programa{};
}

// Refused addresses cover an octet above 255, three or five parts, letters, an empty part and a
// four-digit part. A value-changed event on a bad address marks the field, and switching on then
// sends nothing.
TEST_F(Conexion, ABadIpIsRefusedAtTheField)
{
    std::string trama;
    for (const char *mala : {"192.168.1.300", "192.168.1", "1.2.3.4.5", "a.b.c.d", "1..2.3", "1234.1.1.1"})
        EXPECT_FALSE(IP_Valida(mala)) << mala;
    for (const char *buena : {"192.168.1.255", "0.0.0.0", "127.0.0.1"})
        EXPECT_TRUE(IP_Valida(buena)) << buena;

    // Typing a bad address marks the field; switching on tries nothing.
    uint16_t puerto = Iniciar_Medidor();
    Elegir_TCP("192.168.1.300", puerto);
    ZENT4_Cambio_IP(panel_principal, MAIN_IP, EVENT_VAL_CHANGED, nullptr, 0, 0);
    EXPECT_TRUE(invalid(panel_principal, MAIN_IP));
    medidor->clear_requests();
    Interruptor(1);
    EXPECT_TRUE(popups.empty());
    EXPECT_TRUE(medidor->requests().empty());
    EXPECT_EQ(Valor(MAIN_CONECTAR), 0);
    EXPECT_EQ(status_text(panel_principal), Mensaje(TEXTO_IP_NO_VALIDA));
    EXPECT_EQ(link_light(), LIGHT_OFF);

    // Mended, it connects and the mark goes.
    set_text(panel_principal, MAIN_IP, "127.0.0.1");
    ZENT4_Cambio_IP(panel_principal, MAIN_IP, EVENT_VAL_CHANGED, nullptr, 0, 0);
    EXPECT_FALSE(invalid(panel_principal, MAIN_IP));
    Interruptor(1);
    EXPECT_EQ(Valor(MAIN_CONECTAR), 1);
    EXPECT_EQ(link_light(), LIGHT_IDLE);
    // The port the switch used was set without a callback: the framing follows it all the same.
    get_text(panel_principal, MAIN_TRAMA_TCP, &trama);
    EXPECT_EQ(trama, Mensaje(TEXTO_TRAMA_RTU_TCP));
}

// The port list maps each value to its text. A registered description is appended after a 0x97
// dash; a device without one shows only its path, and the TCP entry reads "TCP/IP". The
// description is cleared and both devices are unregistered at the end, so other tests see the
// usual list.
TEST_F(Conexion, ThePortSelectorNamesEachAdapterBesideItsDevice)
{
    int con = platform::register_serial_device("/dev/zent4-adaptador");
    int sin = platform::register_serial_device("/dev/zent4-desnudo");
    ASSERT_GT(con, 0);
    ASSERT_GT(sin, 0);
    platform::set_serial_port_description("/dev/zent4-adaptador", "FT232R USB UART");
    Preparar_Controles_Conexion(panel_principal);
    std::map<int, std::string> textos;
    for (int i = 0; i < list_count(panel_principal, MAIN_PUERTO); ++i)
        textos[list_item_value(panel_principal, MAIN_PUERTO, i)] =
            list_item_text(panel_principal, MAIN_PUERTO, i);
    // Texts come back in Windows-1252: the dash is 0x97.
    EXPECT_EQ(textos[con], "/dev/zent4-adaptador \x97 FT232R USB UART");
    EXPECT_EQ(textos[sin], "/dev/zent4-desnudo");
    EXPECT_EQ(textos[PUERTO_TCP_IP], "TCP/IP");
    platform::set_serial_port_description("/dev/zent4-adaptador", "");
    platform::unregister_serial_device(con);
    platform::unregister_serial_device(sin);
}

// The meter answers at addresses 3 and 17 at 19200 baud, even parity, 1 stop bit. The search is
// limited to two speeds, two modes and addresses up to 20. It must list two rows, with row 2 shown
// as 8E1. Double-clicking row 2 copies address 17, the speed and format 2 into the main panel. It
// then closes the dialog and leaves the switch off.
TEST_F(Conexion, FindMeterListsWhatAnsweredAndUseFillsTheControlsWithoutConnecting)
{
    meter::Options o;
    o.addresses = {3, 17};
    o.history = false;
    o.line = meter::LineSettings{19200, meter::Parity::Even, 1};
    medidor = std::make_unique<meter::Simulator>(o);
    int numero = platform::register_serial_device(medidor->open_pty());
    ASSERT_GT(numero, 0);
    medidor->start();
    Preparar_Controles_Conexion(panel_principal);
    set_int(panel_principal, MAIN_PUERTO, numero);
    ZENT4_Cambio_Puerto(panel_principal, MAIN_PUERTO, EVENT_COMMIT, nullptr, 0, 0);
    Opciones_Busqueda_Serie.velocidades = {9600, 19200};
    Opciones_Busqueda_Serie.modos = {0, 2};
    Opciones_Busqueda_Serie.retardo_medidor = 0;
    Opciones_Busqueda_Serie.margen = 0.015;

    ZENT4_Buscar_Equipo(panel_principal, MAIN_BUSCAR, EVENT_COMMIT, nullptr, 0, 0);
    ASSERT_GT(panel_buscar, 0);
    set_int(panel_buscar, BUSCAR_HASTA, 20);
    ZENT4_Buscar_Empezar(panel_buscar, BUSCAR_EMPEZAR, EVENT_COMMIT, nullptr, 0, 0);
    ASSERT_EQ(row_count(panel_buscar, BUSCAR_TABLA), 2);
    std::string texto;
    get_cell_text(panel_buscar, BUSCAR_TABLA, 2, 3, &texto);
    EXPECT_EQ(texto, "8E1");
    get_text(panel_buscar, BUSCAR_ESTADO, &texto);
    EXPECT_NE(texto.find("19200"), std::string::npos); // 8N1 at 19200: something answers
    EXPECT_FALSE(dimmed(panel_buscar, BUSCAR_USAR));

    ZENT4_Buscar_Tabla(panel_buscar, BUSCAR_TABLA, EVENT_DOUBLE_CLICK, nullptr, 2, 1);
    EXPECT_EQ(Valor(MAIN_DIRECCION), 17);
    EXPECT_EQ(Valor(MAIN_VELOCIDAD), 19200);
    EXPECT_EQ(Valor(MAIN_FORMATO), 2);
    EXPECT_EQ(Valor(MAIN_CONECTAR), 0); // nothing connects by itself
    EXPECT_EQ(panel_buscar, 0);         // the dialog has done its work
    // The search options go back to their defaults and the device is unregistered, so no later
    // test inherits them.
    Opciones_Busqueda_Serie = Busqueda_Serie{};
    platform::unregister_serial_device(numero);
}
