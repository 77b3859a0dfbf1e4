#include "panels/logger/registrador.h"

#include "ZENT4_uir.h"
#include "app/conexion.h"
#include "app/navegacion.h"
#include "app/reloj.h"
#include "lang/etiquetado.h"
#include "lang/mensajes.h"
#include "lang/paneles.h"
#include "link/conexion.h"
#include "link/identificacion.h"
#include "link/motor.h"
#include "link/registros.h"
#include "link/tramas.h"
#include "panels/common/ayudas.h"
#include "panels/common/nombres.h"
#include "panels/common/textos.h"
#include "panels/logger/textos.h"
#include "platform/port_names.h"
#include "platform/ui.h"
#include "platform/xlsx.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <ctime>
#include <string>
#include <vector>

int Refrescar_Eventos = 0;

const char *const Nombres_Variables[NUM_VARIABLES] = {
    "0: V1 (V)",
    "1: V2 (V)",
    "2: V3 (V)",
    "3: V12 (V)",
    "4: V23 (V)",
    "5: V31(V)",
    "6: I1 (A)",
    "7: I2 (A)",
    "8: I3 (A)",
    "9: In (A)",
    "10: P1 (kW)",
    "11: P2 (kW)",
    "12: P3 (kW)",
    "13: P (kW)",
    "14: Q1 (kvar)",
    "15: Q2 (kvar)",
    "16: Q3 (kvar)",
    "17: Q (kvar)",
    "18: S1 (kVA)",
    "19: S2 (kVA)",
    "20: S3 (kVA)",
    "21: S (kVA)",
    "22: PF1",
    "23: PF2",
    "24: PF3",
    "25: PF",
    "26: F (Hz)",
    "27: Unavg (V)",
    "28: Ulavg (V)",
    "29: Iavg (A)",
    "30: Phase angle of V1 ( °)",
    "31: Phase angle of V2 ( °)",
    "32: Phase angle of V3 ( °)",
    "33: Phase angle of I1 ( °)",
    "34: Phase angle of I2 ( °)",
    "35: Phase angle of I3 ( °)",
    "36: Positive-sequence component of voltage (V)",
    "37: Negative-sequence component of voltage (V)",
    "38: Zero-sequence component of voltage (V)",
    "39: Unbalance factor of voltage",
    "40: Reserved",
    "41: Positive-sequence component of current (A)",
    "42: Negative-sequence component of current (A)",
    "43: Zero-sequence component of current (A)",
    "44: Unbalance factor of current",
    "45: Reserved",
    "46: THD-V1 (%)",
    "47: THD-V2 (%)",
    "48: THD-V3 (%)",
    "49: THD-I1 (%)",
    "50: THD-I2 (%)",
    "51: THD-I3 (%)",
    "52: EP+ (kWh)",
    "53: EP- (kWh)",
    "54: EQ+ (kvarh)",
    "55: EQ- (kvarh)",
    "56: EVA",
    "57: EQI",
    "58: EQII",
    "59: EQIII",
    "60: EQIV (kvarh)",
};

const char *const Nombres_Energias[5] = {"kWh+", "kWh-", "kvarh+", "kvarh-", "kVAh"};

void Rotulo_Variable(int codigo, char *destino)
{
    if (codigo >= 0 && codigo < NUM_VARIABLES) {
        Copiar_Desde(Nombres_Variables[codigo], destino, 3);
        return;
    }
    std::snprintf(destino, 64, "? (%d)", codigo);
}

namespace {

// Floor and ceiling of a quotient of whole numbers, for negative numerators too.
long long Cociente_Abajo(long long a, long long b)
{
    long long q = a / b;
    return (a % b != 0 && a < 0) ? q - 1 : q;
}

long long Cociente_Arriba(long long a, long long b)
{
    return -Cociente_Abajo(-a, b);
}

long long Minutos_Del_Mes(int dia, int hora, int minuto)
{
    return 60LL * (24LL * (dia - 1) + hora) + minuto;
}

} // namespace

// Computed from whole minutes, so an interval that does not divide 60 still lands on the
// records the meter takes.
long long Slot_Inicio(int dia, int hora, int minuto, int intervalo)
{
    return Cociente_Arriba(Minutos_Del_Mes(dia, hora, minuto), intervalo);
}

long long Slot_Fin(int dia, int hora, int minuto, int intervalo)
{
    return Cociente_Abajo(Minutos_Del_Mes(dia, hora, minuto), intervalo);
}

namespace {

// The highest record index the field layout asks for.
constexpr long long INDICE_MAXIMO = 119600;
constexpr int VALORES_CAMPOS = 17;
constexpr int VALORES_ENERGIA = 5;
constexpr int COLUMNAS_EXPORTADAS = 36;

struct Seleccion_Registros {
    bool campos = false; // field layout (age addressing); else the energy layout
    bool rango = false;  // calendar range loop (energy layout, by date)
    long long N = 0;
    long long primer_indice = 0;
    int area_mes = 0;
    long long primer_slot = 0;
    long long ultimo_slot = 0;
};

// One row of the table as it was downloaded: what the export writes.
struct Fila_Evento {
    int sello[6];
    int valores; // 5 or 17
    float valor[VALORES_CAMPOS];
};

// The decimals a variable is shown with: its quantity's resolution, whatever the size of
// the value, so 100001.5 kWh is not shown as 100002 nor 1e6 as an exponent.
int Decimales_Variable(int codigo)
{
    if ((codigo >= 6 && codigo <= 25) || codigo == 29 || (codigo >= 41 && codigo <= 43))
        return 3; // currents, powers, power factors
    if (codigo == 40 || codigo == 45 || codigo < 0 || codigo >= NUM_VARIABLES)
        return 3; // reserved or unknown
    return 2;     // voltages, frequency, angles, unbalance, THD, energies
}

constexpr int DECIMALES_ENERGIA = 2;
// The decimals each value column shows now: the export writes every value with them.
int Decimales_Columnas[VALORES_CAMPOS] = {};

std::vector<Fila_Evento> Filas;
bool Descargando = false;
std::string Hora_Descarga;     // when the rows of the table were downloaded (PC clock)
std::string Exportado;         // the last file exported
std::string Carpeta_Exportado; // its folder

const int Grupo_Registros[] = {REGISTRADOR_REG_NUMERO,     REGISTRADOR_REG_DIA,  REGISTRADOR_REG_MES,
                               REGISTRADOR_REG_ANO,        REGISTRADOR_REG_HORA, REGISTRADOR_REG_MINUTO,
                               REGISTRADOR_TEXTO_REGISTROS};
const int Grupo_Fechas[] = {REGISTRADOR_DESDE_DIA,  REGISTRADOR_DESDE_MES,    REGISTRADOR_DESDE_ANO,
                            REGISTRADOR_DESDE_HORA, REGISTRADOR_DESDE_MINUTO, REGISTRADOR_TEXTO_DESDE,
                            REGISTRADOR_HASTA_DIA,  REGISTRADOR_HASTA_MES,    REGISTRADOR_HASTA_ANO,
                            REGISTRADOR_HASTA_HORA, REGISTRADOR_HASTA_MINUTO, REGISTRADOR_TEXTO_HASTA};
// What must not act while a download runs.
const int Botones_Descarga[] = {REGISTRADOR_DESCARGAR,    REGISTRADOR_RESET, REGISTRADOR_EXPORTAR,
                                REGISTRADOR_CAMPOS,       REGISTRADOR_SALIR, REGISTRADOR_ABRIR_CARPETA,
                                REGISTRADOR_ABRIR_FICHERO};

void Estado(int panel, int entrada, bool aviso = true)
{
    ui::set_status_text(panel, Mensaje(entrada), aviso);
}

bool Sello_Vacio(const unsigned char *sello)
{
    for (int k = 0; k < 6; ++k)
        if (sello[k] != 0xFF)
            return false;
    return true;
}

bool Sello_Valido(const unsigned char *sello)
{
    return sello[1] >= 1 && sello[1] <= 12 && sello[2] >= 1 && sello[2] <= 31 && sello[3] <= 23 &&
           sello[4] <= 59 && sello[5] <= 59;
}

enum Fin_Seleccion {
    SELECCION_HECHA,
    SELECCION_TERMINADA, // ended: the table stays as it was
    SELECCION_LOG_VACIO, // the meter holds no record: the table is emptied
};

// The selection step: which records the download fetches.
Fin_Seleccion Seleccionar(int panel, Seleccion_Registros *s)
{
    bool por_registros = Leer_Entero(panel, REGISTRADOR_POR_REGISTROS) != 0;
    bool por_fecha = Leer_Entero(panel, REGISTRADOR_POR_FECHA) != 0;

    unsigned char intervalo_leido[2] = {};
    if (Leer_Intervalo_Eventos(Puerto, Identidad, intervalo_leido, Telefono, TCP_Puerto, IP) != ENLACE_BIEN) {
        Estado(panel, TEXTO_SIN_INTERVALO);
        return SELECCION_TERMINADA;
    }
    // The layout follows the type just re-read, as the requests do.
    if (Tipo_Equipo == '1' || Tipo_Equipo == '2') {
        s->campos = false;
    } else if (Tipo_Equipo == '3' || Tipo_Equipo == '4') {
        s->campos = true;
    } else {
        Estado(panel, TEXTO_SIN_REGISTRO_EVENTOS);
        return SELECCION_TERMINADA;
    }
    int intervalo = intervalo_leido[1];
    if (intervalo == 0) {
        Estado(panel, TEXTO_INTERVALO_CERO);
        return SELECCION_TERMINADA;
    }

    // The newest record's time stamp. Only the field layout counts its records back from
    // it; the energy layout addresses them by calendar, so there the query's answer
    // (failed, or an empty stamp) ends nothing.
    unsigned char sello[8] = {};
    int sello_leido = Leer_Registro_Evento(Puerto, Identidad, sello, 0, -1, 4, Telefono, TCP_Puerto, IP);
    if (s->campos) {
        if (sello_leido != ENLACE_BIEN) {
            Estado(panel, TEXTO_SIN_SELLO);
            return SELECCION_TERMINADA;
        }
        if (Sello_Vacio(sello)) {
            Estado(panel, TEXTO_LOG_VACIO, false);
            return SELECCION_LOG_VACIO;
        }
        if (!Sello_Valido(sello)) {
            Estado(panel, TEXTO_SELLO_NO_VALIDO);
            return SELECCION_TERMINADA;
        }
    }
    long long slot_reciente = Slot_Fin(sello[2], sello[3], sello[4], intervalo);

    int area_bajo_prueba = 0;
    if (!por_registros && !por_fecha) {
        // The last N records, oldest first, up to the newest.
        long long n = std::max(0, Leer_Entero(panel, REGISTRADOR_NUMERO));
        if (s->campos) {
            // No further back than the log goes.
            n = std::min(n, static_cast<long long>(Leer_Numero_Registros()));
            s->N = n;
            s->primer_indice = std::max(0LL, n - 1);
        } else {
            // The newest record's month area, back to the start of that month at most.
            if (!Sello_Valido(sello)) {
                Estado(panel, TEXTO_SELLO_NO_VALIDO);
                return SELECCION_TERMINADA;
            }
            s->area_mes = sello[1] - 1;
            area_bajo_prueba = s->area_mes;
            s->primer_slot = std::max(0LL, slot_reciente - n + 1);
            s->N = n > 0 ? slot_reciente - s->primer_slot + 1 : 0;
        }
    } else if (por_fecha) {
        int desde_mes = Leer_Entero(panel, REGISTRADOR_DESDE_MES),
            hasta_mes = Leer_Entero(panel, REGISTRADOR_HASTA_MES);
        int desde_dia = Leer_Entero(panel, REGISTRADOR_DESDE_DIA),
            hasta_dia = Leer_Entero(panel, REGISTRADOR_HASTA_DIA);
        int desde_hora = Leer_Entero(panel, REGISTRADOR_DESDE_HORA),
            hasta_hora = Leer_Entero(panel, REGISTRADOR_HASTA_HORA);
        int desde_minuto = Leer_Entero(panel, REGISTRADOR_DESDE_MINUTO);
        int hasta_minuto = Leer_Entero(panel, REGISTRADOR_HASTA_MINUTO);
        long long inicio = Slot_Inicio(desde_dia, desde_hora, desde_minuto, intervalo);
        long long fin = Slot_Fin(hasta_dia, hasta_hora, hasta_minuto, intervalo);
        if (!s->campos) {
            bool al_reves = desde_mes > hasta_mes || (desde_mes == hasta_mes && desde_dia > hasta_dia) ||
                            (desde_mes == hasta_mes && desde_dia == hasta_dia && desde_hora > hasta_hora);
            if (al_reves) {
                Estado(panel, TEXTO_SELECCION_FUERA);
                return SELECCION_TERMINADA;
            }
            s->rango = true;
            s->area_mes = desde_mes - 1;
            area_bajo_prueba = s->area_mes;
            s->primer_slot = inicio;
            s->ultimo_slot = fin;
        } else {
            s->primer_indice = slot_reciente - inicio;
            s->N = fin - inicio + 1;
        }
    } else {
        s->N = Leer_Entero(panel, REGISTRADOR_REG_NUMERO);
        long long inicio =
            Slot_Inicio(Leer_Entero(panel, REGISTRADOR_REG_DIA), Leer_Entero(panel, REGISTRADOR_REG_HORA),
                        Leer_Entero(panel, REGISTRADOR_REG_MINUTO), intervalo);
        if (s->campos) {
            s->primer_indice = slot_reciente - inicio;
        } else {
            s->area_mes = Leer_Entero(panel, REGISTRADOR_REG_MES) - 1;
            area_bajo_prueba = s->area_mes;
            s->primer_slot = inicio;
        }
    }

    // The checks: a count of 0 or more; the index under test within the log; a month
    // area within the year (an area outside 0..11 is never one the meter has).
    long long bajo_prueba = s->campos ? s->primer_indice : (s->rango ? 0 : s->area_mes);
    bool fuera = s->N < 0 || bajo_prueba < 0 || bajo_prueba > INDICE_MAXIMO ||
                 (!s->campos && (area_bajo_prueba < 0 || area_bajo_prueba > 11)) ||
                 (!s->campos && s->primer_slot < 0);
    if (fuera) {
        Estado(panel, TEXTO_SELECCION_FUERA);
        return SELECCION_TERMINADA;
    }
    // The field layout counts down to the newest record, index 0, and no further.
    if (s->campos && s->N > s->primer_indice + 1)
        s->N = s->primer_indice + 1;
    return SELECCION_HECHA;
}

// "%1", "%2", "%3" of a message-table entry replaced by numbers.
std::string Con_Numeros(int entrada, std::initializer_list<long long> numeros)
{
    std::string texto = Mensaje(entrada);
    int k = 1;
    for (long long n : numeros) {
        std::string marca = "%" + std::to_string(k++);
        size_t p = texto.find(marca);
        if (p != std::string::npos)
            texto.replace(p, marca.size(), std::to_string(n));
    }
    return texto;
}

// Lets the window work and says whether Stop (or the close box) was pressed meanwhile.
bool Parada_Pedida(int panel)
{
    ui::process_draw_events();
    bool parar = false;
    int p = 0, c = 0;
    while (ui::get_user_event(false, &p, &c) == ui::EVENT_COMMIT)
        if (p == panel && (c == REGISTRADOR_PARAR || c == 0))
            parar = true;
    return parar;
}

// The download's progress: the status text "address k of N, rows found r" and the bar,
// shown at most every tenth of a second (and at the end), so a quick run of empty or
// refused addresses does not spend its time drawing them.
struct Avance {
    int panel = 0;
    long long total = 0;
    bool mostrado = false;
    std::chrono::steady_clock::time_point ultimo;
};

int Hasta_Int(long long n)
{
    return static_cast<int>(std::clamp<long long>(n, 0, INT_MAX));
}

void Empezar_Avance(Avance *a, int panel, long long total)
{
    a->panel = panel;
    a->total = total;
    ui::set_progress(panel, REGISTRADOR_PROGRESO, 0, Hasta_Int(std::max(total, 1LL)));
    ui::set_visible(panel, REGISTRADOR_PROGRESO, true);
}

void Mostrar_Avance(Avance *a, long long pedidos, int filas, bool siempre)
{
    auto ahora = std::chrono::steady_clock::now();
    if (!siempre && a->mostrado && ahora - a->ultimo < std::chrono::milliseconds(100))
        return;
    a->mostrado = true;
    a->ultimo = ahora;
    ui::set_status_text(a->panel, Con_Numeros(TEXTO_PROGRESO, {pedidos, a->total, filas}).c_str());
    ui::set_progress(a->panel, REGISTRADOR_PROGRESO, Hasta_Int(pedidos), Hasta_Int(std::max(a->total, 1LL)));
}

// Captions and visibility are set with every row, as the meter's codes may have changed;
// a column already right is left alone (the header would lay itself out again).
void Columna(int panel, int columna, const char *rotulo, bool visible)
{
    if (ui::column_label(panel, REGISTRADOR_TABLA, columna) != rotulo)
        ui::set_column_label(panel, REGISTRADOR_TABLA, columna, rotulo);
    if (ui::column_visible(panel, REGISTRADOR_TABLA, columna) != visible)
        ui::set_column_visible(panel, REGISTRADOR_TABLA, columna, visible);
}

// A value column shows its numbers with a fixed number of decimals.
void Decimales_Columna(int panel, int columna, int decimales)
{
    Decimales_Columnas[columna - 7] = decimales;
    char formato[8];
    std::snprintf(formato, sizeof formato, "%%.%df", decimales);
    ui::set_column_format(panel, REGISTRADOR_TABLA, columna, formato);
}

void Mostrar_Fila(int panel, int fila, const Seleccion_Registros &s, const unsigned char *registro,
                  const unsigned char *codigos)
{
    Fila_Evento f{};
    ui::insert_rows(panel, REGISTRADOR_TABLA, -1, 1);
    for (int c = 0; c < 6; ++c) {
        f.sello[c] = registro[c];
        ui::set_cell_int(panel, REGISTRADOR_TABLA, fila, c + 1, registro[c]);
    }
    char rotulo[64];
    if (s.campos) {
        f.valores = VALORES_CAMPOS;
        for (int k = 0; k < VALORES_CAMPOS; ++k) {
            int codigo = Leer_Registro_16(codigos, k);
            f.valor[k] = Leer_Float(registro + 8, k);
            ui::set_cell_double(panel, REGISTRADOR_TABLA, fila, 7 + k, f.valor[k]);
            Rotulo_Variable(codigo, rotulo);
            Columna(panel, 7 + k, rotulo, true);
            Decimales_Columna(panel, 7 + k, Decimales_Variable(codigo));
        }
    } else {
        f.valores = VALORES_ENERGIA;
        for (int k = 0; k < VALORES_ENERGIA; ++k) {
            f.valor[k] = Leer_Float(registro + 6, k);
            ui::set_cell_double(panel, REGISTRADOR_TABLA, fila, 7 + k, f.valor[k]);
            Columna(panel, 7 + k, Nombres_Energias[k], true);
            Decimales_Columna(panel, 7 + k, DECIMALES_ENERGIA);
        }
        for (int c = 12; c <= 23; ++c)
            if (ui::column_visible(panel, REGISTRADOR_TABLA, c))
                ui::set_column_visible(panel, REGISTRADOR_TABLA, c, false);
    }
    Filas.push_back(f);
}

void Vaciar_Tabla(int panel)
{
    ui::delete_rows(panel, REGISTRADOR_TABLA, 1, -1);
    Filas.clear();
}

void Descargar(int panel)
{
    Seleccion_Registros s;
    Fin_Seleccion fin = Seleccionar(panel, &s);
    if (fin == SELECCION_LOG_VACIO)
        Vaciar_Tabla(panel);
    if (fin != SELECCION_HECHA)
        return;

    Vaciar_Tabla(panel);
    if (Leer_Registros(2300, 17) != ENLACE_BIEN) {
        Estado(panel, TEXTO_SIN_CAMPOS);
        return;
    }
    unsigned char codigos[34];
    std::memcpy(codigos, Trama_Respuesta + 3, sizeof codigos);

    int fila = 1;
    bool mostrado = false, parar = false;
    long long indice = s.primer_indice, slot = s.primer_slot, n = s.N;
    long long total = s.rango ? std::max(0LL, s.ultimo_slot - s.primer_slot + 1) : s.N;
    long long pedidos = 0;
    int registros = Registros_Por_Evento();
    Avance avance;
    Empezar_Avance(&avance, panel, total);
    while (!parar && (s.rango ? slot <= s.ultimo_slot : n-- > 0)) {
        long long posicion = s.campos ? indice-- : slot++;
        unsigned char registro[2 * 38 + 2] = {};
        int resultado = Leer_Registro_Evento(Puerto, Identidad, registro, static_cast<int>(posicion),
                                             s.area_mes, registros, Telefono, TCP_Puerto, IP);
        ++pedidos;
        // The window works right after the request, before the row goes in: the link's
        // pause has just run its events, so little is left, and the new row is painted
        // during the next request's pause instead of in between two requests.
        parar = Parada_Pedida(panel);
        if (resultado != ENLACE_BIEN) {
            if (mostrado)
                break;
        } else if (registro[6] != 0xFF) {
            mostrado = true;
            Mostrar_Fila(panel, fila++, s, registro, codigos);
        }
        Mostrar_Avance(&avance, pedidos, fila - 1, false);
    }
    Mostrar_Avance(&avance, pedidos, fila - 1, true);
    Fecha_Hora ahora{};
    Leer_Reloj_PC(&ahora);
    Hora_Descarga = std::string(ahora.texto_fecha) + " " + ahora.texto_hora_completa;
    std::string final = Con_Numeros(parar ? TEXTO_DESCARGA_PARADA : TEXTO_DESCARGA_HECHA, {fila - 1});
    ui::set_status_text(panel, final.c_str());
}

std::string Texto_Utf8(const std::string &texto)
{
    return ui::utf8_text(texto);
}

} // namespace

unsigned int Leer_Numero_Registros()
{
    if (Leer_Registros(2050, 2) != ENLACE_BIEN)
        return 0;
    return Leer_Entero_32(Trama_Respuesta + 3, 0);
}

bool Descarga_En_Curso()
{
    return Descargando;
}

const char *Ultima_Exportacion()
{
    return Exportado.c_str();
}

void Descargar_Registros(int panel)
{
    if (Descargando)
        return;
    Descargando = true;
    Atenuar_Controles(panel, Botones_Descarga, true);
    Descargar(panel);
    ui::set_visible(panel, REGISTRADOR_PROGRESO, false);
    Atenuar_Controles(panel, Botones_Descarga, false);
    Descargando = false;
}

namespace {

// The three ways of choosing act like one choice: the last N records (neither switch on:
// the count mode), by records from a date, or by date.
void Modo_Ultimos(int panel)
{
    ui::set_int(panel, REGISTRADOR_ULTIMOS, 1);
    ui::set_int(panel, REGISTRADOR_POR_REGISTROS, 0);
    ui::set_int(panel, REGISTRADOR_POR_FECHA, 0);
    Atenuar_Controles(panel, Grupo_Registros, true);
    Atenuar_Controles(panel, Grupo_Fechas, true);
    ui::set_dimmed(panel, REGISTRADOR_NUMERO, false);
}

// The value columns captioned before any download: the event fields (field layout) or
// the five energies.
void Cabeceras_Iniciales(int panel)
{
    if (Tipo_Equipo == '1' || Tipo_Equipo == '2') {
        for (int k = 0; k < VALORES_ENERGIA; ++k)
            Columna(panel, 7 + k, Nombres_Energias[k], true);
        for (int c = 12; c <= 23; ++c)
            ui::set_column_visible(panel, REGISTRADOR_TABLA, c, false);
        return;
    }
    if (Leer_Registros(2300, 17) != ENLACE_BIEN)
        return;
    char rotulo[64];
    for (int k = 0; k < VALORES_CAMPOS; ++k) {
        Rotulo_Variable(Leer_Registro_16(Trama_Respuesta + 3, k), rotulo);
        Columna(panel, 7 + k, rotulo, true);
    }
}

// The export's first sheet: which meter, over which link, downloaded when.
std::string Texto_Enlace()
{
    if (Puerto >= 99) {
        int trama = Quor_Enmarcado_MBAP(Puerto, TCP_Puerto) ? TEXTO_TRAMA_MODBUS_TCP : TEXTO_TRAMA_RTU_TCP;
        return std::string(IP) + ":" + std::to_string(TCP_Puerto) + ", " + Mensaje(trama);
    }
    std::string dispositivo = platform::serial_device_for_port(Puerto);
    const char *formato = Nombre_Formato(Modo);
    return (dispositivo.empty() ? "COM" + std::to_string(Puerto) : dispositivo) + ", " +
           std::to_string(Velocidad) + " baud, " + (formato ? formato : Texto_Codigo_Desconocido(Modo));
}

std::string Zona_Horaria()
{
    std::time_t t = std::time(nullptr);
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &t);
#else
    localtime_r(&t, &local);
#endif
    char desfase[16] = "", nombre[64] = "";
    std::strftime(desfase, sizeof desfase, "%z", &local);
    std::strftime(nombre, sizeof nombre, "%Z", &local);
    std::string z = desfase;
    if (z.size() == 5)
        z = "UTC" + z.substr(0, 3) + ":" + z.substr(3);
    if (nombre[0])
        z += std::string(" (") + nombre + ")";
    return z;
}

platform::Sheet Hoja_Equipo()
{
    platform::Sheet hoja;
    hoja.name = Texto_Utf8(Mensaje(TEXTO_HOJA_EQUIPO));
    auto fila = [&hoja](int entrada, const std::string &valor) {
        hoja.rows.push_back({platform::Cell::of_text(Texto_Utf8(Mensaje(entrada))),
                             platform::Cell::of_text(Texto_Utf8(valor))});
    };
    // Row 1 holds the first pair (the sheet has no captions of its own).
    hoja.captions = {Texto_Utf8(Mensaje(TEXTO_MODELO)), Texto_Utf8(Nombre_Equipo)};
    fila(8, std::to_string(Identidad));
    fila(TEXTO_TIPO, std::string(1, Tipo_Equipo));
    fila(TEXTO_ENLACE, Texto_Enlace());
    fila(TEXTO_HORA_DESCARGA, Hora_Descarga);
    fila(TEXTO_ZONA_HORARIA, Zona_Horaria());
    return hoja;
}

void Modo_Registros(int panel, bool activo)
{
    Atenuar_Controles(panel, Grupo_Registros, !activo);
    Atenuar_Controles(panel, Grupo_Fechas, true);
    ui::set_dimmed(panel, REGISTRADOR_NUMERO, activo);
}

void Modo_Fechas(int panel, bool activo)
{
    Atenuar_Controles(panel, Grupo_Registros, true);
    Atenuar_Controles(panel, Grupo_Fechas, !activo);
    ui::set_dimmed(panel, REGISTRADOR_NUMERO, activo);
}

void Fechas_Iniciales(int panel, const int (&controles)[5], const Fecha_Hora &ahora)
{
    const int valores[5] = {ahora.dia, ahora.mes, ahora.anio, ahora.hora, ahora.minuto};
    for (int k = 0; k < 5; ++k)
        ui::set_int(panel, controles[k], valores[k]);
}

} // namespace

void Inicializar_Registrador(int panel)
{
    if (Tipo_Equipo == '1' || Tipo_Equipo == '2')
        ui::set_visible(panel, REGISTRADOR_CAMPOS, false);
    Fecha_Hora ahora{};
    Leer_Reloj_PC(&ahora);
    Fechas_Iniciales(panel,
                     {REGISTRADOR_REG_DIA, REGISTRADOR_REG_MES, REGISTRADOR_REG_ANO, REGISTRADOR_REG_HORA,
                      REGISTRADOR_REG_MINUTO},
                     ahora);
    Fechas_Iniciales(panel,
                     {REGISTRADOR_DESDE_DIA, REGISTRADOR_DESDE_MES, REGISTRADOR_DESDE_ANO,
                      REGISTRADOR_DESDE_HORA, REGISTRADOR_DESDE_MINUTO},
                     ahora);
    Fechas_Iniciales(panel,
                     {REGISTRADOR_HASTA_DIA, REGISTRADOR_HASTA_MES, REGISTRADOR_HASTA_ANO,
                      REGISTRADOR_HASTA_HORA, REGISTRADOR_HASTA_MINUTO},
                     ahora);
    // The last N records to start with.
    Modo_Ultimos(panel);
    Hora_Descarga.clear();
    Cabeceras_Iniciales(panel);
    ui::set_visible(panel, REGISTRADOR_ABRIR_CARPETA, false);
    ui::set_visible(panel, REGISTRADOR_ABRIR_FICHERO, false);
    ui::set_visible(panel, REGISTRADOR_PROGRESO, false);
    Refrescar_Eventos = 0;
    ui::set_timer_enabled(panel, REGISTRADOR_TEMPORIZADOR, true);
}

int ZENT4_Registrador(int panel, int, int event, void *, int, int)
{
    if (event != ui::EVENT_COMMIT || Abrir_Panel(panel, REGISTRADOR, &panel_registrador) < 0)
        return 0;
    Filas.clear();
    Exportado.clear();
    Carpeta_Exportado.clear();
    Inicializar_Registrador(panel_registrador);
    CargaTextosIdiomas(panel_registrador, NUMERO_REGISTRADOR);
    return 0;
}

int ZENT4_Cambio_Registros(int panel, int, int event, void *, int, int)
{
    if (event != ui::EVENT_COMMIT)
        return 0;
    bool activo = Leer_Entero(panel, REGISTRADOR_POR_REGISTROS) != 0;
    ui::set_int(panel, REGISTRADOR_POR_FECHA, 0);
    ui::set_int(panel, REGISTRADOR_ULTIMOS, 0);
    if (activo)
        Modo_Registros(panel, true);
    else
        Modo_Ultimos(panel);
    return 0;
}

int ZENT4_Cambio_Ultimos(int panel, int, int event, void *, int, int)
{
    if (event == ui::EVENT_COMMIT)
        Modo_Ultimos(panel); // one of the three ways is always chosen
    return 0;
}

int ZENT4_Cambio_fecha(int panel, int, int event, void *, int, int)
{
    if (event != ui::EVENT_COMMIT)
        return 0;
    bool activo = Leer_Entero(panel, REGISTRADOR_POR_FECHA) != 0;
    ui::set_int(panel, REGISTRADOR_POR_REGISTROS, 0);
    ui::set_int(panel, REGISTRADOR_ULTIMOS, 0);
    if (activo)
        Modo_Fechas(panel, true);
    else
        Modo_Ultimos(panel);
    return 0;
}

int ZENT4_Descarga_Eventos(int panel, int, int event, void *, int, int)
{
    if (event == ui::EVENT_COMMIT)
        Descargar_Registros(panel);
    return 0;
}

namespace {

// The answers to the question before the log is cleared, in the order of its buttons.
enum Respuesta_Borrado { EXPORTAR_Y_BORRAR = 0, BORRAR_SIN_EXPORTAR = 1, NO_BORRAR = 2 };

// Nothing is lost by one click: the question names what the clearing loses and offers to
// export the table first (the clearing then follows only a good export); Cancel is the
// default. True when the log is to be cleared; otherwise nothing was sent and the status
// strip says why.
bool Confirmar_Borrado_Eventos(int panel)
{
    const std::vector<std::string> botones = {Mensaje(BOTON_EXPORTAR_ANTES),
                                              Mensaje(BOTON_BORRAR_SIN_EXPORTAR), Mensaje(BOTON_CANCELAR)};
    std::string pregunta = Con_Numeros(PREGUNTA_BORRAR_EVENTOS, {static_cast<long long>(Filas.size())});
    int respuesta = ui::choice_popup(Mensaje(TITULO_BORRADO), pregunta.c_str(), botones, NO_BORRAR);
    if (respuesta == BORRAR_SIN_EXPORTAR)
        return true;
    if (respuesta != EXPORTAR_Y_BORRAR) {
        Estado(panel, TEXTO_EVENTOS_NO_BORRADOS, false);
        return false;
    }
    // An empty table would export nothing and then the log would go: nothing is cleared.
    if (Filas.empty()) {
        Estado(panel, TEXTO_TABLA_VACIA_SIN_BORRAR);
        return false;
    }
    // The export names the file it wrote only when it succeeded, and never the same twice.
    std::string anterior = Exportado;
    ZENT4_Exportar_Eventos(panel, REGISTRADOR_EXPORTAR, ui::EVENT_COMMIT, nullptr, 0, 0);
    if (!Exportado.empty() && Exportado != anterior)
        return true;
    Estado(panel, TEXTO_EXPORTACION_SIN_BORRAR);
    return false;
}

} // namespace

int ZENT4_Reset_Eventos(int panel, int, int event, void *, int, int)
{
    if (event != ui::EVENT_COMMIT || Descargando || !Confirmar_Borrado_Eventos(panel))
        return 0;
    Enviar_Comando_Acceso(7);
    Descargar_Registros(panel);
    return 0;
}

int ZENT4_CamposCC_AutoRefrescar(int panel, int, int, void *, int, int)
{
    if (Refrescar_Eventos == 1 && !Descargando) {
        Refrescar_Eventos = 0;
        Descargar_Registros(panel);
    }
    return 0;
}

int ZENT4_Salir_Eventos(int, int, int event, void *, int, int)
{
    if (event != ui::EVENT_COMMIT || Descargando)
        return 0;
    // The event-field panel belongs to the logger: it goes with it.
    if (panel_campos_eventos > 0 && ui::panel_exists(panel_campos_eventos)) {
        ui::discard_panel(panel_campos_eventos);
        panel_campos_eventos = 0;
    }
    Filas.clear();
    Cerrar_Panel(&panel_registrador, REGISTRADOR_TEMPORIZADOR, panel_principal);
    return 0;
}

namespace {

// What an export left: the workbook written ("" when none) and the file that failed ("" when
// none) with the reason.
struct Resultado_Exportacion {
    std::string libro;
    std::string fallido;
    std::string motivo;
};

// The workbook, then the CSV beside it, under the first free name "<nombre>", "<nombre>_2",
// ...: the two keep one name, and a name taken while they are written (another export, a
// copy) moves both to the next free one instead of replacing the file that took it.
Resultado_Exportacion Exportar_Hoja(const platform::Sheet &hoja, const std::string &carpeta,
                                    const char *nombre)
{
    Resultado_Exportacion r;
    for (int intento = 0; intento < 100; ++intento) {
        std::string base = platform::free_path(carpeta, nombre, {".xlsx", ".csv"});
        bool ocupado = false;
        if (!platform::write_xlsx(base + ".xlsx", {Hoja_Equipo(), hoja}, &r.motivo, &ocupado)) {
            if (ocupado)
                continue;
            r.fallido = base + ".xlsx";
            return r;
        }
        if (platform::write_csv(base + ".csv", hoja, &r.motivo, &ocupado)) {
            r.libro = base + ".xlsx";
            return r;
        }
        if (ocupado) {
            std::error_code error;
            std::filesystem::remove(base + ".xlsx", error); // ours, a moment old: both move on
            continue;
        }
        r.libro = base + ".xlsx";
        r.fallido = base + ".csv";
        return r;
    }
    r.fallido = (std::filesystem::path(carpeta) / nombre).string();
    return r;
}

// The failure pop-up: what could not be saved and why, and what was written if anything.
void Avisar_Exportacion(int panel, int entrada_titulo, const std::string &fallido, const std::string &motivo,
                        const std::string &escrito)
{
    std::string texto = std::string(Mensaje(TEXTO_EXPORTACION_FALLIDA)) + "\n" + fallido + "\n\n" + motivo;
    if (!escrito.empty())
        texto += "\n\n" + std::string(Mensaje(TEXTO_EXPORTADO)) + "\n" + escrito;
    ui::message_popup(Mensaje(entrada_titulo), texto.c_str());
    std::string estado = Mensaje(entrada_titulo);
    if (!escrito.empty())
        estado += ": " + std::string(Mensaje(TEXTO_EXPORTADO)) + " " + escrito;
    ui::set_status_text(panel, estado.c_str(), true);
}

} // namespace

int ZENT4_Exportar_Eventos(int panel, int, int event, void *, int, int)
{
    if (event != ui::EVENT_COMMIT || Descargando)
        return 0;
    platform::Sheet hoja;
    for (int c = 1; c <= COLUMNAS_EXPORTADAS; ++c)
        hoja.captions.push_back(Texto_Utf8(ui::column_label(panel, REGISTRADOR_TABLA, c)));
    for (const Fila_Evento &f : Filas) {
        std::vector<platform::Cell> celdas;
        for (int c = 0; c < 6; ++c)
            celdas.push_back(platform::Cell::of_int(f.sello[c]));
        for (int k = 0; k < f.valores; ++k)
            celdas.push_back(platform::Cell::of_fixed(f.valor[k], Decimales_Columnas[k]));
        hoja.rows.push_back(std::move(celdas));
    }

    // Date and time of the name from one reading of the clock.
    Fecha_Hora ahora{};
    Leer_Reloj_PC(&ahora);
    char nombre[64];
    std::snprintf(nombre, sizeof nombre, "KV7_%02d-%02d-%04d_%d_%d", ahora.mes, ahora.dia, ahora.anio,
                  ahora.hora, ahora.minuto);
    std::string carpeta, motivo;
    // The meter first, then the records as the sheet they have always been.
    hoja.name = "Sheet1";
    if (!platform::export_folder(&carpeta, &motivo)) {
        Avisar_Exportacion(panel, TEXTO_TITULO_EXPORTACION, carpeta, motivo, "");
        return 0;
    }
    Resultado_Exportacion r = Exportar_Hoja(hoja, carpeta, nombre);
    if (r.libro.empty()) {
        Avisar_Exportacion(panel, TEXTO_TITULO_EXPORTACION, r.fallido, r.motivo, "");
        return 0;
    }
    Exportado = r.libro;
    Carpeta_Exportado = carpeta;
    ui::set_visible(panel, REGISTRADOR_ABRIR_CARPETA, true);
    ui::set_visible(panel, REGISTRADOR_ABRIR_FICHERO, true);
    if (!r.fallido.empty()) {
        // The workbook is there; the CSV is not: the pop-up names both.
        Avisar_Exportacion(panel, TEXTO_EXPORTACION_PARCIAL, r.fallido, r.motivo, r.libro);
        return 0;
    }
    ui::set_status_text(panel, (std::string(Mensaje(TEXTO_EXPORTADO)) + " " + r.libro).c_str());
    return 0;
}

int ZENT4_Abrir_Carpeta_Eventos(int, int, int event, void *, int, int)
{
    if (event == ui::EVENT_COMMIT && !Carpeta_Exportado.empty())
        ui::open_with_desktop(Carpeta_Exportado);
    return 0;
}

int ZENT4_Abrir_Fichero_Eventos(int panel, int, int event, void *, int, int)
{
    if (event != ui::EVENT_COMMIT || Exportado.empty())
        return 0;
    // The workbook in the desktop's spreadsheet program, when it has one.
    if (!ui::open_with_desktop(Exportado))
        Estado(panel, TEXTO_SIN_PROGRAMA);
    return 0;
}
