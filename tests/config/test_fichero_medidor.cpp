// The meter file against simulated meters: each panel's Send and the restore of its
// block put the same frames on the wire; a whole configuration goes from one meter to
// another and reads back equal; a meter that stops answering mid-restore is reported
// block by block.
#include "tests/app/entorno.h"

#include <algorithm>
#include <functional>
#include <map>
#include <set>

#include "ZENT4_uir.h"
#include "app/conexion.h"
#include "lang/mensajes.h"
#include "lang/paneles.h"
#include "lang/textos.h"
#include "link/catalogo.h"
#include "link/conexion.h"
#include "link/copia_medidor.h"
#include "link/identificacion.h"
#include "link/motor.h"
#include "panels/config/enlace.h"
#include "panels/config/fichero.h"
#include "platform/text_file.h"
#include "platform/ui.h"

using namespace ui;

namespace {

// The block's registers on the simulated meter, run after run.
std::vector<uint16_t> Registros(const meter::Simulator &m, const Bloque_Registros &b)
{
    // Reads each run of the block in catalog order, taking cantidad consecutive registers from
    // registro, so the words line up with what Poner writes back and with what Bytes splits. For
    // example, runs {2053, 2} and {2320, 1} give three words: 2053, 2054, 2320.
    std::vector<uint16_t> r;
    for (const Tramo_Registros &t : b.tramos)
        for (int k = 0; k < t.cantidad; ++k)
            r.push_back(m.get_register(static_cast<uint16_t>(t.registro + k)));
    return r;
}

// Writes valores back over the same runs in the same order as Registros reads them, so Poner(m, b,
// Registros(m, b)) leaves the meter unchanged. valores must hold one word per register the runs
// cover.
void Poner(meter::Simulator &m, const Bloque_Registros &b, const std::vector<uint16_t> &valores)
{
    // i runs across all the runs together, not per run, because valores is one flat list.
    size_t i = 0;
    for (const Tramo_Registros &t : b.tramos)
        for (int k = 0; k < t.cantidad; ++k)
            m.set_register(static_cast<uint16_t>(t.registro + k), valores[i++]);
}

// Splits each register big-endian, high byte first, so 0x0102 becomes 01 02. Valores_Bloque and
// Codificar_Bloque work on this byte layout.
std::vector<unsigned char> Bytes(const std::vector<uint16_t> &r)
{
    std::vector<unsigned char> d;
    for (uint16_t v : r) {
        d.push_back(static_cast<unsigned char>(v >> 8));
        d.push_back(static_cast<unsigned char>(v & 0xFF));
    }
    return d;
}

// Joins bytes back into words high byte first, undoing Bytes. The loop needs i + 1 < size, so an
// odd trailing byte is dropped rather than read past the end.
std::vector<uint16_t> Palabras(const std::vector<unsigned char> &d)
{
    std::vector<uint16_t> r;
    for (size_t i = 0; i + 1 < d.size(); i += 2)
        r.push_back(static_cast<uint16_t>((d[i] << 8) | d[i + 1]));
    return r;
}

// Another value of the same field, inside its range.
Valor_Campo Otro_Valor(const Campo_Registro &c, const Valor_Campo &v)
{
    // Starts from a copy so every other member of the value stays as it was. Only numero or texto
    // changes.
    Valor_Campo o = v;
    double minimo = 0, maximo = 0;
    // The field's range is needed only by the cases that wrap back to the minimum. The float case
    // steps by 1.5 without looking at it.
    Rango_Campo(c, &minimo, &maximo);
    switch (c.formato) {
    case FORMATO_FLOAT:
        o.numero = v.numero + 1.5;
        break;
    case FORMATO_CENTESIMAS:
        // Steps by one hundredth. At the top of the range it wraps to the minimum, so with a range
        // of 0..99.99 a value of 99.99 becomes 0 and never leaves the range.
        o.numero = v.numero + 0.01 <= maximo ? v.numero + 0.01 : minimo;
        break;
    case FORMATO_DIRECCION:
    case FORMATO_MAC: {
        // The last octet one up (wrapping within 0..255).
        size_t p = o.texto.find_last_of(c.formato == FORMATO_MAC ? ':' : '.');
        int ultimo = std::stoi(o.texto.substr(p + 1), nullptr, c.formato == FORMATO_MAC ? 16 : 10);
        char t[8];
        std::snprintf(t, sizeof t, c.formato == FORMATO_MAC ? "%02X" : "%d", (ultimo + 1) % 256);
        o.texto = o.texto.substr(0, p + 1) + t;
        break;
    }
    default:
        // Integers and list codes step by one and wrap to the minimum at the maximum. With a range
        // of 0..9, 9 becomes 0, and 3 becomes 4.
        o.numero = v.numero + 1 <= maximo ? v.numero + 1 : minimo;
        break;
    }
    return o;
}

// Fields a restore writes whose values differ.
int Distintos_Escribibles(const Bloque_Registros &b, const Bloque_Fichero &x, const Bloque_Fichero &y)
{
    // Counts only the fields a restore would write: read-only and link fields are skipped.
    // Equality is judged by Valores_Iguales, not bit for bit. x and y must both hold one value per
    // field of b, in b's field order.
    int n = 0;
    for (size_t i = 0; i < b.campos.size(); ++i)
        n += !(b.campos[i].banderas & (CAMPO_SOLO_LECTURA | CAMPO_ENLACE)) &&
             !Valores_Iguales(b.campos[i], x.valores[i], y.valores[i]);
    return n;
}

// Puts a float's 32 bits over two registers, high word at registro and low word at registro + 1.
// The states below use this to hold -0.0 and the largest floats exactly.
void Poner_Float(meter::Simulator &m, int registro, uint32_t bits)
{
    m.set_register(static_cast<uint16_t>(registro), static_cast<uint16_t>(bits >> 16));
    m.set_register(static_cast<uint16_t>(registro + 1), static_cast<uint16_t>(bits & 0xFFFF));
}

// A meter holding what the panels' lists and ranges do not offer but its registers can
// hold: tariff mode 1, a negative zero and the largest floats, a byte no field covers,
// codes outside the lists.
void Estado_Raro(meter::Simulator &m)
{
    m.set_register(2096, 1);                                                  // tariff mode 1
    Poner_Float(m, 2080, 0x80000000u);                                        // output 1 high limit -0.0
    Poner_Float(m, 2089, 0xFF7FFFFFu);                                        // output 2 high limit -FLT_MAX
    Poner_Float(m, 2091, 0x7F7FFFFFu);                                        // output 2 low limit FLT_MAX
    m.set_register(2058, static_cast<uint16_t>(m.get_register(2058) | 0x37)); // the wiring's low byte
    m.set_register(2075, 7);                                                  // pulse energy code 7
    m.set_register(2300, 99);                                                 // event field code 99
    m.set_register(2070, 1);                                                  // an "off" other than 0
}

// Beyond it, what no panel sends back as read but a file must: tariff mode 3, 300
// tariffs, a profile's tariff byte 6 and 255, period starts never programmed.
void Estado_Mas_Raro(meter::Simulator &m)
{
    // Builds on Estado_Raro. It then sets 2070 again and turns tariff mode 1 into mode 3, so mode
    // 3 is the value the meter ends up with.
    Estado_Raro(m);
    m.set_register(2069, 300);
    m.set_register(2070, 1);
    m.set_register(2096, 3);
    m.set_register(2170, 0x06FF);
    m.set_register(2098, 0x0000);
    m.set_register(2099, 0x0D20);
}

} // namespace

// Starts the app and links it to the simulated meter medidor. Tests save the meter into a file,
// change the meter, restore or clone, and then check the frames and registers the simulator saw.
// The helpers read and write the registers directly, bypassing the link.
class Fichero : public Entorno_App {
protected:
    void SetUp() override
    {
        // The base environment must be up before Arrancar. Arrancar must return 0, or the test
        // stops here.
        Entorno_App::SetUp();
        ASSERT_EQ(Arrancar(), 0);
        Conectar_Con_Interruptor(Opciones_Medidor());
        // The write pauses are the real ones in the panels' own tests.
        Tiempos_Enlace.pausa_escritura = 0.005;
    }
    // The function 6 and 16 frames the meter received since its requests were cleared.
    std::vector<std::string> Escrituras() const
    {
        // Keeps only the write function codes 6 and 16, as hex, in the order the meter received
        // them. Reads are dropped, so two runs can be compared by what changed the meter alone.
        std::vector<std::string> r;
        for (const meter::Request &q : medidor->requests())
            if (q.function == 6 || q.function == 16)
                r.push_back(Hex(q.frame));
        return r;
    }
    // The file of the meter the link reaches.
    Fichero_Medidor Guardar()
    {
        // Leer_Medidor must return 1, otherwise the error is shown. Program and saved time get
        // fixed text, so two saves of the same meter produce the same Texto_Fichero.
        Fichero_Medidor f;
        std::string error;
        EXPECT_EQ(Leer_Medidor(&f, "prueba", {}, &error), 1) << error;
        f.programa = "ZENT4 v1.0";
        f.guardado = "2026-03-01T12:00:00+01:00";
        return f;
    }
    // Changes every field a restore writes on the meter the link reaches: each gets
    // another value inside its range.
    void Cambiar_Todo(meter::Simulator &m)
    {
        // Changes only the blocks a file holds. Each block is read, decoded, given another value
        // in every writable field, encoded back into the same bytes and written. Read-only and
        // link fields keep their values.
        for (const Bloque_Registros &b : Bloques_Catalogo()) {
            if (!b.en_fichero)
                continue;
            // The bytes start as the meter's own, so Codificar_Bloque writes over the meter's
            // current contents.
            std::vector<unsigned char> datos = Bytes(Registros(m, b));
            Bloque_Fichero f = Valores_Bloque(b, datos.data());
            for (size_t i = 0; i < b.campos.size(); ++i)
                if (!(b.campos[i].banderas & (CAMPO_SOLO_LECTURA | CAMPO_ENLACE)))
                    f.valores[i] = Otro_Valor(b.campos[i], f.valores[i]);
            Codificar_Bloque(b, f, datos.data(), false);
            Poner(m, b, Palabras(datos));
        }
    }
    // Moves the link to another simulated meter.
    void Pasar_A(meter::Simulator &m, uint16_t puerto)
    {
        // Port 99 is closed and reopened on the new port so the link follows m. m must already
        // listen on puerto. Clearing m's requests makes later checks see only what comes after the
        // move.
        Quor_Cerrar_Puerto(99);
        TCP_Puerto = puerto;
        ASSERT_GE(Quor_Abrir_Puerto(99, 9600, 8, 0, 1, TCP_Puerto, IP), 0);
        m.clear_requests();
    }
};

// ---------------------------------------------------------------- Send = restore

struct Envio {
    // nombre becomes the test instance's name in INSTANTIATE_TEST_SUITE_P.
    const char *nombre;
    // The catalog blocks the Send writes, in order. The restore's file is trimmed to exactly
    // these, and one result per block is expected.
    std::vector<int> bloques;
    std::function<void(Fichero &)> enviar; // opens the panel, edits a field or two, sends
};

// The parameter is an index into Envios. Pulsa and Tic give the table's lambdas access to the
// fixture's Pulsar and Tick.
class Envio_Y_Restauracion : public Fichero, public ::testing::WithParamInterface<int> {
public:
    void Pulsa(int panel, int control) { Pulsar(panel, control); }
    void Tic(int panel, int control) { Tick(panel, control); }
    // The panel's Send, then the restore of a file of what it sent onto the meter as it
    // was before: the same frames, the same registers after.
    void Comprobar(const Envio &e);
};

// Every entry must change at least one register of its blocks, since Comprobar expects the
// registers after the Send to differ from those before.
const Envio Envios[] = {
    {"equipment",
     {BLOQUE_EQUIPO},
     [](Fichero &f) {
         // The cast holds because Comprobar always calls enviar with *this of an
         // Envio_Y_Restauracion or a class derived from it.
         auto &t = static_cast<Envio_Y_Restauracion &>(f);
         t.Pulsa(panel_principal, MAIN_CONFIGURACION);
         t.Pulsa(panel_menu_config, MENU_CONFIG_EQUIPO);
         set_double(panel_equipo, EQUIPO_AJUSTE_F, 7000);
         set_int(panel_equipo, EQUIPO_AJUSTE_D, 9);
         t.Pulsa(panel_equipo, EQUIPO_ENVIAR);
     }},
    {"access_code",
     {BLOQUE_CLAVE},
     [](Fichero &f) {
         auto &t = static_cast<Envio_Y_Restauracion &>(f);
         t.Pulsa(panel_principal, MAIN_CONFIGURACION);
         t.Pulsa(panel_menu_config, MENU_CONFIG_EQUIPO);
         set_int(panel_equipo, EQUIPO_CLAVE, 4321);
         t.Pulsa(panel_equipo, EQUIPO_GUARDAR_CLAVE);
     }},
    {"network",
     {BLOQUE_RED},
     [](Fichero &f) {
         auto &t = static_cast<Envio_Y_Restauracion &>(f);
         t.Pulsa(panel_principal, MAIN_CONFIGURACION);
         t.Pulsa(panel_menu_config, MENU_CONFIG_EQUIPO);
         t.Pulsa(panel_equipo, EQUIPO_RED);
         set_text(panel_red, RED_MASCARA, "255.255.0.0");
         set_text(panel_red, RED_MAC_DEC, "2.27.5.171.205.1");
         t.Pulsa(panel_red, RED_ENVIAR);
     }},
    {"display",
     {BLOQUE_DISPLAY},
     [](Fichero &f) {
         auto &t = static_cast<Envio_Y_Restauracion &>(f);
         t.Pulsa(panel_principal, MAIN_CONFIGURACION);
         t.Pulsa(panel_menu_config, MENU_CONFIG_DISPLAY);
         set_int(panel_equipo, DISPLAY_BYTE_D, 7);
         set_int(panel_equipo, DISPLAY_ITEM_05, 0);
         set_int(panel_equipo, DISPLAY_ITEM_50, 1);
         t.Pulsa(panel_equipo, DISPLAY_ENVIAR);
     }},
    {"outputs",
     {BLOQUE_SALIDA_1, BLOQUE_SALIDA_2},
     [](Fichero &f) {
         auto &t = static_cast<Envio_Y_Restauracion &>(f);
         t.Pulsa(panel_principal, MAIN_SALIDAS);
         // The timer box is ticked before the Send, so it is part of what the outputs blocks
         // carry.
         t.Tic(panel_salidas, SALIDAS_TEMPORIZADOR);
         set_double(panel_salidas, SALIDAS_RETARDO_1, 2.5);
         set_double(panel_salidas, SALIDAS_ALTO_2, 45.25);
         // On an odd meter the low limit read may lie above the new high one: the panel
         // asks, and the answer is yes.
         ui::set_popup_answer(true);
         t.Pulsa(panel_salidas, SALIDAS_ENVIAR);
     }},
    {"tariffs",
     {BLOQUE_TARIFAS},
     [](Fichero &f) {
         auto &t = static_cast<Envio_Y_Restauracion &>(f);
         t.Pulsa(panel_principal, MAIN_TARIFAS);
         set_int(panel_tarifas, TARIFAS_AJUSTE_C, 4);
         set_int(panel_tarifas, TARIFAS_AJUSTE_D, 15);
         t.Pulsa(panel_tarifas, TARIFAS_ENVIAR);
     }},
    {"profile_1",
     {BLOQUE_PERFIL_1},
     [](Fichero &f) {
         auto &t = static_cast<Envio_Y_Restauracion &>(f);
         t.Pulsa(panel_principal, MAIN_TARIFAS);
         t.Pulsa(panel_tarifas, TARIFAS_PERFILES);
         set_cell_int(panel_perfiles, PERFILES_TABLA_PERFIL, 3, 3, 4);
         set_cell_int(panel_perfiles, PERFILES_TABLA_PERFIL, 4, 1, 14);
         t.Pulsa(panel_perfiles, PERFILES_ENVIAR);
     }},
    {"holidays",
     {BLOQUE_FESTIVOS},
     [](Fichero &f) {
         auto &t = static_cast<Envio_Y_Restauracion &>(f);
         t.Pulsa(panel_principal, MAIN_TARIFAS);
         t.Pulsa(panel_tarifas, TARIFAS_FESTIVOS);
         set_cell_int(panel_festivos, FESTIVOS_TABLA_CORTA, 12, 1, 24);
         set_cell_int(panel_festivos, FESTIVOS_TABLA_CORTA, 12, 2, 6);
         set_cell_int(panel_festivos, FESTIVOS_TABLA_LARGA, 2, 3, 2027);
         t.Pulsa(panel_festivos, FESTIVOS_ENVIAR);
     }},
    {"periods",
     {BLOQUE_PERIODOS},
     [](Fichero &f) {
         auto &t = static_cast<Envio_Y_Restauracion &>(f);
         t.Pulsa(panel_principal, MAIN_TARIFAS);
         t.Pulsa(panel_tarifas, TARIFAS_PERIODOS);
         set_cell_int(panel_periodos, PERIODOS_TABLA_INICIOS, 12, 2, 15);
         set_cell_int(panel_periodos, PERIODOS_TABLA_PERFILES, 12, 1, 6);
         t.Pulsa(panel_periodos, PERIODOS_ENVIAR);
     }},
    {"cost_parameters",
     {BLOQUE_PARAMETROS_COSTES},
     [](Fichero &f) {
         auto &t = static_cast<Envio_Y_Restauracion &>(f);
         t.Pulsa(panel_principal, MAIN_TARIFAS);
         t.Pulsa(panel_tarifas, TARIFAS_COSTES);
         set_double(panel_config_costes, CONFIG_COSTES_PARAMETRO_1, 12.34);
         t.Pulsa(panel_config_costes, CONFIG_COSTES_ENVIAR);
     }},
    {"emission_parameters",
     {BLOQUE_PARAMETROS_EMISIONES},
     [](Fichero &f) {
         auto &t = static_cast<Envio_Y_Restauracion &>(f);
         t.Pulsa(panel_principal, MAIN_TARIFAS);
         t.Pulsa(panel_tarifas, TARIFAS_EMISIONES);
         set_double(panel_config_emisiones, CONFIG_EMISIONES_PARAMETRO_12, 99.99);
         t.Pulsa(panel_config_emisiones, CONFIG_EMISIONES_ENVIAR);
     }},
    {"event_fields",
     {BLOQUE_CAMPOS_EVENTOS},
     [](Fichero &f) {
         auto &t = static_cast<Envio_Y_Restauracion &>(f);
         t.Pulsa(panel_principal, MAIN_REGISTRADOR);
         t.Pulsa(panel_registrador, REGISTRADOR_CAMPOS);
         set_int(panel_campos_eventos, CAMPOS_EVENTOS_CAMPO_1, 52);
         ui::set_popup_choice(1); // send without export
         t.Pulsa(panel_campos_eventos, CAMPOS_EVENTOS_ENVIAR);
     }},
};

// Snapshots the blocks, clears the requests, runs the Send and captures its writes. It then saves
// a file, puts the registers back as they were, restores only the Send's blocks, and requires the
// same frames and final registers.
void Envio_Y_Restauracion::Comprobar(const Envio &e)
{
    SCOPED_TRACE(e.nombre);
    // Keyed by block id, so a Send over two blocks, such as the outputs, keeps each block's
    // registers apart.
    std::map<int, std::vector<uint16_t>> antes, despues;
    for (int id : e.bloques)
        antes[id] = Registros(*medidor, Bloque_Catalogo(id));
    medidor->clear_requests();
    e.enviar(*this);
    std::vector<std::string> panel = Escrituras();
    // The pop-ups are gathered only for the failure message, so a Send that stopped at a question
    // or an error shows why.
    std::string dichos;
    for (const auto &p : popups)
        dichos += "\n  " + p.title + ": " + p.message;
    ASSERT_FALSE(panel.empty()) << "the panel wrote nothing; pop-ups:" << dichos;

    // A file of the blocks as the Send left them, restored onto the meter as it was.
    Fichero_Medidor f = Guardar();
    std::vector<Bloque_Fichero> suyos;
    for (int id : e.bloques) {
        despues[id] = Registros(*medidor, Bloque_Catalogo(id));
        EXPECT_NE(despues[id], antes[id]) << "the Send changed nothing";
        // The meter goes back to its state before the Send, so the restore finds the same
        // differences the panel found and should emit the same writes.
        Poner(*medidor, Bloque_Catalogo(id), antes[id]);
        // The file from Guardar must contain each of the Send's blocks, because the pointer is
        // dereferenced.
        suyos.push_back(*f.Bloque(id));
    }
    // Only the Send's blocks remain in the file, so the restore cannot write anything the panel
    // did not.
    f.bloques = suyos;
    medidor->clear_requests();
    Resultado_Restauracion r = Restaurar_Medidor(f);
    // Frame-for-frame equality, order included: same function codes, start registers, counts and
    // data.
    EXPECT_EQ(Escrituras(), panel);
    ASSERT_EQ(r.bloques.size(), e.bloques.size());
    for (const Resultado_Bloque &b : r.bloques)
        EXPECT_EQ(b.estado, ESTADO_VERIFICADO) << Bloque_Catalogo(b.id).nombre << ": " << Texto_Estado(b);
    for (int id : e.bloques)
        EXPECT_EQ(Registros(*medidor, Bloque_Catalogo(id)), despues[id]);
}

// Runs once per entry of Envios on the plain simulated meter.
TEST_P(Envio_Y_Restauracion, ThePanelsSendAndTheRestoreOfItsBlocksPutTheSameFramesOnTheWire)
{
    Comprobar(Envios[GetParam()]);
}

// Range covers every index of Envios, and each instance is named after its entry's nombre.
INSTANTIATE_TEST_SUITE_P(Bloques, Envio_Y_Restauracion,
                         ::testing::Range(0, static_cast<int>(std::size(Envios))),
                         [](const ::testing::TestParamInfo<int> &i) {
                             return std::string(Envios[i.param].nombre);
                         });

// The same on a meter in tariff mode 1 (the periods panel leaves the starts alone), with
// a negative zero and the largest floats in the outputs, bytes no field covers and codes
// no panel list has.
class Envio_Raro : public Envio_Y_Restauracion {
protected:
    // Estado_Raro runs after the base SetUp has connected and before Comprobar's snapshot, so the
    // Send and the restore both start from the odd meter.
    void SetUp() override
    {
        Envio_Y_Restauracion::SetUp();
        Estado_Raro(*medidor);
    }
};

TEST_P(Envio_Raro, ThePanelsSendAndTheRestoreOfItsBlocksPutTheSameFramesOnTheWire)
{
    Comprobar(Envios[GetParam()]);
}

INSTANTIATE_TEST_SUITE_P(Bloques, Envio_Raro, ::testing::Range(0, static_cast<int>(std::size(Envios))),
                         [](const ::testing::TestParamInfo<int> &i) {
                             return std::string(Envios[i.param].nombre);
                         });

// ---------------------------------------------------------------- meter to meter

TEST_F(Fichero, AWholeConfigurationGoesFromOneMeterToAnotherAndEveryFieldReadsBackEqual)
{
    // The reference file is taken from the meter the fixture connected to.
    Fichero_Medidor a = Guardar();
    EXPECT_EQ(a.identidad.modelo, "ZENT4-EXT");
    EXPECT_EQ(a.identidad.tipo, '3');
    size_t bloques = 0;
    // Counts the catalog blocks marked for files. The saved file must hold exactly that many.
    for (const Bloque_Registros &b : Bloques_Catalogo())
        bloques += b.en_fichero;
    EXPECT_EQ(a.bloques.size(), bloques);

    // Meter B: every field the file restores holds another value.
    meter::Simulator b(Opciones_Medidor());
    // listen_tcp returns the port the simulator took, and Pasar_A moves the link to it.
    uint16_t puerto = b.listen_tcp(0, true);
    b.start();
    b.freeze(true);
    // B is changed before the link reaches it, so the file saved from B afterwards differs from a
    // in every writable field.
    Cambiar_Todo(b);
    Pasar_A(b, puerto);
    Fichero_Medidor antes = Guardar();
    size_t cambiados = 0;
    // Only field-level differences, those whose campo is not negative, are counted. Each writable
    // field of each block must differ exactly once.
    for (const Diferencia &d : Comparar_Ficheros(a, antes))
        cambiados += d.campo >= 0;
    size_t escribibles = 0;
    for (const Bloque_Fichero &fb : a.bloques)
        for (const Campo_Registro &c : Bloque_Catalogo(fb.id).campos)
            escribibles += !(c.banderas & (CAMPO_SOLO_LECTURA | CAMPO_ENLACE));
    EXPECT_EQ(cambiados, escribibles);

    // Through the file's text, as a saved file would be.
    Fichero_Medidor leido;
    std::string error;
    // Round trip through the file's text, so the restore works from what Leer_Fichero parses
    // rather than from the in-memory file.
    ASSERT_TRUE(Leer_Fichero(Texto_Fichero(a), &leido, &error)) << error;
    std::vector<std::string> pasos;
    Opciones_Restauracion o;
    // Returning true lets the restore go on. The third argument is recorded as the label of each
    // step.
    o.avance = [&pasos](int, int, const std::string &que) {
        pasos.push_back(que);
        return true;
    };
    Resultado_Restauracion r = Restaurar_Medidor(leido, o);
    EXPECT_TRUE(r.Completo());
    // Every writable field was changed on B, so the restore must report exactly that many written
    // differences.
    EXPECT_EQ(r.Diferencias_Escritas(), static_cast<int>(escribibles));
    for (const Resultado_Bloque &x : r.bloques)
        EXPECT_EQ(x.estado, ESTADO_VERIFICADO) << Bloque_Catalogo(x.id).nombre << ": " << Texto_Estado(x);
    // One step per block plus one more, and the first step is labelled with the equipment block's
    // name.
    EXPECT_EQ(pasos.size(), a.bloques.size() + 1);
    EXPECT_EQ(pasos.front(), "equipment");

    // B saved again: the same file but for the identity and the time.
    Fichero_Medidor despues = Guardar();
    EXPECT_TRUE(Comparar_Ficheros(a, despues).empty());
    // Only the identity may differ, since Guardar fixes program and time. With a's identity copied
    // in, the two texts must match character for character.
    despues.identidad = a.identidad;
    EXPECT_EQ(Texto_Fichero(despues), Texto_Fichero(a));

    // Restored again: every block already equal, nothing written.
    b.clear_requests();
    // The same parsed file again: nothing is left to change, so every block reports equal.
    Resultado_Restauracion otra = Restaurar_Medidor(leido);
    for (const Resultado_Bloque &x : otra.bloques)
        EXPECT_EQ(x.estado, ESTADO_IGUAL) << Bloque_Catalogo(x.id).nombre;
    // No function 16 request may reach B on this second pass.
    for (const meter::Request &q : b.requests())
        EXPECT_NE(q.function, 16);
}

TEST_F(Fichero, ARestoredMeterKeepsWhatWasWrittenAcrossARestart)
{
    Fichero_Medidor a = Guardar();
    meter::Options o = Opciones_Medidor();
    // Both simulators below share this state file, so c starts from what b left in it.
    o.state_file = Carpeta_Temporal("estado") + "/meter.state";
    {
        // b lives only in this scope, so it is destroyed before c is built from the same state
        // file.
        meter::Simulator b(o);
        uint16_t puerto = b.listen_tcp(0, true);
        b.start();
        b.freeze(true);
        Cambiar_Todo(b);
        Pasar_A(b, puerto);
        EXPECT_TRUE(Restaurar_Medidor(a).Completo());
        // The port is closed while b still exists, before b's destructor runs.
        Quor_Cerrar_Puerto(99);
    }
    meter::Simulator c(o);
    uint16_t puerto = c.listen_tcp(0, true);
    c.start();
    c.freeze(true);
    Pasar_A(c, puerto);
    // A meter started afresh from the state file saves the same configuration as a, so the
    // restore's writes persisted.
    EXPECT_TRUE(Comparar_Ficheros(a, Guardar()).empty());
}

TEST_F(Fichero, CloneOntoThreeMetersOfOneLinkSaysWhichRefusedAndTheOthersVerify)
{
    Fichero_Medidor a = Guardar();
    meter::Options o = Opciones_Medidor();
    // One simulator answers on three unit addresses, and each unit's registers are reached through
    // unit(d).
    o.addresses = {3, 5, 17};
    meter::Simulator tres(o);
    uint16_t puerto = tres.listen_tcp(0, true);
    tres.start();
    tres.freeze(true);
    for (uint8_t d : {3, 5, 17}) {
        // Each unit gets two values that differ from the file, so a successful clone writes two
        // differences on a unit.
        tres.unit(d).set_register(2320, 1234);                                 // a cost parameter
        tres.unit(d).set_register(2053, static_cast<uint16_t>((60 << 8) | 7)); // the contrast
    }
    // Meter 5 refuses the write of the cost parameters (the read before it is the first).
    meter::FaultPlan rechazo;
    rechazo.kind = meter::Fault::Exception;
    rechazo.exception_code = 4;
    // Only unit 5's second request touching 2320 fails, with exception code 4. Units 3 and 17 see
    // no fault.
    tres.set_fault_at(rechazo, {.nth = 2, .reg = 2320, .unit = 5});
    Pasar_A(tres, puerto);
    // The file's MAC address is another: no meter takes it.
    a.bloques[1].valores[4].texto = "02:00:00:00:00:99";
    // Register 2288 of each unit is read before and after the clone. The comparison on the next
    // lines shows the clone wrote none of them.
    std::vector<uint16_t> mac = {tres.unit(3).get_register(2288), tres.unit(5).get_register(2288),
                                 tres.unit(17).get_register(2288)};
    std::vector<Resultado_Clon> c = Clonar_Medidor(a, {3, 5, 17});
    EXPECT_EQ(mac, (std::vector<uint16_t>{tres.unit(3).get_register(2288), tres.unit(5).get_register(2288),
                                          tres.unit(17).get_register(2288)}));
    EXPECT_NE(mac[0], 0x99);
    ASSERT_EQ(c.size(), 3u);
    // Indices 0 and 2 are units 3 and 17, because results come back in the order of the addresses
    // given.
    for (int k : {0, 2}) {
        EXPECT_TRUE(c[k].restauracion.Completo()) << c[k].direccion;
        EXPECT_EQ(c[k].restauracion.modelo, "ZENT4-EXT");
        // Two written differences per unit: the cost parameter and the contrast. The MAC is not
        // written.
        EXPECT_EQ(c[k].restauracion.Diferencias_Escritas(), 2);
    }
    const Resultado_Restauracion &cinco = c[1].restauracion;
    EXPECT_EQ(c[1].direccion, 5);
    EXPECT_FALSE(cinco.Completo());
    // An exception is an answer from the meter, so the other blocks went on and unit 5 still
    // reports the contrast as written.
    EXPECT_FALSE(cinco.sin_respuesta); // an exception is an answer: the other blocks went on
    EXPECT_EQ(cinco.Diferencias_Escritas(), 1);
    for (const Resultado_Bloque &x : cinco.bloques)
        if (x.id == BLOQUE_PARAMETROS_COSTES)
            EXPECT_EQ(Texto_Estado(x),
                      "failed, nothing of it written: write 1 of 1: the meter refused it (exception)");
        else
            EXPECT_NE(x.estado, ESTADO_FALLIDO) << Bloque_Catalogo(x.id).nombre;
    // 2500 is what the reference meter held in 2320, so units 3 and 17 now hold the file's value,
    // while unit 5 kept 1234.
    EXPECT_EQ(tres.unit(3).get_register(2320), 2500);
    EXPECT_EQ(tres.unit(5).get_register(2320), 1234);
    EXPECT_EQ(tres.unit(5).get_register(2053) & 0xFF, 1);
    EXPECT_EQ(tres.unit(17).get_register(2320), 2500);
    // Only the file's blocks and the meters' own addresses were written: never 2054.
    for (const meter::Request &q : tres.requests())
        EXPECT_FALSE((q.function == 16 || q.function == 6) && q.touches(2054));
}

TEST_F(Fichero, AMeterThatStopsAnsweringMidRestoreIsReportedBlockByBlock)
{
    // a holds the original values. cambiado records what the meter holds after Cambiar_Todo, for
    // comparison with the untried blocks later.
    Fichero_Medidor a = Guardar();
    Cambiar_Todo(*medidor);
    Fichero_Medidor cambiado = Guardar();
    // The write of the cost parameters gets no reply (the meter takes it, the answer is lost).
    medidor->set_fault_at({meter::Fault::Silent}, {.nth = 2, .reg = 2320});
    Resultado_Restauracion r = Restaurar_Medidor(a);
    EXPECT_FALSE(r.Completo());
    EXPECT_TRUE(r.sin_respuesta);
    // Results come in ascending block id, so the block ids alone separate the blocks before, at
    // and after the failure.
    for (const Resultado_Bloque &x : r.bloques) {
        SCOPED_TRACE(Bloque_Catalogo(x.id).nombre);
        if (x.id < BLOQUE_PARAMETROS_COSTES) {
            EXPECT_EQ(x.estado, ESTADO_VERIFICADO);
        } else if (x.id == BLOQUE_PARAMETROS_COSTES) {
            EXPECT_EQ(x.estado, ESTADO_FALLIDO);
            EXPECT_NE(Texto_Estado(x).find("write 1 of 1: no reply"), std::string::npos) << Texto_Estado(x);
        } else {
            EXPECT_EQ(x.estado, ESTADO_NO_INTENTADO);
            // Not written: the meter still holds what it had.
            const Bloque_Registros &b = Bloque_Catalogo(x.id);
            std::vector<unsigned char> datos = Bytes(Registros(*medidor, b));
            Bloque_Fichero ahora = Valores_Bloque(b, datos.data());
            const Bloque_Fichero *tenia = cambiado.Bloque(x.id);
            for (size_t i = 0; i < b.campos.size(); ++i)
                EXPECT_TRUE(Valores_Iguales(b.campos[i], ahora.valores[i], tenia->valores[i]))
                    << b.campos[i].clave;
        }
    }
    // The result still lists every block through the last one, the event fields, even though the
    // restore stopped early.
    EXPECT_EQ(r.bloques.back().id, BLOQUE_CAMPOS_EVENTOS);
}

TEST_F(Fichero, StopIsHonouredBetweenBlocksAndTheResultSaysWhatReachedTheMeter)
{
    Fichero_Medidor a = Guardar();
    Cambiar_Todo(*medidor);
    Opciones_Restauracion o;
    // hecho counts finished steps. Returning false once hecho reaches 3 stops the restore after
    // three blocks.
    o.avance = [](int hecho, int, const std::string &) { return hecho < 3; };
    Resultado_Restauracion r = Restaurar_Medidor(a, o);
    EXPECT_TRUE(r.detenido);
    // Stopping does not shorten the result: the untried blocks are listed too, marked not tried.
    ASSERT_EQ(r.bloques.size(), a.bloques.size());
    for (size_t k = 0; k < r.bloques.size(); ++k)
        EXPECT_EQ(r.bloques[k].estado, k < 3 ? ESTADO_VERIFICADO : ESTADO_NO_INTENTADO) << k;
}

TEST_F(Fichero, TheLinkFieldsAreLeftAloneUnlessAskedThenWrittenLastAfterTheQuestion)
{
    Fichero_Medidor a = Guardar();
    // The file asks for another address and baud rate, and another subnet mask.
    Bloque_Fichero &equipo = a.bloques[0];
    equipo.valores[0].numero = 9; // modbus_address
    equipo.valores[1].numero = 4; // baud_code
    a.bloques[1].valores[2].texto = "255.255.0.0";
    // First pass without con_enlace: the link fields are left alone, while the mask, not a link
    // field, is written.
    Resultado_Restauracion r = Restaurar_Medidor(a);
    EXPECT_TRUE(r.Completo());
    EXPECT_EQ(medidor->get_register(2054), 0x0102); // as it was
    // Register 2275 + 2 holds the mask's third octet, 0 in 255.255.0.0.
    EXPECT_EQ(medidor->get_register(2275 + 2), 0);  // the mask is no link field

    std::vector<std::vector<std::string>> preguntas;
    Opciones_Restauracion o;
    o.con_enlace = true;
    // Called once per block whose link fields differ, with the new values in field order, here
    // "9", "4", "0". Returning true allows the write.
    o.confirmar_enlace = [&preguntas](int bloque, const std::vector<std::string> &valores) {
        EXPECT_EQ(bloque, BLOQUE_EQUIPO);
        preguntas.push_back(valores);
        return true;
    };
    medidor->clear_requests();
    r = Restaurar_Medidor(a, o);
    ASSERT_EQ(preguntas.size(), 1u);
    EXPECT_EQ(preguntas[0], (std::vector<std::string>{"9", "4", "0"}));
    // On a serial line (RTU frames): the address first, with the baud rate as it is, and
    // followed; this meter does not move to it, so it cannot be read back there and the
    // baud rate, which would cut the link, is not written.
    ASSERT_GE(r.bloques.size(), 2u);
    // The link results are appended after the ordinary ones: the address write is second to last
    // and the serial settings are last.
    const Resultado_Bloque &direccion = r.bloques[r.bloques.size() - 2], &serie = r.bloques.back();
    EXPECT_EQ(direccion.id, BLOQUE_EQUIPO);
    EXPECT_EQ(direccion.estado, ESTADO_ENLACE) << Texto_Estado(direccion);
    EXPECT_EQ(Texto_Estado(direccion).rfind("written, not verified: link settings modbus_address 1 -> 9", 0),
              0u)
        << Texto_Estado(direccion);
    EXPECT_EQ(serie.estado, ESTADO_NO_INTENTADO);
    EXPECT_NE(serie.motivo.find("baud_code 2 -> 4"), std::string::npos) << serie.motivo;
    EXPECT_FALSE(r.Completo());
    // The mask was already written by the first restore, so this pass writes no ordinary
    // difference. The address write counts as unverified instead.
    EXPECT_EQ(r.Diferencias_Escritas(), 0); // the mask was written by the first restore
    EXPECT_EQ(r.Sin_Verificar(), 1);
    auto w = Escrituras();
    ASSERT_FALSE(w.empty());
    // The last write is function 16 at 0x0806, which is register 2054, over two registers and 4
    // bytes. It starts with 0x0902: the new address 9 and the baud code 2 as it is.
    EXPECT_EQ(w.back().substr(0, 32), "01 10 08 06 00 02 04 09 02 00 01");
    EXPECT_EQ(medidor->get_register(2054), 0x0902);
    // The app's own address followed the write to 9. It is set back to 1, the value it held before
    // the restore.
    EXPECT_EQ(Identidad, 9);
    Identidad = 1;
}

TEST_F(Fichero, EveryLinkFieldThatDiffersIsWrittenOrSaidNotWrittenTheNetworkFirstOnASerialLine)
{
    Fichero_Medidor a = Guardar();
    a.bloques[0].valores[0].numero = 9; // modbus_address
    a.bloques[0].valores[1].numero = 4; // baud_code
    a.bloques[0].valores[2].numero = 2; // format_code
    a.bloques[1].valores[1].texto = "10.1.2.3";
    std::vector<int> preguntas;
    Opciones_Restauracion o;
    o.con_enlace = true;
    o.confirmar_enlace = [&preguntas](int bloque, const std::vector<std::string> &) {
        preguntas.push_back(bloque);
        return true;
    };
    // Network, then equipment: confirmar_enlace is asked in that order, and the results show the
    // network write first.
    Resultado_Restauracion r = Restaurar_Medidor(a, o);
    EXPECT_EQ(preguntas, (std::vector<int>{BLOQUE_EQUIPO, BLOQUE_RED}));
    std::vector<std::string> lineas;
    for (const Resultado_Bloque &x : r.bloques)
        if (x.motivo.rfind("link settings", 0) == 0)
            lineas.push_back(Bloque_Catalogo(x.id).nombre + ": " + Texto_Estado(x));
    ASSERT_EQ(lineas.size(), 3u);
    EXPECT_EQ(lineas[0], "network: written and verified: link settings ip_address 192.168.1.100 -> 10.1.2.3")
        << lineas[0];
    EXPECT_EQ(lineas[1].rfind("equipment: written, not verified: link settings modbus_address 1 -> 9", 0), 0u)
        << lineas[1];
    // Baud and format are listed together in one not-tried result, both left unwritten.
    EXPECT_EQ(lineas[2].rfind("equipment: not tried: link settings baud_code 2 -> 4, format_code 0 -> 2", 0),
              0u)
        << lineas[2];
    EXPECT_FALSE(r.Completo());
    EXPECT_EQ(medidor->get_register(2271), 10);
    EXPECT_EQ(medidor->get_register(2274), 3);
    Identidad = 1;
}

// ---------------------------------------------------------------- the edges

TEST_F(Fichero, ABackupOfAMeterHoldingBoundaryAndOddValuesRestoresOntoItWritingNothing)
{
    // Values no panel would produce, written straight into the registers before saving.
    Estado_Mas_Raro(*medidor);
    Fichero_Medidor a = Guardar();
    Fichero_Medidor leido;
    std::string error;
    // The file goes through its text, so the odd values must survive being written out and parsed
    // back.
    ASSERT_TRUE(Leer_Fichero(Texto_Fichero(a), &leido, &error)) << error;
    medidor->clear_requests();
    Resultado_Restauracion r = Restaurar_Medidor(leido);
    EXPECT_TRUE(r.Completo());
    for (const Resultado_Bloque &x : r.bloques)
        EXPECT_EQ(x.estado, ESTADO_IGUAL) << Bloque_Catalogo(x.id).nombre << ": " << Texto_Estado(x);
    // Every block is equal, so not one write frame may appear.
    EXPECT_TRUE(Escrituras().empty());
}

TEST_F(Fichero, ARestoreWritesWhatThePanelsWouldForTheModeAsReadAndPutsBackWhatItDoesNotChange)
{
    // Mode 3 (no panel item) and the switch register holding 1: another field changes.
    Estado_Mas_Raro(*medidor);
    Fichero_Medidor a = Guardar();
    const Bloque_Registros &t = Bloque_Catalogo(BLOQUE_TARIFAS);
    // Indexing by BLOQUE_TARIFAS - BLOQUE_EQUIPO relies on the saved file holding every file block
    // in catalog order, starting at the equipment block.
    a.bloques[static_cast<size_t>(BLOQUE_TARIFAS - BLOQUE_EQUIPO)]
        .valores[static_cast<size_t>(Indice_Campo(t, "billing_day"))]
        .numero = 20;
    medidor->clear_requests();
    Resultado_Restauracion r = Restaurar_Medidor(a);
    EXPECT_TRUE(r.Completo());
    // Only billing_day differs. The restore writes that one field and reports one difference.
    EXPECT_EQ(r.Diferencias_Escritas(), 1);
    EXPECT_EQ(medidor->get_register(2193) & 0xFF, 20);
    // Register 2070 holding 1 and mode 3 in 2096 are both kept. The check on the next lines
    // confirms 2096 was never written.
    EXPECT_EQ(medidor->get_register(2070), 1);
    EXPECT_EQ(medidor->get_register(2096), 3);
    for (const meter::Request &q : medidor->requests())
        EXPECT_FALSE((q.function == 6 || q.function == 16) && q.touches(2096)) << Hex(q.frame);

    // Mode 1: the periods panel writes the profiles only; so does a restore, and it says
    // which starts it left.
    medidor->set_register(2096, 1);
    Fichero_Medidor b = Guardar();
    const Bloque_Registros &p = Bloque_Catalogo(BLOQUE_PERIODOS);
    Bloque_Fichero &periodos = b.bloques[static_cast<size_t>(BLOQUE_PERIODOS - BLOQUE_EQUIPO)];
    // A start day and a profile both change, but in mode 1 only the profile is written, and the
    // result names the start day it left.
    periodos.valores[static_cast<size_t>(Indice_Campo(p, "period_3.start_day"))].numero = 9;
    periodos.valores[static_cast<size_t>(Indice_Campo(p, "period_2.workday_profile"))].numero = 4;
    medidor->clear_requests();
    r = Restaurar_Medidor(b);
    EXPECT_TRUE(r.Completo());
    for (const Resultado_Bloque &x : r.bloques) {
        if (x.id == BLOQUE_PERIODOS) {
            EXPECT_EQ(Texto_Estado(x),
                      "written and verified: not written in tariff mode 1: period_3.start_day");
        }
    }
    std::vector<std::string> w = Escrituras();
    ASSERT_EQ(w.size(), 1u);
    // A single function 16 write of 12 registers (0x0C, 24 bytes) starting at 0x083D.
    EXPECT_EQ(w[0].substr(0, 20), "01 10 08 3D 00 0C 18");
    // Register 2099 kept its odd value, since the starts are not written in mode 1.
    EXPECT_EQ(medidor->get_register(2099), 0x0D20);
}

// Five blocks differ; the reply of each write in turn is lost (the meter carries the
// write out): the result says of every block what reached the meter, never less.
TEST_F(Fichero, ARestoreCutAtEachWriteSaysOfEveryBlockWhatReachedTheMeter)
{
    // Five blocks whose writes the clean restore below counts as 15 in total.
    const int ids[5] = {BLOQUE_EQUIPO, BLOQUE_DISPLAY, BLOQUE_TARIFAS, BLOQUE_FESTIVOS,
                        BLOQUE_PARAMETROS_COSTES};
    Fichero_Medidor a = Guardar();
    std::vector<Bloque_Fichero> suyos;
    // Maps each register any field of the five blocks covers to that block. A received write is
    // then credited to every block whose registers it touches.
    std::map<int, int> duenio; // register -> the block whose field it holds
    for (int id : ids) {
        suyos.push_back(*a.Bloque(id));
        for (const Campo_Registro &c : Bloque_Catalogo(id).campos)
            for (int k = 0; k < Registros_Campo(c); ++k)
                duenio[c.registro + k] = id;
    }
    // The file is trimmed to the five blocks, so every write in the run belongs to one of them.
    a.bloques = suyos;
    Cambiar_Todo(*medidor);
    std::map<int, std::vector<uint16_t>> cambiado;
    for (int id : ids)
        cambiado[id] = Registros(*medidor, Bloque_Catalogo(id));
    // Puts the five blocks back to their changed values and clears the requests, so each run
    // starts alike and counts from the first request.
    auto volver = [&] {
        for (int id : ids)
            Poner(*medidor, Bloque_Catalogo(id), cambiado[id]);
        medidor->clear_requests();
    };
    // True when no writable field of the block differs from the file as read from the meter now.
    auto igual_al_fichero = [&](int id) {
        const Bloque_Registros &b = Bloque_Catalogo(id);
        std::vector<unsigned char> d = Bytes(Registros(*medidor, b));
        return Distintos_Escribibles(b, *a.Bloque(id), Valores_Bloque(b, d.data())) == 0;
    };

    volver();
    ASSERT_TRUE(Restaurar_Medidor(a).Completo());
    std::vector<int> escrituras; // the place of each write among the requests
    int n = 0;
    for (const meter::Request &q : medidor->requests())
        if (q.for_this_meter && (++n, q.function == 6 || q.function == 16))
            escrituras.push_back(n);
    ASSERT_EQ(escrituras.size(), 15u); // 7 + 2 + 3 + 2 + 1

    for (size_t k = 0; k < escrituras.size(); ++k) {
        SCOPED_TRACE("the reply of write " + std::to_string(k + 1) + " lost");
        volver();
        // Only the reply of the k-th write is lost, and the meter still carries the write out.
        medidor->set_fault_at({meter::Fault::Silent}, {.nth = escrituras[k]});
        Resultado_Restauracion r = Restaurar_Medidor(a);
        EXPECT_FALSE(r.Completo());
        std::set<int> recibidos;
        // Gathers every block that any received write touched. "Reached the meter" means at least
        // one of its registers was in a received write.
        for (const meter::Request &q : medidor->requests())
            if (q.function == 6 || q.function == 16)
                for (int reg = q.first; reg < q.first + q.count; ++reg)
                    if (duenio.count(reg))
                        recibidos.insert(duenio[reg]);
        ASSERT_EQ(r.bloques.size(), 5u);
        for (const Resultado_Bloque &x : r.bloques) {
            SCOPED_TRACE(Bloque_Catalogo(x.id).nombre + ": " + Texto_Estado(x));
            bool llego = recibidos.count(x.id) > 0;
            switch (x.estado) {
            case ESTADO_VERIFICADO:
                EXPECT_TRUE(llego);
                EXPECT_TRUE(igual_al_fichero(x.id));
                break;
            case ESTADO_FALLIDO:
                // A failed block must say it was written, or may have been, exactly when one of
                // its writes was received.
                EXPECT_EQ(x.escrito || x.quizas, llego);
                EXPECT_EQ(Texto_Estado(x).find("nothing of it written"), std::string::npos);
                EXPECT_TRUE(Texto_Estado(x).find("may have reached the meter") != std::string::npos ||
                            Texto_Estado(x).find("part of it reached the meter") != std::string::npos);
                break;
            default:
                EXPECT_EQ(x.estado, ESTADO_NO_INTENTADO);
                EXPECT_FALSE(llego);
                // A block not tried must still hold its changed registers word for word.
                EXPECT_EQ(Registros(*medidor, Bloque_Catalogo(x.id)), cambiado[x.id]);
                break;
            }
        }
    }
}

TEST_F(Fichero, CloneRestoresOntoEachAddressAndSaysWhichDidNotAnswer)
{
    Fichero_Medidor a = Guardar();
    Cambiar_Todo(*medidor);
    std::vector<std::string> pasos;
    Opciones_Restauracion o;
    // Only the per-address steps are kept, the ones whose label starts with "address".
    o.avance = [&pasos](int, int, const std::string &que) {
        if (que.rfind("address", 0) == 0)
            pasos.push_back(que);
        return true;
    };
    std::vector<Resultado_Clon> c = Clonar_Medidor(a, {1, 5}, o);
    ASSERT_EQ(c.size(), 2u);
    EXPECT_EQ(c[0].direccion, 1);
    EXPECT_EQ(c[0].restauracion.modelo, "ZENT4-EXT");
    EXPECT_TRUE(c[0].restauracion.Completo());
    EXPECT_GT(c[0].restauracion.Diferencias_Escritas(), 0);
    // No unit answers at address 5: its result has no model and is marked as having no answer.
    EXPECT_EQ(c[1].direccion, 5); // nobody there
    EXPECT_EQ(c[1].restauracion.modelo, "");
    EXPECT_TRUE(c[1].restauracion.sin_respuesta);
    EXPECT_EQ(pasos, (std::vector<std::string>{"address 1", "address 5"}));
    // After the clone, the app's address and equipment name are back to those of the meter it was
    // connected to.
    EXPECT_EQ(Identidad, 1);
    EXPECT_STREQ(Nombre_Equipo, "ZENT4-EXT");
    // Equal to the file but for the MAC address: a clone keeps the meter's own.
    std::vector<Diferencia> d = Comparar_Ficheros(a, Guardar());
    // The clone wrote every other difference, leaving only the MAC field, which it keeps from the
    // meter.
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(Bloque_Catalogo(d[0].bloque).campos[static_cast<size_t>(d[0].campo)].clave, "mac_address");
}

// ---------------------------------------------------------------- the configuration menu

class Menu_Fichero : public Fichero {
protected:
    void SetUp() override
    {
        Fichero::SetUp();
        carpeta = Carpeta_Temporal("fichero");
        // Saving goes to carpeta under the suggested name. Opening returns ruta, which each test
        // sets first. Every suggested name is recorded.
        ui::set_file_dialog_handler([this](bool guardar, const std::string &, const std::string &nombre) {
            sugeridos.push_back(nombre);
            return guardar ? carpeta + "/" + nombre : ruta;
        });
        // Each test starts on the configuration menu.
        Pulsar(panel_principal, MAIN_CONFIGURACION);
    }
    void TearDown() override
    {
        // The handler captures this, so it is removed before the fixture goes away.
        ui::set_file_dialog_handler(nullptr);
        if (panel_fichero > 0)
            ui::discard_panel(panel_fichero);
        panel_fichero = 0;
        Fichero::TearDown();
    }
    std::vector<std::string> Columna(int columna)
    {
        std::vector<std::string> r;
        // Table rows are counted from 1. The result holds one string per row of the given column.
        for (int f = 1; f <= ui::row_count(panel_fichero, FICHERO_TABLA); ++f) {
            std::string t;
            ui::get_cell_text(panel_fichero, FICHERO_TABLA, f, columna, &t);
            r.push_back(t);
        }
        return r;
    }
    // Saves the meter through the menu; the file's path.
    std::string Guardar_Por_Menu()
    {
        // Saving opens the file panel. Leaving it lets the next menu action open it again.
        Pulsar(panel_menu_config, MENU_CONFIG_GUARDAR_FICHERO);
        Pulsar(panel_fichero, FICHERO_SALIR);
        // The saved path is rebuilt from the last suggested name, the same one the dialog handler
        // joined to carpeta.
        return carpeta + "/" + sugeridos.back();
    }
    std::string carpeta, ruta;
    std::vector<std::string> sugeridos;
};

TEST_F(Menu_Fichero, SaveWritesTheMeterToTheFileChosenUnderTheSuggestedName)
{
    EXPECT_EQ(label(panel_menu_config, MENU_CONFIG_GUARDAR_FICHERO), Mensaje(340));
    Pulsar(panel_menu_config, MENU_CONFIG_GUARDAR_FICHERO);
    ASSERT_GT(panel_fichero, 0);
    EXPECT_EQ(panel_title(panel_fichero), Mensaje(344));
    ASSERT_EQ(sugeridos.size(), 1u);
    // "<model>-<address>-<YYYY-MM-DD>.zent4.json"
    EXPECT_EQ(sugeridos[0].rfind("ZENT4-EXT-1-20", 0), 0u) << sugeridos[0];
    EXPECT_EQ(sugeridos[0].size(), std::string("ZENT4-EXT-1-2026-03-01.zent4.json").size());
    std::string texto, error;
    ASSERT_TRUE(platform::read_text_file(carpeta + "/" + sugeridos[0], &texto, &error)) << error;
    Fichero_Medidor f;
    ASSERT_TRUE(Leer_Fichero(texto, &f, &error)) << error;
    EXPECT_EQ(f.programa, "ZENT4 v1.0");
    EXPECT_EQ(f.guardado.size(), std::string("2026-03-01T12:00:00+01:00").size()) << f.guardado;
    // The file read back from disk matches a fresh save of the same meter.
    EXPECT_TRUE(Comparar_Ficheros(f, Guardar()).empty());
    EXPECT_EQ(status_text(panel_fichero), Con_Textos(358, {carpeta + "/" + sugeridos[0]}));
}

TEST_F(Menu_Fichero, CompareShowsTheDifferencesHighlightedAndFoldsTheEqualBlocks)
{
    ruta = Guardar_Por_Menu();
    medidor->set_register(2053, static_cast<uint16_t>((60 << 8) | 7)); // contrast 1 -> 7
    Pulsar(panel_menu_config, MENU_CONFIG_COMPARAR_FICHERO);
    ASSERT_GT(panel_fichero, 0);
    // Only the differing field is listed by default: the new value in column 3 and the file's
    // value in column 4.
    EXPECT_EQ(Columna(1), (std::vector<std::string>{"display"}));
    EXPECT_EQ(Columna(2), (std::vector<std::string>{"contrast (0-9)"}));
    EXPECT_EQ(Columna(3), (std::vector<std::string>{"7"}));
    EXPECT_EQ(Columna(4), (std::vector<std::string>{"1"}));
    EXPECT_TRUE(row_highlighted(panel_fichero, FICHERO_TABLA, 1));
    std::string cuenta;
    get_text(panel_fichero, FICHERO_CUENTA, &cuenta);
    EXPECT_EQ(cuenta, Con_Textos(361, {"1"}));
    // Comparing alone offers no restore button.
    EXPECT_FALSE(visible(panel_fichero, FICHERO_RESTAURAR));

    // Everything: an equal block is one line; the differing block shows all its fields.
    set_int(panel_fichero, FICHERO_SOLO_DIFERENCIAS, 0);
    // The box is cleared and then pressed, so the panel rebuilds the table showing every field.
    Pulsar(panel_fichero, FICHERO_SOLO_DIFERENCIAS);
    std::vector<std::string> bloques = Columna(1), campos = Columna(2);
    EXPECT_EQ(std::count(bloques.begin(), bloques.end(), "equipment"), 1);
    // The equal equipment block is folded into one row, whose field column reads text 363 filled
    // with "14".
    EXPECT_EQ(campos[0], Con_Textos(363, {"14"}));
    EXPECT_EQ(std::count(bloques.begin(), bloques.end(), "display"), 68);
    int destacadas = 0;
    for (int f = 1; f <= row_count(panel_fichero, FICHERO_TABLA); ++f)
        destacadas += row_highlighted(panel_fichero, FICHERO_TABLA, f);
    EXPECT_EQ(destacadas, 1);
}

TEST_F(Menu_Fichero, RestoreWritesWhatDiffersAndSaysHowEachBlockEnded)
{
    ruta = Guardar_Por_Menu();
    medidor->set_register(2053, static_cast<uint16_t>((60 << 8) | 7));
    medidor->set_register(2320, 1234);
    Pulsar(panel_menu_config, MENU_CONFIG_RESTAURAR_FICHERO);
    ASSERT_GT(panel_fichero, 0);
    // The panel opens on the comparison: one row for each of the two changed fields.
    EXPECT_EQ(row_count(panel_fichero, FICHERO_TABLA), 2); // the comparison first
    EXPECT_TRUE(visible(panel_fichero, FICHERO_RESTAURAR));
    EXPECT_FALSE(dimmed(panel_fichero, FICHERO_RESTAURAR));
    medidor->clear_requests();
    // It asks first, naming the meter and the blocks; No writes nothing.
    popups.clear();
    // With the pop-up answer left at its default, this first press is answered No.
    Pulsar(panel_fichero, FICHERO_RESTAURAR);
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0].message,
              Con_Textos(PREGUNTA_FICHERO_RESTAURAR, {ruta.substr(ruta.find_last_of('/') + 1), "ZENT4-EXT",
                                                      "1", "display, cost_parameters"}));
    // After No, the status says nothing was written, and no write request may appear.
    EXPECT_EQ(status_text(panel_fichero), Mensaje(TEXTO_FICHERO_NO_ESCRITO));
    for (const meter::Request &q : medidor->requests())
        EXPECT_FALSE(q.function == 16 || q.function == 6);
    ui::set_popup_answer(true);
    Pulsar(panel_fichero, FICHERO_RESTAURAR);
    EXPECT_EQ(medidor->get_register(2053) & 0xFF, 1);
    EXPECT_EQ(medidor->get_register(2320), 2500);
    std::vector<std::string> resultados = Columna(2);
    std::vector<std::string> bloques = Columna(1);
    // The written blocks show text 366 and every other block shows 367.
    for (size_t k = 0; k < bloques.size(); ++k)
        EXPECT_EQ(resultados[k],
                  Mensaje(bloques[k] == "display" || bloques[k] == "cost_parameters" ? 366 : 367))
            << bloques[k];
    EXPECT_EQ(status_text(panel_fichero), Mensaje(366));
    // The link fields stay unless asked: nothing was written to 2054.
    for (const meter::Request &q : medidor->requests())
        EXPECT_FALSE((q.function == 16 || q.function == 6) && q.touches(2054));
}

TEST_F(Menu_Fichero, CloneGivesASummaryLinePerAddress)
{
    ruta = Guardar_Por_Menu();
    medidor->set_register(2320, 1234);
    Pulsar(panel_menu_config, MENU_CONFIG_CLONAR_FICHERO);
    ASSERT_GT(panel_fichero, 0);
    set_text(panel_fichero, FICHERO_DIRECCIONES, "1,5");
    ui::set_popup_answer(true);
    popups.clear();
    // One question names the file and the addresses before the clone starts.
    Pulsar(panel_fichero, FICHERO_CLONAR);
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0].message,
              Con_Textos(PREGUNTA_FICHERO_CLONAR, {ruta.substr(ruta.find_last_of('/') + 1), "1,5"}));
    EXPECT_EQ(status_text(panel_fichero), Con_Textos(TEXTO_FICHERO_CLONADOS, {"1", "2", "1", "5"}));
    EXPECT_EQ(Columna(1), (std::vector<std::string>{"1", "5"}));
    // Nothing answers at 5, so its model column shows "-" and its row is highlighted.
    EXPECT_EQ(Columna(2), (std::vector<std::string>{"ZENT4-EXT", "-"}));
    EXPECT_EQ(Columna(3)[0], Mensaje(366));
    EXPECT_EQ(Columna(4)[0], Con_Textos(361, {"1"}));
    EXPECT_TRUE(row_highlighted(panel_fichero, FICHERO_TABLA, 2));
    EXPECT_FALSE(row_highlighted(panel_fichero, FICHERO_TABLA, 1));
    EXPECT_EQ(medidor->get_register(2320), 2500);

    // 0 lies outside the accepted addresses, so the status names the range 1 to 247 instead of
    // cloning.
    set_text(panel_fichero, FICHERO_DIRECCIONES, "0-3");
    Pulsar(panel_fichero, FICHERO_CLONAR);
    EXPECT_NE(status_text(panel_fichero).find("1 to 247"), std::string::npos) << status_text(panel_fichero);
}

TEST_F(Menu_Fichero, ABadFileIsNamedInTheStatusAndNothingIsRestored)
{
    ruta = carpeta + "/malo.zent4.json";
    std::string error;
    // A file of the right format whose version the program does not know.
    ASSERT_TRUE(platform::write_text_file_atomically(
        ruta, "{\"format\": \"zent4-configuration\", \"version\": 9}", &error));
    Pulsar(panel_menu_config, MENU_CONFIG_RESTAURAR_FICHERO);
    ASSERT_GT(panel_fichero, 0);
    EXPECT_NE(status_text(panel_fichero).find("version 9 is not known"), std::string::npos)
        << status_text(panel_fichero);
    // A file that fails to read leaves the restore button dimmed.
    EXPECT_TRUE(dimmed(panel_fichero, FICHERO_RESTAURAR));
}

TEST_F(Menu_Fichero, ARestoreCutByALostLinkSaysWhichBlocksMayBeHalfWrittenAndReadsTheMeterAgain)
{
    ruta = Guardar_Por_Menu();
    medidor->set_register(2053, static_cast<uint16_t>((60 << 8) | 7));
    medidor->set_register(2320, 1234);
    medidor->set_register(2300, 33);
    Pulsar(panel_menu_config, MENU_CONFIG_RESTAURAR_FICHERO);
    ASSERT_GT(panel_fichero, 0);
    // The reply to the cost parameters' write is lost: the meter took it.
    medidor->set_fault_at({meter::Fault::Silent}, {.nth = 2, .reg = 2320});
    ui::set_popup_answer(true);
    Pulsar(panel_fichero, FICHERO_RESTAURAR);
    EXPECT_EQ(status_text(panel_fichero), Con_Textos(TEXTO_FICHERO_A_MEDIAS, {"cost_parameters"}));
    std::vector<std::string> bloques = Columna(1), resultados = Columna(2);
    auto c = std::find(bloques.begin(), bloques.end(), "cost_parameters");
    ASSERT_NE(c, bloques.end());
    EXPECT_EQ(resultados[static_cast<size_t>(c - bloques.begin())].rfind(Mensaje(TEXTO_FICHERO_QUIZAS), 0),
              0u);
    // The button stays offered so the user can try again.
    EXPECT_TRUE(visible(panel_fichero, FICHERO_RESTAURAR));
    // Restore again: the meter is read again, and what it holds now is what is asked.
    popups.clear();
    // The second press reads the meter again: the display and the cost parameter already match, so
    // only the event fields are asked for.
    Pulsar(panel_fichero, FICHERO_RESTAURAR);
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0].message,
              Con_Textos(PREGUNTA_FICHERO_RESTAURAR,
                         {ruta.substr(ruta.find_last_of('/') + 1), "ZENT4-EXT", "1", "event_fields"}));
}

TEST_F(Menu_Fichero, AFileOfAnotherModelNamesTheBlocksTheMeterLacksBeforeAnythingIsWritten)
{
    ruta = Guardar_Por_Menu(); // a ZENT4-EXT of type 3
    // A simpler model of another type, without some of the file's blocks.
    meter::Simulator simple(Opciones_Medidor("ZENT4", '1'));
    uint16_t puerto = simple.listen_tcp(0, true);
    simple.start();
    simple.freeze(true);
    simple.set_register(2320, 1234);
    Pasar_A(simple, puerto);
    Pulsar(panel_menu_config, MENU_CONFIG_RESTAURAR_FICHERO);
    ASSERT_GT(panel_fichero, 0);
    const std::string faltan =
        Con_Textos(TEXTO_FICHERO_OMITIDOS, {"4", "output_1, output_2, emission_parameters, event_fields"});
    popups.clear();
    // This first question is answered No, so 2320 must keep 1234.
    Pulsar(panel_fichero, FICHERO_RESTAURAR); // No
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_NE(popups[0].message.find(faltan), std::string::npos) << popups[0].message;
    EXPECT_EQ(simple.get_register(2320), 1234);
    ui::set_popup_answer(true);
    Pulsar(panel_fichero, FICHERO_RESTAURAR);
    // After Yes, the blocks the meter has are restored, and 2320 takes the file's value.
    EXPECT_EQ(simple.get_register(2320), 2500);
    EXPECT_EQ(status_text(panel_fichero), faltan);
}
