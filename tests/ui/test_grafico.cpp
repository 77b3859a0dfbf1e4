// Bar charts drawn into a picture control: the bars as painted, odd values and misuse.
#include "platform/ui_internal.h"
#include "tests/ui/prueba.h"

#include <QImage>
#include <QLabel>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace ui;

namespace {

const QRgb Primera_Serie = qRgb(0x8c, 0x5a, 0x2b), Segunda_Serie = qRgb(0x33, 0x33, 0x33);

// The bars of one colour, left to right: for each run of columns holding the colour, the
// most pixels of it in one column (the bar's height).
std::vector<int> Barras(const QImage &img, QRgb colour)
{
    std::vector<int> alturas;
    bool dentro = false;
    for (int x = 0; x < img.width(); ++x) {
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            if (img.pixel(x, y) == (colour | 0xFF000000u))
                ++n;
        if (n > 0 && !dentro)
            alturas.push_back(0);
        if (n > 0)
            alturas.back() = std::max(alturas.back(), n);
        dentro = n > 0;
    }
    return alturas;
}

int Pixeles(const QImage &img, QRgb colour)
{
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += img.pixel(x, y) == (colour | 0xFF000000u);
    return n;
}

} // namespace

class Grafico : public Prueba {
protected:
    void SetUp() override
    {
        Prueba::SetUp();
        imagen = qobject_cast<QLabel *>(detail::control_rec(panel, PRUEBA_IMAGEN)->widget.data());
        ASSERT_NE(imagen, nullptr);
        imagen->setMinimumSize(400, 240);
        clear_misuses();
    }
    QImage Pintado() const { return imagen->pixmap().toImage(); }
    QLabel *imagen = nullptr;
};

TEST_F(Grafico, EachValueBecomesABarOfItsHeight)
{
    // No series names: no legend squares among the bars.
    ASSERT_EQ(set_bar_chart(panel, PRUEBA_IMAGEN, {{"V", {{1, 4, 2}}}}, {"3", "5", "7"}, {}), 0);
    QImage img = Pintado();
    EXPECT_GE(img.width(), 400);
    std::vector<int> h = Barras(img, Primera_Serie);
    ASSERT_EQ(h.size(), 3u);
    EXPECT_GT(h[0], 0);
    // The scale runs from 0 to a round top (5 here): heights keep the values' ratios.
    EXPECT_NEAR(h[1], 4 * h[0], 3);
    EXPECT_NEAR(h[2], 2 * h[0], 3);

    // Two series: two bars per category, each in its colour.
    ASSERT_EQ(set_bar_chart(panel, PRUEBA_IMAGEN, {{"I", {{5, 1}, {1, 5}}}}, {"a", "b"}, {}), 0);
    img = Pintado();
    std::vector<int> l1 = Barras(img, Primera_Serie), l2 = Barras(img, Segunda_Serie);
    ASSERT_EQ(l1.size(), 2u);
    ASSERT_EQ(l2.size(), 2u);
    EXPECT_GT(l1[0], 3 * l1[1]);
    EXPECT_GT(l2[1], 3 * l2[0]);
    EXPECT_EQ(l1[0], l2[1]);
    // Naming the series adds a legend: one 10-pixel square of each colour.
    ASSERT_EQ(set_bar_chart(panel, PRUEBA_IMAGEN, {{"I", {{5, 1}, {1, 5}}}}, {"a", "b"}, {"L1", "L2"}), 0);
    EXPECT_EQ(Pixeles(Pintado(), Primera_Serie), Pixeles(img, Primera_Serie) + 100);
    EXPECT_EQ(Pixeles(Pintado(), Segunda_Serie), Pixeles(img, Segunda_Serie) + 100);

    // Bands share the height; a value keeps its place in its own band's scale.
    ASSERT_EQ(set_bar_chart(panel, PRUEBA_IMAGEN, {{"V", {{2, 1}}}, {"I", {{50, 100}}}}, {"a", "b"}, {}), 0);
    h = Barras(Pintado(), Primera_Serie);
    ASSERT_EQ(h.size(), 2u); // one column run per category: the bands' bars sit one above the other
}

TEST_F(Grafico, OddValuesDrawNothingForThemselvesAndNeverFail)
{
    const double nan = std::numeric_limits<double>::quiet_NaN(),
                 inf = std::numeric_limits<double>::infinity();
    ASSERT_EQ(set_bar_chart(panel, PRUEBA_IMAGEN, {{"x", {{nan, -3, 2, inf, -inf}}}},
                            {"1", "2", "3", "4", "5"}, {}),
              0);
    // Only the one finite positive value is a bar.
    EXPECT_EQ(Barras(Pintado(), Primera_Serie).size(), 1u);

    struct Caso {
        const char *nombre;
        std::vector<Chart_Band> bandas;
        std::vector<std::string> categorias;
    } casos[] = {
        {"no bands", {}, {"1", "2"}},
        {"no categories", {{"x", {{1, 2}}}}, {}},
        {"a band with no series", {{"x", {}}}, {"1", "2"}},
        {"a series shorter than the categories", {{"x", {{1}}}}, {"1", "2", "3"}},
        {"a series longer than the categories", {{"x", {{1, 2, 3}}}}, {"1"}},
        {"all zero", {{"x", {{0, 0}}}}, {"1", "2"}},
        {"all NaN", {{"x", {{nan, nan}}}}, {"1", "2"}},
        {"huge and tiny", {{"x", {{1e300, 1e-300}}}}, {"1", "2"}},
        {"more series than colours", {{"x", std::vector<std::vector<double>>(9, {1, 2})}}, {"1", "2"}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        EXPECT_EQ(set_bar_chart(panel, PRUEBA_IMAGEN, c.bandas, c.categorias, {"s"}), 0);
        EXPECT_FALSE(imagen->pixmap().isNull());
    }
    EXPECT_TRUE(misuses().empty());

    // A control too small to hold the bands still gets a picture.
    imagen->setMinimumSize(0, 0);
    imagen->resize(3, 3);
    EXPECT_EQ(set_bar_chart(panel, PRUEBA_IMAGEN, {{"x", {{1}}}, {"y", {{2}}}}, {"1"}, {"s"}), 0);
}

TEST_F(Grafico, AChartOnAnythingButAPictureIsMisuse)
{
    EXPECT_EQ(set_bar_chart(panel, PRUEBA_MENSAJE, {{"x", {{1}}}}, {"1"}, {}), ERR_WRONG_KIND);
    EXPECT_NE(set_bar_chart(panel, 9999, {{"x", {{1}}}}, {"1"}, {}), 0);
    std::vector<Misuse> m = misuses();
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(m[0].function, "set_bar_chart");
    EXPECT_EQ(m[0].control, PRUEBA_MENSAJE);
    EXPECT_EQ(m[0].error, ERR_WRONG_KIND);
    EXPECT_EQ(m[1].control, 9999);
    // The message keeps its text: nothing was drawn into it.
    auto *mensaje = qobject_cast<QLabel *>(detail::control_rec(panel, PRUEBA_MENSAJE)->widget.data());
    EXPECT_TRUE(mensaje->pixmap().isNull());
    clear_misuses();
}
