// The traffic monitor against the simulated meter: the rows of a good read, a damaged
// reply and a time-out with their bytes as on the wire, its counters, its cap, and the
// engine left alone once it is closed.
#include "tests/app/entorno.h"

#include "ZENT4_uir.h"
#include "app/monitor.h"
#include "lang/paneles.h"
#include "lang/mensajes.h"
#include "link/busqueda.h"
#include "link/conexion.h"
#include "panels/common/textos.h"
#include "link/motor.h"
#include "link/observador.h"
#include "link/tramas.h"

using namespace ui;

namespace {

std::string Celda(int fila, int columna)
{
    std::string t;
    get_cell_text(panel_monitor, MONITOR_TABLA, fila, columna, &t);
    return t;
}

std::string Texto(int control)
{
    std::string t;
    get_text(panel_monitor, control, &t);
    return t;
}

} // namespace

class Monitor : public Entorno_App {
protected:
    void SetUp() override
    {
        Entorno_App::SetUp();
        ASSERT_EQ(Arrancar(), 0);
        Conectar_Con_Interruptor();
        user_menu(panel_principal, MAIN_MONITOR);
        process_draw_events();
        ASSERT_GT(panel_monitor, 0);
        ASSERT_TRUE(panel_visible(panel_monitor));
        ASSERT_EQ(row_count(panel_monitor, MONITOR_TABLA), 0);
    }

    // The last transaction's two rows: {TX bytes, RX direction, RX bytes, result}.
    std::vector<std::string> Ultima()
    {
        int n = row_count(panel_monitor, MONITOR_TABLA);
        EXPECT_GE(n, 2);
        EXPECT_EQ(Celda(n - 1, 2), "TX");
        return {Celda(n - 1, 5), Celda(n, 2), Celda(n, 5), Celda(n, 3)};
    }
};

TEST_F(Monitor, RowsOfAGoodReadADamagedReplyAndATimeOutWithTheirBytesAsOnTheWire)
{
    medidor->set_register(2054, 0x1234);
    medidor->set_register(2055, 0xABCD);
    unsigned char pregunta[8];
    Quor_Comando_Lectura(1, 3, 2054, 2, pregunta);
    Quor_CalculoCRC_2(pregunta, 6);
    unsigned char respuesta[9] = {1, 3, 4, 0x12, 0x34, 0xAB, 0xCD};
    Quor_CalculoCRC_2(respuesta, 7);
    const std::string tx = Bytes_Hex(pregunta, 8);
    EXPECT_EQ(tx.substr(0, 17), "01 03 08 06 00 02");

    ASSERT_EQ(Leer(), 1);
    EXPECT_EQ(Ultima(), (std::vector<std::string>{tx, "RX", Bytes_Hex(respuesta, 9), "1 OK"}));

    meter::FaultPlan crc;
    crc.kind = meter::Fault::BadCrc;
    crc.count = 1;
    medidor->set_fault(crc);
    EXPECT_EQ(Leer(), -2);
    std::vector<std::string> mala = Ultima();
    EXPECT_EQ(mala[0], tx);
    EXPECT_EQ(mala[2].substr(0, 20), Bytes_Hex(respuesta, 7)); // the data came whole...
    EXPECT_EQ(mala[2].size(), Bytes_Hex(respuesta, 9).size());
    EXPECT_NE(mala[2], Bytes_Hex(respuesta, 9)); // ...with a wrong CRC
    EXPECT_EQ(mala[3].substr(0, 2), "-2");

    medidor->set_fault({meter::Fault::Silent});
    EXPECT_EQ(Leer(), -4);
    EXPECT_EQ(Ultima(), (std::vector<std::string>{tx, "--", "", "-4 time-out"}));

    // Counters: three transactions, two failures by kind, reply times of the good one.
    EXPECT_EQ(Texto(MONITOR_TRANSACCIONES), "3");
    EXPECT_EQ(Texto(MONITOR_FALLOS), "2  (time-out 1, damaged reply 1)");
    EXPECT_NE(Texto(MONITOR_MEDIA), "---");
    EXPECT_EQ(Texto(MONITOR_MEDIA), Texto(MONITOR_PEOR));

    // Copy puts the lines on the clipboard; Clear empties everything.
    Pulsar(panel_monitor, MONITOR_COPIAR);
    EXPECT_EQ(clipboard_text(), Texto_Monitor());
    EXPECT_NE(clipboard_text().find(tx), std::string::npos);
    Pulsar(panel_monitor, MONITOR_BORRAR);
    EXPECT_EQ(row_count(panel_monitor, MONITOR_TABLA), 0);
    EXPECT_EQ(Texto(MONITOR_TRANSACCIONES), "0");
}

TEST_F(Monitor, ModbusTcpRowsCarryTheirHeader)
{
    meter::Simulator esclavo;
    uint16_t puerto = esclavo.listen_tcp(0, false);
    esclavo.start();
    Puerto = 100; // Modbus/TCP framing on any TCP port
    TCP_Puerto = puerto;
    ASSERT_GE(Quor_Abrir_Puerto(Puerto, 9600, 8, 0, 1, TCP_Puerto, IP), 0);
    ASSERT_EQ(Leer(), 1);
    std::vector<std::string> u = Ultima();
    Quor_Cerrar_Puerto(Puerto);
    // Transaction number, protocol 0, length, then the request without a CRC.
    EXPECT_EQ(u[0].substr(6), "00 00 00 06 01 03 08 06 00 02");
    EXPECT_EQ(u[0].substr(0, 5), u[2].substr(0, 5)); // the reply echoes the number
    EXPECT_EQ(u[2].substr(6, 17), "00 00 00 07 01 03");
    EXPECT_EQ(u[2].size(), std::string("00 00 00 00 00 07 01 03 04 00 00 00 00").size());
    EXPECT_EQ(u[3], "1 OK");
}

TEST_F(Monitor, ExceptionsNameTheirCodeAndPauseHoldsTheList)
{
    meter::FaultPlan excepcion;
    excepcion.kind = meter::Fault::Exception;
    excepcion.exception_code = 2;
    excepcion.count = 1;
    medidor->set_fault(excepcion);
    EXPECT_EQ(Leer(), -3);
    EXPECT_EQ(Ultima()[3], "-3 exception 02");

    set_int(panel_monitor, MONITOR_PAUSA, 1);
    Pulsar(panel_monitor, MONITOR_PAUSA);
    int filas = row_count(panel_monitor, MONITOR_TABLA);
    EXPECT_EQ(Leer(), 1);
    EXPECT_EQ(row_count(panel_monitor, MONITOR_TABLA), filas);
    EXPECT_EQ(Texto(MONITOR_TRANSACCIONES), "2"); // counted all the same
}

TEST_F(Monitor, KeepsTheLastTenThousandLines)
{
    const unsigned char trama[] = {1, 3, 0, 0, 0, 1, 0x84, 0x0A};
    for (int i = 0; i < MONITOR_MAX_LINEAS / 2 + 1; ++i) {
        Quor_Observar_Envio(trama, 8);
        Quor_Observar_Fin(-4, trama, 0);
    }
    EXPECT_EQ(row_count(panel_monitor, MONITOR_TABLA), MONITOR_MAX_LINEAS);
    EXPECT_EQ(Celda(1, 2), "TX");
    EXPECT_EQ(Texto(MONITOR_TRANSACCIONES), std::to_string(MONITOR_MAX_LINEAS / 2 + 1));
}

TEST_F(Monitor, ClosedItNoLongerWatchesTheEngine)
{
    user_close(panel_monitor); // the close box acts as its Close button
    process_draw_events();
    EXPECT_EQ(panel_monitor, 0);
    EXPECT_EQ(Leer(), 1);
    // Opened again, it starts empty.
    user_menu(panel_principal, MAIN_MONITOR);
    process_draw_events();
    ASSERT_GT(panel_monitor, 0);
    EXPECT_EQ(row_count(panel_monitor, MONITOR_TABLA), 0);
}

TEST_F(Monitor, LinkCheckCountsEachOutcomeInTheUsersLanguage)
{
    medidor->set_fault_at({meter::Fault::Silent}, {.nth = 3});
    meter::FaultPlan refusal;
    refusal.kind = meter::Fault::Exception;
    medidor->set_fault_at(refusal, {.nth = 5});
    medidor->set_fault_at({meter::Fault::BadCrc}, {.nth = 6});
    Comprobar_Enlace_Monitor(panel_monitor, 10);
    const std::string texto = Texto(MONITOR_COMPROBACION);
    const std::string cuentas = std::string("10: ") + Mensaje(TEXTO_RESPUESTAS) + " 7, " +
                                Mensaje(TEXTO_PERDIDAS) + " 1, " + Mensaje(TEXTO_DANADAS) + " 1, " +
                                Mensaje(TEXTO_EXCEPCIONES) + " 1\n" + Mensaje(TEXTO_TIEMPOS_RESPUESTA) + ": ";
    EXPECT_EQ(texto.substr(0, cuentas.size()), cuentas);
    EXPECT_EQ(texto.substr(texto.size() - 3), " ms");
    EXPECT_EQ(Texto(MONITOR_TRANSACCIONES), "10"); // the monitor saw each of them
    EXPECT_FALSE(dimmed(panel_monitor, MONITOR_COMPROBAR));
    EXPECT_TRUE(dimmed(panel_monitor, MONITOR_PARAR));
}
