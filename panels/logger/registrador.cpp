#include "panels/logger/registrador.h"

#include "lang/sustitucion.h"
#include "ZENT4_uir.h"
#include "panels/common/navegacion.h"
#include "panels/common/reloj.h"
#include "lang/etiquetado.h"
#include "lang/mensajes.h"
#include "lang/paneles.h"
#include "link/identificacion.h"
#include "link/motor.h"
#include "link/registros.h"
#include "link/tramas.h"
#include "link/descarga_eventos.h"
#include "link/exportar_eventos.h"
#include "panels/common/ayudas.h"
#include "panels/common/vigilancia.h"
#include "lang/textos.h"
#include "panels/common/textos_libro.h"
#include "panels/common/validar.h"
#include "platform/ui.h"
#include "platform/xlsx.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

int Refrescar_Eventos = 0;

namespace {

// What the table shows: its rows, and the layout and field codes its captions came from.
Eventos_Descargados Tabla;
bool Descargando = false;
std::string Hora_Descarga;     // when the rows of the table were downloaded (PC clock)
std::string Exportado;         // the last file exported
std::string Carpeta_Exportado; // its folder
// The table holds part of what was asked: where its download stopped ("" when whole).
std::string Tabla_Parcial;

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

// What the user asked for: the way of choosing and its fields (the years take no part in
// the slots; they order the months of a range that spans a new year).
Pedido_Eventos Pedido_Del_Panel(int panel)
{
    Pedido_Eventos p;
    if (Leer_Entero(panel, REGISTRADOR_POR_FECHA) != 0) {
        p.modo = EVENTOS_POR_FECHA;
        p.desde = {Leer_Entero(panel, REGISTRADOR_DESDE_DIA), Leer_Entero(panel, REGISTRADOR_DESDE_MES),
                   Leer_Entero(panel, REGISTRADOR_DESDE_HORA), Leer_Entero(panel, REGISTRADOR_DESDE_MINUTO),
                   Leer_Entero(panel, REGISTRADOR_DESDE_ANO)};
        p.hasta = {Leer_Entero(panel, REGISTRADOR_HASTA_DIA), Leer_Entero(panel, REGISTRADOR_HASTA_MES),
                   Leer_Entero(panel, REGISTRADOR_HASTA_HORA), Leer_Entero(panel, REGISTRADOR_HASTA_MINUTO),
                   Leer_Entero(panel, REGISTRADOR_HASTA_ANO)};
    } else if (Leer_Entero(panel, REGISTRADOR_POR_REGISTROS) != 0) {
        p.modo = EVENTOS_POR_REGISTROS;
        p.numero = Leer_Entero(panel, REGISTRADOR_REG_NUMERO);
        p.desde = {Leer_Entero(panel, REGISTRADOR_REG_DIA), Leer_Entero(panel, REGISTRADOR_REG_MES),
                   Leer_Entero(panel, REGISTRADOR_REG_HORA), Leer_Entero(panel, REGISTRADOR_REG_MINUTO)};
    } else {
        p.modo = EVENTOS_ULTIMOS;
        p.numero = Leer_Entero(panel, REGISTRADOR_NUMERO);
    }
    return p;
}

// The status text of a download that fetched nothing.
int Entrada_Fin(Fin_Descarga fin)
{
    switch (fin) {
    case DESCARGA_SIN_INTERVALO:
        return TEXTO_SIN_INTERVALO;
    case DESCARGA_SIN_REGISTRO:
        return TEXTO_SIN_REGISTRO_EVENTOS;
    case DESCARGA_INTERVALO_CERO:
        return TEXTO_INTERVALO_CERO;
    case DESCARGA_SIN_SELLO:
        return TEXTO_SIN_SELLO;
    case DESCARGA_LOG_VACIO:
        return TEXTO_LOG_VACIO;
    case DESCARGA_SELLO_NO_VALIDO:
        return TEXTO_SELLO_NO_VALIDO;
    case DESCARGA_SIN_CAMPOS:
        return TEXTO_SIN_CAMPOS;
    default:
        return TEXTO_SELECCION_FUERA;
    }
}

// "%1", "%2", "%3" of a message-table entry replaced by numbers.
std::string Con_Numeros(int entrada, std::initializer_list<long long> numeros)
{
    std::vector<std::string> textos;
    for (long long n : numeros)
        textos.push_back(std::to_string(n));
    return Con_Textos(entrada, textos);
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
    char formato[8];
    std::snprintf(formato, sizeof formato, "%%.%df", decimales);
    ui::set_column_format(panel, REGISTRADOR_TABLA, columna, formato);
}

// A row downloaded: into the table, which takes its captions from the download's layout
// and field codes.
void Mostrar_Fila(int panel, const Eventos_Descargados &d, const Fila_Evento &f)
{
    Tabla.campos = d.campos;
    Tabla.con_codigos = d.con_codigos;
    std::copy(std::begin(d.codigos), std::end(d.codigos), std::begin(Tabla.codigos));
    Tabla.filas.push_back(f);
    int fila = static_cast<int>(Tabla.filas.size());
    ui::insert_rows(panel, REGISTRADOR_TABLA, -1, 1);
    for (int c = 0; c < 6; ++c)
        ui::set_cell_int(panel, REGISTRADOR_TABLA, fila, c + 1, f.sello[c]);
    char rotulo[64];
    for (int k = 0; k < f.valores; ++k)
        ui::set_cell_double(panel, REGISTRADOR_TABLA, fila, 7 + k, f.valor[k]);
    if (d.campos) {
        for (int k = 0; k < VALORES_CAMPOS; ++k) {
            Rotulo_Variable(d.codigos[k], rotulo);
            Columna(panel, 7 + k, rotulo, true);
            Decimales_Columna(panel, 7 + k, Decimales_Variable(d.codigos[k]));
        }
    } else {
        for (int k = 0; k < VALORES_ENERGIA; ++k) {
            Columna(panel, 7 + k, Nombres_Energias[k], true);
            Decimales_Columna(panel, 7 + k, DECIMALES_ENERGIA);
        }
        for (int c = 12; c <= 23; ++c)
            if (ui::column_visible(panel, REGISTRADOR_TABLA, c))
                ui::set_column_visible(panel, REGISTRADOR_TABLA, c, false);
    }
}

void Vaciar_Tabla(int panel)
{
    ui::delete_rows(panel, REGISTRADOR_TABLA, 1, -1);
    Tabla.filas.clear();
    Tabla_Parcial.clear();
}

// "dd/mm hh:mm" of a moment of the by-date range.
std::string Texto_Momento(const Momento_Eventos &m)
{
    char t[32];
    std::snprintf(t, sizeof t, "%02d/%02d %02d:%02d", m.dia, m.mes, m.hora, m.minuto);
    return t;
}

// The by-date range names days that exist (the year field gives February its length);
// otherwise the status strip names the field and its date, and nothing is sent.
bool Fechas_Validas(int panel)
{
    if (Leer_Entero(panel, REGISTRADOR_POR_FECHA) == 0)
        return true;
    struct Campo {
        int rotulo, dia, mes, anio;
    } campos[] = {{119, REGISTRADOR_DESDE_DIA, REGISTRADOR_DESDE_MES, REGISTRADOR_DESDE_ANO},
                  {120, REGISTRADOR_HASTA_DIA, REGISTRADOR_HASTA_MES, REGISTRADOR_HASTA_ANO}};
    for (const Campo &c : campos) {
        int dia = Leer_Entero(panel, c.dia), mes = Leer_Entero(panel, c.mes),
            anio = Leer_Entero(panel, c.anio);
        if (Fecha_Existe(dia, mes, anio))
            continue;
        char fecha[32];
        std::snprintf(fecha, sizeof fecha, "%02d/%02d/%04d", dia, mes, anio);
        ui::set_status_text(panel, Con_Textos(TEXTO_FECHA_NO_EXISTE, {Mensaje(c.rotulo), fecha}).c_str(),
                            true);
        return false;
    }
    return true;
}

void Descargar(int panel)
{
    Avance avance;
    Avisos_Descarga avisos;
    // The selection is done and the field codes read: the table empties, the bar comes up.
    avisos.empezar = [&](const Eventos_Descargados &d) {
        Vaciar_Tabla(panel);
        Empezar_Avance(&avance, panel, d.total);
    };
    // The window works right after the request, before the row goes in: the link's pause
    // has just run its events, so little is left, and the new row is painted during the
    // next request's pause instead of in between two requests.
    avisos.avance = [&](const Eventos_Descargados &d, const Fila_Evento *nueva) {
        bool parar = Parada_Pedida(panel);
        if (nueva)
            Mostrar_Fila(panel, d, *nueva);
        Mostrar_Avance(&avance, d.pedidos, static_cast<int>(Tabla.filas.size()), false);
        return parar;
    };
    Eventos_Descargados d;
    Pedido_Eventos pedido = Pedido_Del_Panel(panel);
    Fin_Descarga fin = Descargar_Eventos(pedido, avisos, &d);
    if (fin == DESCARGA_LOG_VACIO || fin == DESCARGA_SIN_CAMPOS)
        Vaciar_Tabla(panel);
    std::string rango = pedido.modo == EVENTOS_POR_FECHA
                            ? Con_Textos(TEXTO_SIN_REGISTROS_ENTRE,
                                         {Texto_Momento(pedido.desde), Texto_Momento(pedido.hasta)})
                            : std::string();
    if (fin != DESCARGA_HECHA) {
        Estado(panel, Entrada_Fin(fin), fin != DESCARGA_LOG_VACIO);
        return;
    }
    int filas = static_cast<int>(Tabla.filas.size());
    Mostrar_Avance(&avance, d.pedidos, filas, true);
    Fecha_Hora ahora{};
    Leer_Reloj_PC(&ahora);
    Hora_Descarga = std::string(ahora.texto_fecha) + " " + ahora.texto_hora_completa;
    // A download a failed read cut short says where and why; the table knows it is partial.
    if (d.fallo != ENLACE_BIEN) {
        bool silencio =
            d.fallo == ENLACE_SIN_RESPUESTA || d.fallo == ENLACE_SILENCIO_TCP || d.fallo == ENLACE_CERRADA;
        std::string motivo = silencio && Longitud_Respuesta == 0 ? std::string(Mensaje(TEXTO_SIN_RESPUESTA))
                                                                 : Texto_Fallo_Lectura(d.fallo, "");
        std::string final =
            Con_Textos(TEXTO_DESCARGA_CORTADA, {std::to_string(d.pedidos), std::to_string(d.total), motivo});
        Tabla_Parcial = Con_Numeros(TEXTO_TABLA_PARCIAL, {d.pedidos, d.total});
        ui::set_status_text(panel, final.c_str(), true);
        return;
    }
    if (filas == 0 && !d.parada && !rango.empty()) {
        ui::set_status_text(panel, rango.c_str());
        return;
    }
    if (d.parada)
        Tabla_Parcial = Con_Numeros(TEXTO_TABLA_PARCIAL, {d.pedidos, d.total});
    std::string final = Con_Numeros(d.parada ? TEXTO_DESCARGA_PARADA : TEXTO_DESCARGA_HECHA, {filas});
    ui::set_status_text(panel, final.c_str());
}

} // namespace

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
    if (!Fechas_Validas(panel))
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
    Tabla = Eventos_Descargados{};
    Tabla.campos = Tipo_Equipo != '1' && Tipo_Equipo != '2';
    if (!Tabla.campos) {
        for (int k = 0; k < VALORES_ENERGIA; ++k)
            Columna(panel, 7 + k, Nombres_Energias[k], true);
        for (int c = 12; c <= 23; ++c)
            ui::set_column_visible(panel, REGISTRADOR_TABLA, c, false);
        return;
    }
    if (Leer_Registros(2300, VALORES_CAMPOS) != 1)
        return;
    Tabla.con_codigos = true;
    char rotulo[64];
    for (int k = 0; k < VALORES_CAMPOS; ++k) {
        Tabla.codigos[k] = Leer_Registro_16(Trama_Respuesta + 3, k);
        Rotulo_Variable(Tabla.codigos[k], rotulo);
        Columna(panel, 7 + k, rotulo, true);
    }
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
    Tabla = Eventos_Descargados{};
    Tabla_Parcial.clear();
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
    std::string pregunta = Con_Numeros(PREGUNTA_BORRAR_EVENTOS, {static_cast<long long>(Tabla.filas.size())});
    int respuesta = ui::choice_popup(Mensaje(TITULO_BORRADO), pregunta.c_str(), botones, NO_BORRAR);
    if (respuesta == BORRAR_SIN_EXPORTAR)
        return true;
    if (respuesta != EXPORTAR_Y_BORRAR) {
        Estado(panel, TEXTO_EVENTOS_NO_BORRADOS, false);
        return false;
    }
    // An empty table would export nothing and then the log would go: nothing is cleared.
    if (Tabla.filas.empty()) {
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

int Filas_Descargadas()
{
    return static_cast<int>(Tabla.filas.size());
}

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
    Tabla = Eventos_Descargados{};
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
        platform::Sheet equipo = Hoja_Equipo(Textos_Libro(), Hora_Descarga);
        if (!Tabla_Parcial.empty())
            equipo.rows.push_back({platform::Cell::of_text(ui::utf8_text(Tabla_Parcial))});
        if (!platform::write_xlsx(base + ".xlsx", {equipo, hoja}, &r.motivo, &ocupado)) {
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
    platform::Sheet hoja = Hoja_Eventos(Tabla, Textos_Libro());

    // Date and time of the name from one reading of the clock.
    Fecha_Hora ahora{};
    Leer_Reloj_PC(&ahora);
    char nombre[64];
    std::snprintf(nombre, sizeof nombre, "KV7_%02d-%02d-%04d_%d_%d", ahora.mes, ahora.dia, ahora.anio,
                  ahora.hora, ahora.minuto);
    std::string carpeta, motivo;
    // The meter first, then the records as the sheet they have always been.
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
    std::string estado = std::string(Mensaje(TEXTO_EXPORTADO)) + " " + r.libro;
    if (!Tabla_Parcial.empty())
        estado = Tabla_Parcial + ". " + estado;
    ui::set_status_text(panel, estado.c_str(), !Tabla_Parcial.empty());
    return 0;
}

int ZENT4_Abrir_Carpeta_Eventos(int, int, int event, void *, int, int)
{
    if (event == ui::EVENT_COMMIT && !Carpeta_Exportado.empty() && !ui::open_with_desktop(Carpeta_Exportado))
        ui::message_popup(Mensaje(TITULO_SIN_VISOR),
                          Con_Textos(TEXTO_SIN_VISOR, {Carpeta_Exportado}).c_str());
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
