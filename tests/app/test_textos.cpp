// Every text a panel shows is in the user's language: it comes from the language file (an
// entry, or entries put together with numbers and symbols), or it is one of the few
// texts that are the same in every language (numbers, units, the symbols of quantities,
// the names of the meter's recordable variables, the languages' own names).
#include "tests/app/entorno.h"

#include "app/acerca_de.h"
#include "app/caminos.h"
#include "app/principal.h"
#include "app/monitor.h"
#include "lang/mensajes.h"
#include "lang/paneles.h"
#include "lang/textos.h"
#include "panels/logger/registrador.h"
#include "platform/ini.h"
#include "platform/ui_internal.h"
#include "platform/ui_widgets.h"
#include "ZENT4_uir.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTableWidget>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

using namespace ui;

namespace {

// Tokens that are the same in every language: numbers, units, the symbols of quantities
// and of the link. A text is fine when what is left of it, once its entries are taken
// out, is made of these.
bool Simbolo(const QString &t)
{
    static const QRegularExpression numero(QStringLiteral("^[+-]?[0-9]+([.,][0-9]+)*$"));
    static const QRegularExpression simbolo(QStringLiteral(
        "^(V|I|P|Q|S|U|L|T|E|F|f|N|In|PF|THD|CF|QI|QII|QIII|QIV|EP|EQ|EVA|Unavg|Ulavg|Iavg|TX|RX|"
        "MAC|IP|TCP|RTU|Modbus|hex|COM|TCP/"
        "IP|ZENT4|ZENT4-EXT|v|kWh|kvarh|kVAh|kW|kvar|kVA|Hz|A|s|ms|min|h|mA|"
        "kg|g|CO2|cent|baud|Wh|°|¤|Σ|%|[0-9][NOE][0-9]|Ln|OK|II|III|IV|v[0-9.]+)[0-9₁]*[+−-]?$"));
    return numero.match(t).hasMatch() || simbolo.match(t).hasMatch() || t == QStringLiteral("−");
}

struct Entrada {
    QString texto;
    QRegularExpression patron; // for an entry with %1, %2 ...: the placeholders match anything
    bool con_huecos = false;
};

class Comprobador {
public:
    explicit Comprobador(const std::vector<std::string> &fijos)
    {
        for (int n = 0; n < NUM_MENSAJES; ++n)
            Anadir(ui::detail::from_program(Mensaje(n)));
        for (const std::string &f : fijos)
            Anadir(ui::detail::from_program(f));
        std::sort(entradas_.begin(), entradas_.end(),
                  [](const Entrada &a, const Entrada &b) { return a.texto.size() > b.texto.size(); });
    }

    // True when the text is made of entries, fixed texts and symbols.
    bool Aceptable(QString t) const
    {
        if (t.startsWith(QStringLiteral("/dev/"))) // a serial port's name
            return true;
        t.replace(QChar(0xA0), QLatin1Char(' '));
        for (const Entrada &e : entradas_) {
            if (e.texto.size() < 2)
                continue;
            if (e.con_huecos)
                t.replace(e.patron, QStringLiteral(" "));
            else
                t.replace(e.texto, QStringLiteral(" "), Qt::CaseSensitive);
        }
        static const QRegularExpression separadores(QStringLiteral("[\\s,:;()/=–—…]+|\\.\\s|\\.$"));
        for (const QString &p : t.split(separadores, Qt::SkipEmptyParts))
            if (!Simbolo(p) && p != QStringLiteral("-") && p != QStringLiteral("---") &&
                p != QStringLiteral("?"))
                return false;
        return true;
    }

private:
    void Anadir(const QString &texto)
    {
        Entrada e;
        e.texto = texto;
        static const QRegularExpression hueco(QStringLiteral("%[0-9]"));
        if (texto.contains(hueco)) {
            QString patron;
            for (const QString &trozo : texto.split(hueco))
                patron +=
                    (patron.isEmpty() && trozo.isEmpty() ? QString() : QRegularExpression::escape(trozo)) +
                    QStringLiteral("(.+?)");
            patron.chop(5);
            e.patron = QRegularExpression(patron);
            e.con_huecos = true;
        }
        entradas_.push_back(e);
    }
    std::vector<Entrada> entradas_;
};

// The texts of a panel's window that a user reads: titles, captions, buttons, list
// items, column and row headers, menus and tooltips. Values (displays, fields, cells) are
// the meter's or the user's, not checked.
void Textos_Panel(QWidget *ventana, std::vector<std::pair<std::string, QString>> *textos)
{
    auto anadir = [&](QWidget *w, const QString &t) {
        if (!t.trimmed().isEmpty())
            textos->push_back({w->objectName().toStdString(), t});
    };
    anadir(ventana, ventana->windowTitle());
    for (QWidget *w : ventana->findChildren<QWidget *>()) {
        if (!w->isVisibleTo(ventana))
            continue;
        anadir(w, w->toolTip());
        if (qobject_cast<ui::detail::NumericDisplay *>(w) || w->property("kind").toString() == "display" ||
            w->property("kind").toString() == "picture")
            continue;
        if (auto *l = qobject_cast<QLabel *>(w))
            anadir(w, l->text());
        else if (auto *b = qobject_cast<QAbstractButton *>(w))
            anadir(w, b->text());
        else if (auto *g = qobject_cast<QGroupBox *>(w))
            anadir(w, g->title());
        else if (auto *c = qobject_cast<QComboBox *>(w)) {
            for (int i = 0; i < c->count(); ++i)
                anadir(w, c->itemText(i));
        } else if (auto *t = qobject_cast<QTableWidget *>(w)) {
            for (int k = 0; k < t->columnCount(); ++k)
                if (!t->isColumnHidden(k) && t->horizontalHeaderItem(k) && t->horizontalHeader()->isVisible())
                    anadir(w, t->horizontalHeaderItem(k)->text());
            for (int k = 0; k < t->rowCount(); ++k)
                if (!t->isRowHidden(k) && t->verticalHeaderItem(k) && t->verticalHeader()->isVisible())
                    anadir(w, t->verticalHeaderItem(k)->text());
        } else if (auto *m = qobject_cast<QMenuBar *>(w)) {
            for (QAction *a : m->actions()) {
                anadir(w, a->text());
                if (a->menu())
                    for (QAction *b : a->menu()->actions())
                        anadir(w, b->text());
            }
        }
    }
}

} // namespace

class Textos : public Entorno_App, public ::testing::WithParamInterface<int> {};

TEST_P(Textos, EveryTextOfEveryPanelComesFromTheLanguageFile)
{
    Guardar_Idioma(GetParam());
    ASSERT_EQ(Arrancar(), 0);
    Conectar_Con_Interruptor();

    // Texts the same in every language: the meter's variable names (and the captions made
    // of them), and the languages as their speakers write them.
    std::vector<std::string> fijos;
    for (int k = 0; k < NUM_VARIABLES; ++k) {
        fijos.push_back(Nombres_Variables[k]);
        char rotulo[64];
        Rotulo_Variable(k, rotulo);
        fijos.push_back(rotulo);
    }
    for (const char *e : Nombres_Energias)
        fijos.push_back(e);
    // The program's and its maker's names.
    fijos.insert(fijos.end(), {NOMBRE_PROGRAMA, ACERCA_FABRICANTE, ACERCA_FABRICANTE_ANIO});
    platform::IniFile ini;
    ASSERT_TRUE(ini.read_file(ui::find_program_file("language.ini").c_str()));
    for (int s = 1; s <= ini.section_count(); ++s)
        fijos.push_back(*ini.section_name(s));
    const Comprobador comprobador(fijos);

    std::vector<std::string> malos;
    auto revisar = [&](const char *nombre, int panel) {
        if (panel <= 0)
            return;
        std::vector<std::pair<std::string, QString>> textos;
        Textos_Panel(ui::detail::panel_rec(panel)->widget, &textos);
        for (const auto &[control, texto] : textos)
            if (!comprobador.Aceptable(texto))
                malos.push_back(std::string(nombre) + " / " + control + ": \"" + texto.toStdString() + "\"");
    };

    revisar("main", panel_principal);
    user_menu(panel_principal, MAIN_AYUDA);
    revisar("about", panel_acerca_de);
    user_close(panel_acerca_de);
    user_menu(panel_principal, MAIN_MONITOR);
    revisar("monitor", panel_monitor);
    Cerrar_Monitor();
    for (const Camino_Panel &c : Caminos_Paneles()) {
        std::string motivo;
        ASSERT_EQ(Recorrer_Camino(c, 0, &motivo), 0) << c.nombre << ": " << motivo;
        revisar(c.nombre, *c.pasos.back().abre);
        Volver_Camino(c, 0);
    }
    for (const std::string &m : malos)
        ADD_FAILURE() << m;
}

std::string Nombre_Idioma(const ::testing::TestParamInfo<int> &i)
{
    static const char *const nombres[] = {"", "Espanol", "English", "Deutsch", "Portugues", "Italiano"};
    return nombres[i.param];
}

INSTANTIATE_TEST_SUITE_P(Idiomas, Textos, ::testing::Values(1, 3, 4, 5), Nombre_Idioma);

class Motivos : public Entorno_App {};

TEST_F(Motivos, ADimmedButtonSaysWhyInItsTooltip)
{
    ASSERT_EQ(Arrancar(), 0);
    // Nothing connected: the function buttons wait for a meter.
    EXPECT_TRUE(dimmed(panel_principal, MAIN_CONFIGURACION));
    EXPECT_EQ(tooltip(panel_principal, MAIN_CONFIGURACION), Mensaje(TEXTO_CONECTAR_PRIMERO));
    // A plain model has no outputs and no emissions.
    Conectar_Con_Interruptor(Opciones_Medidor("ZENT4"));
    EXPECT_EQ(tooltip(panel_principal, MAIN_CONFIGURACION), "");
    EXPECT_TRUE(dimmed(panel_principal, MAIN_SALIDAS));
    EXPECT_EQ(tooltip(panel_principal, MAIN_SALIDAS), Mensaje(TEXTO_SIN_SALIDAS));
    Pulsar(panel_principal, MAIN_CONSULTA);
    EXPECT_EQ(tooltip(panel_menu_datos, MENU_DATOS_EMISIONES), Mensaje(TEXTO_SIN_EMISIONES));
    Pulsar(panel_menu_datos, MENU_DATOS_SALIR);

    // A write button whose read failed: read the panel first.
    meter::FaultPlan excepcion;
    excepcion.kind = meter::Fault::Exception;
    medidor->set_fault_at(excepcion, {-1, 2289});
    Pulsar(panel_principal, MAIN_CONFIGURACION);
    Pulsar(panel_menu_config, MENU_CONFIG_DISPLAY);
    EXPECT_TRUE(dimmed(panel_equipo, DISPLAY_ENVIAR));
    EXPECT_EQ(tooltip(panel_equipo, DISPLAY_ENVIAR), Mensaje(TEXTO_LEER_PRIMERO));
    Pulsar(panel_equipo, DISPLAY_ACTUALIZAR);
    EXPECT_FALSE(dimmed(panel_equipo, DISPLAY_ENVIAR));
    EXPECT_EQ(tooltip(panel_equipo, DISPLAY_ENVIAR), "");
}
