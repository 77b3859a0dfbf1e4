/*
 * Lays out the commissioning report as an A4 PDF with Qt, from the data read and the verdicts of
 * the checks. Paginas keeps a cursor down the current page, starts new pages as they fill and
 * draws each page's footer. Each section function draws one part of Datos_Informe through Paginas,
 * and Pintar calls them in a fixed order, forcing new pages between the groups. Componer_Informe
 * paints the whole report twice into memory: the first pass counts the pages, and the second
 * prints that count in every footer. Escribir_Informe writes the PDF and, when the configuration
 * was read, the meter file beside it.
 */
#include "informe/pdf_informe.h"

#include <QBuffer>
#include <QColor>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <numbers>

#include "lang/sustitucion.h"
#include "informe/textos_informe.h"
#include "lang/mensajes.h"
#include "link/catalogo.h"
#include "platform/chart_paint.h"
#include "platform/text_file.h"
#include "platform/ui.h"

namespace {

// Pages are laid out in points (1/72 in) on A4.
constexpr double ANCHO = 595.0, ALTO = 842.0, MARGEN = 42.0, PIE = 24.0;
// Font sizes in points for body text, small text, section titles and the page title; Fuente turns
// them into pixel sizes in tenths of a point.
constexpr double CUERPO = 8.5, PEQUENA = 7.5, SECCION = 11.5, TITULO = 17.0;
// Dots per inch given to the writer; Pintar scales the painter by 300/72/10 ≈ 0.4167 so that one
// drawing unit is a tenth of a point.
constexpr int RESOLUCION = 300;

// Ink for text, grey for labels and footers, the rule colour for table and title lines, and the
// fill behind table headers.
const QColor Tinta(0x22, 0x22, 0x22);
const QColor Gris(0x70, 0x70, 0x70);
const QColor Raya(0xd3, 0xda, 0xe1);
const QColor Fondo_Cabecera(0xee, 0xf1, 0xf4);

// Program text goes through ui::utf8_text, and fromStdString then reads the result as UTF-8.
QString Q(const std::string &texto_programa)
{
    return QString::fromStdString(ui::utf8_text(texto_programa));
}

// The text of a message entry, by its number.
QString M(int entrada)
{
    return Q(Mensaje(entrada));
}

// "%1", "%2", ... of an entry replaced by the texts.
QString Con(int entrada, std::initializer_list<std::string> textos)
{
    return Q(Con_Textos(entrada, textos));
}

// A non-finite value prints as "---" rather than "nan" or "inf"; for example, Numero(1234.567, 1)
// gives "1234.6".
std::string Numero(double v, int decimales)
{
    if (!std::isfinite(v))
        return "---";
    char t[48];
    std::snprintf(t, sizeof t, "%.*f", decimales, v);
    return t;
}

// std::tm counts years from 1900 and months from 0, so both are shifted back here.
std::string Fecha_Hora(const std::tm &t)
{
    char s[64];
    std::snprintf(s, sizeof s, "%04d-%02d-%02d %02d:%02d:%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                  t.tm_hour, t.tm_min, t.tm_sec);
    return s;
}

// Any verdict other than these three is drawn grey.
QColor Color_Veredicto(Veredicto v)
{
    switch (v) {
    case VEREDICTO_BIEN:
        return QColor(0x1e, 0x84, 0x49);
    case VEREDICTO_ATENCION:
        return QColor(0xb9, 0x77, 0x0e);
    case VEREDICTO_FALLO:
        return QColor(0xc0, 0x39, 0x2b);
    default:
        return Gris;
    }
}

// Any verdict other than these three reads as "no data".
int Entrada_Veredicto(Veredicto v)
{
    switch (v) {
    case VEREDICTO_BIEN:
        return TEXTO_INFORME_BIEN;
    case VEREDICTO_ATENCION:
        return TEXTO_INFORME_ATENCION;
    case VEREDICTO_FALLO:
        return TEXTO_INFORME_FALLA;
    default:
        return TEXTO_INFORME_SIN_DATOS;
    }
}

// The report's letters come from the font shipped beside the program (DejaVu Sans and
// its bold), so the PDF embeds the same ones on every machine; a system that has no such
// font (Windows) would otherwise draw with whatever it finds, or boxes.
void Cargar_Fuente_Informe()
{
    // The flag is set before the attempts, so each font is tried once per process, even if it
    // fails to load.
    static bool cargada = false;
    if (cargada)
        return;
    cargada = true;
    for (const char *fichero : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"}) {
        // The font is looked for beside the program's files; a failed load is only reported on
        // stderr and the report is still drawn.
        QString ruta = QString::fromLocal8Bit(ui::find_program_file(fichero).c_str());
        if (QFontDatabase::addApplicationFont(ruta) < 0)
            std::fprintf(stderr, "report: the font %s cannot be loaded\n", ruta.toLocal8Bit().constData());
    }
}

QFont Fuente(double tamano, bool negrita = false)
{
    Cargar_Fuente_Informe();
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(std::max(1, static_cast<int>(std::lround(tamano * 10))));
    f.setBold(negrita);
    return f;
}

// The pages as they are written: a cursor down the page, new pages as they fill, and a
// footer on each. Pixel sizes of fonts are in tenths of a point (the painter is scaled so
// that one unit is a tenth of a point), so text keeps its shape at any resolution.
class Paginas {
public:
    // The constructor opens page 1 with the cursor at the top margin. `total` is the page count
    // for the footers, and it is 0 on the counting pass.
    Paginas(QPainter &g, QPdfWriter &w, const Cabecera_Informe &c, int total)
        : g_(g), w_(w), cabecera_(c), total_(total)
    {
        Empezar();
    }

    // Draws the last page's footer. Nueva_Pagina only draws the footer of the page it leaves, so
    // this must run once before the painter ends.
    void Terminar() { Pie(); }
    int Numero_Pagina() const { return pagina_; }
    QPainter &g() { return g_; }
    double y() const { return y_; }
    void Bajar(double dy) { y_ += dy; }

    // Makes room for `alto` points, on a new page when this one has not that much left.
    void Sitio(double alto)
    {
        // The usable bottom is 842 − 42 − 24 = 776 points; for example, with y_ at 770 a request
        // of 10 points gives 780 > 776, so a new page starts.
        if (y_ + alto > ALTO - MARGEN - PIE)
            Nueva_Pagina();
    }
    // The footer goes on the page being left before the writer moves on; Empezar then counts the
    // new page and resets the cursor.
    void Nueva_Pagina()
    {
        Pie();
        w_.newPage();
        Empezar();
    }

    // A line of text at x (points) in the font; returns its height.
    void Texto(double x, double ancho, const QString &t, const QFont &f, const QColor &color = Tinta,
               Qt::Alignment a = Qt::AlignLeft)
    {
        // Nothing here moves the cursor: callers step down with Bajar after each line.
        g_.setFont(f);
        g_.setPen(color);
        QFontMetricsF fm(f, g_.device());
        // Coordinates are multiplied by ten into painter units. The text stays on one line and is
        // cut with an ellipsis at the right when wider than `ancho`.
        g_.drawText(QRectF(x * 10, y_ * 10, ancho * 10, fm.height()),
                    a | Qt::AlignVCenter | Qt::TextSingleLine, fm.elidedText(t, Qt::ElideRight, ancho * 10));
    }
    // The font's height is turned back into points and given 25% leading; for example, a font 100
    // units tall takes 12.5 points per line.
    double Alto_Linea(const QFont &f) { return QFontMetricsF(f, g_.device()).height() / 10 * 1.25; }

    void Titulo_Seccion(const QString &t)
    {
        QFont f = Fuente(SECCION, true);
        // Asks for room for three lines, so a title is never left alone at the foot of a page.
        Sitio(Alto_Linea(f) * 3);
        Bajar(6);
        Texto(MARGEN, ANCHO - 2 * MARGEN, t, f);
        Bajar(Alto_Linea(f));
        // A pen width of 8 units draws a 0.8-point rule under the title.
        g_.setPen(QPen(Raya, 8));
        g_.drawLine(QPointF(MARGEN * 10, y_ * 10), QPointF((ANCHO - MARGEN) * 10, y_ * 10));
        Bajar(4);
    }

    // A table: the columns' widths (points, from the left margin), the header and the
    // rows; a row may be coloured cell by cell. The header is repeated on a new page.
    struct Celda {
        QString texto;
        QColor color = Tinta;
        bool negrita = false;
    };
    // Columns are placed left to right from the margin by `anchos`. Cells beyond the widths, and
    // missing cells of a short row, are skipped. A column not marked in `derecha` is left-aligned.
    void Tabla(const std::vector<double> &anchos, const std::vector<QString> &cabecera,
               const std::vector<std::vector<Celda>> &filas, const std::vector<bool> &derecha = {})
    {
        QFont f = Fuente(CUERPO), fb = Fuente(CUERPO, true);
        double alto = Alto_Linea(f);
        // Draws one row: the header fill if needed, and each cell inset 2 points on each side
        // (hence width − 4). Header cells and cells marked negrita are bold. The cursor then drops
        // one line and a 0.3-point rule is drawn under the row.
        auto Fila = [&](const std::vector<Celda> &celdas, bool es_cabecera) {
            double x = MARGEN;
            if (es_cabecera)
                g_.fillRect(QRectF(MARGEN * 10, y_ * 10, (ANCHO - 2 * MARGEN) * 10, alto * 10),
                            Fondo_Cabecera);
            for (size_t k = 0; k < anchos.size() && k < celdas.size(); ++k) {
                bool d = k < derecha.size() && derecha[k];
                Texto(x + 2, anchos[k] - 4, celdas[k].texto, es_cabecera || celdas[k].negrita ? fb : f,
                      celdas[k].color, d ? Qt::AlignRight : Qt::AlignLeft);
                x += anchos[k];
            }
            Bajar(alto);
            g_.setPen(QPen(Raya, 3));
            g_.drawLine(QPointF(MARGEN * 10, y_ * 10), QPointF((ANCHO - MARGEN) * 10, y_ * 10));
        };
        std::vector<Celda> titulos;
        for (const QString &c : cabecera)
            titulos.push_back({c});
        // Room for three lines, so a header does not end a page with no row under it.
        Sitio(alto * 3);
        if (!cabecera.empty())
            Fila(titulos, true);
        for (const auto &fila : filas) {
            // Each row is checked against the same bottom limit as Sitio; after a break, the
            // header is drawn again at the top of the new page.
            if (y_ + alto > ALTO - MARGEN - PIE) {
                Nueva_Pagina();
                if (!cabecera.empty())
                    Fila(titulos, true);
            }
            Fila(fila, false);
        }
        // A 4-point gap after every table.
        Bajar(4);
    }

private:
    void Empezar()
    {
        // Page numbers start at 1, because the constructor's call raises pagina_ from 0.
        ++pagina_;
        y_ = MARGEN;
    }
    void Pie()
    {
        QFont f = Fuente(PEQUENA);
        // The footer is drawn at the fixed height 842 − 42 − 12 = 788 points, and the cursor is
        // then restored, so drawing a footer never moves the body.
        double y = y_;
        y_ = ALTO - MARGEN - PIE / 2;
        QString izquierda = M(TEXTO_INFORME_TITULO);
        if (!cabecera_.sitio.empty())
            izquierda += QStringLiteral(" · ") + Q(cabecera_.sitio);
        // The title and site get 70% of the width on the left; the page number is right-aligned
        // across the full width on the same line.
        Texto(MARGEN, (ANCHO - 2 * MARGEN) * 0.7, izquierda, f, Gris);
        Texto(MARGEN, ANCHO - 2 * MARGEN,
              Con(TEXTO_INFORME_PAGINA, {std::to_string(pagina_), std::to_string(std::max(total_, pagina_))}),
              f, Gris, Qt::AlignRight);
        y_ = y;
    }

    QPainter &g_;
    QPdfWriter &w_;
    // Only a reference is kept, so the Cabecera_Informe must outlive the Paginas; in Pintar both
    // live for the whole painting.
    const Cabecera_Informe &cabecera_;
    int total_;
    int pagina_ = 0;
    // The cursor in points from the top of the page.
    double y_ = MARGEN;
};

using Celda = Paginas::Celda;

// Page 1: who, where, when, which meter; then the checks.
void Cabecera(Paginas &p, const Datos_Informe &d, const Cabecera_Informe &c)
{
    p.Texto(MARGEN, ANCHO - 2 * MARGEN, M(TEXTO_INFORME_TITULO), Fuente(TITULO, true));
    // The title takes one line of its own height plus 6 points.
    p.Bajar(p.Alto_Linea(Fuente(TITULO, true)) + 6);
    // Label and value pairs. An empty model or a zero type shows as "---", and the type is one
    // character.
    std::vector<std::pair<int, std::string>> lineas = {
        {TEXTO_INFORME_SITIO, c.sitio},
        {TEXTO_INFORME_INSTALADOR, c.instalador},
        {TEXTO_INFORME_FECHA, Fecha_Hora(c.hora)},
        {TEXTO_INFORME_PROGRAMA, c.programa},
        {TEXTO_INFORME_MEDIDOR, d.modelo.empty() ? "---" : d.modelo},
        {TEXTO_INFORME_TIPO, d.tipo ? std::string(1, d.tipo) : "---"},
        {TEXTO_INFORME_DIRECCION, std::to_string(d.direccion)},
        {TEXTO_INFORME_ENLACE, d.enlace},
    };
    QFont f = Fuente(CUERPO + 1), fb = Fuente(CUERPO + 1, true);
    for (const auto &[entrada, valor] : lineas) {
        // Labels sit in a 110-point column in bold grey; values start 115 points from the margin.
        p.Texto(MARGEN, 110, M(entrada), fb, Gris);
        p.Texto(MARGEN + 115, ANCHO - 2 * MARGEN - 115, Q(valor), f);
        p.Bajar(p.Alto_Linea(f));
    }
    if (!c.notas.empty()) {
        p.Texto(MARGEN, 110, M(TEXTO_INFORME_NOTAS), fb, Gris);
        // Notes may be long: wrapped within the column.
        QFont fn = Fuente(CUERPO + 1);
        p.g().setFont(fn);
        p.g().setPen(Tinta);
        // The box is 60 points tall and starts 0.2 point below the cursor. `usado` receives the
        // area the wrapped text took, and the cursor moves by that height, or by at least one
        // line.
        QRectF caja((MARGEN + 115) * 10, p.y() * 10 + 2, (ANCHO - 2 * MARGEN - 115) * 10, 600);
        QRectF usado;
        p.g().drawText(caja, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, Q(c.notas), &usado);
        p.Bajar(std::max(usado.height() / 10, p.Alto_Linea(fn)) + 2);
    }
}

void Comprobaciones(Paginas &p, const std::vector<Comprobacion> &cs)
{
    p.Titulo_Seccion(M(TEXTO_INFORME_COMPROBACIONES));
    std::vector<std::vector<Celda>> filas;
    // The check's name is found by offsetting TEXTO_INFORME_SENTIDO_TC by the check type, so the
    // message entries must follow the order of the types. The verdict is coloured and bold.
    for (const Comprobacion &c : cs)
        filas.push_back({{M(TEXTO_INFORME_SENTIDO_TC + static_cast<int>(c.tipo))},
                         {M(Entrada_Veredicto(c.veredicto)), Color_Veredicto(c.veredicto), true},
                         {Q(c.cifra)}});
    const double w = ANCHO - 2 * MARGEN;
    // The columns take 42%, 16% and 42% of the 511 points between the margins.
    p.Tabla({w * 0.42, w * 0.16, w * 0.42},
            {M(TEXTO_INFORME_COMPROBACION), M(TEXTO_INFORME_RESULTADO), M(TEXTO_INFORME_CIFRA)}, filas);
}

void Firma(Paginas &p)
{
    QFont f = Fuente(CUERPO + 1);
    // Keeps 60 points free, so the signature line and its caption stay together. The line is drawn
    // 36 points lower, 200 points long, with a 0.5-point pen.
    p.Sitio(60);
    p.Bajar(36);
    p.g().setPen(QPen(Tinta, 5));
    p.g().drawLine(QPointF(MARGEN * 10, p.y() * 10), QPointF((MARGEN + 200) * 10, p.y() * 10));
    p.Bajar(2);
    p.Texto(MARGEN, 200, M(TEXTO_INFORME_FIRMA), f, Gris);
    p.Bajar(p.Alto_Linea(f));
}

void No_Leido(Paginas &p, const Parte_Leida &parte)
{
    QFont f = Fuente(CUERPO);
    // A result of 0 means the part was not tried, so no reason is shown; any other result is named
    // in parentheses by Texto_Resultado.
    std::string por_que = parte.resultado == 0 ? "" : " (" + Texto_Resultado(parte.resultado) + ")";
    p.Texto(MARGEN, ANCHO - 2 * MARGEN, M(TEXTO_INFORME_NO_LEIDO) + Q(por_que), f,
            Color_Veredicto(VEREDICTO_FALLO));
    p.Bajar(p.Alto_Linea(f) + 4);
}

// Page 2: the live values, the phasors and the harmonics.
void Valores(Paginas &p, const Datos_Informe &d)
{
    // The title gets the sample count and the count of intervals between samples; for example, 11
    // samples give "11" and "10", and a single sample gives "1" and "0".
    p.Titulo_Seccion(Con(TEXTO_INFORME_VALORES,
                         {std::to_string(d.muestras), Numero(d.muestras > 1 ? d.muestras - 1 : 0, 0)}));
    if (!d.medidas.Leida()) {
        No_Leido(p, d.medidas);
        return;
    }
    const Bloque_Registros &b = Bloque_Catalogo(BLOQUE_MEDIDAS);
    // Two tables side by side would crowd the page: one table, decimals by quantity.
    std::vector<std::vector<Celda>> filas;
    // One row per live quantity. Field k of the measures block describes the same value that
    // Leer_Medidas stored at index k, so the description matches the row.
    for (int k = 0; k < MEDIDAS_INFORME; ++k) {
        char rotulo[64];
        Rotulo_Variable(k, rotulo);
        int dec = Decimales_Variable(k);
        filas.push_back({{Q(rotulo).trimmed()},
                         {Q(Numero(d.media[k], dec))},
                         {Q(Numero(d.minimo[k], dec))},
                         {Q(Numero(d.maximo[k], dec))},
                         {Q(b.campos[static_cast<size_t>(k)].descripcion), Gris}});
    }
    const double w = ANCHO - 2 * MARGEN;
    // The three number columns are right-aligned; the description column has no header.
    p.Tabla({w * 0.16, w * 0.13, w * 0.13, w * 0.13, w * 0.45},
            {M(TEXTO_INFORME_MAGNITUD), M(TEXTO_INFORME_MEDIA), M(TEXTO_INFORME_MINIMO),
             M(TEXTO_INFORME_MAXIMO), ""},
            filas, {false, true, true, true, false});
}

// The phasors from the means: the voltages 120 degrees apart, each current behind its
// voltage by the angle its active and reactive powers give (a reversed CT turns it round).
void Fasores(Paginas &p, const Datos_Informe &d, const QRectF &caja)
{
    std::vector<platform::Phasor> fasores;
    // V1 points up, and V2 and V3 follow at 120-degree steps clockwise.
    static const double angulo_tension[3] = {90, -30, 210};
    for (int f = 0; f < 3; ++f) {
        // The angle in degrees is atan2 of the means at 14+f and 10+f, so the signs place it in
        // any quadrant. For example, 0 over a positive gives 0, equal positives give 45, and a
        // negative second operand gives a value near 180.
        double phi = std::atan2(d.media[14 + f], d.media[10 + f]) * 180 / std::numbers::pi;
        // Indices 0–2 give the voltage magnitudes and 6–8 the current magnitudes. The last flag
        // tells currents from voltages.
        fasores.push_back({d.media[f], angulo_tension[f], "V" + std::to_string(f + 1), f, false});
        fasores.push_back({d.media[6 + f], angulo_tension[f] - phi, "I" + std::to_string(f + 1), f, true});
    }
    platform::paint_phasors(p.g(), caja, Fuente(CUERPO), Tinta, fasores);
}

void Armonicos(Paginas &p, const Datos_Informe &d, const QRectF &caja)
{
    const std::vector<unsigned char> &x = d.datos_armonicos;
    // Two bands of three series each: k / 3 picks voltage or current, and k % 3 picks the phase.
    std::vector<ui::Chart_Band> bandas = {{"U %", std::vector<std::vector<double>>(3)},
                                          {"I %", std::vector<std::vector<double>>(3)}};
    static const char *const fases[6] = {"v1", "v2", "v3", "i1", "i2", "i3"};
    std::vector<std::string> ordenes;
    // Orders 2 to 31 give 30 bars per series, each read by a key such as "order_5.i2".
    for (int o = 2; o <= 31; ++o) {
        ordenes.push_back(std::to_string(o));
        for (int k = 0; k < 6; ++k)
            bandas[static_cast<size_t>(k / 3)].values[static_cast<size_t>(k % 3)].push_back(
                Valor_Leido(x, BLOQUE_ARMONICOS, "order_" + std::to_string(o) + "." + fases[k]));
    }
    // A panel's pixel as 0.6 point: the legend's squares 6 points wide.
    platform::paint_bar_chart(p.g(), caja, Fuente(PEQUENA), Tinta, bandas, ordenes, {"L1", "L2", "L3"}, 6.0);
}

void Graficos(Paginas &p, const Datos_Informe &d)
{
    // The charts are 210 points tall, with 40 more points kept for the captions and the THD line.
    const double w = ANCHO - 2 * MARGEN, alto = 210;
    p.Sitio(alto + 40);
    QFont fb = Fuente(CUERPO + 1, true);
    // The phasors take the left 38%, and the harmonics start at 42% and take the rest, leaving a
    // 4% gap.
    p.Texto(MARGEN, w * 0.38, M(TEXTO_INFORME_FASORES), fb);
    p.Texto(MARGEN + w * 0.42, w * 0.58, M(TEXTO_INFORME_ARMONICOS), fb);
    p.Bajar(p.Alto_Linea(fb));
    // Both panels are drawn from the same y; the cursor moves only after them.
    double y = p.y();
    if (d.medidas.Leida())
        Fasores(p, d, QRectF(MARGEN * 10, y * 10, w * 0.38 * 10, alto * 10));
    if (d.armonicos.Leida()) {
        // The chart is 20 points shorter to make room for the THD line, which is drawn 196 points
        // down; the last Bajar(14) brings the total to 210.
        Armonicos(p, d, QRectF((MARGEN + w * 0.42) * 10, y * 10, w * 0.58 * 10, (alto - 20) * 10));
        // THD of each phase under the chart.
        p.Bajar(alto - 14);
        static const char *const fases[6] = {"v1", "v2", "v3", "i1", "i2", "i3"};
        static const char *const nombres[6] = {"V1", "V2", "V3", "I1", "I2", "I3"};
        QString thd = QStringLiteral("THD  ");
        for (int k = 0; k < 6; ++k)
            thd += QString::fromLatin1(nombres[k]) + QStringLiteral(" ") +
                   Q(Numero(Valor_Leido(d.datos_armonicos, BLOQUE_ARMONICOS, std::string("thd_") + fases[k]),
                            2)) +
                   QStringLiteral(" %") + (k < 5 ? QStringLiteral("   ") : QString());
        p.Texto(MARGEN + w * 0.42, w * 0.58, thd, Fuente(PEQUENA));
        p.Bajar(14);
    } else {
        // Without harmonics, the cursor still moves the full chart height, so the phasors drawn
        // above are not overwritten.
        p.Bajar(alto);
        if (!d.armonicos.Leida())
            No_Leido(p, d.armonicos);
    }
}

// Page 3: energies by tariff, the time counters, demand, the newest events.
void Energias(Paginas &p, const Datos_Informe &d)
{
    p.Titulo_Seccion(M(TEXTO_INFORME_ENERGIAS));
    if (!d.energias.Leida()) {
        No_Leido(p, d.energias);
    } else {
        // For each energy kind, the key prefix in the block and the row label.
        static const char *const tipos[4][2] = {{"active_import", "kWh+"},
                                                {"active_export", "kWh-"},
                                                {"reactive_inductive", "kvarh+"},
                                                {"reactive_capacitive", "kvarh-"}};
        std::vector<QString> cabecera = {"", M(TEXTO_INFORME_TOTAL)};
        // Nine columns: the row label, the total, tariffs T1 to T6 and the previous period.
        for (int t = 1; t <= 6; ++t)
            cabecera.push_back(QStringLiteral("T%1").arg(t));
        cabecera.push_back(M(TEXTO_INFORME_PERIODO_ANTERIOR));
        std::vector<std::vector<Celda>> filas;
        for (const auto &t : tipos) {
            std::vector<Celda> fila = {{QString::fromLatin1(t[1]), Tinta, true}};
            for (int k = 0; k < 8; ++k) {
                // k 0 reads "total", k 1 to 6 read "t1" to "t6", and k 7 reads "previous"; for
                // example, "active_export.t3", with one decimal.
                std::string parte = k == 0 ? "total" : k == 7 ? "previous" : "t" + std::to_string(k);
                fila.push_back({Q(Numero(
                    Valor_Leido(d.datos_energias, BLOQUE_ENERGIAS, std::string(t[0]) + "." + parte), 1))});
            }
            filas.push_back(fila);
        }
        const double w = ANCHO - 2 * MARGEN;
        // The widths add up to the full width: 9% + 12% + 6 × 9.5% + 22% = 100%.
        std::vector<double> anchos = {w * 0.09, w * 0.12};
        for (int k = 0; k < 6; ++k)
            anchos.push_back(w * 0.095);
        anchos.push_back(w * 0.22);
        p.Tabla(anchos, cabecera, filas, {false, true, true, true, true, true, true, true, true});
    }
    // The time counters appear only when their block was read; no "not read" line is drawn for
    // them.
    if (d.energia_tiempo.Leida()) {
        QFont f = Fuente(CUERPO);
        for (auto [entrada, clave] : {std::pair{TEXTO_INFORME_TIEMPO_SERVICIO, "seconds_in_service"},
                                      std::pair{TEXTO_INFORME_TIEMPO_CARGA_ALTA, "seconds_high_load"}}) {
            double s = Valor_Leido(d.datos_energia_tiempo, BLOQUE_ENERGIA_TIEMPO, clave);
            p.Sitio(p.Alto_Linea(f));
            p.Texto(MARGEN, 200, M(entrada), f, Gris);
            // Seconds are shown in hours with one decimal; for example, 5400 gives "1.5 h".
            p.Texto(MARGEN + 200, 200, Q(Numero(s / 3600, 1) + " h"), f);
            p.Bajar(p.Alto_Linea(f));
        }
    }
}

void Demanda(Paginas &p, const Datos_Informe &d)
{
    p.Titulo_Seccion(M(TEXTO_INFORME_DEMANDA));
    if (!d.demanda.Leida()) {
        No_Leido(p, d.demanda);
        return;
    }
    // For each quantity, the key prefix, the label and the unit; each row reads "present",
    // "maximum" and "previous", as in "q.maximum", with two decimals.
    static const char *const valores[6][3] = {{"p", "P", "kW"},  {"q", "Q", "kvar"}, {"s", "S", "kVA"},
                                              {"i1", "I1", "A"}, {"i2", "I2", "A"},  {"i3", "I3", "A"}};
    std::vector<std::vector<Celda>> filas;
    for (const auto &v : valores) {
        std::vector<Celda> fila = {
            {QString::fromLatin1(v[1]) + QStringLiteral(" (") + QString::fromLatin1(v[2]) + ")"}};
        for (const char *columna : {"present", "maximum", "previous"})
            fila.push_back({Q(
                Numero(Valor_Leido(d.datos_demanda, BLOQUE_DEMANDA, std::string(v[0]) + "." + columna), 2))});
        filas.push_back(fila);
    }
    const double w = ANCHO - 2 * MARGEN;
    // The label column and the two demand columns take 20% each; the previous period takes 40%.
    p.Tabla({w * 0.2, w * 0.2, w * 0.2, w * 0.4},
            {"", M(TEXTO_INFORME_DEMANDA_AHORA), M(TEXTO_INFORME_DEMANDA_MAXIMA),
             M(TEXTO_INFORME_PERIODO_ANTERIOR)},
            filas, {false, true, true, true});
}

void Eventos(Paginas &p, const Datos_Informe &d)
{
    const Eventos_Recientes &e = d.recientes;
    // The title shows EVENTOS_INFORME, not the number of rows actually listed.
    p.Titulo_Seccion(Con(TEXTO_INFORME_EVENTOS, {std::to_string(EVENTOS_INFORME)}));
    if (!d.eventos.Leida()) {
        No_Leido(p, d.eventos);
        return;
    }
    QFont f = Fuente(CUERPO);
    // −1 means the count of stored records was not read, so the line is left out.
    if (d.registros_guardados >= 0) {
        p.Texto(MARGEN, 200, M(TEXTO_INFORME_REGISTROS), f, Gris);
        p.Texto(MARGEN + 200, 200, QString::number(d.registros_guardados), f);
        p.Bajar(p.Alto_Linea(f) + 2);
    }
    if (e.filas.empty()) {
        p.Texto(MARGEN, ANCHO - 2 * MARGEN, M(TEXTO_INFORME_SIN_EVENTOS), f);
        p.Bajar(p.Alto_Linea(f));
        return;
    }
    // The stamp, then as many values as fit: the energy layout's five, or the first
    // seven of the field layout's (the meter file and the logger give the rest).
    int valores = e.campos ? 7 : VALORES_ENERGIA;
    // The value columns share 80% equally; for example, seven values get about 11.4% each.
    const double w = ANCHO - 2 * MARGEN;
    std::vector<double> anchos = {w * 0.2};
    std::vector<QString> cabecera = {M(TEXTO_INFORME_FECHA)};
    std::vector<bool> derecha = {false};
    for (int k = 0; k < valores; ++k) {
        anchos.push_back(w * 0.8 / valores);
        derecha.push_back(true);
        // In the field layout, headers come from the labels of the record's variable codes; in the
        // energy layout, they come from Nombres_Energias.
        if (e.campos) {
            char rotulo[64];
            Rotulo_Variable(e.codigos[k], rotulo);
            cabecera.push_back(Q(rotulo).trimmed());
        } else {
            cabecera.push_back(QString::fromLatin1(Nombres_Energias[k]));
        }
    }
    std::vector<std::vector<Celda>> filas;
    for (const Fila_Evento &r : e.filas) {
        char sello[64];
        // The stamp's first byte counts years from 2000; the rest are used as they are.
        std::snprintf(sello, sizeof sello, "%04d-%02d-%02d %02d:%02d:%02d", 2000 + r.sello[0], r.sello[1],
                      r.sello[2], r.sello[3], r.sello[4], r.sello[5]);
        std::vector<Celda> fila = {{QString::fromLatin1(sello)}};
        // A record with fewer values than the columns gets a shorter row, and Tabla leaves the
        // missing cells blank.
        for (int k = 0; k < valores && k < r.valores; ++k)
            fila.push_back(
                {Q(Numero(r.valor[k], e.campos ? Decimales_Variable(e.codigos[k]) : DECIMALES_ENERGIA))});
        filas.push_back(fila);
    }
    p.Tabla(anchos, cabecera, filas, derecha);
}

// The last pages: every configuration block with its fields.
void Configuracion(Paginas &p, const Datos_Informe &d, bool mostrar_secretos)
{
    p.Titulo_Seccion(M(TEXTO_INFORME_CONFIGURACION));
    if (!d.configuracion.Leida()) {
        No_Leido(p, d.configuracion);
        return;
    }
    const double w = ANCHO - 2 * MARGEN;
    // Blocks appear in the order the meter file keeps them, each under its own heading, with room
    // for four heading lines so a heading is not left alone at the foot of a page.
    for (const Bloque_Fichero &bf : d.fichero.bloques) {
        const Bloque_Registros &b = Bloque_Catalogo(bf.id);
        QFont fb = Fuente(CUERPO + 1, true);
        p.Sitio(p.Alto_Linea(fb) * 4);
        p.Bajar(4);
        p.Texto(MARGEN, w, Q(b.nombre + " - " + b.descripcion), fb);
        p.Bajar(p.Alto_Linea(fb));
        std::vector<std::vector<Celda>> filas;
        // Fields and stored values are paired by index, stopping at the shorter of the two lists.
        for (size_t i = 0; i < b.campos.size() && i < bf.valores.size(); ++i) {
            const Campo_Registro &c = b.campos[i];
            // A secret (the access code) is masked: the report is handed on, the meter file
            // beside it keeps the value.
            std::string valor = (c.banderas & CAMPO_SECRETO) && !mostrar_secretos
                                    ? std::string("****")
                                    : Texto_Valor(c, bf.valores[i]);
            filas.push_back({{Q(c.clave), Gris}, {Q(c.descripcion)}, {Q(valor)}, {Q(c.unidad)}});
        }
        // The columns are the key (19%), the description (51%), the value (22%, right-aligned) and
        // the unit (8%).
        p.Tabla({w * 0.19, w * 0.51, w * 0.22, w * 0.08},
                {M(TEXTO_INFORME_CAMPO), "", M(TEXTO_INFORME_VALOR), M(TEXTO_INFORME_UNIDAD)}, filas,
                {false, false, true, false});
    }
}

// One writing of the whole report; returns the pages it took.
int Pintar(QPdfWriter &w, const Datos_Informe &d, const std::vector<Comprobacion> &cs,
           const Cabecera_Informe &c, int total)
{
    QPainter g(&w);
    // A painter that cannot start on the writer gives −1, and Escribir_PDF then reports failure.
    if (!g.isActive())
        return -1;
    // For example, at 300 dpi one unit is 300 / 720 ≈ 0.4167 device pixels, that is, a tenth of a
    // point.
    g.scale(RESOLUCION / 72.0 / 10, RESOLUCION / 72.0 / 10);
    Paginas p(g, w, c, total);
    Cabecera(p, d, c);
    Comprobaciones(p, cs);
    // The line with both clocks is drawn only when the clock was read.
    if (d.reloj.Leida()) {
        QFont f = Fuente(CUERPO);
        p.Texto(MARGEN, ANCHO - 2 * MARGEN,
                M(TEXTO_INFORME_HORA_MEDIDOR) + QStringLiteral(" ") + Q(Fecha_Hora(d.hora_medidor)) +
                    QStringLiteral(" · ") + M(TEXTO_INFORME_HORA_PC) + QStringLiteral(" ") +
                    Q(Fecha_Hora(d.hora_pc)),
                f, Gris);
        p.Bajar(p.Alto_Linea(f));
    }
    Firma(p);
    // Forced breaks: the values and charts start page 2, the energies, demand and events start the
    // next page, and the configuration starts another. Each group may still run on to more pages.
    p.Nueva_Pagina();
    Valores(p, d);
    Graficos(p, d);
    p.Nueva_Pagina();
    Energias(p, d);
    Demanda(p, d);
    Eventos(p, d);
    p.Nueva_Pagina();
    Configuracion(p, d, c.mostrar_secretos);
    // The last footer must be drawn before the page count is taken and the painter ended.
    p.Terminar();
    int paginas = p.Numero_Pagina();
    g.end();
    return paginas;
}

bool Escribir_PDF(QBuffer *b, const Datos_Informe &d, const std::vector<Comprobacion> &cs,
                  const Cabecera_Informe &c, int total, int *paginas)
{
    b->open(QIODevice::WriteOnly);
    QPdfWriter w(b);
    w.setResolution(RESOLUCION);
    // Zero margins: every position is measured from the paper's edge, and the layout keeps its own
    // margins.
    w.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    // The PDF metadata: the program text as creator, and the report title followed by the site
    // when one is given.
    w.setCreator(Q(c.programa));
    w.setTitle(M(TEXTO_INFORME_TITULO) + (c.sitio.empty() ? QString() : QStringLiteral(" - ") + Q(c.sitio)));
    *paginas = Pintar(w, d, cs, c, total);
    b->close();
    // Success only when at least one page was painted.
    return *paginas > 0;
}

} // namespace

bool Componer_Informe(const Datos_Informe &d, const std::vector<Comprobacion> &cs, const Cabecera_Informe &c,
                      std::string *pdf, std::string *error)
{
    // Written twice: the first time tells the pages for "Page n of N".
    QByteArray bytes;
    QBuffer prueba(&bytes);
    int paginas = 0;
    // The first pass runs with total 0, only to count the pages.
    if (!Escribir_PDF(&prueba, d, cs, c, 0, &paginas)) {
        if (error)
            *error = "the PDF writer failed";
        return false;
    }
    // The array is emptied so that the second pass starts from nothing; a new QBuffer is placed on
    // it.
    bytes.clear();
    QBuffer buffer(&bytes);
    int otra = 0;
    // Footers never move the cursor, so the second pass breaks its pages where the first did and
    // the count it prints holds.
    if (!Escribir_PDF(&buffer, d, cs, c, paginas, &otra)) {
        if (error)
            *error = "the PDF writer failed";
        return false;
    }
    // `pdf` is assigned only after both passes succeed.
    pdf->assign(bytes.constData(), static_cast<size_t>(bytes.size()));
    return true;
}

std::string Ruta_Fichero_Junto(const std::string &ruta_pdf)
{
    std::string base = ruta_pdf;
    // A trailing ".pdf" in any case is removed: "site.PDF" gives "site.zent4.json". A name of four
    // characters or fewer is kept whole, so ".pdf" gives ".pdf.zent4.json".
    if (base.size() > 4) {
        std::string fin = base.substr(base.size() - 4);
        std::transform(fin.begin(), fin.end(), fin.begin(),
                       [](unsigned char ch) { return std::tolower(ch); });
        if (fin == ".pdf")
            base.resize(base.size() - 4);
    }
    return base + ".zent4.json";
}

bool Escribir_Informe(const Datos_Informe &d, const Cabecera_Informe &c, const std::string &ruta_pdf,
                      std::string *ruta_fichero, std::string *error, bool reemplazar)
{
    // `reemplazar` chooses the platform write used for both the PDF and the meter file.
    auto escribir = [reemplazar, error](const std::string &ruta, const std::string &texto) {
        return reemplazar ? platform::write_text_file_atomically(ruta, texto, error)
                          : platform::write_text_file_new(ruta, texto, error);
    };
    // Cleared first, so the caller sees a path only when a meter file was actually written.
    if (ruta_fichero)
        ruta_fichero->clear();
    std::string pdf;
    // The checks are worked out here from the data, and the PDF is composed completely in memory
    // before anything is written.
    if (!Componer_Informe(d, Comprobar_Instalacion(d), c, &pdf, error))
        return false;
    if (!escribir(ruta_pdf, pdf))
        return false;
    // When the configuration was not read, only the PDF is written; this still counts as success
    // and leaves the meter file's path empty.
    if (!d.configuracion.Leida())
        return true;
    // The data are copied, so `d` is not changed; the copy is stamped with the program and the
    // report's time.
    Fichero_Medidor f = d.fichero;
    f.programa = c.programa;
    f.guardado = Hora_ISO(c.hora);
    std::string ruta = Ruta_Fichero_Junto(ruta_pdf);
    // If this write fails, false is returned while the PDF already written stays on disk.
    if (!escribir(ruta, Texto_Fichero(f)))
        return false;
    if (ruta_fichero)
        *ruta_fichero = ruta;
    return true;
}
