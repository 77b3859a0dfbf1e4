/*
 * Keeps the traffic monitor window. ZENT4_Monitor loads the panel, clears rows and counters and
 * registers observador_monitor with Quor_Fijar_Observador; its Al_Enviar and Al_Terminar turn each
 * sent frame and each finished transaction into a table row through Anadir_Linea. The deque lineas
 * mirrors the table's rows in order, so Copy can rebuild them as text and the oldest can be
 * trimmed from both at once. Counters keep counting while paused, because only Anadir_Linea checks
 * the pause. Clear resets rows and counters, and Cerrar_Monitor removes the observer before
 * discarding the panel.
 */
#include "app/monitor.h"

#include "lang/sustitucion.h"
#include "ZENT4_uir.h"
#include "lang/mensajes.h"
#include "link/busqueda.h"
#include "link/conexion.h"
#include "link/motor.h"
#include "link/observador.h"
#include "lang/textos.h"
#include "platform/local_time.h"
#include "platform/ui.h"

#include <chrono>
#include <initializer_list>
#include <cstdio>
#include <ctime>
#include <deque>
#include <map>

// 0 whenever no monitor panel is loaded; Anadir_Linea and Mostrar_Contadores then do nothing.
int panel_monitor = 0;

namespace {

// Column numbers in the monitor's table, counted from 1.
enum Columna { COL_HORA = 1, COL_SENTIDO, COL_SIGNIFICADO, COL_RESULTADO, COL_MS, COL_BYTES };

// One row as shown, every field already formatted as text.
struct Linea {
    std::string hora, sentido, bytes, resultado, ms, significado;
};

// The same rows as the table, oldest first. Deque index k is table row k+1, as long as both grow
// at the end and shrink from the front together.
std::deque<Linea> lineas;
bool en_pausa = false;

// Counters (kept while paused; cleared by Clear).
int transacciones = 0;
std::map<int, int> fallos; // by result code
int respuestas = 0;        // successful exchanges, for the reply times
// Summed and worst reply times, in seconds, of successful exchanges only.
double suma_segundos = 0;
double peor_segundos = 0;

// Whether frames carry the Modbus/TCP header is worked out from the current port and TCP port on
// every call, so a change of link is followed.
bool Enmarcado_MBAP()
{
    return Quor_Enmarcado_MBAP(Puerto, TCP_Puerto);
}

// Local wall time with milliseconds, e.g. "14:05:09.037". The milliseconds come from the same
// clock reading as the seconds, so the two always agree.
std::string Hora_Actual()
{
    auto ahora = std::chrono::system_clock::now();
    std::time_t t = std::chrono::system_clock::to_time_t(ahora);
    int ms = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(ahora.time_since_epoch()).count() % 1000);
    std::tm local{};
    platform::local_time(t, &local);
    char texto[16];
    std::snprintf(texto, sizeof texto, "%02d:%02d:%02d.%03d", local.tm_hour, local.tm_min, local.tm_sec, ms);
    return texto;
}

// The kind of a failure, in the user's language.
const char *Nombre_Fallo(int resultado)
{
    switch (resultado) {
    case ENLACE_SIN_RESPUESTA:
        return Mensaje(TEXTO_FALLO_SIN_RESPUESTA);
    case ENLACE_DANADA:
        return Mensaje(TEXTO_FALLO_DANADA);
    case ENLACE_EXCEPCION:
        return Mensaje(TEXTO_FALLO_EXCEPCION);
    case ENLACE_SILENCIO_TCP:
        return Mensaje(TEXTO_FALLO_TIEMPO);
    case ENLACE_CERRADA:
        return Mensaje(TEXTO_FALLO_CERRADA);
    case ENLACE_CANTIDAD_RECHAZADA:
        return Mensaje(TEXTO_FALLO_CANTIDAD);
    // Any code not listed above, including unknown ones, is named as a receive failure.
    default:
        return Mensaje(TEXTO_FALLO_RECEPCION);
    }
}

// Rounded whole milliseconds: 0.0126 s gives "13".
std::string Milisegundos(double segundos)
{
    char texto[24];
    std::snprintf(texto, sizeof texto, "%.0f", segundos * 1000.0);
    return texto;
}

// The failures line shows the total and then each kind with its count, in ascending code order
// from the map. The average and worst times show "---" until a successful reply has been counted.
void Mostrar_Contadores()
{
    if (panel_monitor <= 0)
        return;
    ui::set_text(panel_monitor, MONITOR_TRANSACCIONES, std::to_string(transacciones).c_str());
    int total = 0;
    std::string detalle;
    for (const auto &[codigo, n] : fallos) {
        total += n;
        detalle +=
            (detalle.empty() ? "" : ", ") + std::string(Nombre_Fallo(codigo)) + " " + std::to_string(n);
    }
    std::string texto = std::to_string(total) + (detalle.empty() ? "" : "  (" + detalle + ")");
    ui::set_text(panel_monitor, MONITOR_FALLOS, texto.c_str());
    std::string media = respuestas ? Milisegundos(suma_segundos / respuestas) + " ms" : "---";
    std::string peor = respuestas ? Milisegundos(peor_segundos) + " ms" : "---";
    ui::set_text(panel_monitor, MONITOR_MEDIA, media.c_str());
    ui::set_text(panel_monitor, MONITOR_PEOR, peor.c_str());
}

// A row arriving while paused or closed is dropped for good; it never appears later.
void Anadir_Linea(Linea l)
{
    if (en_pausa || panel_monitor <= 0)
        return;
    lineas.push_back(std::move(l));
    const Linea &n = lineas.back();
    // The newest row stays in view unless the user has scrolled up to read older ones.
    bool seguir = ui::table_shows_end(panel_monitor, MONITOR_TABLA);
    // The row is appended at the end and filled through its number, which is the new row count.
    ui::insert_rows(panel_monitor, MONITOR_TABLA, -1, 1);
    int fila = ui::row_count(panel_monitor, MONITOR_TABLA);
    ui::set_cell_text(panel_monitor, MONITOR_TABLA, fila, COL_HORA, n.hora.c_str());
    ui::set_cell_text(panel_monitor, MONITOR_TABLA, fila, COL_SENTIDO, n.sentido.c_str());
    ui::set_cell_text(panel_monitor, MONITOR_TABLA, fila, COL_SIGNIFICADO, n.significado.c_str());
    ui::set_cell_text(panel_monitor, MONITOR_TABLA, fila, COL_BYTES, n.bytes.c_str());
    ui::set_cell_tooltip(panel_monitor, MONITOR_TABLA, fila, COL_BYTES, n.bytes.c_str());
    ui::set_cell_text(panel_monitor, MONITOR_TABLA, fila, COL_RESULTADO, n.resultado.c_str());
    ui::set_cell_text(panel_monitor, MONITOR_TABLA, fila, COL_MS, n.ms.c_str());
    // Past MONITOR_MAX_LINEAS the oldest rows leave both the deque and the table, from row 1,
    // which keeps the two aligned. Since rows arrive one at a time, this removes one row per
    // addition once the limit is reached.
    if (static_cast<int>(lineas.size()) > MONITOR_MAX_LINEAS) {
        int sobran = static_cast<int>(lineas.size()) - MONITOR_MAX_LINEAS;
        lineas.erase(lineas.begin(), lineas.begin() + sobran);
        ui::delete_rows(panel_monitor, MONITOR_TABLA, 1, sobran);
    }
    if (seguir)
        ui::scroll_table_to_end(panel_monitor, MONITOR_TABLA);
}

// A request row has no result or time, and its meaning is decoded as a question.
void Al_Enviar(const unsigned char *trama, int longitud)
{
    Anadir_Linea({Hora_Actual(), "TX", Bytes_Hex(trama, longitud), "", "",
                  Significado_Trama(trama, longitud, Enmarcado_MBAP(), true)});
}

// Every finished transaction is counted, paused or not. Only ENLACE_BIEN adds to the reply times;
// any other result is counted under its own code.
void Al_Terminar(int resultado, const unsigned char *trama, int longitud, double segundos)
{
    ++transacciones;
    if (resultado == ENLACE_BIEN) {
        ++respuestas;
        suma_segundos += segundos;
        if (segundos > peor_segundos)
            peor_segundos = segundos;
    } else {
        ++fallos[resultado];
    }
    // A reply with no bytes is shown with the direction "--".
    std::string sentido = longitud > 0 ? "RX" : "--";
    // The result cell shows the numeric code followed by its meaning.
    Anadir_Linea({Hora_Actual(), sentido, Bytes_Hex(trama, longitud),
                  std::to_string(resultado) + " " +
                      Significado_Resultado(resultado, trama, longitud, Enmarcado_MBAP()),
                  Milisegundos(segundos), Significado_Trama(trama, longitud, Enmarcado_MBAP(), false)});
    Mostrar_Contadores();
}

// Has static storage, so the pointer handed to Quor_Fijar_Observador stays valid for the whole
// run.
const Quor_Observador_Enlace observador_monitor = {Al_Enviar, Al_Terminar};

void Etiquetar_Monitor(int panel)
{
    ui::set_panel_title(panel, Mensaje(TEXTO_MONITOR));
    ui::set_label(panel, MONITOR_PAUSA, Mensaje(TEXTO_MONITOR_PAUSA));
    ui::set_label(panel, MONITOR_BORRAR, Mensaje(TEXTO_MONITOR_BORRAR));
    ui::set_label(panel, MONITOR_COPIAR, Mensaje(TEXTO_MONITOR_COPIAR));
    ui::set_label(panel, MONITOR_TRANSACCIONES, Mensaje(TEXTO_MONITOR_TRANSACCIONES));
    ui::set_label(panel, MONITOR_FALLOS, Mensaje(TEXTO_MONITOR_FALLOS));
    ui::set_label(panel, MONITOR_MEDIA, Mensaje(TEXTO_MONITOR_MEDIA));
    ui::set_label(panel, MONITOR_PEOR, Mensaje(TEXTO_MONITOR_PEOR));
    ui::set_label(panel, MONITOR_COMPROBAR, Mensaje(TEXTO_COMPROBAR_ENLACE));
    ui::set_label(panel, MONITOR_PARAR, Mensaje(TEXTO_PARAR));
    ui::set_label(panel, MONITOR_SALIR, Mensaje(TEXTO_CERRAR));
    ui::set_column_label(panel, MONITOR_TABLA, COL_HORA, Mensaje(TEXTO_MONITOR_HORA));
    ui::set_column_label(panel, MONITOR_TABLA, COL_SENTIDO, Mensaje(TEXTO_MONITOR_SENTIDO));
    ui::set_column_label(panel, MONITOR_TABLA, COL_SIGNIFICADO, Mensaje(TEXTO_MONITOR_SIGNIFICADO));
    ui::set_column_label(panel, MONITOR_TABLA, COL_RESULTADO, Mensaje(TEXTO_MONITOR_RESULTADO));
    ui::set_column_label(panel, MONITOR_TABLA, COL_BYTES, Mensaje(TEXTO_MONITOR_TRAMA));
}

// Lets the window work and says whether Stop (or the close box) was pressed meanwhile.
bool Parada_Pedida(int panel)
{
    // Commits are drained without waiting. One on this panel's Stop or on control 0 counts;
    // commits for other controls are consumed and ignored.
    ui::process_draw_events();
    bool parar = false;
    int p = 0, c = 0;
    while (ui::get_user_event(false, &p, &c) == ui::EVENT_COMMIT)
        if (p == panel && (c == MONITOR_PARAR || c == 0))
            parar = true;
    return parar;
}

// Clears the rows and every counter, then repaints the counters so they read 0 and "---".
void Poner_A_Cero()
{
    lineas.clear();
    transacciones = 0;
    fallos.clear();
    respuestas = 0;
    suma_segundos = 0;
    peor_segundos = 0;
    if (panel_monitor > 0)
        ui::delete_rows(panel_monitor, MONITOR_TABLA, 1, -1);
    Mostrar_Contadores();
}

} // namespace

// Success is "OK". For an exception, the meter's code is appended in hex when the frame is long
// enough and its function byte has the top bit set: the RTU reply 01 83 02 … gives the exception
// text plus " 02".
std::string Significado_Resultado(int resultado, const unsigned char *trama, int longitud, bool mbap)
{
    if (resultado == ENLACE_BIEN)
        return "OK";
    if (resultado == ENLACE_EXCEPCION) {
        // The meter's exception code follows the function code with its top bit set.
        int funcion = mbap ? 7 : 1;
        // The function code sits at offset 1, after the RTU address, or at offset 7, after the
        // Modbus/TCP header.
        if (longitud > funcion + 1 && (trama[funcion] & 0x80)) {
            char codigo[8];
            std::snprintf(codigo, sizeof codigo, " %02X", trama[funcion + 1]);
            return Mensaje(TEXTO_FALLO_EXCEPCION) + std::string(codigo);
        }
        return Mensaje(TEXTO_FALLO_EXCEPCION);
    }
    return Nombre_Fallo(resultado);
}

// Builds two lines: the counts, then min / median / 95th percentile / max in milliseconds with one
// decimal (0.0123 s shows 12.3). With no replies and no exceptions there are no times, so "---" is
// shown.
std::string Texto_Comprobacion(const Resultado_Comprobacion &c)
{
    auto ms = [](double s) {
        char texto[24];
        std::snprintf(texto, sizeof texto, "%.1f", s * 1000.0);
        return std::string(texto);
    };
    std::string texto = std::to_string(c.pedidas) + ": " + Mensaje(TEXTO_RESPUESTAS) + " " +
                        std::to_string(c.respuestas) + ", " + Mensaje(TEXTO_PERDIDAS) + " " +
                        std::to_string(c.perdidas) + ", " + Mensaje(TEXTO_DANADAS) + " " +
                        std::to_string(c.danadas) + ", " + Mensaje(TEXTO_EXCEPCIONES) + " " +
                        std::to_string(c.excepciones) + "\n" + Mensaje(TEXTO_TIEMPOS_RESPUESTA) + ": ";
    if (c.respuestas + c.excepciones == 0)
        return texto + "---";
    return texto + ms(c.minimo) + " / " + ms(c.mediana) + " / " + ms(c.p95) + " / " + ms(c.maximo) + " ms";
}

// Runs the check to its end before returning. The check button is dimmed and Stop enabled for its
// duration. The progress callback shows "done / total" and returns true to stop once Parada_Pedida
// sees Stop; the result is shown even after a stop.
void Comprobar_Enlace_Monitor(int panel, int cantidad)
{
    ui::set_dimmed(panel, MONITOR_COMPROBAR, true);
    ui::set_dimmed(panel, MONITOR_PARAR, false);
    ui::set_text(panel, MONITOR_COMPROBACION, "");
    Resultado_Comprobacion resultado;
    Comprobar_Enlace(cantidad, resultado, [panel](int hechas, int total) {
        std::string avance = std::to_string(hechas) + " / " + std::to_string(total);
        ui::set_text(panel, MONITOR_COMPROBACION, avance.c_str());
        return Parada_Pedida(panel);
    });
    ui::set_text(panel, MONITOR_COMPROBACION, Texto_Comprobacion(resultado).c_str());
    ui::set_dimmed(panel, MONITOR_PARAR, true);
    ui::set_dimmed(panel, MONITOR_COMPROBAR, false);
}

namespace {

// Low byte only, as two upper-case hex digits: 0x1A3 gives "A3".
std::string Hex2(int v)
{
    char t[8];
    std::snprintf(t, sizeof t, "%02X", v & 0xFF);
    return t;
}

// A big-endian 16-bit value, high byte first as Modbus sends it: 08 06 gives 2054.
int Palabra(const unsigned char *p)
{
    return p[0] << 8 | p[1];
}

} // namespace

// Decodes by the function code at offset f. Each case checks n before reading, so no byte past
// longitud is read. A frame that is too short, or has an unknown code, falls back to the generic
// "function N" text.
std::string Significado_Trama(const unsigned char *trama, int longitud, bool mbap, bool pregunta)
{
    // The function code follows the slave address (and, over Modbus/TCP, the header).
    const int f = mbap ? 7 : 1;
    if (longitud <= f)
        return "";
    const unsigned char *p = trama + f;
    const int n = longitud - f; // bytes from the function code on (CRC included over RTU)
    const int funcion = p[0];
    auto con = [](int entrada, std::initializer_list<std::string> textos) {
        return Con_Textos(entrada, textos);
    };

    // A reply with the function's top bit set is an exception. Codes 1 to 4 get a name, others
    // show only the hex code, and a missing code byte shows as 00.
    if (!pregunta && (funcion & 0x80)) {
        int codigo = n > 1 ? p[1] : 0;
        static const int nombres[] = {0, TEXTO_EXCEPCION_FUNCION, TEXTO_EXCEPCION_DIRECCION,
                                      TEXTO_EXCEPCION_VALOR, TEXTO_EXCEPCION_EQUIPO};
        std::string nombre = codigo >= 1 && codigo <= 4 ? Mensaje(nombres[codigo]) : "";
        return con(TEXTO_EXCEPCION_CODIGO, {Hex2(codigo), nombre});
    }
    if (pregunta) {
        switch (funcion) {
        case 3:
        case 4:
            // These requests carry a starting register and a second word (a count or a value)
            // after the function: 01 03 08 06 00 17 … decodes as register 2054, count 23.
            if (n >= 5)
                return con(funcion == 3 ? TEXTO_LEER_REGISTROS : TEXTO_LEER_ENTRADAS,
                           {std::to_string(Palabra(p + 1)), std::to_string(Palabra(p + 3))});
            break;
        // For function 5 only whether the output word is nonzero is shown, as 1 or 0.
        case 5:
            if (n >= 5)
                return con(TEXTO_ESCRIBIR_BOBINA,
                           {std::to_string(Palabra(p + 1)), Palabra(p + 3) ? "1" : "0"});
            break;
        case 6:
            if (n >= 5)
                return con(TEXTO_ESCRIBIR_REGISTRO,
                           {std::to_string(Palabra(p + 1)), std::to_string(Palabra(p + 3))});
            break;
        case 16:
            if (n >= 5)
                return con(TEXTO_ESCRIBIR_REGISTROS,
                           {std::to_string(Palabra(p + 1)), std::to_string(Palabra(p + 3))});
            break;
        // Function 14 with 0xA3 as its first data byte is shown as setting the clock; otherwise
        // the fifth byte after the function is shown as the order's number.
        case 14:
            if (n >= 2 && p[1] == 0xA3)
                return Mensaje(TEXTO_PONER_RELOJ);
            if (n >= 6)
                return con(TEXTO_ORDEN_EQUIPO, {std::to_string(p[5])});
            break;
        case 20:
            return Mensaje(TEXTO_REGISTRO_EVENTO);
        default:
            break;
        }
        return con(TEXTO_FUNCION, {std::to_string(funcion)});
    }
    switch (funcion) {
    case 3:
    case 4:
        // A read reply's byte count divided by two gives the registers: a byte count of 46 gives
        // 23.
        if (n >= 2)
            return con(TEXTO_REGISTROS_RECIBIDOS, {std::to_string(p[1] / 2)});
        break;
    case 5:
    case 6:
    case 14:
    case 16:
        return Mensaje(TEXTO_HECHO);
    case 20:
        return Mensaje(TEXTO_REGISTRO_EVENTO);
    default:
        break;
    }
    return con(TEXTO_FUNCION, {std::to_string(funcion)});
}

// One tab-separated line per held row, in the order time, direction, meaning, result, ms, bytes;
// rows dropped while paused are not included.
std::string Texto_Monitor()
{
    std::string texto;
    for (const Linea &l : lineas)
        texto += l.hora + "\t" + l.sentido + "\t" + l.significado + "\t" + l.resultado + "\t" + l.ms + "\t" +
                 l.bytes + "\n";
    return texto;
}

// A second open only raises the window. A fresh load starts unpaused, with empty rows and
// counters, and only then attaches the observer.
void ZENT4_Monitor(int, int, void *, int)
{
    if (panel_monitor > 0 && ui::panel_exists(panel_monitor)) {
        ui::display_panel(panel_monitor);
        return;
    }
    panel_monitor = ui::load_panel(0, "ZENT4.uir", MONITOR);
    if (panel_monitor < 0) {
        panel_monitor = 0;
        return;
    }
    en_pausa = false;
    Etiquetar_Monitor(panel_monitor);
    Poner_A_Cero();
    Quor_Fijar_Observador(&observador_monitor);
    ui::display_panel(panel_monitor);
}

// On commit the pause follows the toggle's value; it stops only new rows, and the counters keep
// running.
int ZENT4_Monitor_Pausa(int panel, int control, int event, void *, int, int)
{
    if (event != ui::EVENT_COMMIT)
        return 0;
    int valor = 0;
    ui::get_int(panel, control, &valor);
    en_pausa = valor != 0;
    return 0;
}

int ZENT4_Monitor_Borrar(int, int, int event, void *, int, int)
{
    if (event == ui::EVENT_COMMIT)
        Poner_A_Cero();
    return 0;
}

int ZENT4_Monitor_Copiar(int, int, int event, void *, int, int)
{
    if (event == ui::EVENT_COMMIT)
        ui::copy_to_clipboard(Texto_Monitor().c_str());
    return 0;
}

int ZENT4_Monitor_Comprobar(int panel, int, int event, void *, int, int)
{
    if (event == ui::EVENT_COMMIT)
        Comprobar_Enlace_Monitor(panel, MONITOR_COMPROBACIONES);
    return 0;
}

int ZENT4_Salir_Monitor(int, int, int event, void *, int, int)
{
    if (event == ui::EVENT_COMMIT)
        Cerrar_Monitor();
    return 0;
}

// The observer is detached before the panel is discarded. The counters are kept here, but
// ZENT4_Monitor clears them on the next open.
void Cerrar_Monitor()
{
    Quor_Fijar_Observador(nullptr);
    if (panel_monitor > 0 && ui::panel_exists(panel_monitor))
        ui::discard_panel(panel_monitor);
    panel_monitor = 0;
    lineas.clear();
}
