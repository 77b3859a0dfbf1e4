// The traffic monitor against the simulated meter: the rows of a good read, a damaged
// reply and a time-out with their bytes as on the wire, its counters, its cap, and the
// engine left alone once it is closed.
#include "tests/app/entorno.h"

#include "lang/sustitucion.h"
#include "ZENT4_uir.h"
#include "platform/ui_internal.h"

#include <QScrollBar>
#include <QTableWidget>
#include "app/monitor.h"
#include "lang/mensajes.h"
#include "lang/paneles.h"
#include "lang/mensajes.h"
#include "link/busqueda.h"
#include "link/conexion.h"
#include "lang/textos.h"
#include "link/motor.h"
#include "link/observador.h"
#include "link/registros.h"
#include "link/tramas.h"

using namespace ui;

namespace {

// An entry with its %1, %2 filled.
std::string Con(int entrada, std::initializer_list<std::string> textos)
{
    return Con_Textos(entrada, textos);
}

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
        return {Celda(n - 1, 6), Celda(n, 2), Celda(n, 6), Celda(n, 4)};
    }
    // What the last transaction's two rows say: {request, reply}.
    std::vector<std::string> Significados()
    {
        int n = row_count(panel_monitor, MONITOR_TABLA);
        return {Celda(n - 1, 3), Celda(n, 3)};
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

TEST_F(Monitor, EachFrameIsDecodedAndShownWholeOnHover)
{
    // A read: its first register and count; the reply: the registers it brought.
    ASSERT_EQ(Leer(), 1);
    EXPECT_EQ(Significados(), (std::vector<std::string>{Con(TEXTO_LEER_REGISTROS, {"2054", "2"}),
                                                        Con(TEXTO_REGISTROS_RECIBIDOS, {"2"})}));
    int n = row_count(panel_monitor, MONITOR_TABLA);
    EXPECT_EQ(cell_tooltip(panel_monitor, MONITOR_TABLA, n, 6), Celda(n, 6));

    // A write of two registers, echoed: done.
    const unsigned char datos[4] = {0, 1, 0, 2};
    ASSERT_EQ(Escribir_Registros(2073, 2, datos), 1);
    EXPECT_EQ(Significados(),
              (std::vector<std::string>{Con(TEXTO_ESCRIBIR_REGISTROS, {"2073", "2"}), Mensaje(TEXTO_HECHO)}));

    // An exception: its code and name.
    meter::FaultPlan excepcion;
    excepcion.kind = meter::Fault::Exception;
    excepcion.exception_code = 2;
    excepcion.count = 1;
    medidor->set_fault(excepcion);
    EXPECT_EQ(Leer(), -3);
    EXPECT_EQ(Significados()[1], Con(TEXTO_EXCEPCION_CODIGO, {"02", Mensaje(TEXTO_EXCEPCION_DIRECCION)}));
    EXPECT_EQ(Ultima()[3], "-3 " + std::string(Mensaje(TEXTO_FALLO_EXCEPCION)) + " 02");
}

TEST_F(Monitor, TheReplyTimeRunsFromTheRequestsLastByteToTheReplysLastByte)
{
    // Over Modbus/TCP the engine pauses after the write; the reply came meanwhile.
    meter::Simulator esclavo;
    uint16_t puerto = esclavo.listen_tcp(0, false);
    esclavo.start();
    Tiempos_Enlace.pausa = 0.3;
    Puerto = 100;
    TCP_Puerto = puerto;
    ASSERT_GE(Quor_Abrir_Puerto(Puerto, 9600, 8, 0, 1, TCP_Puerto, IP), 0);
    ASSERT_EQ(Leer(), 1);
    Quor_Cerrar_Puerto(Puerto);
    int n = row_count(panel_monitor, MONITOR_TABLA);
    int ms = std::stoi(Celda(n, 5));
    EXPECT_LT(ms, 250) << "the pause after the write counts as reply time";
}

TEST_F(Monitor, TheListFollowsTheNewestRowUnlessTheUserScrolledUp)
{
    auto *tabla =
        qobject_cast<QTableWidget *>(detail::control_rec(panel_monitor, MONITOR_TABLA)->widget.data());
    ASSERT_NE(tabla, nullptr);
    QScrollBar *barra = tabla->verticalScrollBar();
    while (barra->maximum() == 0 && row_count(panel_monitor, MONITOR_TABLA) < 400) {
        ASSERT_EQ(Leer(), 1);
        process_draw_events();
    }
    ASSERT_GT(barra->maximum(), 0) << "the list never grew past its window";
    ASSERT_EQ(Leer(), 1);
    process_draw_events();
    EXPECT_EQ(barra->value(), barra->maximum());
    EXPECT_TRUE(table_shows_end(panel_monitor, MONITOR_TABLA));

    // Scrolled up to read: new rows come in below without moving the view.
    barra->setValue(0);
    ASSERT_EQ(Leer(), 1);
    process_draw_events();
    EXPECT_EQ(barra->value(), 0);
    // Back at the end: it follows again.
    barra->setValue(barra->maximum());
    ASSERT_EQ(Leer(), 1);
    process_draw_events();
    EXPECT_EQ(barra->value(), barra->maximum());
}
