// The data-consultation menu and the measurements panel on real widgets, offscreen,
// polling the simulated meter (or a scripted peer where the exact wire bytes matter).
#include "tests/app/entorno.h"

#include <QByteArray>
#include <QTcpServer>
#include <QTcpSocket>

#include <QLabel>

#include <cstring>
#include <limits>

#include "ZENT4_uir.h"
#include "app/conexion.h"
#include "panels/common/registro.h"
#include "lang/mensajes.h"
#include "lang/paneles.h"
#include "link/conexion.h"
#include "link/identificacion.h"
#include "link/motor.h"
#include "link/tramas.h"
#include "panels/readouts/medidas.h"
#include "panels/readouts/menu_datos.h"
#include "platform/ui_internal.h"
#include "platform/wait.h"

using namespace ui;

namespace {

const int Displays[30] = {
    MEDIDAS_V1,  MEDIDAS_V2, MEDIDAS_V3, MEDIDAS_V12,   MEDIDAS_V23,   MEDIDAS_V31,  MEDIDAS_I1,  MEDIDAS_I2,
    MEDIDAS_I3,  MEDIDAS_IN, MEDIDAS_P1, MEDIDAS_P2,    MEDIDAS_P3,    MEDIDAS_P,    MEDIDAS_Q1,  MEDIDAS_Q2,
    MEDIDAS_Q3,  MEDIDAS_Q,  MEDIDAS_S1, MEDIDAS_S2,    MEDIDAS_S3,    MEDIDAS_S,    MEDIDAS_PF1, MEDIDAS_PF2,
    MEDIDAS_PF3, MEDIDAS_PF, MEDIDAS_F,  MEDIDAS_UNAVG, MEDIDAS_ULAVG, MEDIDAS_IAVG,
};

double Mostrado(int k)
{
    double v = -1;
    get_double(panel_medidas, Displays[k], &v);
    return v;
}

} // namespace

class Medidas : public Entorno_App {
protected:
    void SetUp() override
    {
        Entorno_App::SetUp();
        ASSERT_EQ(Arrancar(), 0);
    }

    void Conectar_Medidor(const std::string &nombre = "ZENT4-EXT")
    {
        Conectar_Con_Interruptor(Opciones_Medidor(nombre));
    }

    void Abrir_Medidas()
    {
        ZENT4_MenuConsultaDatos(panel_principal, MAIN_CONSULTA, EVENT_COMMIT, nullptr, 0, 0);
        ASSERT_GT(panel_menu_datos, 0);
        ZENT4_Toma_Datos(panel_menu_datos, MENU_DATOS_MEDIDAS, EVENT_COMMIT, nullptr, 0, 0);
        ASSERT_GT(panel_medidas, 0);
    }

    void Tick() { ZENT4_Timer_Medidas(panel_medidas, MEDIDAS_TEMPORIZADOR, EVENT_TIMER_TICK, nullptr, 0, 0); }
};

TEST_F(Medidas, OpeningStartsTheTimerAndLabelsThePanel)
{
    Conectar_Medidor();
    Abrir_Medidas();
    EXPECT_FALSE(panel_visible(panel_principal));
    EXPECT_FALSE(panel_visible(panel_menu_datos));
    EXPECT_TRUE(panel_visible(panel_medidas));
    EXPECT_TRUE(timer_enabled(panel_medidas, MEDIDAS_TEMPORIZADOR));
    EXPECT_DOUBLE_EQ(timer_interval(panel_medidas, MEDIDAS_TEMPORIZADOR), 1.0);
    EXPECT_EQ(panel_title(panel_medidas), Mensaje(21));
    EXPECT_EQ(label(panel_medidas, MEDIDAS_TENSIONES), Mensaje(22));
    EXPECT_EQ(label(panel_medidas, MEDIDAS_POTENCIAS), Mensaje(25));
    EXPECT_EQ(panel_title(panel_menu_datos), Mensaje(12));
    EXPECT_EQ(label(panel_menu_datos, MENU_DATOS_MEDIDAS), Mensaje(13));
    EXPECT_EQ(label(panel_menu_datos, MENU_DATOS_EMISIONES), Mensaje(20));
}

TEST_F(Medidas, ATickShowsTheThirtyValuesInTheirDisplays)
{
    Conectar_Medidor();
    // Distinct values in all 40 floats; the last ten are not this panel's.
    for (int k = 0; k < 40; ++k)
        medidor->set_float(static_cast<uint16_t>(6 + 2 * k), k == 0 ? 230.0f : 100.0f + 1.5f * k);
    Abrir_Medidas();
    int antes = medidor->requests_seen();
    Tick();
    for (int k = 0; k < 30; ++k)
        EXPECT_DOUBLE_EQ(Mostrado(k), k == 0 ? 230.0 : 100.0 + 1.5 * k) << "float " << k;
    // One measurement read, then the name and the type.
    EXPECT_EQ(medidor->requests_seen() - antes, 3);
    EXPECT_TRUE(timer_enabled(panel_medidas, MEDIDAS_TEMPORIZADOR));
}

TEST_F(Medidas, ValuesThatDoNotFitShowTheOverflowMarkAndThePanelKeepsItsWidth)
{
    Conectar_Medidor();
    Abrir_Medidas();
    Tick();
    process_draw_events();
    QWidget *ventana = detail::panel_widget(panel_medidas);
    const int ancho = ventana->width();
    auto Texto = [](int k) {
        return qobject_cast<QLabel *>(detail::control_rec(panel_medidas, Displays[k])->widget.data())
            ->text()
            .toStdString();
    };
    const float inf = std::numeric_limits<float>::infinity();
    const float raros[] = {std::numeric_limits<float>::quiet_NaN(), inf, -inf, 3.4e38f, -3.4e38f, -1e30f};
    for (int vuelta = 0; vuelta < 6; ++vuelta) {
        // Every display gets each odd value once.
        for (int k = 0; k < 30; ++k)
            medidor->set_float(static_cast<uint16_t>(6 + 2 * k), raros[(k + vuelta) % 6]);
        Tick();
        process_draw_events();
        EXPECT_EQ(ventana->width(), ancho) << "round " << vuelta;
        EXPECT_LE(ventana->minimumSizeHint().width(), ancho) << "round " << vuelta;
        for (int k = 0; k < 30; ++k)
            EXPECT_EQ(Texto(k).rfind("####", 0), 0u) << "float " << k << ": " << Texto(k);
    }
    // Values that fit come back as digits.
    medidor->set_float(6, 231.5f);
    Tick();
    EXPECT_EQ(Texto(0), "231.5 V");
}

TEST_F(Medidas, TheRealTimerPollsOnceASecond)
{
    Conectar_Medidor();
    medidor->set_float(6, 231.5f);
    Abrir_Medidas();
    int antes = medidor->requests_seen();
    // Ticks fall due a second after each read: about three in 3.5 s, never one per 0.8 s.
    platform::delay(3.5);
    int ciclos = (medidor->requests_seen() - antes) / 3;
    EXPECT_GE(ciclos, 2);
    EXPECT_LE(ciclos, 4);
    EXPECT_DOUBLE_EQ(Mostrado(0), 231.5);
}

TEST_F(Medidas, ASilentMeterLeavesTheValuesStaleAndIsTriedAgainEveryFiveSeconds)
{
    Conectar_Medidor();
    medidor->set_float(6, 229.0f);
    Abrir_Medidas();
    Tick();
    ASSERT_DOUBLE_EQ(Mostrado(0), 229.0);

    meter::FaultPlan silencio;
    silencio.kind = meter::Fault::Silent;
    medidor->set_fault(silencio);
    medidor->set_float(6, 300.0f);
    int antes = medidor->requests_seen();
    Tick();
    EXPECT_EQ(medidor->requests_seen() - antes, 1);
    EXPECT_DOUBLE_EQ(Mostrado(0), 229.0);
    EXPECT_TRUE(popups.empty());
    // The old values stay, greyed, and the panel says since when nothing came.
    EXPECT_TRUE(stale(panel_medidas, MEDIDAS_V1));
    EXPECT_TRUE(stale(panel_medidas, MEDIDAS_F));
    EXPECT_EQ(status_text(panel_medidas).rfind(std::string(Mensaje(214)) + " ", 0), 0u)
        << status_text(panel_medidas);
    // The next try comes after 5 s, not after 1 s.
    EXPECT_TRUE(timer_enabled(panel_medidas, MEDIDAS_TEMPORIZADOR));
    EXPECT_DOUBLE_EQ(timer_interval(panel_medidas, MEDIDAS_TEMPORIZADOR), 5.0);
    platform::delay(1.5);
    EXPECT_EQ(medidor->requests_seen() - antes, 1);

    // The meter answers again: the try brings the values back with no click, and polling
    // once a second with them.
    medidor->set_fault({});
    Tick();
    EXPECT_DOUBLE_EQ(Mostrado(0), 300.0);
    EXPECT_FALSE(stale(panel_medidas, MEDIDAS_V1));
    EXPECT_EQ(status_text(panel_medidas), "");
    EXPECT_DOUBLE_EQ(timer_interval(panel_medidas, MEDIDAS_TEMPORIZADOR), 1.0);

    // A panel opened afresh shows "---" for a value never read, not 0.
    ZENT4_Salir_Medidas(panel_medidas, MEDIDAS_SALIR, EVENT_COMMIT, nullptr, 0, 0);
    ZENT4_Toma_Datos(panel_menu_datos, MENU_DATOS_MEDIDAS, EVENT_COMMIT, nullptr, 0, 0);
    EXPECT_FALSE(has_value(panel_medidas, MEDIDAS_V1));
    EXPECT_FALSE(stale(panel_medidas, MEDIDAS_V1));
}

TEST_F(Medidas, ExitGoesBackToTheMenuAndTheMenuToTheMainPanel)
{
    Conectar_Medidor();
    Abrir_Medidas();
    ZENT4_Salir_Medidas(panel_medidas, MEDIDAS_SALIR, EVENT_COMMIT, nullptr, 0, 0);
    EXPECT_EQ(panel_medidas, 0);
    EXPECT_TRUE(panel_visible(panel_menu_datos));
    EXPECT_FALSE(panel_visible(panel_principal));
    ZENT4_Salir_MenuDatos(panel_menu_datos, MENU_DATOS_SALIR, EVENT_COMMIT, nullptr, 0, 0);
    EXPECT_EQ(panel_menu_datos, 0);
    EXPECT_TRUE(panel_visible(panel_principal));
    // Events other than a commit do nothing.
    ZENT4_MenuConsultaDatos(panel_principal, MAIN_CONSULTA, EVENT_GOT_FOCUS, nullptr, 0, 0);
    EXPECT_EQ(panel_menu_datos, 0);
}

TEST_F(Medidas, PlainModelsLoseTheEmissionsButton)
{
    struct Caso {
        const char *nombre;
        bool atenuado;
    } casos[] = {{"ZENT4", true}, {"ZENT4-TCP", true}, {"ZENT4-EXT", false}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        Conectar_Medidor(c.nombre);
        ZENT4_MenuConsultaDatos(panel_principal, MAIN_CONSULTA, EVENT_COMMIT, nullptr, 0, 0);
        if (c.atenuado) {
            EXPECT_TRUE(dimmed(panel_menu_datos, MENU_DATOS_EMISIONES));
        }
        // Until the emissions panel exists its button starts dimmed: free it to see what
        // the restriction does on its own.
        set_dimmed(panel_menu_datos, MENU_DATOS_EMISIONES, false);
        Restricciones_Modelo();
        EXPECT_EQ(dimmed(panel_menu_datos, MENU_DATOS_EMISIONES), c.atenuado);
        EXPECT_FALSE(dimmed(panel_menu_datos, MENU_DATOS_MEDIDAS));
        ZENT4_Salir_MenuDatos(panel_menu_datos, MENU_DATOS_SALIR, EVENT_COMMIT, nullptr, 0, 0);
        set_int(panel_principal, MAIN_CONECTAR, 0);
        ZENT4_Seleccionar_Puerto(panel_principal, MAIN_CONECTAR, EVENT_COMMIT, nullptr, 0, 0);
    }
}

// A scripted peer: it answers the first request with 40 floats whose first is 230.0 and
// stays silent afterwards, recording every byte it receives.
class Par_Guionizado {
public:
    Par_Guionizado()
    {
        servidor_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&servidor_, &QTcpServer::newConnection, [this] {
            conexion_ = servidor_.nextPendingConnection();
            QObject::connect(conexion_, &QTcpSocket::readyRead, [this] {
                recibido_ += conexion_->readAll();
                if (!respondido_ && recibido_.size() >= 8) {
                    respondido_ = true;
                    unsigned char r[3 + 160 + 2] = {1, 3, 160};
                    for (int k = 0; k < 40; ++k)
                        Escribir_Float(r + 3, k, k == 0 ? 230.0f : static_cast<float>(k));
                    Quor_CalculoCRC_2(r, 163);
                    conexion_->write(reinterpret_cast<const char *>(r), sizeof r);
                }
            });
        });
    }
    uint16_t puerto() const { return servidor_.serverPort(); }
    QByteArray recibido() const { return recibido_; }

private:
    QTcpServer servidor_;
    QTcpSocket *conexion_ = nullptr;
    QByteArray recibido_;
    bool respondido_ = false;
};

TEST_F(Medidas, TheWireCarriesOneEightyRegisterReadAndAFailedIdentificationKeepsPolling)
{
    Par_Guionizado par;
    Puerto = PUERTO_TCP_IP;
    Identidad = 1;
    std::strcpy(IP, "127.0.0.1");
    TCP_Puerto = par.puerto();
    ASSERT_GE(Quor_Abrir_Puerto(Puerto, 9600, 8, 0, 1, TCP_Puerto, IP), 0);
    std::strcpy(Nombre_Equipo, "ZENT4-EXT");
    Abrir_Medidas();
    Tick();
    QByteArray esperado("\x01\x03\x00\x06\x00\x50\xA5\xF7", 8);
    EXPECT_EQ(par.recibido().left(8), esperado);
    EXPECT_DOUBLE_EQ(Mostrado(0), 230.0);
    EXPECT_DOUBLE_EQ(Mostrado(29), 29.0);
    // The name and type reads went unanswered: the name is gone, the polling goes on.
    EXPECT_STREQ(Nombre_Equipo, "");
    EXPECT_TRUE(timer_enabled(panel_medidas, MEDIDAS_TEMPORIZADOR));
}
