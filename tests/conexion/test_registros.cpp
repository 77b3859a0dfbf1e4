// The register routines every panel calls, against the simulated meter: the frames on the
// wire, the refusal of counts the protocol cannot carry, and write series that stop or
// go on after a failure.
#include "tests/app/entorno.h"

#include "link/registros.h"
#include "link/tramas.h"

#include <chrono>
#include <vector>

namespace {

// Drops the last two bytes, the CRC, so the frames below can be compared byte for byte without
// computing it; the frame must hold at least two bytes.
std::vector<uint8_t> Sin_Crc(std::vector<uint8_t> trama)
{
    trama.resize(trama.size() - 2);
    return trama;
}

} // namespace

class Registros : public Entorno_App {
protected:
    // Each test starts connected to a frozen meter with an empty request log, so the requests seen
    // afterwards are exactly the frames its own calls put on the wire.
    void SetUp() override
    {
        Entorno_App::SetUp();
        Conectar();
        medidor->freeze(true);
        medidor->clear_requests();
    }
};

TEST_F(Registros, ReadsAndWritesPutTheirFramesOnTheWire)
{
    medidor->set_register(2061, 0x1234);
    // The reply's data start three bytes in, after address, function and byte count; index 1 of a
    // read from 2060 is register 2061, hence 0x1234.
    ASSERT_EQ(Leer_Registros(2060, 3), 1);
    EXPECT_EQ(Leer_Registro_16(Trama_Respuesta + 3, 1), 0x1234);
    ASSERT_EQ(Leer_Registros_Entrada(150, 1), 1);
    // Two registers, high byte first: 0x0007 for 2300 and 0xABCD for 2301; the single write after
    // them puts 0x0102 over 2301, which is what the meter keeps.
    const unsigned char datos[4] = {0x00, 0x07, 0xAB, 0xCD};
    ASSERT_EQ(Escribir_Registros(2300, 2, datos), 1);
    ASSERT_EQ(Escribir_Registro(2301, 0x0102), 1);
    EXPECT_EQ(medidor->get_register(2300), 7);
    EXPECT_EQ(medidor->get_register(2301), 0x0102);

    std::vector<meter::Request> r = medidor->requests();
    ASSERT_EQ(r.size(), 4u);
    // 2060 is 0x080C and 150 fits the low byte; the multiple write to 2300 (0x08FC) carries a byte
    // count of 4 before its data, while the single write to 2301 (0x08FD) carries the value alone.
    EXPECT_EQ(Sin_Crc(r[0].frame), (std::vector<uint8_t>{1, 3, 0x08, 0x0C, 0, 3}));
    EXPECT_EQ(Sin_Crc(r[1].frame), (std::vector<uint8_t>{1, 4, 0, 150, 0, 1}));
    EXPECT_EQ(Sin_Crc(r[2].frame),
              (std::vector<uint8_t>{1, 0x10, 0x08, 0xFC, 0, 2, 4, 0x00, 0x07, 0xAB, 0xCD}));
    EXPECT_EQ(Sin_Crc(r[3].frame), (std::vector<uint8_t>{1, 6, 0x08, 0xFD, 0x01, 0x02}));
}

TEST_F(Registros, CountsThatDoNotFitAFrameAreRefusedBeforeAnythingIsSent)
{
    // Room for 130 registers, so even the 124-register write has data behind it.
    unsigned char datos[2 * 130] = {};
    struct Caso {
        int lectura, escritura, esperado;
    } casos[] = {{0, 0, REGISTROS_RECHAZADO}, {-1, -1, REGISTROS_RECHAZADO}, {126, 124, REGISTROS_RECHAZADO}};
    for (const Caso &c : casos) {
        EXPECT_EQ(Leer_Registros(2054, c.lectura), c.esperado);
        EXPECT_EQ(Leer_Registros_Entrada(2054, c.lectura), c.esperado);
        EXPECT_EQ(Escribir_Registros(2300, c.escritura, datos), c.esperado);
    }
    EXPECT_TRUE(medidor->requests().empty());
    // The largest counts go out.
    EXPECT_EQ(Leer_Registros(546, 125), 1);
    EXPECT_EQ(medidor->requests().size(), 1u);
}

TEST_F(Registros, ASeriesStopsAtTheFirstFailureOrGoesOnWhenAskedTo)
{
    const unsigned char a[2] = {0, 1}, b[2] = {0, 2}, c[2] = {0, 3};
    // The fifth member of the third block makes it go out with function 6, as the request log
    // shows; the pauses are zero.
    const Bloque_Escritura serie[] = {{2300, 1, a, 0}, {2301, 1, b, 0}, {2302, 1, c, 0, 6}};

    meter::FaultPlan excepcion;
    excepcion.kind = meter::Fault::Exception;
    // The fault lands on the second request: the series stops after two frames, returns -3 and
    // puts the failed block's index 1 into fallido, which starts at -2 to show it is written.
    medidor->set_fault_at(excepcion, meter::Target{2, -1});
    int fallido = -2;
    EXPECT_EQ(Escribir_Serie(serie, 3, PARAR_EN_FALLO, &fallido), -3);
    EXPECT_EQ(fallido, 1);
    EXPECT_EQ(medidor->requests().size(), 2u);
    EXPECT_EQ(medidor->get_register(2300), 1);
    EXPECT_NE(medidor->get_register(2302), 3);

    medidor->clear_requests();
    // Now the first request fails; SEGUIR_EN_FALLO still sends the other two blocks, the result is
    // -3 and fallido names the first failure, index 0.
    medidor->set_fault_at(excepcion, meter::Target{1, -1});
    EXPECT_EQ(Escribir_Serie(serie, 3, SEGUIR_EN_FALLO, &fallido), -3);
    EXPECT_EQ(fallido, 0);
    std::vector<meter::Request> r = medidor->requests();
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[2].function, 6);
    EXPECT_EQ(medidor->get_register(2302), 3);

    // With no fault met the result is 1 and fallido is set to -1.
    EXPECT_EQ(Escribir_Serie(serie, 3, PARAR_EN_FALLO, &fallido), 1);
    EXPECT_EQ(fallido, -1);
}

TEST_F(Registros, ThePauseFollowsEachGoodWriteOnly)
{
    const unsigned char a[2] = {0, 1};
    // A 0.3 s pause after each of two good writes makes at least 0.6 s; when the only write fails
    // no pause follows, so the call returns in under 0.3 s.
    const Bloque_Escritura serie[] = {{2300, 1, a, 0.3}, {2301, 1, a, 0.3}};
    auto t0 = std::chrono::steady_clock::now();
    ASSERT_EQ(Escribir_Serie(serie, 2, PARAR_EN_FALLO), 1);
    double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    EXPECT_GE(s, 0.6);

    meter::FaultPlan excepcion;
    excepcion.kind = meter::Fault::Exception;
    medidor->set_fault_at(excepcion, meter::Target{1, -1});
    t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(Escribir_Serie(serie, 1, PARAR_EN_FALLO), -3);
    s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    EXPECT_LT(s, 0.3);
}
