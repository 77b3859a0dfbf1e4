// The commissioning report in the program: its reading against the simulated meter (the
// live values averaged, the newest events of both log layouts, the configuration) and
// the dialog of the main panel's menu, which remembers its texts, writes the PDF and the
// meter file beside it, and stops on Stop.
#include "tests/app/entorno.h"

#include <filesystem>
#include <string>

#include "ZENT4_uir.h"
#include "app/informe.h"
#include "informe/comprobaciones.h"
#include "informe/pdf_informe.h"
#include "informe/textos_informe.h"
#include "lang/mensajes.h"
#include "lang/paneles.h"
#include "link/conexion.h"
#include "link/copia_medidor.h"
#include "platform/settings.h"
#include "platform/text_file.h"

namespace {

Veredicto De(const std::vector<Comprobacion> &c, Tipo_Comprobacion t)
{
    return c[static_cast<size_t>(t)].veredicto;
}

// Minutes from a day of 2026 of a record's stamp (year - 2000, month, day, hour, minute).
long long Minutos(const Fila_Evento &f)
{
    static const int antes[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    return ((antes[f.sello[1] - 1] + f.sello[2]) * 24LL + f.sello[3]) * 60 + f.sello[4];
}

class Informe : public Entorno_App {
protected:
    void SetUp() override
    {
        Entorno_App::SetUp();
        ASSERT_EQ(Arrancar(), 0);
        carpeta = Carpeta_Temporal("informe");
        ui::set_file_dialog_handler([this](bool, const std::string &, const std::string &nombre) {
            sugeridos.push_back(nombre);
            return carpeta + "/" + nombre;
        });
        Opciones_Informe_Panel.segundos_promedio = 0.2;
        Opciones_Informe_Panel.periodo_muestras = 0.1;
    }
    void TearDown() override
    {
        ui::set_file_dialog_handler(nullptr);
        if (panel_informe > 0)
            ui::discard_panel(panel_informe);
        panel_informe = 0;
        Opciones_Informe_Panel = Opciones_Informe{};
        Entorno_App::TearDown();
    }
    static meter::Options Con_Historia(char tipo)
    {
        meter::Options o = Opciones_Medidor("ZENT4-EXT", tipo);
        o.history = true;
        o.history_days = 2;
        o.start_clock = meter::CivilTime{2026, 3, 1, 2, 5, 0};
        return o;
    }
    std::string Texto(int control)
    {
        std::string t;
        ui::get_text(panel_informe, control, &t);
        return t;
    }
    std::string carpeta;
    std::vector<std::string> sugeridos;
};

} // namespace

TEST_F(Informe, ReadingAveragesTheLiveValuesAndListsTheNewestEventsOfBothLayouts)
{
    for (char tipo : {'3', '1'}) {
        SCOPED_TRACE(std::string("type ") + tipo);
        Conectar_Con_Interruptor(Con_Historia(tipo));
        Datos_Informe d;
        ASSERT_EQ(Leer_Datos_Informe(&d, Texto_Enlace_Actual(), Opciones_Informe_Panel), 1);
        EXPECT_TRUE(d.Completo());
        EXPECT_EQ(d.modelo, "ZENT4-EXT");
        EXPECT_EQ(d.tipo, tipo);
        EXPECT_EQ(d.direccion, 1);
        // Three readings of a meter that stands still: mean, minimum and maximum agree.
        EXPECT_EQ(d.muestras, 3);
        EXPECT_GT(d.media[0], 100);
        EXPECT_DOUBLE_EQ(d.minimo[0], d.media[0]);
        EXPECT_DOUBLE_EQ(d.maximo[0], d.media[0]);
        // The meter's clock stands at 2026-03-01 02:05:00.
        EXPECT_EQ(d.hora_medidor.tm_mday, 1);
        EXPECT_EQ(d.hora_medidor.tm_min, 5);
        // The newest 20 records, newest first, one interval apart: the energy layout
        // goes back from March's first records into February's last ones.
        EXPECT_EQ(d.recientes.campos, tipo == '3');
        EXPECT_EQ(d.recientes.intervalo, 15);
        ASSERT_EQ(d.recientes.filas.size(), 20u);
        EXPECT_EQ(d.recientes.filas[0].sello[3], 2);
        EXPECT_EQ(d.recientes.filas[0].sello[4], 0);
        for (size_t k = 1; k < d.recientes.filas.size(); ++k)
            EXPECT_EQ(Minutos(d.recientes.filas[k - 1]) - Minutos(d.recientes.filas[k]), 15) << k;
        EXPECT_EQ(d.recientes.filas.back().sello[1], 2);
        // The configuration as the meter file keeps it.
        Fichero_Medidor f;
        ASSERT_EQ(Leer_Medidor(&f, Texto_Enlace_Actual()), 1);
        EXPECT_TRUE(Comparar_Ficheros(f, d.fichero).empty());
        Desconectar_Con_Interruptor();
    }
}

TEST_F(Informe, TheDialogRemembersItsTextsAndWritesTheReportWithTheMeterFileBeside)
{
    ui::user_menu(panel_principal, MAIN_INFORME);
    ASSERT_GT(panel_informe, 0);
    EXPECT_EQ(ui::panel_title(panel_informe), Mensaje(TEXTO_INFORME_TITULO));
    EXPECT_EQ(ui::label(panel_informe, INFORME_SITIO), Mensaje(TEXTO_INFORME_SITIO));
    ui::set_text(panel_informe, INFORME_SITIO, "Planta Norte");
    ui::set_text(panel_informe, INFORME_INSTALADOR, "J. P\xe9rez");
    ui::set_text(panel_informe, INFORME_NOTAS, "Cuadro general");

    // Without a meter nothing is asked or written.
    Pulsar(panel_informe, INFORME_ESCRIBIR);
    EXPECT_EQ(Texto(INFORME_ESTADO), Mensaje(TEXTO_INFORME_CONECTAR));
    EXPECT_TRUE(sugeridos.empty());

    Conectar_Con_Interruptor();
    Pulsar(panel_informe, INFORME_ESCRIBIR);
    ASSERT_EQ(sugeridos.size(), 1u);
    EXPECT_EQ(sugeridos[0].rfind("commissioning-ZENT4-EXT-1-20", 0), 0u) << sugeridos[0];
    std::string pdf = carpeta + "/" + sugeridos[0], texto, error;
    ASSERT_TRUE(platform::read_text_file(pdf, &texto, &error)) << error;
    EXPECT_EQ(texto.rfind("%PDF", 0), 0u);
    std::string fichero = Ruta_Fichero_Junto(pdf);
    ASSERT_TRUE(platform::read_text_file(fichero, &texto, &error)) << error;
    Fichero_Medidor f, leido;
    ASSERT_TRUE(Leer_Fichero(texto, &f, &error)) << error;
    EXPECT_EQ(f.programa, "ZENT4 v1.0");
    ASSERT_EQ(Leer_Medidor(&leido, Texto_Enlace_Actual()), 1);
    EXPECT_TRUE(Comparar_Ficheros(f, leido).empty());
    EXPECT_NE(Texto(INFORME_ESTADO).find(pdf), std::string::npos) << Texto(INFORME_ESTADO);
    for (int c : {INFORME_ESCRIBIR, INFORME_SALIR, INFORME_SITIO})
        EXPECT_FALSE(ui::dimmed(panel_informe, c)) << c;
    EXPECT_TRUE(ui::dimmed(panel_informe, INFORME_PARAR));

    // The texts come back in the next opening, and from the settings in the next run.
    Pulsar(panel_informe, INFORME_SALIR);
    EXPECT_EQ(panel_informe, 0);
    ui::user_menu(panel_principal, MAIN_INFORME);
    ASSERT_GT(panel_informe, 0);
    EXPECT_EQ(Texto(INFORME_SITIO), "Planta Norte");
    EXPECT_EQ(Texto(INFORME_INSTALADOR), "J. P\xe9rez");
    std::string guardado;
    ASSERT_TRUE(platform::settings_read(Clave_Informe(), "Notes", &guardado));
    EXPECT_EQ(guardado, "Cuadro general");
}

TEST_F(Informe, StopOrTheCloseBoxEndsTheReadingAndNothingIsWritten)
{
    Conectar_Con_Interruptor();
    ui::user_menu(panel_principal, MAIN_INFORME);
    ASSERT_GT(panel_informe, 0);
    Opciones_Informe_Panel.segundos_promedio = 5;
    for (bool caja : {false, true}) {
        SCOPED_TRACE(caja ? "close box" : "Stop");
        // Pressed a moment after the reading began (the file is chosen just before it).
        ui::set_file_dialog_handler([this, caja](bool, const std::string &, const std::string &nombre) {
            sugeridos.push_back(nombre);
            Despues(300, [caja] {
                if (caja)
                    ui::user_close(panel_informe);
                else
                    ui::user_commit(panel_informe, INFORME_PARAR);
            });
            return carpeta + "/" + nombre;
        });
        auto inicio = std::chrono::steady_clock::now();
        // As the user presses it: the reading runs as a callback, so the click on Stop
        // waits in the queue the reading looks into.
        ui::user_commit(panel_informe, INFORME_ESCRIBIR);
        EXPECT_LT(std::chrono::steady_clock::now() - inicio, std::chrono::seconds(3));
        EXPECT_EQ(Texto(INFORME_ESTADO), Mensaje(TEXTO_INFORME_DETENIDO));
        EXPECT_FALSE(std::filesystem::exists(carpeta + "/" + sugeridos.back()));
        ASSERT_GT(panel_informe, 0);
        EXPECT_FALSE(ui::dimmed(panel_informe, INFORME_ESCRIBIR));
        EXPECT_FALSE(ui::dimmed(panel_principal, MAIN_CONECTAR));
    }
}

TEST_F(Informe, APartTheMeterDoesNotAnswerIsMarkedAndASilentMeterEndsTheReading)
{
    Conectar_Con_Interruptor();
    // One reply lost: harmonics stay unread, everything after them is read.
    medidor->set_fault_at({meter::Fault::Silent, 1}, {.reg = 528});
    Datos_Informe d;
    ASSERT_EQ(Leer_Datos_Informe(&d, Texto_Enlace_Actual(), Opciones_Informe_Panel), 1);
    EXPECT_LT(d.armonicos.resultado, 0);
    for (const Parte_Leida *p : {&d.reloj, &d.medidas, &d.energias, &d.demanda, &d.eventos, &d.configuracion})
        EXPECT_TRUE(p->Leida());
    EXPECT_FALSE(d.Completo());
    EXPECT_EQ(De(Comprobar_Instalacion(d), COMPROBACION_SENTIDO_TC), VEREDICTO_BIEN);

    // Two parts in a row silent: the meter is taken as gone and nothing more is asked.
    medidor->set_fault_at({meter::Fault::Silent, 1}, {.reg = 528});
    medidor->set_fault_at({meter::Fault::Silent, 1}, {.reg = 86});
    medidor->clear_requests();
    ASSERT_EQ(Leer_Datos_Informe(&d, Texto_Enlace_Actual(), Opciones_Informe_Panel), 1);
    EXPECT_LT(d.energias.resultado, 0);
    EXPECT_EQ(d.demanda.resultado, 0);
    EXPECT_EQ(d.configuracion.resultado, 0);
    for (const std::string &t : Tramas())
        EXPECT_EQ(t.find("01 03 01 7E"), std::string::npos) << "demand was asked: " << t;

    // The dialog still writes what it has, and says that parts are missing.
    medidor->set_fault_at({meter::Fault::Silent, 1}, {.reg = 528});
    ui::user_menu(panel_principal, MAIN_INFORME);
    Pulsar(panel_informe, INFORME_ESCRIBIR);
    ASSERT_EQ(sugeridos.size(), 1u);
    EXPECT_TRUE(std::filesystem::exists(carpeta + "/" + sugeridos[0]));
    EXPECT_NE(Texto(INFORME_ESTADO).find(Mensaje(TEXTO_INFORME_INCOMPLETO)), std::string::npos)
        << Texto(INFORME_ESTADO);
}
