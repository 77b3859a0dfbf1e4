// The link kept: what a failed exchange says, polling that goes on after a failure, the
// main panel while the link is lost, and a link that comes back by itself when the meter
// does (TCP with RTU frames and with Modbus/TCP framing, a pseudo-terminal that goes and
// comes back).
#include "tests/app/entorno.h"

#include "ZENT4_uir.h"
#include "app/conexion.h"
#include "app/monitor.h"
#include "app/semaforo.h"
#include "lang/mensajes.h"
#include "panels/common/vigilancia.h"
#include "lang/paneles.h"
#include "link/conexion.h"
#include "link/identificacion.h"
#include "link/indicador.h"
#include "link/motor.h"
#include "panels/common/sondeo.h"
#include "lang/textos.h"
#include "panels/readouts/energias.h"
#include "platform/port_names.h"
#include "platform/tray.h"
#include "platform/ui_internal.h"
#include "platform/wait.h"

#include <QIcon>
#include <QLabel>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <regex>

using namespace ui;

namespace {

bool Empieza(const std::string &texto, const std::string &comienzo)
{
    return texto.rfind(comienzo, 0) == 0;
}

// "<comienzo>hh:mm:ss<resto>"
bool Con_Hora(const std::string &texto, const std::string &comienzo, const std::string &resto = "")
{
    if (!Empieza(texto, comienzo) || texto.size() != comienzo.size() + 8 + resto.size())
        return false;
    static const std::regex hora("[0-2][0-9]:[0-5][0-9]:[0-5][0-9]");
    return std::regex_match(texto.substr(comienzo.size(), 8), hora) &&
           texto.substr(comienzo.size() + 8) == resto;
}

meter::FaultPlan Fallo(meter::Fault kind, uint8_t codigo = 4)
{
    meter::FaultPlan p;
    p.kind = kind;
    p.exception_code = codigo;
    p.keep_bytes = 6;
    return p;
}

bool Esquina_En_Error()
{
    auto *esquina =
        qobject_cast<QLabel *>(detail::control_rec(panel_principal, MAIN_SEMAFORO)->widget.data());
    QImage error = QIcon(QString::fromStdString(program_dir() + "/" + Quor_Fichero_Icono(ICONO_ERROR)))
                       .pixmap(24, 24)
                       .toImage();
    return esquina->pixmap().toImage() == error;
}

} // namespace

class Vigilancia : public Entorno_App {
protected:
    void SetUp() override
    {
        Entorno_App::SetUp();
        ASSERT_EQ(Arrancar(), 0);
    }

    // Waits of tenths of a second instead of seconds.
    static void Acortar_Esperas()
    {
        Tiempos_Enlace_Perdido.reintento_sondeo = 0.5;
        Tiempos_Enlace_Perdido.esperas_reapertura[0] = 0.1;
        Tiempos_Enlace_Perdido.esperas_reapertura[1] = 0.2;
        Tiempos_Enlace_Perdido.esperas_reapertura[2] = 0.4;
        Tiempos_Enlace_Perdido.vigilancia = 0.1;
    }

    void Abrir_Medidas()
    {
        Pulsar(panel_principal, MAIN_CONSULTA);
        ASSERT_GT(panel_menu_datos, 0);
        Pulsar(panel_menu_datos, MENU_DATOS_MEDIDAS);
        ASSERT_GT(panel_medidas, 0);
    }

    void Tick_Medidas() { Tick(panel_medidas, MEDIDAS_TEMPORIZADOR); }

    static double V1()
    {
        double v = -1;
        get_double(panel_medidas, MEDIDAS_V1, &v);
        return v;
    }

    static int Interruptor()
    {
        int v = -1;
        get_int(panel_principal, MAIN_CONECTAR, &v);
        return v;
    }

    // The event loop runs (timers, later calls) until `f` holds or `segundos` pass.
    static bool Esperar(const std::function<bool()> &f, double segundos)
    {
        return platform::wait_until(f, static_cast<int>(segundos * 1000));
    }

    // The meter of the open measurements panel goes away (`irse` after it, when given);
    // after a while a new one starts on the same port (`volver`). Nobody clicks anything:
    // the panel must show the new meter's values within 10 s. Returns the seconds they
    // took from the restart. `puerto_ido`: the serial device that went with the meter.
    double Se_Va_Y_Vuelve(const std::function<void()> &volver, const std::string &puerto_ido = "",
                          const std::function<void()> &irse = {})
    {
        medidor->set_float(6, 229.0f);
        Abrir_Medidas();
        EXPECT_TRUE(Esperar([] { return V1() == 229.0; }, 3.0));

        medidor.reset();
        if (irse)
            irse();
        EXPECT_TRUE(Esperar([] { return Enlace_Perdido(); }, 3.0));
        // Long enough for polling and reopening to fail a few times.
        platform::delay(1.5);
        EXPECT_EQ(Interruptor(), 1);
        std::string aviso = puerto_ido.empty() ? "" : " \x97 The serial port " + puerto_ido + " is gone";
        EXPECT_TRUE(Con_Hora(status_text(panel_principal), "Link lost since ", aviso))
            << status_text(panel_principal);
        EXPECT_EQ(link_light(), LIGHT_FAIL);
        EXPECT_TRUE(stale(panel_medidas, MEDIDAS_V1));
        EXPECT_DOUBLE_EQ(V1(), 229.0);
        if (!puerto_ido.empty())
            EXPECT_EQ(status_text(panel_medidas), "The serial port " + puerto_ido + " is gone");
        else
            EXPECT_TRUE(Con_Hora(status_text(panel_medidas), "No reply since "))
                << status_text(panel_medidas);

        volver();
        medidor->set_float(6, 231.5f);
        auto inicio = std::chrono::steady_clock::now();
        EXPECT_TRUE(Esperar([] { return V1() == 231.5 && !stale(panel_medidas, MEDIDAS_V1); }, 10.0));
        double segundos = std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
        EXPECT_FALSE(Enlace_Perdido());
        EXPECT_EQ(status_text(panel_principal), "");
        EXPECT_EQ(status_text(panel_medidas), "");
        EXPECT_EQ(Interruptor(), 1);
        // Polling is back to once a second.
        EXPECT_DOUBLE_EQ(timer_interval(panel_medidas, MEDIDAS_TEMPORIZADOR), 1.0);
        return segundos;
    }
};

TEST_F(Vigilancia, TheRealWaitsAreTheDefaults)
{
    Tiempos_Vigilancia t;
    EXPECT_DOUBLE_EQ(t.reintento_sondeo, 5.0);
    EXPECT_DOUBLE_EQ(t.esperas_reapertura[0], 1.0);
    EXPECT_DOUBLE_EQ(t.esperas_reapertura[1], 2.0);
    EXPECT_DOUBLE_EQ(t.esperas_reapertura[2], 5.0);
    EXPECT_DOUBLE_EQ(t.vigilancia, 1.0);
}

// A failed read says what happened, and the panel tries again 5 s later instead of
// stopping; the first good reply brings back polling once a second.
TEST_F(Vigilancia, AFailedReadSaysWhatHappenedAndPollingGoesOnEveryFiveSeconds)
{
    Conectar_Con_Interruptor();
    Abrir_Medidas();
    struct Caso {
        meter::FaultPlan fallo;
        std::string texto; // "" for silence: "No reply since hh:mm:ss"
    } casos[] = {
        {Fallo(meter::Fault::Exception, 2), "The meter refused: exception 2 (illegal data address)"},
        {Fallo(meter::Fault::Exception, 11),
         "The meter refused: exception 11 (no answer from the device behind the gateway)"},
        {Fallo(meter::Fault::Exception, 0x42), "The meter refused: exception 66 (unknown)"},
        {Fallo(meter::Fault::BadCrc), "Damaged reply from the meter"},
        {Fallo(meter::Fault::Truncated), "Damaged reply from the meter"},
        {Fallo(meter::Fault::Silent), ""},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.texto);
        medidor->set_float(6, 229.0f);
        Tick_Medidas();
        ASSERT_DOUBLE_EQ(V1(), 229.0);

        medidor->set_float(6, 300.0f);
        medidor->set_fault_at(c.fallo, meter::Target{1, -1});
        Tick_Medidas();
        EXPECT_DOUBLE_EQ(V1(), 229.0);
        EXPECT_TRUE(stale(panel_medidas, MEDIDAS_V1));
        if (c.texto.empty())
            EXPECT_TRUE(Con_Hora(status_text(panel_medidas), "No reply since "))
                << status_text(panel_medidas);
        else
            EXPECT_EQ(status_text(panel_medidas), c.texto);
        // The real retry interval: no request within a second and a half.
        EXPECT_TRUE(timer_enabled(panel_medidas, MEDIDAS_TEMPORIZADOR));
        EXPECT_DOUBLE_EQ(timer_interval(panel_medidas, MEDIDAS_TEMPORIZADOR), 5.0);

        // The retry (its tick run at once here) finds the meter answering.
        Tick_Medidas();
        EXPECT_DOUBLE_EQ(V1(), 300.0);
        EXPECT_FALSE(stale(panel_medidas, MEDIDAS_V1));
        EXPECT_EQ(status_text(panel_medidas), "");
        EXPECT_TRUE(timer_enabled(panel_medidas, MEDIDAS_TEMPORIZADOR));
        EXPECT_DOUBLE_EQ(timer_interval(panel_medidas, MEDIDAS_TEMPORIZADOR), 1.0);
    }
    // The real timer: after a failure the next request waits 5 s.
    medidor->set_fault_at(Fallo(meter::Fault::Silent), meter::Target{1, -1});
    Tick_Medidas();
    int antes = medidor->requests_seen();
    platform::delay(1.5);
    EXPECT_EQ(medidor->requests_seen(), antes);
    EXPECT_TRUE(popups.empty());
}

// "The meter refused the command" only when it did: silence after a command is silence.
TEST_F(Vigilancia, ACommandSaysRefusedOnlyWhenTheMeterRefused)
{
    Conectar_Con_Interruptor();
    Pulsar(panel_principal, MAIN_CONSULTA);
    Pulsar(panel_menu_datos, MENU_DATOS_ENERGIAS);
    int p = panel_energias;
    ASSERT_GT(p, 0);
    struct Caso {
        meter::FaultPlan fallo;
        meter::Target cual;
        std::string texto; // "" for silence
    } casos[] = {
        // The code read fails, so 0xFFFF goes out with the command: the meter refuses it.
        {Fallo(meter::Fault::Exception),
         {-1, 2059},
         "The meter refused the command: exception 3 (illegal data value)"},
        {Fallo(meter::Fault::Silent), {2, -1}, ""},
        {Fallo(meter::Fault::BadCrc), {2, -1}, "Damaged reply from the meter"},
    };
    set_popup_answer(true); // the question before the reset: Yes
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.texto);
        medidor->set_fault_at(c.fallo, c.cual);
        EXPECT_NE(Borrar_Contadores(p, ENERGIAS_TEMPORIZADOR, BORRAR_ENERGIAS), 1);
        EXPECT_EQ(medidor->pending_faults(), 0);
        if (c.texto.empty())
            EXPECT_TRUE(Con_Hora(status_text(p), "No reply since ")) << status_text(p);
        else
            EXPECT_EQ(status_text(p), c.texto);
        // Polling goes on, and a good read leaves the command's text in place.
        EXPECT_TRUE(timer_enabled(p, ENERGIAS_TEMPORIZADOR));
        Tick(p, ENERGIAS_TEMPORIZADOR);
        EXPECT_FALSE(status_text(p).empty());
    }
}

// A count of registers refused before sending is neither silence nor a damaged reply:
// nothing went out, and the status text and the monitor say so.
TEST_F(Vigilancia, ARefusedCountIsNamedAsSuchNotAsSilenceOrDamage)
{
    Longitud_Respuesta = 0;
    EXPECT_EQ(Texto_Fallo_Lectura(ENLACE_CANTIDAD_RECHAZADA, "12:00:00"), Mensaje(TEXTO_CANTIDAD_RECHAZADA));
    EXPECT_EQ(Texto_Fallo_Orden(ENLACE_CANTIDAD_RECHAZADA), Mensaje(TEXTO_CANTIDAD_RECHAZADA));
    EXPECT_EQ(Significado_Resultado(ENLACE_CANTIDAD_RECHAZADA, nullptr, 0, false),
              Mensaje(TEXTO_FALLO_CANTIDAD));
    EXPECT_STRNE(Mensaje(TEXTO_FALLO_CANTIDAD), Mensaje(TEXTO_FALLO_DANADA));
    EXPECT_STRNE(Mensaje(TEXTO_FALLO_CANTIDAD), Mensaje(TEXTO_FALLO_RECEPCION));
    // What the panels call through: a refused read leaves the panel's status saying so.
    Conectar_Con_Interruptor();
    Pulsar(panel_principal, MAIN_CONSULTA);
    Pulsar(panel_menu_datos, MENU_DATOS_ENERGIAS);
    ASSERT_GT(panel_energias, 0);
    EXPECT_EQ(Sondeo_Leer(panel_energias, 2054, 126), ENLACE_CANTIDAD_RECHAZADA);
    EXPECT_EQ(status_text(panel_energias), Mensaje(TEXTO_CANTIDAD_RECHAZADA));
}

TEST_F(Vigilancia, TheMainPanelSaysTheLinkIsLostUntilTheMeterAnswersAgain)
{
    Conectar_Con_Interruptor();
    // A damaged reply or an exception is an answer: the link is not lost.
    for (meter::Fault f : {meter::Fault::BadCrc, meter::Fault::Exception}) {
        medidor->set_fault_at(Fallo(f), meter::Target{1, -1});
        EXPECT_NE(Leer(), 1);
        EXPECT_FALSE(Enlace_Perdido());
        EXPECT_EQ(status_text(panel_principal), "");
    }

    medidor->set_fault(Fallo(meter::Fault::Silent));
    EXPECT_NE(Leer(), 1);
    EXPECT_TRUE(Enlace_Perdido());
    std::string texto = status_text(panel_principal);
    EXPECT_TRUE(Con_Hora(texto, "Link lost since ")) << texto;
    EXPECT_EQ(Interruptor(), 1);
    EXPECT_FALSE(dimmed(panel_principal, MAIN_CONSULTA));
    EXPECT_EQ(link_light(), LIGHT_FAIL);
    // At rest the tray and the corner show red, never the idle green.
    process_draw_events();
    EXPECT_EQ(platform::tray_image(icono_comunicaciones_barra_tareas), "trffc_d.ico");
    EXPECT_TRUE(Esquina_En_Error());
    // Still lost, since the first silence.
    platform::delay(1.1);
    EXPECT_NE(Leer(), 1);
    EXPECT_EQ(status_text(panel_principal), texto);

    medidor->set_fault({});
    EXPECT_EQ(Leer(), 1);
    EXPECT_FALSE(Enlace_Perdido());
    EXPECT_EQ(status_text(panel_principal), "");
    EXPECT_EQ(link_light(), LIGHT_IDLE);
    process_draw_events();
    EXPECT_EQ(platform::tray_image(icono_comunicaciones_barra_tareas), "trffc_a.ico");
    EXPECT_FALSE(Esquina_En_Error());

    // Switching off forgets a lost link.
    medidor->set_fault(Fallo(meter::Fault::Silent));
    EXPECT_NE(Leer(), 1);
    ASSERT_TRUE(Enlace_Perdido());
    Desconectar_Con_Interruptor();
    EXPECT_FALSE(Enlace_Perdido());
    EXPECT_EQ(status_text(panel_principal), "");
    EXPECT_EQ(link_light(), LIGHT_OFF);
}

// A meter that closes idle TCP connections: the next request goes out on a connection
// opened again, and the keeper's look opens it again too; the link is never lost.
TEST_F(Vigilancia, AConnectionTheMeterClosedWhileIdleIsOpenedAgainBeforeTheNextRequest)
{
    meter::Options o = Opciones_Medidor();
    o.idle_client_ms = 600;
    Conectar_Con_Interruptor(o);
    ASSERT_TRUE(Esperar([this] { return medidor->clients() == 0; }, 3.0)); // closed while idle
    // A request before the keeper looked: no failure.
    EXPECT_EQ(Leer(), 1);
    EXPECT_FALSE(Enlace_Perdido());

    // Closed again; the keeper's look, with no request, opens it again.
    ASSERT_TRUE(Esperar([this] { return medidor->clients() == 0; }, 3.0));
    EXPECT_TRUE(Esperar([this] { return medidor->clients() == 1; }, 3.0));
    EXPECT_FALSE(Enlace_Perdido());
    EXPECT_EQ(status_text(panel_principal), "");
    EXPECT_NE(link_light(), LIGHT_FAIL);
}

// With the real waits: TCP with RTU frames, the meter killed and started again.
TEST_F(Vigilancia, AMeterRestartedOnTheSameTcpPortComesBackWithinTenSeconds)
{
    Conectar_Con_Interruptor();
    uint16_t puerto = static_cast<uint16_t>(TCP_Puerto);
    double s = Se_Va_Y_Vuelve([&] {
        medidor = std::make_unique<meter::Simulator>(Opciones_Medidor());
        medidor->listen_tcp(puerto, true);
        medidor->start();
        medidor->freeze(true);
    });
    EXPECT_LT(s, 10.0);
    RecordProperty("seconds_to_values", std::to_string(s));
}

// Modbus/TCP framing on a port other than 502 (port number 100), as the switch opens it.
TEST_F(Vigilancia, AModbusTcpMeterRestartedOnTheSamePortComesBack)
{
    Acortar_Esperas();
    auto iniciar = [this](uint16_t puerto) {
        medidor = std::make_unique<meter::Simulator>(Opciones_Medidor());
        uint16_t elegido = medidor->listen_tcp(puerto, false);
        medidor->start();
        medidor->freeze(true);
        return elegido;
    };
    const uint16_t puerto = iniciar(0);
    Puerto = 100;
    Identidad = 1;
    std::strcpy(IP, "127.0.0.1");
    TCP_Puerto = puerto;
    ASSERT_GE(Quor_Abrir_Puerto(Puerto, 9600, 8, 0, 1, TCP_Puerto, IP), 0);
    set_int(panel_principal, MAIN_CONECTAR, 1);
    set_dimmed(panel_principal, MAIN_CONSULTA, false);
    Vigilar_Enlace(panel_principal);

    Se_Va_Y_Vuelve([&] { iniciar(puerto); });
    // What came last was Modbus/TCP: a 6-byte header, no CRC.
    std::vector<uint8_t> ultima = medidor->last_request();
    ASSERT_GE(ultima.size(), 12u);
    EXPECT_EQ(ultima[2], 0);
    EXPECT_EQ(ultima[3], 0);
    EXPECT_EQ(ultima[5], ultima.size() - 6);
}

// A serial port whose device goes (a USB adapter pulled; here the meter's pseudo-terminal
// closed) is said in words, and opened again when the device is back under its name.
TEST_F(Vigilancia, APseudoTerminalClosedAndOpenedAgainComesBack)
{
    Acortar_Esperas();
    const std::string enlace = Carpeta_Temporal("pty") + "/ttyMEDIDOR";
    auto iniciar = [this, &enlace] {
        medidor = std::make_unique<meter::Simulator>(Opciones_Medidor());
        std::string pts = medidor->open_pty();
        medidor->start();
        medidor->freeze(true);
        std::filesystem::remove(enlace);
        std::filesystem::create_symlink(pts, enlace);
    };
    iniciar();
    const int numero = 90;
    ASSERT_EQ(platform::register_serial_device(enlace, numero), numero);
    Preparar_Controles_Conexion(panel_principal);
    set_int(panel_principal, MAIN_PUERTO, numero);
    set_int(panel_principal, MAIN_DIRECCION, 1);
    set_int(panel_principal, MAIN_CONECTAR, 1);
    ZENT4_Seleccionar_Puerto(panel_principal, MAIN_CONECTAR, EVENT_COMMIT, nullptr, 0, 0);
    ASSERT_EQ(Interruptor(), 1);
    ASSERT_EQ(Puerto, numero);

    // The device's name goes with it, as a USB adapter's does when it is pulled (and no
    // other terminal can take it meanwhile).
    Se_Va_Y_Vuelve(iniciar, enlace, [&enlace] { std::filesystem::remove(enlace); });
    platform::unregister_serial_device(numero);
}
