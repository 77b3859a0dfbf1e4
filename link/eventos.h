// The meter's event log apart from the link: the names of the variables it records, the
// slot arithmetic, the choice of the records a download fetches and the loop that fetches
// them through a reader it is given. Nothing here sends a byte: the download routine
// (link/descarga_eventos.h) brings the engine, tests bring a fake log.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

// The meter's 61 selectable variables, by code: "code: name (unit)".
constexpr int NUM_VARIABLES = 61;
extern const char *const Nombres_Variables[NUM_VARIABLES];
extern const char *const Nombres_Energias[5];

// The caption of a field-layout column for a variable code: the name from its fourth
// character on, or "? (N)" for a code the table lacks (as the selectors show it). `destino` holds 64 bytes.
void Rotulo_Variable(int codigo, char *destino);

// The decimals a variable is shown and exported with: its quantity's resolution.
int Decimales_Variable(int codigo);
constexpr int DECIMALES_ENERGIA = 2;

// Slots count whole intervals of `intervalo` minutes from day 1, 00:00 of a month: the
// first record at or after day/hour/minute, and the last one at or before it.
long long Slot_Inicio(int dia, int hora, int minuto, int intervalo);
long long Slot_Fin(int dia, int hora, int minuto, int intervalo);

// The highest record index the field layout asks for.
constexpr long long INDICE_MAXIMO_EVENTOS = 119600;
constexpr int VALORES_CAMPOS = 17;
constexpr int VALORES_ENERGIA = 5;
// Registers of one record: energy layout (types '1', '2') and field layout ('3', '4').
constexpr int REGISTROS_EVENTO_ENERGIA = 13;
constexpr int REGISTROS_EVENTO_CAMPOS = 38;

// The three ways of choosing records.
enum Modo_Eventos {
    EVENTOS_ULTIMOS,       // the newest N records, oldest first
    EVENTOS_POR_REGISTROS, // N records from a day, hour and minute
    EVENTOS_POR_FECHA,     // every record from one time to another
};

// A time of the selection; the year takes no part in the slots. It tells the energy
// layout how long a February is and which of two months comes first across a new year
// (0: not given; February then counts 29 days and the months one year).
struct Momento_Eventos {
    int dia = 1, mes = 1, hora = 0, minuto = 0;
    int anio = 0;
};

// What the user asked for.
struct Pedido_Eventos {
    Modo_Eventos modo = EVENTOS_ULTIMOS;
    long long numero = 0;  // N of the last records or of the by-records mode
    Momento_Eventos desde; // the by-records start, or the start of the by-date range
    Momento_Eventos hasta; // the end of the by-date range
};

// The log as read before the selection: the type just re-read, the record interval, the
// answer to the time-stamp query and, when the selection needed it, the stored count.
struct Estado_Registro {
    char tipo = 0;
    int intervalo = 0;           // minutes (low byte of register 2052)
    int sello_leido = 0;         // the time-stamp query's result (1 success)
    unsigned char sello[8] = {}; // its bytes: year - 2000, month, day, hour, minute, second
    long long guardados = -1;    // stored records (registers 2050-2051); -1 not read
};

// Why a selection or a download ended.
enum Fin_Descarga {
    DESCARGA_HECHA,           // the records were fetched (or the loop was stopped)
    DESCARGA_SIN_INTERVALO,   // the record-interval read failed
    DESCARGA_SIN_REGISTRO,    // the meter's type has no event log
    DESCARGA_INTERVALO_CERO,  // the record interval is 0: no slot can be worked out
    DESCARGA_SIN_SELLO,       // the time-stamp query failed (field layout)
    DESCARGA_LOG_VACIO,       // the log holds no record (field layout)
    DESCARGA_SELLO_NO_VALIDO, // the newest record's time stamp is not a date
    DESCARGA_FUERA,           // the selection lies outside the log
    DESCARGA_SIN_CAMPOS,      // the event field codes could not be read
    DESCARGA_FALTA_CUENTA,    // the selection needs the stored-record count: read it, ask again
};

// One month of an energy-layout range: its area and the slots fetched there.
struct Tramo_Mes {
    int area_mes = 0;
    long long primer_slot = 0;
    long long ultimo_slot = 0;
    bool operator==(const Tramo_Mes &) const = default;
};

// The index range to fetch.
struct Seleccion_Registros {
    bool campos = false; // field layout (age addressing); else the energy layout
    bool rango = false;  // calendar range loop (energy layout: by date, and the last N records)
    long long N = 0;     // records of a counted loop
    long long primer_indice = 0;
    int area_mes = 0;          // the energy layout's month area (of a range: its first month)
    long long primer_slot = 0; // a counted loop's first slot, or a range's first
    long long ultimo_slot = 0; // a range's last slot (in its last month)
    // A range over several months: each month's piece, oldest first. Empty for a range
    // within one month (area_mes, primer_slot..ultimo_slot).
    std::vector<Tramo_Mes> tramos;
};

// The energy layout's month areas hold the latest twelve months: a range reaches back at
// most this many months before its last.
constexpr int MESES_ATRAS_MAXIMO = 11;

// The checks that need neither the stamp nor the count: a type with a log, an interval.
Fin_Descarga Comprobar_Registro(char tipo, int intervalo);

// The selection: DESCARGA_HECHA with `s` filled, or why there is nothing to fetch. It asks
// for the stored count (DESCARGA_FALTA_CUENTA) only when the last records of the field
// layout are wanted and `e.guardados` is -1. In the energy layout the last N records and a
// range by date go on into the months before (up to MESES_ATRAS_MAXIMO of them), one
// piece a month; the field layout counts back by age and needs no months.
Fin_Descarga Seleccionar_Registros(const Pedido_Eventos &p, const Estado_Registro &e, Seleccion_Registros *s);

// Addresses the selection asks for (the length of the loop when nothing ends it early).
long long Direcciones_Seleccion(const Seleccion_Registros &s);

// One record as it was downloaded.
struct Fila_Evento {
    int sello[6];
    int valores; // 5 or 17
    float valor[VALORES_CAMPOS];
};

// What a download brought: the layout and the field codes its captions come from, and the rows.
struct Eventos_Descargados {
    bool campos = true;
    int intervalo = 0;        // minutes between records, as read (register 2052)
    bool con_codigos = false; // the field codes were read
    uint16_t codigos[VALORES_CAMPOS] = {};
    std::vector<Fila_Evento> filas;
    long long total = 0;    // addresses the selection asks for
    long long pedidos = 0;  // record requests sent
    bool parada = false;    // stopped before the end
    int fallo = 1;          // the result of the read that ended the download early (1: none)
    long long fallidos = 0; // record reads that failed (skipped before the first row)
    int primer_fallo = 1;   // the result of the first of them (1: none)
};

// Reads one record of `registros` registers at a position (index or slot) and month area
// into `destino` (2 bytes a register); the transaction's result, 1 for success.
using Lector_Evento = std::function<int(int posicion, int area_mes, int registros, unsigned char *destino)>;

// What the loop tells its caller: once before the first request, then after each request
// with the row it added (nullptr when none); the answer true stops the loop there.
struct Avisos_Descarga {
    std::function<void(const Eventos_Descargados &)> empezar;
    std::function<bool(const Eventos_Descargados &, const Fila_Evento *nueva)> avance;
};

// The loop: one request per address, oldest wanted record first. An address that cannot
// be read is skipped until a row has been found, and ends the loop after; an empty
// record (byte 6 is 0xFF) gives no row. Appends to `d->filas`.
void Recorrer_Seleccion(const Seleccion_Registros &s, const Lector_Evento &leer,
                        const Avisos_Descarga &avisos, Eventos_Descargados *d);
