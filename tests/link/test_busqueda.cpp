// The bus scan and the link check against simulated meters: several meters on one
// pseudo-terminal at fixed line settings, a meter behind each TCP framing, and a line
// that loses requests.
#include "link/busqueda.h"
#include "link/conexion.h"
#include "link/motor.h"
#include "meter/simulator.h"

#include "peer.h"
#include "platform/port_names.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace linktest;

constexpr int kSerialPort = 95;

// Three meters at 3, 17 and 200 on one line at 19200 8E1.
class BusScan : public ::testing::Test {
protected:
    void SetUp() override
    {
        meter::Options options;
        options.addresses = {3, 17, 200};
        options.type = '3';
        options.name = "ZENT4-EXT";
        options.history = false;
        options.line = meter::LineSettings{19200, meter::Parity::Even, 1};
        sim = std::make_unique<meter::Simulator>(options);
        ASSERT_EQ(platform::register_serial_device(sim->open_pty(), kSerialPort), kSerialPort);
        sim->start();
        scan.retardo_medidor = 0;
        scan.margen = 0.015;
    }
    void TearDown() override
    {
        Quor_Cerrar_Puerto(kSerialPort);
        sim.reset();
        platform::unregister_serial_device(kSerialPort);
    }

    ShortTimes times;
    std::unique_ptr<meter::Simulator> sim;
    Busqueda_Serie scan;
    std::vector<Hallazgo> found;
};

TEST_F(BusScan, FindsEveryMeterAtItsSettingsAndNoOther)
{
    ASSERT_EQ(Buscar_Serie(kSerialPort, scan, found, nullptr), 1);
    std::vector<int> meters;
    for (const Hallazgo &h : found) {
        if (h.clase == HALLAZGO_MEDIDOR) {
            meters.push_back(h.direccion);
            EXPECT_EQ(h.velocidad, 19200);
            EXPECT_STREQ(Nombre_Formato(h.modo), "8E1");
            EXPECT_EQ(h.nombre, "ZENT4-EXT");
            EXPECT_EQ(h.tipo, '3');
            EXPECT_GE(h.segundos, 0);
        } else {
            // Every other setting hears only something it cannot make out.
            EXPECT_EQ(h.clase, HALLAZGO_DANADO) << h.direccion;
            EXPECT_FALSE(h.velocidad == 19200 && h.modo == 2);
        }
    }
    EXPECT_EQ(meters, (std::vector<int>{3, 17, 200}));
    // 19200 in the three other formats: "something answers at 19200 baud".
    int at_19200 = 0;
    for (const Hallazgo &h : found)
        at_19200 += h.clase == HALLAZGO_DANADO && h.velocidad == 19200;
    EXPECT_EQ(at_19200, 3);
}

TEST_F(BusScan, StopsAfterTheProbeThatAsked)
{
    scan.velocidades = {19200};
    scan.modos = {2};
    int last_total = 0;
    const int before = sim->requests_seen();
    auto start = std::chrono::steady_clock::now();
    int r = Buscar_Serie(kSerialPort, scan, found, [&](int done, int total) {
        last_total = total;
        return done == 20;
    });
    EXPECT_EQ(r, 0);
    EXPECT_EQ(last_total, 247);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].direccion, 3);
    EXPECT_EQ(found[1].direccion, 17);
    // 20 probes and the type reads of the two meters; nothing after Stop.
    EXPECT_EQ(sim->requests_seen() - before, 22);
    EXPECT_LT(seconds_since(start), 20 * (Espera_Sondeo(19200, 2, scan) + 0.05));
}

TEST(ProbeWait, FollowsTheLineSettings)
{
    Busqueda_Serie o;
    o.retardo_medidor = 0;
    o.margen = 0;
    // A read request (8 bytes) and a 37-byte reply, 10 bits a byte at 8N1, 11 at 8E1.
    EXPECT_DOUBLE_EQ(Espera_Sondeo(9600, 0, o), 45 * 10 / 9600.0);
    EXPECT_DOUBLE_EQ(Espera_Sondeo(19200, 2, o), 45 * 11 / 19200.0);
    EXPECT_DOUBLE_EQ(Espera_Sondeo(38400, 3, o), 45 * 11 / 38400.0);
    // The engine's own time-out is left alone.
    EXPECT_EQ(Tiempos_Enlace.espera_serie, 2.0);
}

// A meter behind each framing: the scan says which one it speaks.
class FramingScan : public ::testing::TestWithParam<bool> {};

TEST_P(FramingScan, FindsTheFramingTheGatewaySpeaks)
{
    const bool rtu = GetParam();
    ShortTimes times;
    meter::Options options;
    options.addresses = {2};
    options.history = false;
    meter::Simulator sim(options);
    int tcp_port = sim.listen_tcp(0, rtu);
    sim.start();
    Busqueda_TCP scan;
    scan.ultima = 3;
    scan.espera = 0.2;
    std::vector<Hallazgo> found;
    ASSERT_EQ(Buscar_TCP("127.0.0.1", tcp_port, scan, found, nullptr), 1);
    std::vector<Hallazgo> meters;
    for (const Hallazgo &h : found)
        if (h.clase == HALLAZGO_MEDIDOR)
            meters.push_back(h);
    ASSERT_EQ(meters.size(), 1u);
    EXPECT_EQ(meters[0].direccion, 2);
    EXPECT_EQ(meters[0].enmarcado, rtu ? QUOR_PUERTO_RTU_TCP : QUOR_PUERTO_MODBUS_TCP);
    EXPECT_EQ(meters[0].nombre, "ZENT4");
}

INSTANTIATE_TEST_SUITE_P(BothFramings, FramingScan, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "RtuOverTcp" : "ModbusTcp"; });

// The link check counts what a line that loses a tenth of the requests does.
TEST(LinkCheck, CountsLostRequests)
{
    ShortTimes times(0.1, 10, 0.0);
    meter::Options options;
    options.drop_percent = 10;
    options.drop_seed = 7;
    options.history = false;
    meter::Simulator sim(options);
    int tcp_port = sim.listen_tcp(0, false);
    sim.start();
    ASSERT_EQ(Quor_Abrir_Puerto(100, 0, 8, 0, 1, tcp_port, "127.0.0.1"), 0);
    Puerto = 100;
    Identidad = 1;
    TCP_Puerto = tcp_port;
    std::strcpy(IP, "127.0.0.1");
    Resultado_Comprobacion c;
    EXPECT_EQ(Comprobar_Enlace(200, c, nullptr), 1);
    Quor_Cerrar_Puerto(100);
    Puerto = 0;
    IP[0] = '\0';
    TCP_Puerto = 0;

    int dropped = 0;
    for (const auto &request : sim.requests())
        dropped += request.dropped;
    EXPECT_EQ(c.pedidas, 200);
    // Every request the meter lost is counted lost, every other one answered.
    EXPECT_EQ(c.perdidas, dropped);
    EXPECT_EQ(c.respuestas, 200 - dropped);
    EXPECT_EQ(c.danadas, 0);
    EXPECT_EQ(c.excepciones, 0);
    // A tenth, give or take what 200 draws allow.
    EXPECT_GE(dropped, 6);
    EXPECT_LE(dropped, 40);
    EXPECT_LE(c.minimo, c.mediana);
    EXPECT_LE(c.mediana, c.p95);
    EXPECT_LE(c.p95, c.maximo);
    EXPECT_GT(c.minimo, 0);
}

// Reply times run from the request's last byte to the reply's last byte, whatever pause
// the engine makes after the exchange (over Modbus/TCP the pause follows the write, before
// the reply is read): the link check and Find meter time the meter, not the program.
TEST(ReplyTime, LeavesTheEnginesPauseOut)
{
    ShortTimes times(0.3, 100, 1.0); // a pause far longer than the meter takes
    meter::Options options;
    options.history = false;
    meter::Simulator sim(options);
    const int tcp_port = sim.listen_tcp(0, false);
    sim.start();
    ASSERT_EQ(Quor_Abrir_Puerto(QUOR_PUERTO_MODBUS_TCP, 0, 8, 0, 1, tcp_port, "127.0.0.1"), 0);
    Puerto = QUOR_PUERTO_MODBUS_TCP;
    Identidad = 1;
    TCP_Puerto = tcp_port;
    std::strcpy(IP, "127.0.0.1");
    Resultado_Comprobacion c;
    EXPECT_EQ(Comprobar_Enlace(2, c, nullptr), 1);
    Quor_Cerrar_Puerto(Puerto);
    EXPECT_EQ(c.respuestas, 2);
    EXPECT_GE(c.minimo, 0);
    EXPECT_LT(c.maximo, 0.5);

    Busqueda_TCP scan;
    scan.primera = scan.ultima = 1;
    std::vector<Hallazgo> found;
    ASSERT_EQ(Buscar_TCP("127.0.0.1", tcp_port, scan, found, nullptr), 1);
    ASSERT_FALSE(found.empty());
    EXPECT_EQ(found[0].clase, HALLAZGO_MEDIDOR);
    EXPECT_LT(found[0].segundos, 0.5);
    Puerto = 0;
    IP[0] = '\0';
    TCP_Puerto = 0;
}

// A meter on a port other than 502 that speaks the other framing: asked in it once.
TEST(OtherFraming, TellsWhichFramingAnswers)
{
    ShortTimes times(0.3, 30, 0.0);
    for (bool rtu : {false, true}) {
        meter::Options options;
        options.history = false;
        meter::Simulator sim(options);
        const int tcp_port = sim.listen_tcp(0, rtu);
        sim.start();
        // Chosen: the framing the meter does not speak.
        const int chosen = rtu ? QUOR_PUERTO_MODBUS_TCP : QUOR_PUERTO_RTU_TCP;
        ASSERT_EQ(Quor_Abrir_Puerto(chosen, 0, 8, 0, 1, tcp_port, "127.0.0.1"), 0);
        EXPECT_EQ(Otro_Enmarcado_Responde(chosen, "127.0.0.1", tcp_port, 1, 0.3),
                  rtu ? QUOR_PUERTO_RTU_TCP : QUOR_PUERTO_MODBUS_TCP)
            << rtu;
        // The framing it speaks: the other one does not answer; a serial link or port 502
        // is never asked.
        const int right = rtu ? QUOR_PUERTO_RTU_TCP : QUOR_PUERTO_MODBUS_TCP;
        EXPECT_EQ(Otro_Enmarcado_Responde(right, "127.0.0.1", tcp_port, 1, 0.3), 0) << rtu;
        EXPECT_EQ(Otro_Enmarcado_Responde(QUOR_PUERTO_TCP, "127.0.0.1", QUOR_TCP_PUERTO_MODBUS, 1, 0.3), 0);
        EXPECT_EQ(Otro_Enmarcado_Responde(5, "", 0, 1, 0.3), 0);
    }
}

} // namespace
