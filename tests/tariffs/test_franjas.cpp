// The strips of the tariff panels (the tariff of each minute of a day, the profile of each
// day of the year) against the meter's own tariff logic, the edited marks of the tables'
// cells, and a profile written through the panel switching the meter's active tariff.
#include "tests/app/entorno.h"

#include <QTableWidget>

#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

#include "ZENT4_uir.h"
#include "lang/paneles.h"
#include "link/registros.h"
#include "link/tramas.h"
#include "meter/civil_time.h"
#include "meter/model.h"
#include "meter/registers.h"
#include "panels/tariffs/franjas.h"
#include "panels/tariffs/perfiles.h"
#include "panels/tariffs/periodos.h"
#include "panels/tariffs/tarifas.h"
#include "platform/ui_internal.h"

using namespace ui;

std::ostream &operator<<(std::ostream &o, const Tramo &t)
{
    return o << "[" << t.desde << "," << t.hasta << ")=" << t.valor;
}

namespace {

// A day profile as the panel shows it: eight points (hour, minute, tariff 1..6).
struct Perfil {
    int horas[8], minutos[8], tarifas[8];
};

// Periods as the panel shows them: twelve rows (month, day, profile 1..6).
struct Periodos_Tabla {
    int meses[12], dias[12], perfiles[12];
};

struct Caso_Dia {
    const char *nombre;
    Perfil perfil;
    std::vector<Tramo> esperados;
};

const std::vector<Caso_Dia> &Casos_Dia()
{
    static const std::vector<Caso_Dia> casos = {
        {"all points at midnight, tariff 1",
         {{0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0}, {1, 1, 1, 1, 1, 1, 1, 1}},
         {{0, 1440, 1}}},
        {"a working day, the unused points repeating the last",
         {{0, 8, 12, 18, 22, 22, 22, 22}, {0, 0, 30, 0, 0, 0, 0, 0}, {1, 2, 3, 2, 1, 1, 1, 1}},
         {{0, 480, 1}, {480, 750, 2}, {750, 1080, 3}, {1080, 1320, 2}, {1320, 1440, 1}}},
        {"no point at midnight: the day starts with the previous day's last",
         {{6, 20, 20, 20, 20, 20, 20, 20}, {0, 0, 0, 0, 0, 0, 0, 0}, {2, 4, 4, 4, 4, 4, 4, 4}},
         {{0, 360, 4}, {360, 1200, 2}, {1200, 1440, 4}}},
        {"points out of order and equal times: the later row wins",
         {{23, 7, 7, 0, 23, 23, 23, 23}, {59, 0, 0, 0, 59, 59, 59, 59}, {6, 3, 5, 1, 6, 6, 6, 6}},
         {{0, 420, 1}, {420, 1439, 5}, {1439, 1440, 6}}},
        {"hour 24 and minute 60 skipped, tariffs 7 and 0 booked to tariff 1",
         {{0, 24, 10, 12, 16, 20, 0, 0}, {0, 0, 60, 0, 0, 0, 0, 0}, {2, 3, 4, 7, 6, 0, 2, 2}},
         {{0, 720, 2}, {720, 960, 1}, {960, 1200, 6}, {1200, 1440, 1}}},
        {"no usable point: tariff 1 all day",
         {{25, 25, 25, 25, 25, 25, 25, 25}, {0, 0, 0, 0, 0, 0, 0, 0}, {3, 3, 3, 3, 3, 3, 3, 3}},
         {{0, 1440, 1}}},
    };
    return casos;
}

struct Caso_Anio {
    const char *nombre;
    int modo;
    Periodos_Tabla tabla;
    std::vector<Tramo> esperados;
};

const std::vector<Caso_Anio> &Casos_Anio()
{
    // Days of a common year: 1 March is day 59, 15 March 73, 1 April 90, 1 June 151,
    // 1 October 273, 20 November 323.
    static const Periodos_Tabla estaciones = {{7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7},
                                              {9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9},
                                              {2, 5, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3}};
    static const std::vector<Caso_Anio> casos = {
        {"mode 0 uses no profile", 0, estaciones, {}},
        {"mode 3 uses no profile", 3, estaciones, {}},
        {"mode 1: winter row 1, April to September row 2, the starts unused",
         1,
         estaciones,
         {{0, 90, 2}, {90, 273, 5}, {273, 365, 2}}},
        {"mode 2: the latest start on or before the day, months 0 skipped",
         2,
         {{1, 3, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0},
          {1, 15, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
          {1, 2, 3, 6, 6, 6, 6, 6, 6, 6, 6, 6}},
         {{0, 73, 1}, {73, 273, 2}, {273, 365, 3}}},
        {"mode 2: before the earliest start the latest goes on; day 0 is the 1st; profile 9 is 1",
         2,
         {{3, 11, 6, 13, 13, 13, 13, 13, 13, 13, 13, 13},
          {0, 20, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
          {4, 2, 9, 5, 5, 5, 5, 5, 5, 5, 5, 5}},
         {{0, 59, 2}, {59, 151, 4}, {151, 323, 1}, {323, 365, 2}}},
    };
    return casos;
}

// A meter model (no I/O) holding `perfil` as its day profile 1 in mode 1 on every day.
// Its clock starts at midnight of `inicio`; `reloj` moves it on by whole seconds.
class Modelo {
public:
    explicit Modelo(meter::CivilTime inicio)
    {
        meter::Options o;
        o.history = false;
        o.start_clock = inicio;
        modelo_ = std::make_unique<meter::Model>(o, pared_);
        for (int i = 0; i < 22; ++i)
            modelo_->set(static_cast<uint16_t>(meter::reg::holidays + i), 0);
        for (int i = 0; i < 20; ++i)
            modelo_->set(static_cast<uint16_t>(meter::reg::dated_holidays + i), 0);
    }
    meter::Model &operator*() { return *modelo_; }
    meter::Model *operator->() { return modelo_.get(); }
    // The tariff (1..6) at `segundos` after the start.
    int Tarifa(int64_t segundos)
    {
        modelo_->tick(pared_ + static_cast<double>(segundos));
        return modelo_->tariff_now() + 1;
    }
    // Day profile p (1..6) as the meter stores it: times hour high, tariffs 0..5 in pairs.
    void Poner_Perfil(int p, const Perfil &perfil)
    {
        for (int k = 0; k < 8; ++k) {
            modelo_->set(static_cast<uint16_t>(meter::reg::profile_times + 8 * (p - 1) + k),
                         static_cast<uint16_t>(((perfil.horas[k] & 0xFF) << 8) | (perfil.minutos[k] & 0xFF)));
        }
        for (int k = 0; k < 8; k += 2) {
            auto byte = [&](int t) { return static_cast<uint16_t>((t - 1) & 0xFF); };
            modelo_->set(static_cast<uint16_t>(meter::reg::profile_tariffs + 4 * (p - 1) + k / 2),
                         static_cast<uint16_t>((byte(perfil.tarifas[k]) << 8) | byte(perfil.tarifas[k + 1])));
        }
    }

private:
    double pared_ = 1.0e9;
    std::unique_ptr<meter::Model> modelo_;
};

} // namespace

// ---------------------------------------------------------------- the runs themselves

TEST(Franjas, TheDayRunsFollowTheSwitchingPointsAsTheMeterDoes)
{
    for (const Caso_Dia &c : Casos_Dia())
        EXPECT_EQ(Tramos_Dia(c.perfil.horas, c.perfil.minutos, c.perfil.tarifas), c.esperados) << c.nombre;
}

TEST(Franjas, TheYearRunsFollowTheModeAndThePeriods)
{
    for (const Caso_Anio &c : Casos_Anio())
        EXPECT_EQ(Tramos_Anio(c.modo, c.tabla.meses, c.tabla.dias, c.tabla.perfiles), c.esperados)
            << c.nombre;
}

// The strips say what the meter does: each minute of the day and each day of the year
// of every case, against the meter model's own tariff.
TEST(Franjas, EveryMinuteAndEveryDayAgreeWithTheMeter)
{
    for (const Caso_Dia &c : Casos_Dia()) {
        Modelo m(meter::CivilTime{2027, 3, 3, 0, 0, 0});
        m->set(meter::reg::tariff_mode, 1);
        m->set(meter::reg::period_profiles, 0x0000);
        m.Poner_Perfil(1, c.perfil);
        std::vector<Tramo> tramos = Tramos_Dia(c.perfil.horas, c.perfil.minutos, c.perfil.tarifas);
        for (const Tramo &t : tramos)
            for (int minuto = t.desde; minuto < t.hasta; ++minuto)
                ASSERT_EQ(m.Tarifa(60 * minuto), t.valor) << c.nombre << " at minute " << minuto;
    }
    for (const Caso_Anio &c : Casos_Anio()) {
        Modelo m(meter::CivilTime{2027, 1, 1, 0, 0, 0});
        m->set(meter::reg::tariff_mode, static_cast<uint16_t>(c.modo));
        // Profile p books the whole day to tariff p, so the tariff names the profile.
        for (int p = 1; p <= 6; ++p) {
            Perfil todo_el_dia = {
                {0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0}, {p, p, p, p, p, p, p, p}};
            m.Poner_Perfil(p, todo_el_dia);
        }
        for (int f = 0; f < 12; ++f) {
            m->set(static_cast<uint16_t>(meter::reg::period_starts + f),
                   static_cast<uint16_t>(((c.tabla.meses[f] & 0xFF) << 8) | (c.tabla.dias[f] & 0xFF)));
            int p = (c.tabla.perfiles[f] - 1) & 0xFF;
            m->set(static_cast<uint16_t>(meter::reg::period_profiles + f),
                   static_cast<uint16_t>((p << 8) | p));
        }
        std::vector<Tramo> tramos = Tramos_Anio(c.modo, c.tabla.meses, c.tabla.dias, c.tabla.perfiles);
        if (tramos.empty()) { // no profile: the meter books everything to tariff 1
            EXPECT_EQ(m.Tarifa(86400 * 100 + 43200), 1) << c.nombre;
            continue;
        }
        for (const Tramo &t : tramos)
            for (int dia = t.desde; dia < t.hasta; ++dia)
                ASSERT_EQ(m.Tarifa(86400LL * dia + 43200), t.valor) << c.nombre << " on day " << dia;
    }
}

// ---------------------------------------------------------------- the panels

class Franjas_Paneles : public Entorno_App {
protected:
    void SetUp() override
    {
        Entorno_App::SetUp();
        ASSERT_EQ(Arrancar(), 0);
    }

    void Poner(int registro, std::vector<uint16_t> valores)
    {
        for (size_t i = 0; i < valores.size(); ++i)
            medidor->set_register(static_cast<uint16_t>(registro + static_cast<int>(i)), valores[i]);
    }

    // Mode `modo`, no holidays, profile 1 all tariff 1.
    void Preparar(int modo)
    {
        Poner(2069, {4, 85, 7});
        Poner(2096, {static_cast<uint16_t>(modo)});
        Poner(2193, {0x0315});
        Poner(2195, std::vector<uint16_t>(42, 0));
        Poner(2121, std::vector<uint16_t>(8, 0));
        Poner(2169, std::vector<uint16_t>(4, 0));
    }

    void Abrir(int boton, int *destino)
    {
        Pulsar(panel_principal, MAIN_TARIFAS);
        ASSERT_GT(panel_tarifas, 0);
        Tick(panel_tarifas, TARIFAS_TEMPORIZADOR); // the mode goes into Modo_Tarifas
        Pulsar(panel_tarifas, boton);
        ASSERT_GT(*destino, 0);
    }

    // Types a value into a cell as the user's cell editor does.
    void Teclear(int panel, int tabla, int fila, int columna, int valor)
    {
        auto *t = qobject_cast<QTableWidget *>(detail::control_rec(panel, tabla)->widget.data());
        ASSERT_NE(t, nullptr);
        t->item(fila - 1, columna - 1)->setData(Qt::EditRole, valor);
    }

    std::vector<Tramo> Franja(int panel, int control, size_t banda = 0)
    {
        std::vector<Tramo> out;
        std::vector<Strip_Band> bandas = strip_bands(panel, control);
        if (banda < bandas.size())
            for (const Strip_Segment &s : bandas[banda].segments)
                out.push_back({s.from, s.to, s.value});
        return out;
    }

    // The meter's input register 150 read through the link: bit 0 output 1 on, bit 1
    // output 2. Waits (a few seconds at most) for it to become `esperado`.
    int Salidas(int esperado)
    {
        int v = -1;
        auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(4);
        do {
            if (Leer_Registros_Entrada(150, 1) == 1)
                v = (Trama_Respuesta[3] << 8) | Trama_Respuesta[4];
            if (v == esperado)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        } while (std::chrono::steady_clock::now() < limite);
        return v;
    }
};

TEST_F(Franjas_Paneles, TheDayStripFollowsTheReadAndTheEditedCellsAreMarkedUntilSent)
{
    Conectar_Con_Interruptor(Opciones_Medidor());
    Preparar(2);
    // Profile 1: 0:00 tariff 1, 8:00 tariff 2, 20:00 tariff 3 (the rest repeat 20:00).
    Poner(2121, {0x0000, 0x0800, 0x1400, 0x1400, 0x1400, 0x1400, 0x1400, 0x1400});
    Poner(2169, {0x0001, 0x0202, 0x0202, 0x0202});
    Abrir(TARIFAS_PERFILES, &panel_perfiles);
    std::vector<Tramo> leidos = {{0, 480, 1}, {480, 1200, 2}, {1200, 1440, 3}};
    EXPECT_EQ(Franja(panel_perfiles, PERFILES_FRANJA), leidos);
    EXPECT_EQ(Tramos_Perfil_En_Panel(panel_perfiles), leidos);
    EXPECT_FALSE(stale(panel_perfiles, PERFILES_FRANJA));
    // Row 1's time is never written: shown, not editable; its tariff is.
    EXPECT_TRUE(cell_dimmed(panel_perfiles, PERFILES_TABLA_PERFIL, 1, 1));
    EXPECT_TRUE(cell_dimmed(panel_perfiles, PERFILES_TABLA_PERFIL, 1, 2));
    EXPECT_FALSE(cell_dimmed(panel_perfiles, PERFILES_TABLA_PERFIL, 1, 3));

    // The user moves point 2 to 9:30 with tariff 4: the strip follows, the cells are marked.
    Teclear(panel_perfiles, PERFILES_TABLA_PERFIL, 2, 1, 9);
    Teclear(panel_perfiles, PERFILES_TABLA_PERFIL, 2, 2, 30);
    Teclear(panel_perfiles, PERFILES_TABLA_PERFIL, 2, 3, 4);
    std::vector<Tramo> editados = {{0, 570, 1}, {570, 1200, 4}, {1200, 1440, 3}};
    EXPECT_EQ(Franja(panel_perfiles, PERFILES_FRANJA), editados);
    EXPECT_TRUE(cell_edited(panel_perfiles, PERFILES_TABLA_PERFIL, 2, 1));
    EXPECT_TRUE(cell_edited(panel_perfiles, PERFILES_TABLA_PERFIL, 2, 3));
    EXPECT_FALSE(cell_edited(panel_perfiles, PERFILES_TABLA_PERFIL, 3, 1));
    // Typing a cell back to its value read clears its mark.
    Teclear(panel_perfiles, PERFILES_TABLA_PERFIL, 2, 3, 5);
    Teclear(panel_perfiles, PERFILES_TABLA_PERFIL, 2, 3, 2);
    EXPECT_FALSE(cell_edited(panel_perfiles, PERFILES_TABLA_PERFIL, 2, 3));
    Teclear(panel_perfiles, PERFILES_TABLA_PERFIL, 2, 3, 4);

    // A failed send keeps the marks; a good one clears them.
    meter::FaultPlan fallo;
    fallo.kind = meter::Fault::Exception;
    medidor->set_fault_at(fallo, meter::Target{-1, 2169});
    Pulsar(panel_perfiles, PERFILES_ENVIAR);
    EXPECT_TRUE(cell_edited(panel_perfiles, PERFILES_TABLA_PERFIL, 2, 1));
    Pulsar(panel_perfiles, PERFILES_ENVIAR);
    EXPECT_FALSE(cell_edited(panel_perfiles, PERFILES_TABLA_PERFIL, 2, 1));
    EXPECT_FALSE(cell_edited(panel_perfiles, PERFILES_TABLA_PERFIL, 2, 3));
    EXPECT_EQ(medidor->get_register(2122), 0x091E);

    // A failed read leaves the strip stale.
    medidor->set_fault_at(fallo, meter::Target{-1, 2129});
    set_int(panel_perfiles, PERFILES_SELECTOR, 2);
    Pulsar(panel_perfiles, PERFILES_LEER);
    EXPECT_TRUE(stale(panel_perfiles, PERFILES_FRANJA));
    EXPECT_TRUE(misuses().empty());
}

TEST_F(Franjas_Paneles, TheYearStripFollowsThePeriodsAndTheMode)
{
    Conectar_Con_Interruptor(Opciones_Medidor());
    Preparar(2);
    // Row 1 holds month 0 on the meter (the table shows 1/1, and it is never written):
    // the meter skips it, so January goes on with the latest start, 31/12 of row 4.
    Poner(2097,
          {0x0000, 0x030F, 0x0A01, 0x0C1F, 0x0C1F, 0x0C1F, 0x0C1F, 0x0C1F, 0x0C1F, 0x0C1F, 0x0C1F, 0x0C1F});
    Poner(2109,
          {0x0000, 0x0104, 0x0205, 0x0505, 0x0505, 0x0505, 0x0505, 0x0505, 0x0505, 0x0505, 0x0505, 0x0505});
    Abrir(TARIFAS_PERIODOS, &panel_periodos);
    ASSERT_EQ(Modo_Tarifas, 2);
    EXPECT_EQ(Franja(panel_periodos, PERIODOS_FRANJA, 0),
              (std::vector<Tramo>{{0, 73, 6}, {73, 273, 2}, {273, 364, 3}, {364, 365, 6}}));
    EXPECT_EQ(Franja(panel_periodos, PERIODOS_FRANJA, 1),
              (std::vector<Tramo>{{0, 73, 6}, {73, 273, 5}, {273, 365, 6}}));
    EXPECT_EQ(strip_bands(panel_periodos, PERIODOS_FRANJA)[0].caption,
              column_label(panel_periodos, PERIODOS_TABLA_PERFILES, 1));
    EXPECT_TRUE(cell_dimmed(panel_periodos, PERIODOS_TABLA_INICIOS, 1, 1));
    EXPECT_TRUE(cell_dimmed(panel_periodos, PERIODOS_TABLA_INICIOS, 1, 2));

    // Edited starts and profiles: the strip follows, the cells are marked until sent.
    Teclear(panel_periodos, PERIODOS_TABLA_INICIOS, 2, 1, 4);
    Teclear(panel_periodos, PERIODOS_TABLA_INICIOS, 2, 2, 1);
    Teclear(panel_periodos, PERIODOS_TABLA_PERFILES, 3, 1, 1);
    EXPECT_EQ(Franja(panel_periodos, PERIODOS_FRANJA, 0),
              (std::vector<Tramo>{{0, 90, 6}, {90, 273, 2}, {273, 364, 1}, {364, 365, 6}}));
    EXPECT_TRUE(cell_edited(panel_periodos, PERIODOS_TABLA_INICIOS, 2, 1));
    EXPECT_TRUE(cell_edited(panel_periodos, PERIODOS_TABLA_PERFILES, 3, 1));
    EXPECT_FALSE(cell_edited(panel_periodos, PERIODOS_TABLA_PERFILES, 3, 2));
    Pulsar(panel_periodos, PERIODOS_ENVIAR);
    EXPECT_FALSE(cell_edited(panel_periodos, PERIODOS_TABLA_INICIOS, 2, 1));
    EXPECT_FALSE(cell_edited(panel_periodos, PERIODOS_TABLA_PERFILES, 3, 1));
    Pulsar(panel_periodos, PERIODOS_SALIR);

    // Mode 1: two seasons from rows 1 and 2 (profiles 1 and 2), whatever the starts say.
    Pulsar(panel_tarifas, TARIFAS_SALIR);
    Poner(2096, {1});
    Abrir(TARIFAS_PERIODOS, &panel_periodos);
    ASSERT_EQ(Modo_Tarifas, 1);
    EXPECT_EQ(Franja(panel_periodos, PERIODOS_FRANJA, 0),
              (std::vector<Tramo>{{0, 90, 1}, {90, 273, 2}, {273, 365, 1}}));
    EXPECT_TRUE(misuses().empty());
}

// The meter's outputs 1 and 2 indicate tariffs 1 and 3. At 10:30 on a working day profile
// 1 books tariff 1 until a profile written through the panel switches to tariff 3 at 10:00.
TEST_F(Franjas_Paneles, AProfileWrittenThroughThePanelSwitchesTheMetersActiveTariff)
{
    meter::Options o = Opciones_Medidor();
    o.start_clock = meter::CivilTime{2026, 3, 4, 10, 30, 0}; // a Wednesday
    Conectar_Con_Interruptor(o);
    Preparar(1); // March: the winter row, profile 1 on working days
    Poner(2109, {0x0000, 0x0000});
    Poner(2077, {3, 0, 1});
    Poner(2086, {3, 0, 3});
    medidor->freeze(false); // the meter's clock and tariff move on
    ASSERT_EQ(Salidas(0b01), 0b01);

    Abrir(TARIFAS_PERFILES, &panel_perfiles);
    ASSERT_EQ(Perfil_En_Tabla(), 1);
    Teclear(panel_perfiles, PERFILES_TABLA_PERFIL, 2, 1, 10);
    Teclear(panel_perfiles, PERFILES_TABLA_PERFIL, 2, 3, 3);
    EXPECT_EQ(Franja(panel_perfiles, PERFILES_FRANJA), (std::vector<Tramo>{{0, 600, 1}, {600, 1440, 3}}));
    Pulsar(panel_perfiles, PERFILES_ENVIAR);
    EXPECT_EQ(Salidas(0b10), 0b10);
    EXPECT_TRUE(misuses().empty());
}

// Each holiday list is marked until the meter took it: a failed dated-list write keeps
// its edited cell marked while the yearly list, written, is clear.
TEST_F(Franjas_Paneles, HolidayCellsStayMarkedUntilTheirListIsWritten)
{
    Conectar_Con_Interruptor(Opciones_Medidor());
    Preparar(2);
    Abrir(TARIFAS_FESTIVOS, &panel_festivos);
    // 8 January (a day and month that make a date: a lone day is refused before a Send).
    Teclear(panel_festivos, FESTIVOS_TABLA_CORTA, 2, 1, 8);
    Teclear(panel_festivos, FESTIVOS_TABLA_CORTA, 2, 2, 1);
    Teclear(panel_festivos, FESTIVOS_TABLA_LARGA, 1, 3, 2027);
    EXPECT_TRUE(cell_edited(panel_festivos, FESTIVOS_TABLA_CORTA, 2, 1));
    EXPECT_TRUE(cell_edited(panel_festivos, FESTIVOS_TABLA_LARGA, 1, 3));
    EXPECT_FALSE(cell_edited(panel_festivos, FESTIVOS_TABLA_CORTA, 3, 1));
    meter::FaultPlan fallo;
    fallo.kind = meter::Fault::Exception;
    medidor->set_fault_at(fallo, meter::Target{-1, 2217});
    Pulsar(panel_festivos, FESTIVOS_ENVIAR);
    EXPECT_FALSE(cell_edited(panel_festivos, FESTIVOS_TABLA_CORTA, 2, 1));
    EXPECT_TRUE(cell_edited(panel_festivos, FESTIVOS_TABLA_LARGA, 1, 3));
    Pulsar(panel_festivos, FESTIVOS_ACTUALIZAR); // a new read is the new reference
    EXPECT_FALSE(cell_edited(panel_festivos, FESTIVOS_TABLA_LARGA, 1, 3));
    EXPECT_TRUE(misuses().empty());
}
