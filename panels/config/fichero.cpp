/*
 * Runs the file panel, which saves the meter's settings to a JSON file or compares a file with the
 * meter or with a second file. It can also restore a file onto the meter or clone it onto a list
 * of addresses. Each menu entry first calls Abrir, which resets the shared state and shows only
 * the controls that job uses. The panel's buttons then act on that state: Del_Fichero with
 * Con_Fichero for the chosen file, and Del_Otro with Con_Otro and Otro_Es_Fichero for what it is
 * compared with. Long jobs run inside Trabajando with the progress callback from Avance, which
 * also polls for Stop. Restore and clone end with a row per block or per address and a summary in
 * the status.
 */
#include "panels/config/fichero.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string>

#include "ZENT4_uir.h"
#include "panels/common/navegacion.h"
#include "panels/common/programa.h"
#include "lang/mensajes.h"
#include "lang/paneles.h"
#include "link/catalogo.h"
#include "link/conexion.h"
#include "link/copia_medidor.h"
#include "link/identificacion.h"
#include "link/motor.h"
#include "panels/common/ayudas.h"
#include "panels/config/enlace.h"
#include "lang/textos.h"
#include "platform/local_time.h"
#include "platform/text_file.h"
#include "platform/ui.h"

// Every helper in this file draws on this handle, which Abrir_Panel fills when the panel opens.
int panel_fichero = 0;

namespace {

// Filter for both the save and the open dialog: the program's own extension first, any JSON file
// second.
constexpr const char *FILTRO = "ZENT4 (*.zent4.json);;JSON (*.json)";

// What the panel holds: the file chosen, and what it is compared with (the meter, or a
// second file).
Fichero_Medidor Del_Fichero;
// Holds either the meter as read or a second file, as Otro_Es_Fichero tells.
Fichero_Medidor Del_Otro;
// Con_Fichero and Con_Otro say that Del_Fichero and Del_Otro hold a good load. The comparison and
// the buttons check these flags before using the data.
bool Con_Fichero = false;
bool Con_Otro = false;
bool Otro_Es_Fichero = false;
// Path of the chosen file, used for the questions and for the two-path display.
std::string Ruta_Fichero;

std::string Numero(long long n)
{
    return std::to_string(n);
}

// How the link reaches the meter now, for the file's "link".
std::string Texto_Enlace()
{
    // A port number of 99 or more is taken as TCP. That gives "tcp <ip>:<port>" with " modbus-tcp"
    // when Quor_Enmarcado_MBAP says so, and " rtu" otherwise. A serial link reads like "serial 3
    // 9600 8E1".
    if (Puerto >= 99)
        return "tcp " + std::string(IP) + ":" + Numero(TCP_Puerto) +
               (Quor_Enmarcado_MBAP(Puerto, TCP_Puerto) ? " modbus-tcp" : " rtu");
    return "serial " + Numero(Puerto) + " " + Numero(Velocidad) + " " + Texto_Formato(Modo);
}

// Now as ISO 8601 with the offset of the PC's time zone, and today's date.
std::string Ahora_ISO(int *anio, int *mes, int *dia)
{
    std::time_t t = std::time(nullptr);
    std::tm local{};
    platform::local_time(t, &local);
    *anio = local.tm_year + 1900;
    *mes = local.tm_mon + 1;
    *dia = local.tm_mday;
    // Hora_ISO formats the same local time, so the stamp and the date returned through the
    // pointers agree.
    return Hora_ISO(local);
}

void Estado(const std::string &texto, bool aviso = false)
{
    ui::set_status_text(panel_fichero, texto.c_str(), aviso);
}

// The Stop button (no callback: its commits wait in the queue) or the close box.
bool Parar_Pedido()
{
    // Takes every queued commit without blocking, and any Stop or close-box commit among them asks
    // to stop. Other commits are taken and ignored. The loop ends at the first event that is not a
    // commit.
    bool parar = false;
    int p = 0, c = 0;
    while (ui::get_user_event(false, &p, &c) == ui::EVENT_COMMIT)
        if (p == panel_fichero && (c == FICHERO_PARAR || c == 0))
            parar = true;
    return parar;
}

Avance_Copia Avance()
{
    // The copy library calls this at each step, and returning false asks it to stop. The bar's
    // total is kept at least 1, so a total of 0 still gives a valid range. Example: hecho 2 of
    // total 5 shows step 3 of 5 in the status.
    return [](int hecho, int total, const std::string &que) {
        if (Parar_Pedido())
            return false;
        ui::set_progress(panel_fichero, FICHERO_PROGRESO, hecho, std::max(total, 1));
        if (!que.empty())
            Estado(Con_Textos(TEXTO_FICHERO_LEYENDO, {que, Numero(hecho + 1), Numero(total)}));
        return true;
    };
}

// While a job runs: the bar and Stop show, the rest waits.
void Trabajando(bool si)
{
    Mostrar_Controles(panel_fichero, {FICHERO_PROGRESO, FICHERO_PARAR}, si);
    Atenuar_Controles(panel_fichero,
                      {FICHERO_SALIR, FICHERO_RESTAURAR, FICHERO_CLONAR, FICHERO_OTRO_FICHERO,
                       FICHERO_SOLO_DIFERENCIAS, FICHERO_CON_ENLACE, FICHERO_DIRECCIONES},
                      si);
    // Resets the bar to 0 of 1, so the previous job's end is not shown at the start.
    if (si)
        ui::set_progress(panel_fichero, FICHERO_PROGRESO, 0, 1);
}

// Labels columns from 1 on and blanks the rest up to 5. An entry of 0 gives an empty label.
// Example: two entries leave columns 3 to 5 blank.
void Cabeceras(std::initializer_list<int> entradas)
{
    int k = 1;
    for (int e : entradas)
        ui::set_column_label(panel_fichero, FICHERO_TABLA, k++, e ? Mensaje(e) : "");
    for (; k <= 5; ++k)
        ui::set_column_label(panel_fichero, FICHERO_TABLA, k, "");
}

void Fila(std::initializer_list<std::string> celdas, bool destacada = false)
{
    // Appends one row at the end. The row count after the insert is the new row's index, since
    // rows count from 1.
    ui::insert_rows(panel_fichero, FICHERO_TABLA, -1, 1);
    int fila = ui::row_count(panel_fichero, FICHERO_TABLA), k = 1;
    for (const std::string &c : celdas)
        ui::set_cell_text(panel_fichero, FICHERO_TABLA, fila, k++, c.c_str());
    if (destacada)
        ui::set_row_highlighted(panel_fichero, FICHERO_TABLA, fila, true);
}

void Vaciar_Tabla()
{
    // Deletes only when there are rows, from row 1 through the rest.
    if (ui::row_count(panel_fichero, FICHERO_TABLA) > 0)
        ui::delete_rows(panel_fichero, FICHERO_TABLA, 1, -1);
}

// The comparison: block, field, the meter's (or the second file's) value, the file's,
// the unit; differences highlighted; a block with none folded into one line unless only
// the differences are shown.
void Mostrar_Comparacion()
{
    // The table is emptied first, so a missing side leaves it empty rather than stale.
    Vaciar_Tabla();
    if (!Con_Fichero || !Con_Otro)
        return;
    Cabeceras({TEXTO_FICHERO_COLUMNA_BLOQUE, TEXTO_FICHERO_COLUMNA_CAMPO,
               Otro_Es_Fichero ? TEXTO_FICHERO_COLUMNA_FICHERO : TEXTO_FICHERO_COLUMNA_MEDIDOR,
               TEXTO_FICHERO_COLUMNA_FICHERO, TEXTO_FICHERO_COLUMNA_UNIDAD});
    int solo = 1;
    ui::get_int(panel_fichero, FICHERO_SOLO_DIFERENCIAS, &solo);
    int cuenta = 0;
    for (const Bloque_Registros &b : Bloques_Catalogo()) {
        const Bloque_Fichero *f = Del_Fichero.Bloque(b.id), *o = Del_Otro.Bloque(b.id);
        if (!f && !o)
            continue;
        // A block found on only one side counts as one difference. It is shown as one highlighted
        // row, with "+" where the block is present and "-" where it is not.
        if (!f || !o) {
            ++cuenta;
            Fila({b.nombre, "", o ? "+" : "-", f ? "+" : "-", ""}, true);
            continue;
        }
        int distintos = 0;
        // Fields are compared by index, so both sides' valores must follow the catalog's field
        // order.
        for (size_t i = 0; i < b.campos.size(); ++i)
            distintos += !Valores_Iguales(b.campos[i], o->valores[i], f->valores[i]);
        cuenta += distintos;
        // A block with no differences shows one row naming its field count, say 12, and only when
        // the only-differences toggle is off.
        if (distintos == 0) {
            if (!solo)
                Fila({b.nombre, Con_Textos(TEXTO_FICHERO_BLOQUE_IGUAL,
                                           {Numero(static_cast<long long>(b.campos.size()))})});
            continue;
        }
        for (size_t i = 0; i < b.campos.size(); ++i) {
            const Campo_Registro &c = b.campos[i];
            bool igual = Valores_Iguales(c, o->valores[i], f->valores[i]);
            if (solo && igual)
                continue;
            Fila({b.nombre, c.descripcion, Texto_Valor(c, o->valores[i]), Texto_Valor(c, f->valores[i]),
                  c.unidad},
                 !igual);
        }
    }
    // The count sums missing blocks and differing fields over the whole catalog, whatever the
    // toggle hides.
    ui::set_text(panel_fichero, FICHERO_CUENTA,
                 Con_Textos(TEXTO_FICHERO_DIFERENCIAS, {Numero(cuenta)}).c_str());
}

// Chooses and reads a file into `f`; false (the reason in the status) when none came.
bool Elegir_Fichero(Fichero_Medidor *f, std::string *ruta)
{
    *ruta = ui::file_dialog(false, Mensaje(TEXTO_FICHERO_TITULO), platform::documents_folder("ZENT4"), "",
                            FILTRO);
    // An empty path from the dialog returns false with no status text.
    if (ruta->empty())
        return false;
    std::string texto, error;
    std::vector<std::string> avisos;
    // A read error and a parse error both land in error and are shown in the status as a warning.
    if (!platform::read_text_file(*ruta, &texto, &error) || !Leer_Fichero(texto, f, &error, &avisos)) {
        Estado(Con_Textos(TEXTO_FICHERO_INSERVIBLE, {error}), true);
        return false;
    }
    // Leer_Fichero's warnings do not stop the load. They are listed under the path in the text
    // box.
    std::string dice = *ruta;
    for (const std::string &a : avisos)
        dice += "\n" + a;
    ui::set_text(panel_fichero, FICHERO_TEXTO, dice.c_str());
    return true;
}

// Reads the meter into Del_Otro; false (the reason in the status) when it did not come.
bool Leer_Del_Medidor()
{
    // The bar and Stop are shown for the read and hidden again whatever the result.
    Trabajando(true);
    std::string error;
    int r = Leer_Medidor(&Del_Otro, Texto_Enlace(), Avance(), &error);
    Trabajando(false);
    // Del_Otro counts as loaded only on ENLACE_BIEN. It is marked as the meter's even when the
    // read failed.
    Con_Otro = r == ENLACE_BIEN;
    Otro_Es_Fichero = false;
    // A result of 0 is reported as stopped. Any other non-success is reported with the library's
    // error text.
    if (r == 0)
        Estado(Mensaje(TEXTO_FICHERO_DETENIDO), true);
    else if (r != ENLACE_BIEN)
        Estado(Con_Textos(TEXTO_FICHERO_FALLO, {error}), true);
    else
        Estado("");
    return r == ENLACE_BIEN;
}

// Opens the panel showing only what the job `modo` uses.
enum Trabajo { GUARDAR, COMPARAR, RESTAURAR, CLONAR };
bool Abrir(int desde, Trabajo t)
{
    // When the panel cannot be opened this returns false and the caller does nothing.
    if (Abrir_Panel(desde, FICHERO, &panel_fichero) < 0)
        return false;
    // Each opening forgets the previous job's file and comparison, so no earlier state feeds a new
    // job.
    Con_Fichero = Con_Otro = Otro_Es_Fichero = false;
    Del_Fichero = Del_Otro = Fichero_Medidor{};
    ui::set_panel_title(panel_fichero, Mensaje(TEXTO_FICHERO_TITULO));
    const struct {
        int control, entrada;
    } rotulos[] = {{FICHERO_SOLO_DIFERENCIAS, TEXTO_FICHERO_SOLO_DIFERENCIAS},
                   {FICHERO_CON_ENLACE, TEXTO_FICHERO_CON_ENLACE},
                   {FICHERO_DIRECCIONES, TEXTO_FICHERO_DIRECCIONES},
                   {FICHERO_OTRO_FICHERO, TEXTO_FICHERO_OTRO},
                   {FICHERO_RESTAURAR, TEXTO_FICHERO_RESTAURAR},
                   {FICHERO_CLONAR, TEXTO_FICHERO_CLONAR},
                   {FICHERO_PARAR, TEXTO_FICHERO_PARAR}};
    // Labels are taken from Mensaje at each opening, in the language current at that moment.
    for (const auto &r : rotulos)
        ui::set_label(panel_fichero, r.control, Mensaje(r.entrada));
    // Example: CLONAR shows the address box and Clone, and hides the toggle, the count, the
    // second-file button and Restore.
    Mostrar_Controles(panel_fichero, {FICHERO_SOLO_DIFERENCIAS, FICHERO_CUENTA, FICHERO_OTRO_FICHERO},
                      t == COMPARAR || t == RESTAURAR);
    Mostrar_Controles(panel_fichero, {FICHERO_RESTAURAR, FICHERO_CON_ENLACE}, t == RESTAURAR);
    Mostrar_Controles(panel_fichero, {FICHERO_DIRECCIONES, FICHERO_CLONAR}, t == CLONAR);
    Cabeceras({TEXTO_FICHERO_COLUMNA_BLOQUE, TEXTO_FICHERO_COLUMNA_CAMPO, TEXTO_FICHERO_COLUMNA_MEDIDOR,
               TEXTO_FICHERO_COLUMNA_FICHERO, TEXTO_FICHERO_COLUMNA_UNIDAD});
    return true;
}

// A block's result in the user's words (the details the library gives stay as they are).
std::string Texto_Bloque(const Resultado_Bloque &r)
{
    // A missing block is recognised by the library's exact reason text. An omission with any other
    // reason goes to Texto_Estado.
    switch (r.estado) {
    case ESTADO_VERIFICADO:
        return Mensaje(TEXTO_FICHERO_VERIFICADO);
    case ESTADO_IGUAL:
        return Mensaje(TEXTO_FICHERO_YA_IGUAL);
    case ESTADO_OMITIDO:
        return r.motivo == "this meter has no such block" ? Mensaje(TEXTO_FICHERO_OMITIDO) : Texto_Estado(r);
    // escrito is checked before quizas, so a partial write wins over a possible one.
    case ESTADO_FALLIDO:
        // Never "nothing written" when a write may have reached the meter.
        return std::string(Mensaje(r.escrito  ? static_cast<int>(TEXTO_FICHERO_EN_PARTE)
                                   : r.quizas ? static_cast<int>(TEXTO_FICHERO_QUIZAS)
                                              : static_cast<int>(TEXTO_FICHERO_FALLIDO))) +
               ": " + r.motivo;
    case ESTADO_NO_INTENTADO:
        return std::string(Mensaje(TEXTO_FICHERO_DETENIDO)) + ": " + r.motivo;
    case ESTADO_ENLACE:
        return std::string(Mensaje(TEXTO_FICHERO_SIN_VERIFICAR)) + ": " + r.motivo;
    }
    // Reached only for a state that the switch has no case for.
    return Texto_Estado(r);
}

// "display, cost_parameters"
std::string Nombres(const std::vector<int> &ids)
{
    std::string t;
    for (int id : ids)
        t += (t.empty() ? "" : ", ") + Bloque_Catalogo(id).nombre;
    return t;
}

// The blocks a restore of the file would write onto the meter as read into Del_Otro:
// those with a field it writes that differs.
std::vector<int> Bloques_A_Escribir(bool con_enlace)
{
    std::vector<int> ids;
    // Only blocks present on both sides are listed. A block the meter lacks is never written from
    // here.
    for (const Bloque_Fichero &f : Del_Fichero.bloques) {
        const Bloque_Registros &b = Bloque_Catalogo(f.id);
        const Bloque_Fichero *o = Del_Otro.Bloque(f.id);
        if (!o)
            continue;
        for (size_t i = 0; i < b.campos.size(); ++i) {
            const Campo_Registro &c = b.campos[i];
            // A field counts when it is writable, is not a link field unless con_enlace is set,
            // and differs. The first such field adds the block once.
            if (!(c.banderas & CAMPO_SOLO_LECTURA) && (con_enlace || !(c.banderas & CAMPO_ENLACE)) &&
                !Valores_Iguales(c, f.valores[i], o->valores[i])) {
                ids.push_back(f.id);
                break;
            }
        }
    }
    return ids;
}

// The file's name without its folder, for the questions.
std::string Nombre_Corto(const std::string &ruta)
{
    // Either slash ends the folder. Example: "C:\a\b.zent4.json" gives "b.zent4.json".
    size_t p = ruta.find_last_of("/\\");
    return p == std::string::npos ? ruta : ruta.substr(p + 1);
}

bool Preguntar_Escritura(int entrada, std::initializer_list<std::string> valores)
{
    if (ui::confirm_popup(Mensaje(TITULO_FICHERO_ESCRIBIR), Con_Textos(entrada, valores).c_str(),
                          Mensaje(BOTON_SI), Mensaje(BOTON_NO)))
        return true;
    // A No leaves a status warning, so the panel says that nothing was written.
    Estado(Mensaje(TEXTO_FICHERO_NO_ESCRITO), true);
    return false;
}

// The first block that did not end well, for the status.
std::string Primer_Fallo(const Resultado_Restauracion &r)
{
    // Failed and not-tried blocks count as failures. With none, an empty model name still reports
    // Texto_Resultado(-1); otherwise the result is empty.
    for (const Resultado_Bloque &b : r.bloques)
        if (b.estado == ESTADO_FALLIDO || b.estado == ESTADO_NO_INTENTADO)
            return Bloque_Catalogo(b.id).nombre + ": " + Texto_Bloque(b);
    return r.modelo.empty() ? Texto_Resultado(-1) : "";
}

bool Preguntar_Enlace(int bloque, const std::vector<std::string> &v)
{
    // The values' shape decides the question. Three values in the settings block are the address,
    // baud code and format code, given as text. Two are the TCP port and the IP address, named IP
    // first. Any other shape answers No.
    if (bloque == BLOQUE_EQUIPO && v.size() == 3)
        return Confirmar_Enlace(panel_fichero, PREGUNTA_ENLACE_SERIE,
                                {v[0], Texto_Velocidad(std::stoi(v[1])), Texto_Formato(std::stoi(v[2]))});
    if (v.size() == 2) // the TCP port, then the IP address
        return Confirmar_Enlace(panel_fichero, PREGUNTA_ENLACE_TCP, {v[1], v[0]});
    return false;
}

} // namespace

// An empty model falls back to "ZENT4", and slashes, backslashes, colons and spaces become "_".
// Model "ZT 4/B" at address 5 gives "ZT_4_B-5-<yyyy-mm-dd>.zent4.json".
std::string Nombre_Fichero_Medidor(const char *modelo, int direccion, int anio, int mes, int dia)
{
    char fecha[16];
    std::snprintf(fecha, sizeof fecha, "%04d-%02d-%02d", anio, mes, dia);
    std::string m = *modelo ? modelo : "ZENT4";
    for (char &c : m)
        if (c == '/' || c == '\\' || c == ':' || c == ' ')
            c = '_';
    return m + "-" + Numero(direccion) + "-" + fecha + ".zent4.json";
}

// Labels the configuration menu's four file entries in the current language.
void Rotular_Menu_Fichero(int panel)
{
    ui::set_label(panel, MENU_CONFIG_GUARDAR_FICHERO, Mensaje(TEXTO_FICHERO_BOTON_GUARDAR));
    ui::set_label(panel, MENU_CONFIG_COMPARAR_FICHERO, Mensaje(TEXTO_FICHERO_BOTON_COMPARAR));
    ui::set_label(panel, MENU_CONFIG_RESTAURAR_FICHERO, Mensaje(TEXTO_FICHERO_BOTON_RESTAURAR));
    ui::set_label(panel, MENU_CONFIG_CLONAR_FICHERO, Mensaje(TEXTO_FICHERO_BOTON_CLONAR));
}

// Save reads the whole meter first, then stamps Del_Otro with the time and the program name. It
// proposes a file name built from the model and address that were read.
int ZENT4_Guardar_Fichero(int panel, int, int event, void *, int, int)
{
    if (event != ui::EVENT_COMMIT || !Abrir(panel, GUARDAR))
        return 0;
    if (!Leer_Del_Medidor())
        return 0;
    Fichero_Medidor &f = Del_Otro;
    int anio = 0, mes = 0, dia = 0;
    f.guardado = Ahora_ISO(&anio, &mes, &dia);
    f.programa = NOMBRE_PROGRAMA;
    std::string ruta = ui::file_dialog(
        true, Mensaje(TEXTO_FICHERO_BOTON_GUARDAR), platform::documents_folder("ZENT4"),
        Nombre_Fichero_Medidor(f.identidad.modelo.c_str(), f.identidad.direccion, anio, mes, dia), FILTRO);
    // An empty path leaves the meter read in Del_Otro and writes no file.
    if (ruta.empty())
        return 0;
    std::string error;
    // Written atomically, so a failed write leaves no half-written file at the path.
    if (!platform::write_text_file_atomically(ruta, Texto_Fichero(f), &error)) {
        Estado(Con_Textos(TEXTO_FICHERO_FALLO, {error}), true);
        return 0;
    }
    // The path shows in the text box as well as in the status.
    ui::set_text(panel_fichero, FICHERO_TEXTO, ruta.c_str());
    Estado(Con_Textos(TEXTO_FICHERO_GUARDADO, {ruta}));
    return 0;
}

int ZENT4_Comparar_Fichero(int panel, int, int event, void *, int, int)
{
    if (event != ui::EVENT_COMMIT || !Abrir(panel, COMPARAR))
        return 0;
    // The meter is read only when a file was chosen, and the table is drawn only when both loads
    // succeeded.
    Con_Fichero = Elegir_Fichero(&Del_Fichero, &Ruta_Fichero);
    if (Con_Fichero && Leer_Del_Medidor())
        Mostrar_Comparacion();
    return 0;
}

int ZENT4_Restaurar_Fichero(int panel, int, int event, void *, int, int)
{
    if (event != ui::EVENT_COMMIT || !Abrir(panel, RESTAURAR))
        return 0;
    // The comparison first; Restore writes only the blocks that differ.
    Con_Fichero = Elegir_Fichero(&Del_Fichero, &Ruta_Fichero);
    // Restore is enabled as soon as a file is chosen. A failed meter read here does not dim it,
    // because ZENT4_Fichero_Restaurar then reads the meter again.
    ui::set_dimmed(panel_fichero, FICHERO_RESTAURAR, !Con_Fichero);
    if (Con_Fichero && Leer_Del_Medidor())
        Mostrar_Comparacion();
    return 0;
}

int ZENT4_Clonar_Fichero(int panel, int, int event, void *, int, int)
{
    if (event != ui::EVENT_COMMIT || !Abrir(panel, CLONAR))
        return 0;
    Con_Fichero = Elegir_Fichero(&Del_Fichero, &Ruta_Fichero);
    // Clone needs only the file: the addresses are typed later and read when Clone is pressed.
    ui::set_dimmed(panel_fichero, FICHERO_CLONAR, !Con_Fichero);
    return 0;
}

int ZENT4_Fichero_Comparar_Otro(int panel, int, int event, void *, int, int)
{
    // Works only after a file has been chosen. The second file replaces whatever Del_Otro held,
    // including a meter read.
    if (event != ui::EVENT_COMMIT || !Con_Fichero)
        return 0;
    std::string ruta;
    Fichero_Medidor otro;
    // The file is read into a local, so a cancelled or failed choice leaves the current comparison
    // standing.
    if (!Elegir_Fichero(&otro, &ruta))
        return 0;
    Del_Otro = otro;
    Con_Otro = Otro_Es_Fichero = true;
    // The second file's path is shown above the first, in the same order as the table's value
    // columns.
    ui::set_text(panel, FICHERO_TEXTO, (ruta + "\n" + Ruta_Fichero).c_str());
    Estado("");
    Mostrar_Comparacion();
    return 0;
}

int ZENT4_Fichero_Solo_Diferencias(int, int, int event, void *, int, int)
{
    // The toggle only redraws from what is loaded, and nothing is read again.
    if (event == ui::EVENT_COMMIT)
        Mostrar_Comparacion();
    return 0;
}

int ZENT4_Fichero_Restaurar(int panel, int, int event, void *, int, int)
{
    if (event != ui::EVENT_COMMIT || !Con_Fichero)
        return 0;
    Opciones_Restauracion o;
    int enlace = 0;
    ui::get_int(panel, FICHERO_CON_ENLACE, &enlace);
    // Link fields are written only when the user ticked the option.
    o.con_enlace = enlace != 0;
    // Ask first, naming the meter and the blocks that will be written: from the meter as
    // it is now (read again when the comparison shown is not of it).
    if ((!Con_Otro || Otro_Es_Fichero) && !Leer_Del_Medidor())
        return 0;
    std::vector<int> escribir = Bloques_A_Escribir(o.con_enlace);
    // A file of another model: the blocks this meter lacks are named in the question too.
    std::vector<int> ausentes = Bloques_Ausentes(Del_Fichero, Tipo_Equipo, Nombre_Equipo);
    std::string bloques = Nombres(escribir);
    if (!ausentes.empty())
        bloques += "\n" + Con_Textos(TEXTO_FICHERO_OMITIDOS,
                                     {Numero(static_cast<long long>(ausentes.size())), Nombres(ausentes)});
    // With nothing to write the question is skipped, and the restore still runs so that each block
    // gets a result row.
    if (!escribir.empty() &&
        !Preguntar_Escritura(PREGUNTA_FICHERO_RESTAURAR,
                             {Nombre_Corto(Ruta_Fichero), Nombre_Equipo, Numero(Identidad), bloques}))
        return 0;
    // The library calls Preguntar_Enlace before a write that changes the link, and its answer
    // decides that write.
    o.confirmar_enlace = Preguntar_Enlace;
    o.avance = Avance();
    Trabajando(true);
    Resultado_Restauracion r = Restaurar_Medidor(Del_Fichero, o);
    Trabajando(false);
    Vaciar_Tabla();
    Cabeceras({TEXTO_FICHERO_COLUMNA_BLOQUE, TEXTO_FICHERO_COLUMNA_RESULTADO});
    // Failed and not-tried blocks are highlighted.
    for (const Resultado_Bloque &b : r.bloques)
        Fila({Bloque_Catalogo(b.id).nombre, Texto_Bloque(b)},
             b.estado == ESTADO_FALLIDO || b.estado == ESTADO_NO_INTENTADO);
    ui::set_text(panel, FICHERO_CUENTA,
                 Con_Textos(TEXTO_FICHERO_DIFERENCIAS, {Numero(r.Diferencias_Escritas())}).c_str());
    std::vector<int> a_medias = r.Quizas_A_Medias();
    std::vector<int> omitidos;
    for (const Resultado_Bloque &b : r.bloques)
        if (b.estado == ESTADO_OMITIDO && b.motivo == "this meter has no such block")
            omitidos.push_back(b.id);
    // Only one status is shown, in this order: possibly half-written blocks, then a stop, then the
    // first failure, then blocks the meter lacks, then success.
    if (!a_medias.empty()) // Restore stays offered: a second restore writes what differs then
        Estado(Con_Textos(TEXTO_FICHERO_A_MEDIAS, {Nombres(a_medias)}), true);
    else if (r.detenido)
        Estado(Mensaje(TEXTO_FICHERO_DETENIDO), true);
    else if (!r.Completo())
        Estado(Con_Textos(TEXTO_FICHERO_FALLO, {Primer_Fallo(r)}), true);
    else if (!omitidos.empty())
        Estado(Con_Textos(TEXTO_FICHERO_OMITIDOS,
                          {Numero(static_cast<long long>(omitidos.size())), Nombres(omitidos)}),
               true);
    else
        Estado(Mensaje(TEXTO_FICHERO_VERIFICADO));
    Con_Otro = false; // the comparison no longer holds: the next one reads the meter again
    return 0;
}

int ZENT4_Fichero_Clonar(int panel, int, int event, void *, int, int)
{
    if (event != ui::EVENT_COMMIT || !Con_Fichero)
        return 0;
    std::string texto, error;
    ui::get_text(panel, FICHERO_DIRECCIONES, &texto);
    std::vector<int> direcciones;
    // The address list is parsed before any question is asked, and a parse error stops here with
    // its reason.
    if (!Leer_Direcciones(texto, &direcciones, &error)) {
        Estado(Con_Textos(TEXTO_FICHERO_FALLO, {error}), true);
        return 0;
    }
    // The question quotes the address text exactly as the user typed it.
    if (!Preguntar_Escritura(PREGUNTA_FICHERO_CLONAR, {Nombre_Corto(Ruta_Fichero), texto}))
        return 0;
    // No link-confirmation callback is set for the clone, only the progress.
    Opciones_Restauracion o;
    o.avance = Avance();
    Trabajando(true);
    std::vector<Resultado_Clon> clones = Clonar_Medidor(Del_Fichero, direcciones, o);
    Trabajando(false);
    Vaciar_Tabla();
    Cabeceras(
        {TEXTO_FICHERO_COLUMNA_DIRECCION, TEXTO_FICHERO_COLUMNA_MEDIDOR, TEXTO_FICHERO_COLUMNA_RESULTADO, 0});
    int buenos = 0;
    std::string fallidos;
    for (const Resultado_Clon &c : clones) {
        const Resultado_Restauracion &r = c.restauracion;
        // An address counts as good only when its restore was complete. The failed addresses are
        // gathered for the summary.
        bool bien = r.Completo();
        if (bien)
            ++buenos;
        else
            fallidos += (fallidos.empty() ? "" : ", ") + Numero(c.direccion);
        // Example: a complete restore that wrote 3 differences reads as verified. One that wrote 0
        // reads as already equal.
        std::string resultado = r.detenido ? Mensaje(TEXTO_FICHERO_DETENIDO)
                                : !bien ? std::string(Mensaje(TEXTO_FICHERO_FALLIDO)) + ": " + Primer_Fallo(r)
                                : r.Diferencias_Escritas() > 0 ? Mensaje(TEXTO_FICHERO_VERIFICADO)
                                                               : Mensaje(TEXTO_FICHERO_YA_IGUAL);
        Fila({Numero(c.direccion), r.modelo.empty() ? "-" : r.modelo, resultado,
              Con_Textos(TEXTO_FICHERO_DIFERENCIAS, {Numero(r.Diferencias_Escritas())})},
             !bien);
    }
    // "2 of 3 written and verified; 1 failed: 5"
    const long long total = static_cast<long long>(clones.size());
    // The status is a warning when any address did not complete.
    Estado(Con_Textos(TEXTO_FICHERO_CLONADOS, {Numero(buenos), Numero(total), Numero(total - buenos),
                                               fallidos.empty() ? "-" : fallidos}),
           buenos < total);
    return 0;
}

int ZENT4_Salir_Fichero(int, int, int event, void *, int, int)
{
    // Closes the file panel, with 0 in the timer slot, and returns to the configuration menu.
    if (event == ui::EVENT_COMMIT)
        Cerrar_Panel(&panel_fichero, 0, panel_menu_config);
    return 0;
}
