// Panels, controls, values and attributes of the user-interface layer.
#include "tests/ui/prueba.h"
#include "platform/ui_internal.h"
#include "platform/ui_widgets.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QStyleOptionViewItem>
#include <QKeyEvent>
#include <QTimer>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QTableWidget>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>

using namespace ui;

TEST_F(Prueba, FormGivesEachNamedControlItsKindAndLeavesLayoutWidgetsOut)
{
    // Pairs each numbered control of the form with the kind it must be loaded as. The group box is
    // expected as a decoration.
    struct {
        int control;
        ControlKind kind;
    } const esperados[] = {
        {PRUEBA_LECTURA, KIND_NUMERIC},      {PRUEBA_ENTERO, KIND_NUMERIC},
        {PRUEBA_REAL, KIND_NUMERIC},         {PRUEBA_CADENA, KIND_STRING},
        {PRUEBA_MENSAJE, KIND_TEXT_MESSAGE}, {PRUEBA_CASILLA, KIND_CHECK_BOX},
        {PRUEBA_INTERRUPTOR, KIND_TOGGLE},   {PRUEBA_ANILLO, KIND_RING},
        {PRUEBA_LISTA, KIND_LIST_BOX},       {PRUEBA_BOTON, KIND_COMMAND_BUTTON},
        {PRUEBA_PARAR, KIND_COMMAND_BUTTON}, {PRUEBA_IMAGEN, KIND_PICTURE},
        {PRUEBA_RELOJ, KIND_TIMER},          {PRUEBA_TABLA, KIND_TABLE},
        {PRUEBA_GRUPO, KIND_DECORATION},
    };
    // The control's name is streamed into the failure message, so a mismatch reports which control
    // it was and not only its number.
    for (const auto &e : esperados)
        EXPECT_EQ(control_kind(panel, e.control), e.kind) << control_name(panel, e.control);
    // Only names in capitals are numbered: 15 controls, the two menu items after them.
    EXPECT_EQ(control_ids(panel).size(), 15u);
    // The menu item's id follows the last control's, so menu items are numbered in the same
    // sequence, right after the controls.
    EXPECT_EQ(PRUEBA_OPCION, PRUEBA_GRUPO + 1);
    // The panel remembers the resource it was loaded from, and that resource id maps back to its
    // name in the file.
    EXPECT_EQ(panel_resource_id(panel), PRUEBA);
    EXPECT_EQ(resource_panel_name(PRUEBA), "PRUEBA");
    // The one callback name nobody registered is reported, not fatal.
    EXPECT_EQ(unbound_callbacks(panel), std::vector<std::string>{"cb_nobody_registers"});
}

TEST_F(Prueba, BadHandlesAndWrongKindsAreRefused)
{
    int v = 0;
    std::string s;
    // panel + 1000 is taken as a handle that no open panel has, so the panel check fails before
    // the control is looked at.
    EXPECT_EQ(set_int(panel + 1000, PRUEBA_ENTERO, 1), ERR_BAD_PANEL);
    EXPECT_EQ(set_int(panel, 999, 1), ERR_BAD_CONTROL);
    EXPECT_EQ(set_int(panel, PRUEBA_TABLA, 1), ERR_WRONG_KIND);
    EXPECT_EQ(set_text(panel, PRUEBA_ENTERO, "x"), ERR_WRONG_KIND);
    // A null out pointer is passed. The expected result is still the kind error, so the kind is
    // refused without writing through the pointer.
    EXPECT_EQ(get_double(panel, PRUEBA_CADENA, nullptr), ERR_WRONG_KIND);
    EXPECT_EQ(get_text(panel, PRUEBA_BOTON, &s), ERR_WRONG_KIND);
    EXPECT_EQ(set_timer_enabled(panel, PRUEBA_BOTON, true), ERR_WRONG_KIND);
    EXPECT_EQ(insert_rows(panel, PRUEBA_ANILLO, -1, 1), ERR_WRONG_KIND);
    // 777 names no panel in the resource file. A panel that is not there and a file that is not
    // there give different errors.
    EXPECT_EQ(load_panel(0, TEST_UIR, 777), ERR_BAD_PANEL);
    EXPECT_EQ(load_panel(0, "/nonexistent/ZENT4.uir", PRUEBA), ERR_NO_FILE);
    // After all these refusals, an ordinary read on the same panel still succeeds.
    EXPECT_EQ(get_int(panel, PRUEBA_ENTERO, &v), 0);
}

TEST_F(Prueba, ValuesGoInAndComeOutWithoutCallingTheCallbacks)
{
    // The reading keeps the exact value it was given, while its label shows it rounded to two
    // decimals with the unit: 230.456 is shown as "230.46 V".
    EXPECT_EQ(set_double(panel, PRUEBA_LECTURA, 230.456), 0);
    double d = 0;
    EXPECT_EQ(get_double(panel, PRUEBA_LECTURA, &d), 0);
    EXPECT_DOUBLE_EQ(d, 230.456);
    auto *shown = qobject_cast<QLabel *>(detail::control_rec(panel, PRUEBA_LECTURA)->widget.data());
    EXPECT_EQ(shown->text().toStdString(), "230.46 V");

    set_int(panel, PRUEBA_ENTERO, 42);
    set_double(panel, PRUEBA_REAL, 12.5);
    set_int(panel, PRUEBA_CASILLA, 1);
    // The toggle is set to 7 and reads back as 1, so any nonzero value switches it on.
    set_int(panel, PRUEBA_INTERRUPTOR, 7);
    int i = 0;
    get_int(panel, PRUEBA_ENTERO, &i);
    EXPECT_EQ(i, 42);
    get_double(panel, PRUEBA_REAL, &d);
    EXPECT_DOUBLE_EQ(d, 12.5);
    get_int(panel, PRUEBA_CASILLA, &i);
    EXPECT_EQ(i, 1);
    get_int(panel, PRUEBA_INTERRUPTOR, &i);
    EXPECT_EQ(i, 1);
    // A value set outside a field's range (one read from a meter) is shown as it is and
    // marked, never clamped; back inside the range, the field's own range returns.
    set_int(panel, PRUEBA_ENTERO, 9999);
    get_int(panel, PRUEBA_ENTERO, &i);
    EXPECT_EQ(i, 9999);
    // 9999 is kept as given, and the field is marked as out of range instead of being clamped.
    EXPECT_TRUE(out_of_range(panel, PRUEBA_ENTERO));
    set_int(panel, PRUEBA_ENTERO, 20);
    EXPECT_FALSE(out_of_range(panel, PRUEBA_ENTERO));
    // Going out of range again and then back to 499 checks that the earlier out-of-range value
    // left no other limit behind: 499 reads back exactly.
    set_int(panel, PRUEBA_ENTERO, 9999);
    set_int(panel, PRUEBA_ENTERO, 499);
    get_int(panel, PRUEBA_ENTERO, &i);
    EXPECT_EQ(i, 499);

    // Rings choose by value; the form gives the values.
    EXPECT_EQ(set_int(panel, PRUEBA_ANILLO, 99), 0);
    // The ring's value 99 is the one at index 2. 4800 is none of the ring's values, so it is
    // refused with ERR_BAD_INDEX rather than picked.
    get_int(panel, PRUEBA_ANILLO, &i);
    EXPECT_EQ(i, 99);
    EXPECT_EQ(list_index(panel, PRUEBA_ANILLO), 2);
    EXPECT_EQ(set_int(panel, PRUEBA_ANILLO, 4800), ERR_BAD_INDEX);
    EXPECT_EQ(list_item_value(panel, PRUEBA_ANILLO, 1), 19200);
    // Lists without values count from 0.
    EXPECT_EQ(list_item_value(panel, PRUEBA_LISTA, 1), 1);
    // After clearing, the two new items sit at indices 0 and 1. Renaming index 1 changes its text
    // and keeps its value of 20.
    clear_list(panel, PRUEBA_LISTA);
    add_list_item(panel, PRUEBA_LISTA, "uno", 10);
    add_list_item(panel, PRUEBA_LISTA, "dos", 20);
    set_list_item_text(panel, PRUEBA_LISTA, 1, "DOS");
    EXPECT_EQ(list_count(panel, PRUEBA_LISTA), 2);
    EXPECT_EQ(list_item_text(panel, PRUEBA_LISTA, 1), "DOS");
    EXPECT_EQ(list_item_value(panel, PRUEBA_LISTA, 1), 20);
    // With two items, index 2 is one past the end.
    EXPECT_EQ(set_list_item_text(panel, PRUEBA_LISTA, 2, "x"), ERR_BAD_INDEX);

    // Any callbacks queued by the setters above would be delivered here. The empty record shows
    // that setting values by program calls none.
    process_draw_events();
    EXPECT_TRUE(llamadas().empty());
}

TEST_F(Prueba, TextsCrossTheBoundaryAsWindows1252)
{
    // in is the bytes the program passes, shown is what the widget holds, and out is what get_text
    // returns. in and out differ when the input was UTF-8.
    struct {
        const char *in;
        const char *shown; // UTF-8 of what the widget shows
        const char *out;   // what comes back, Windows-1252
    } const casos[] = {
        {"Notificaci\xF3n", "Notificación", "Notificaci\xF3n"},
        {"Notificación", "Notificación", "Notificaci\xF3n"}, // a UTF-8 literal
        {"\x80 5 \x96 \x93ok\x94", "€ 5 – “ok”", "\x80 5 \x96 \x93ok\x94"},
        {"Se\xF1or \xC3", "Señor Ã", "Se\xF1or \xC3"}, // not UTF-8: 1252
        {"plain", "plain", "plain"},
    };
    auto *w = qobject_cast<QLabel *>(detail::control_rec(panel, PRUEBA_MENSAJE)->widget.data());
    for (const auto &c : casos) {
        // The second case passes UTF-8 and gets the single-byte form back, so a round trip does
        // not always return the same bytes.
        set_text(panel, PRUEBA_MENSAJE, c.in);
        EXPECT_EQ(w->text().toStdString(), c.shown) << c.shown;
        std::string back;
        get_text(panel, PRUEBA_MENSAJE, &back);
        EXPECT_EQ(back, c.out) << c.shown;
    }
    // Panel titles cross the same conversion as control texts, both into the window and back out.
    set_panel_title(panel, "Configuraci\xF3n");
    EXPECT_EQ(detail::panel_widget(panel)->windowTitle().toStdString(), "Configuración");
    EXPECT_EQ(panel_title(panel), "Configuraci\xF3n");
    // Characters Windows-1252 lacks come out as '?'.
    EXPECT_EQ(detail::to_program(QStringLiteral("a\u4E2Db")), "a?b");
}

TEST_F(Prueba, LabelsAreTheButtonTextTheGroupTitleOrTheBuddyLabel)
{
    struct {
        int control;
        const char *before;
    } const casos[] = {
        {PRUEBA_BOTON, "Press"}, {PRUEBA_CASILLA, "Check"},   {PRUEBA_INTERRUPTOR, "Switch"},
        {PRUEBA_GRUPO, "Group"}, {PRUEBA_LECTURA, "Reading"}, {PRUEBA_TABLA, "Table"},
    };
    // Each control's label is read as the form gives it, then replaced with a Windows-1252 string
    // and read back. So labels of every kind cross the same encoding boundary.
    for (const auto &c : casos) {
        EXPECT_EQ(label(panel, c.control), c.before);
        set_label(panel, c.control, "Tensi\xF3n");
        EXPECT_EQ(label(panel, c.control), "Tensi\xF3n");
    }
    // A control without a caption on the panel still answers with its label.
    set_label(panel, PRUEBA_CADENA, "IP");
    EXPECT_EQ(label(panel, PRUEBA_CADENA), "IP");
}

TEST_F(Prueba, DimmingAndHidingTakeTheCaptionAlong)
{
    // The caption is found by its object name from the form. If that name is missing, cap is null
    // and the checks below crash.
    QWidget *cap = detail::panel_widget(panel)->findChild<QWidget *>("cap_lectura");
    set_dimmed(panel, PRUEBA_LECTURA, true);
    EXPECT_TRUE(dimmed(panel, PRUEBA_LECTURA));
    // Dimming the reading also disables its caption widget.
    EXPECT_FALSE(cap->isEnabled());
    set_dimmed(panel, PRUEBA_LECTURA, false);
    EXPECT_TRUE(cap->isEnabled());
    set_visible(panel, PRUEBA_LECTURA, false);
    EXPECT_FALSE(visible(panel, PRUEBA_LECTURA));
    // isHidden is checked and not isVisible, because the panel is never displayed here and every
    // child of a hidden window reports itself as not visible.
    EXPECT_TRUE(cap->isHidden());
    // Menu items are dimmed through their own call, not through set_dimmed.
    set_menu_item_dimmed(panel, PRUEBA_OPCION, true);
    EXPECT_TRUE(menu_item_dimmed(panel, PRUEBA_OPCION));
}

TEST_F(Prueba, TablesGrowShrinkAndShowCellsInTheirColumnsFormat)
{
    EXPECT_EQ(column_count(panel, PRUEBA_TABLA), 3);
    // A position of -1 appends. The table starts with no rows, so three are added.
    EXPECT_EQ(insert_rows(panel, PRUEBA_TABLA, -1, 3), 0);
    EXPECT_EQ(row_count(panel, PRUEBA_TABLA), 3);
    // New cells take their column's type.
    int i = -1;
    // Rows and columns are counted from 1 in this interface: (3, 1) is the last row's first
    // column. A new cell of an integer column reads 0.
    EXPECT_EQ(get_cell_int(panel, PRUEBA_TABLA, 3, 1, &i), 0);
    EXPECT_EQ(i, 0);
    set_cell_int(panel, PRUEBA_TABLA, 1, 1, 24);
    // Column 2 shows one decimal: 3.14159 reads as text "3.1", while get_cell_double returns the
    // full value.
    set_cell_double(panel, PRUEBA_TABLA, 1, 2, 3.14159);
    set_cell_text(panel, PRUEBA_TABLA, 1, 3, "Invierno");
    std::string s;
    get_cell_text(panel, PRUEBA_TABLA, 1, 2, &s);
    EXPECT_EQ(s, "3.1");
    double d = 0;
    get_cell_double(panel, PRUEBA_TABLA, 1, 2, &d);
    EXPECT_DOUBLE_EQ(d, 3.14159);
    get_cell_text(panel, PRUEBA_TABLA, 1, 3, &s);
    EXPECT_EQ(s, "Invierno");
    // Column 3 holds text, so reading it as an integer is refused.
    EXPECT_EQ(get_cell_int(panel, PRUEBA_TABLA, 1, 3, &i), ERR_WRONG_KIND);
    // With three rows and three columns, row 4 and column 4 are each one past the end.
    EXPECT_EQ(set_cell_int(panel, PRUEBA_TABLA, 4, 1, 1), ERR_BAD_INDEX);
    EXPECT_EQ(set_cell_int(panel, PRUEBA_TABLA, 1, 4, 1), ERR_BAD_INDEX);

    // Insert before row 1, then delete from row 2 to the end.
    insert_rows(panel, PRUEBA_TABLA, 1, 1);
    // Inserting one row before row 1 moves the 24 from row 1 to row 2.
    get_cell_int(panel, PRUEBA_TABLA, 2, 1, &i);
    EXPECT_EQ(i, 24);
    // A count of -1 deletes from row 2 to the end: the four rows become one.
    EXPECT_EQ(delete_rows(panel, PRUEBA_TABLA, 2, -1), 0);
    EXPECT_EQ(row_count(panel, PRUEBA_TABLA), 1);
    // Five rows from row 1 is more than the single row left.
    EXPECT_EQ(delete_rows(panel, PRUEBA_TABLA, 1, 5), ERR_BAD_INDEX);

    set_column_label(panel, PRUEBA_TABLA, 2, "A\xF1o");
    set_row_label(panel, PRUEBA_TABLA, 1, "Verano");
    // The widget counts from 0: column 2 is horizontalHeaderItem(1), row 1 is
    // verticalHeaderItem(0), and column 3 is isColumnHidden(2).
    auto *t = qobject_cast<QTableWidget *>(detail::control_rec(panel, PRUEBA_TABLA)->widget.data());
    EXPECT_EQ(t->horizontalHeaderItem(1)->text().toStdString(), "Año");
    EXPECT_EQ(t->verticalHeaderItem(0)->text().toStdString(), "Verano");
    set_column_visible(panel, PRUEBA_TABLA, 3, false);
    EXPECT_TRUE(t->isColumnHidden(2));
    // Dimming a cell clears its item's ItemIsEnabled flag, and undimming sets it again.
    set_cell_dimmed(panel, PRUEBA_TABLA, 1, 1, true);
    EXPECT_FALSE(t->item(0, 0)->flags() & Qt::ItemIsEnabled);
    set_cell_dimmed(panel, PRUEBA_TABLA, 1, 1, false);
    EXPECT_TRUE(t->item(0, 0)->flags() & Qt::ItemIsEnabled);
    process_draw_events();
    EXPECT_TRUE(llamadas().empty());
}

TEST_F(Prueba, NumbersThatDoNotFitShowTheOverflowMarkAndGrowNothing)
{
    // The panel is shown and drawn first so that the widths measured below are those of a laid-out
    // window.
    display_panel(panel);
    process_draw_events();
    auto *lectura = qobject_cast<QLabel *>(detail::control_rec(panel, PRUEBA_LECTURA)->widget.data());
    auto *t = qobject_cast<QTableWidget *>(detail::control_rec(panel, PRUEBA_TABLA)->widget.data());
    insert_rows(panel, PRUEBA_TABLA, -1, 1);
    // The reading's preferred width before any value. Every case must leave it unchanged, so a
    // long or odd value never widens the control.
    const int ancho = lectura->sizeHint().width();
    const double nan = std::numeric_limits<double>::quiet_NaN(),
                 inf = std::numeric_limits<double>::infinity();
    // Each case lists a value, what the reading shows and what cell (1, 2) shows. The cell has one
    // decimal, so 230.456 shows as "230.5". Non-finite values and magnitudes such as 3.4e38 show
    // "####" in both places.
    struct {
        double valor;
        const char *lectura, *celda;
    } const casos[] = {
        {230.456, "230.46 V", "230.5"}, {nan, "#### V", "####"},    {inf, "#### V", "####"},
        {-inf, "#### V", "####"},       {3.4e38, "#### V", "####"}, {-1e30, "#### V", "####"},
    };
    for (const auto &c : casos) {
        set_double(panel, PRUEBA_LECTURA, c.valor);
        set_cell_double(panel, PRUEBA_TABLA, 1, 2, c.valor);
        process_draw_events();
        EXPECT_EQ(lectura->text().toStdString(), c.lectura) << c.valor;
        EXPECT_EQ(lectura->sizeHint().width(), ancho) << c.valor;
        double d = 0;
        get_double(panel, PRUEBA_LECTURA, &d); // the value itself is kept
        // NaN never equals itself, so a kept NaN is checked with isnan.
        EXPECT_TRUE(d == c.valor || (std::isnan(d) && std::isnan(c.valor)));
        // The cell's shown text is taken from the table's delegate, through initStyleOption on
        // widget cell (0, 1), which is row 1, column 2. This gives the text that would be painted,
        // not the stored number. The cast requires the table's delegate to be a CellDelegate.
        QStyleOptionViewItem opcion;
        opcion.rect = t->visualRect(t->model()->index(0, 1));
        opcion.widget = t;
        static_cast<detail::CellDelegate *>(t->itemDelegate())
            ->initStyleOption(&opcion, t->model()->index(0, 1));
        EXPECT_EQ(opcion.text.toStdString(), c.celda) << c.valor;
    }
}

TEST_F(Prueba, TimerAttributesAndPictures)
{
    EXPECT_FALSE(timer_enabled(panel, PRUEBA_RELOJ)); // forms leave timers off
    // The form gives the timer an interval of 0.05 seconds.
    EXPECT_DOUBLE_EQ(timer_interval(panel, PRUEBA_RELOJ), 0.05);
    set_timer_interval(panel, PRUEBA_RELOJ, 1.0);
    EXPECT_DOUBLE_EQ(timer_interval(panel, PRUEBA_RELOJ), 1.0);
    // An interval of zero is refused with ERR_BAD_INDEX.
    EXPECT_EQ(set_timer_interval(panel, PRUEBA_RELOJ, 0), ERR_BAD_INDEX);
    set_timer_enabled(panel, PRUEBA_RELOJ, true);
    EXPECT_TRUE(timer_enabled(panel, PRUEBA_RELOJ));
    EXPECT_EQ(reset_timer(panel, PRUEBA_RELOJ), 0);

    // The test icon loads as a 16 by 16 picture.
    EXPECT_EQ(set_picture(panel, PRUEBA_IMAGEN, TEST_ICON), 0);
    auto *l = qobject_cast<QLabel *>(detail::control_rec(panel, PRUEBA_IMAGEN)->widget.data());
    EXPECT_EQ(l->pixmap().size(), QSize(16, 16));
    // A missing image file and a control that is not a picture give different errors.
    EXPECT_EQ(set_picture(panel, PRUEBA_IMAGEN, "no_such_image.ico"), ERR_NO_FILE);
    EXPECT_EQ(set_picture(panel, PRUEBA_MENSAJE, TEST_ICON), ERR_WRONG_KIND);
}

TEST(Paneles, PanelsBuiltInCodeCarryTheirControlsAndChildrenGoWithTheirParent)
{
    // A parent of 0 makes a top-level panel and -1 is passed for both position values. As the
    // picture test below shows, the last two numbers are the height and the width.
    int p = new_panel(0, "Idioma / Language", -1, -1, 120, 220);
    ASSERT_GT(p, 0);
    int lista = new_control(p, KIND_LIST_BOX, "", 25, 35);
    int ok = new_control(p, KIND_COMMAND_BUTTON, "OK", 80, 25);
    EXPECT_EQ(set_control_width(p, lista, 150), 0);
    EXPECT_EQ(control_kind(p, lista), KIND_LIST_BOX);
    EXPECT_EQ(label(p, ok), "OK");
    add_list_item(p, lista, "Espa\xF1ol", 1);
    add_list_item(p, lista, "English", 2);
    int v = 0;
    // The list box created in code has no chosen item set by program; get_int reads the value of
    // the first item.
    EXPECT_EQ(get_int(p, lista, &v), 0); // the first item is chosen
    EXPECT_EQ(v, 1);
    EXPECT_EQ(panel_title(p), "Idioma / Language");
    // The child is made with p as its parent. Discarding p below must take the child with it.
    int hijo = new_panel(p, "child", 10, 10, 50, 50);
    display_panel(p);
    EXPECT_TRUE(panel_visible(p));
    // Wide enough for the whole title and the title bar's buttons beside it.
    QWidget *w = detail::panel_rec(p)->widget;
    QFont negrita = w->font();
    negrita.setBold(true);
    // 120 pixels are kept beside the bold width of the title for the title bar's buttons.
    EXPECT_GE(w->width(), QFontMetrics(negrita).horizontalAdvance("Idioma / Language") + 120);
    EXPECT_EQ(discard_panel(p), 0);
    EXPECT_FALSE(panel_exists(p));
    EXPECT_FALSE(panel_exists(hijo));
    // Once discarded, the handle is refused like any unknown one.
    EXPECT_EQ(display_panel(p), ERR_BAD_PANEL);
    // Handles are not used again, so a stale handle never names a new panel.
    int otro = new_panel(0, "x", -1, -1, 10, 10);
    // The new handle is larger than every earlier one, including the child's.
    EXPECT_GT(otro, hijo);
    discard_panel(otro);
}

TEST(Paneles, SavesAPictureOfAPanel)
{
    int p = new_panel(0, "x", -1, -1, 40, 60);
    // The picture goes to the test framework's temporary directory and is removed at the end.
    std::string png = ::testing::TempDir() + "zent4_panel.png";
    EXPECT_EQ(save_panel_image(p, png.c_str()), 0);
    QImage img(QString::fromStdString(png));
    // As tall as asked; as wide as asked or as its title needs.
    EXPECT_EQ(img.size(), detail::panel_rec(p)->widget->size());
    EXPECT_EQ(img.height(), 40);
    EXPECT_GE(img.width(), 60);
    discard_panel(p);
    std::remove(png.c_str());
}

TEST(Popups, AHandlerTakesThemAndWithoutOneTheEnvironmentRecordsThem)
{
    std::vector<Popup> vistos;
    // While a handler is set, message_popup hands it the title and message instead of showing a
    // window.
    set_popup_handler([&](const std::string &t, const std::string &m) { vistos.push_back({t, m}); });
    message_popup("Notificaci\xF3n", "Texto");
    ASSERT_EQ(vistos.size(), 1u);
    EXPECT_EQ(vistos[0].title, "Notificaci\xF3n");
    EXPECT_EQ(vistos[0].message, "Texto");
    // With no handler, the ZENT4_POPUPS variable set to "record" makes popups go to a list instead
    // of the screen.
    set_popup_handler(nullptr);

    ::setenv("ZENT4_POPUPS", "record", 1);
    clear_recorded_popups();
    message_popup("Error", "File not found : /x/language.ini");
    ::unsetenv("ZENT4_POPUPS");
    ASSERT_EQ(recorded_popups().size(), 1u);
    EXPECT_EQ(recorded_popups()[0].message, "File not found : /x/language.ini");
    // The handler that was removed received nothing more.
    EXPECT_TRUE(vistos.size() == 1u);
}

TEST(Popups, AQuestionGoesThroughTheSameHookAndGetsTheAnswerTheTestGives)
{
    std::vector<Popup> vistos;
    set_popup_handler([&](const std::string &t, const std::string &m) { vistos.push_back({t, m}); });
    // Under a handler, a question is answered No until set_popup_answer says otherwise.
    EXPECT_FALSE(confirm_popup("Enlace", "\xBF"
                                         "Enviar?")); // No until told otherwise
    set_popup_answer(true);
    EXPECT_TRUE(confirm_popup("Enlace", "otra"));
    set_popup_answer(false);
    EXPECT_FALSE(confirm_popup("Enlace", "tercera"));
    // All three questions reached the handler, whatever answer they got.
    ASSERT_EQ(vistos.size(), 3u);
    EXPECT_EQ(vistos[0].title, "Enlace");
    EXPECT_EQ(vistos[0].message, "\xBF"
                                 "Enviar?");
    // A new handler starts from No again.
    set_popup_answer(true);
    // Setting a handler resets the answer to No, even though true was set just before.
    set_popup_handler([&](const std::string &t, const std::string &m) { vistos.push_back({t, m}); });
    EXPECT_FALSE(confirm_popup("Enlace", "cuarta"));
    set_popup_handler(nullptr);

    ::setenv("ZENT4_POPUPS", "record", 1);
    clear_recorded_popups();
    // The given answer also applies while popups are recorded. It is set back to false so that
    // later questions start from No.
    set_popup_answer(true);
    EXPECT_TRUE(confirm_popup("Enlace", "grabada"));
    set_popup_answer(false);
    ::unsetenv("ZENT4_POPUPS");
    ASSERT_EQ(recorded_popups().size(), 1u);
    EXPECT_EQ(recorded_popups()[0].message, "grabada");
    clear_recorded_popups();
}

TEST(Popups, OnTheScreenAQuestionIsAnsweredByItsButtonsAndEscapeOrEnterMeanNo)
{
    // Acts on the question once it is on the screen.
    auto responder = [](std::function<void(QMessageBox *)> accion) {
        // The 50 ms single-shot timer fires while confirm_popup's modal box waits for an answer,
        // so the lambda finds the box as the active modal widget. An ASSERT failing in there
        // leaves only the lambda, not the test.
        QTimer::singleShot(50, [accion] {
            auto *caja = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            ASSERT_NE(caja, nullptr);
            // The Windows-1252 byte passed in arrives in the box as U+00BF.
            EXPECT_EQ(caja->text(), QString::fromUtf8("\u00BFSeguro?"));
            accion(caja);
        });
    };
    responder([](QMessageBox *c) { c->button(QMessageBox::Yes)->click(); });
    EXPECT_TRUE(confirm_popup("Enlace", "\xBF"
                                        "Seguro?"));
    responder([](QMessageBox *c) { c->button(QMessageBox::No)->click(); });
    EXPECT_FALSE(confirm_popup("Enlace", "\xBF"
                                         "Seguro?"));
    // The key press is sent straight to the box, not through the window system.
    auto tecla = [](QMessageBox *c, int k) {
        QKeyEvent pulsada(QEvent::KeyPress, k, Qt::NoModifier);
        QApplication::sendEvent(c, &pulsada);
    };
    responder([&](QMessageBox *c) { tecla(c, Qt::Key_Escape); });
    EXPECT_FALSE(confirm_popup("Enlace", "\xBF"
                                         "Seguro?"));
    // Return also gives No, so Yes is not the box's default button.
    responder([&](QMessageBox *c) { tecla(c, Qt::Key_Return); });
    EXPECT_FALSE(confirm_popup("Enlace", "\xBF"
                                         "Seguro?"));
    // The buttons speak the user's language once it is known.
    set_question_buttons("S\xED", "No");
    responder([](QMessageBox *c) {
        EXPECT_EQ(c->button(QMessageBox::Yes)->text(), QString::fromUtf8("S\u00ED"));
        EXPECT_EQ(c->button(QMessageBox::No)->text(), QStringLiteral("No"));
        c->button(QMessageBox::Yes)->click();
    });
    EXPECT_TRUE(confirm_popup("Enlace", "\xBF"
                                        "Seguro?"));
    set_question_buttons("", "");
}

TEST(Popups, AChoiceGoesThroughTheHookAndGetsTheSafeButtonUntilTheTestChoosesAnother)
{
    const std::vector<std::string> botones = {"Exportar", "Borrar sin exportar", "Cancelar"};
    std::vector<Popup> vistos;
    set_popup_handler([&](const std::string &t, const std::string &m) { vistos.push_back({t, m}); });
    // Under a handler, the answer is the safe button given as the last argument, index 2 here,
    // until a choice is set.
    EXPECT_EQ(choice_popup("Borrar",
                           "\xBF"
                           "Borrar?",
                           botones, 2),
              2);
    set_popup_choice(0);
    EXPECT_EQ(choice_popup("Borrar", "otra", botones, 2), 0);
    // 7 is past the three buttons, so the safe index 2 is returned instead.
    set_popup_choice(7); // no such button: the safe one
    EXPECT_EQ(choice_popup("Borrar", "tercera", botones, 2), 2);
    ASSERT_EQ(vistos.size(), 3u);
    EXPECT_EQ(vistos[0].message, "\xBF"
                                 "Borrar?");
    // A new handler starts from the safe button again.
    set_popup_choice(1);
    // Setting a handler resets the choice to the safe button, even though 1 was chosen just
    // before.
    set_popup_handler([&](const std::string &t, const std::string &m) { vistos.push_back({t, m}); });
    EXPECT_EQ(choice_popup("Borrar", "cuarta", botones, 2), 2);
    set_popup_handler(nullptr);
}

TEST(Popups, OnTheScreenAChoiceShowsItsButtonsInOrderAndEscOrEnterPressTheSafeOne)
{
    const std::vector<std::string> botones = {"Exportar", "Borrar sin exportar", "Cancelar"};
    // Acts on the question once it is on the screen.
    auto responder = [](std::function<void(QMessageBox *)> accion) {
        QTimer::singleShot(50, [accion] {
            auto *caja = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            ASSERT_NE(caja, nullptr);
            accion(caja);
        });
    };
    // Finds a button of the box by its text, or gives null if none matches.
    auto boton = [](QMessageBox *c, const char *texto) -> QAbstractButton * {
        for (QAbstractButton *b : c->buttons())
            if (b->text() == QString::fromUtf8(texto))
                return b;
        return nullptr;
    };
    std::vector<QString> vistos;
    responder([&](QMessageBox *c) {
        // Left to right as given.
        std::vector<std::pair<int, QString>> orden;
        for (QAbstractButton *b : c->buttons())
            orden.emplace_back(b->mapToGlobal(QPoint(0, 0)).x(), b->text());
        std::sort(orden.begin(), orden.end());
        for (auto &o : orden)
            vistos.push_back(o.second);
        // The second button is pressed, so choice_popup returns index 1.
        boton(c, "Borrar sin exportar")->click();
    });
    EXPECT_EQ(choice_popup("Borrar",
                           "\xBF"
                           "Borrar?",
                           botones, 2),
              1);
    EXPECT_EQ(vistos, (std::vector<QString>{"Exportar", "Borrar sin exportar", "Cancelar"}));
    auto tecla = [](QMessageBox *c, int k) {
        QKeyEvent pulsada(QEvent::KeyPress, k, Qt::NoModifier);
        QApplication::sendEvent(c, &pulsada);
    };
    // Escape and Return both end in the safe index 2.
    responder([&](QMessageBox *c) { tecla(c, Qt::Key_Escape); });
    EXPECT_EQ(choice_popup("Borrar",
                           "\xBF"
                           "Borrar?",
                           botones, 2),
              2);
    responder([&](QMessageBox *c) { tecla(c, Qt::Key_Return); });
    EXPECT_EQ(choice_popup("Borrar",
                           "\xBF"
                           "Borrar?",
                           botones, 2),
              2);

    // A question's buttons speak the user's language when given their words.
    QString si, no;
    responder([&](QMessageBox *c) {
        si = c->button(QMessageBox::Yes)->text();
        no = c->button(QMessageBox::No)->text();
        c->button(QMessageBox::Yes)->click();
    });
    // The four-argument form gives the words for Yes and No with the question itself;
    // set_question_buttons is not used here.
    EXPECT_TRUE(confirm_popup("Borrar",
                              "\xBF"
                              "Borrar?",
                              "S\xED", "No"));
    EXPECT_EQ(si, QString::fromUtf8("S\u00ED"));
    EXPECT_EQ(no, QString("No"));
}

namespace {
// Does nothing. Only its registration as a destructive callback matters to the test.
int cb_borra(int, int, int, void *, int, int)
{
    return 0;
}
} // namespace

// No panel shows with the keyboard focus on a control that erases data: one Space on
// opening must never press it.
TEST(Foco, APanelNeverShowsWithTheFocusOnADestructiveControl)
{
    // The same function is also found by name, like any registered callback.
    register_destructive_callback("cb_borra", cb_borra);
    EXPECT_EQ(find_callback("cb_borra"), &cb_borra);
    int p = new_panel(0, "x", -1, -1, 120, 320);
    int borrar = new_control(p, KIND_COMMAND_BUTTON, "Borrar", 10, 10);
    int salir = new_control(p, KIND_COMMAND_BUTTON, "Salir", 10, 150);
    // The window system gives the focus to the first control of the Tab order.
    display_panel(p);
    process_draw_events();
    // Before any callback is attached, the Borrar button takes the focus as first in the Tab
    // order. The later checks rely on this, so the test stops here if it fails.
    ASSERT_EQ(focus_control(p), borrar);
    hide_panel(p);

    // Attaching the callback registered as destructive makes the control destructive; the Salir
    // button, with none attached, is not.
    set_control_callback(p, borrar, cb_borra, nullptr);
    EXPECT_TRUE(destructive(p, borrar));
    EXPECT_FALSE(destructive(p, salir));
    display_panel(p);
    process_draw_events();
    // Shown again, the panel puts the focus on the next control instead.
    EXPECT_EQ(focus_control(p), salir);

    // Left with the focus on it (the user clicked it), and shown again: it moves on.
    QWidget *boton = detail::control_rec(p, borrar)->widget;
    // setFocus stands in for the user clicking the button before the panel is hidden.
    boton->setFocus();
    ASSERT_EQ(focus_control(p), borrar);
    hide_panel(p);
    display_panel(p);
    process_draw_events();
    EXPECT_EQ(focus_control(p), salir);
    // Tab and the mouse still reach it.
    EXPECT_EQ(boton->focusPolicy(), Qt::StrongFocus);

    // Alone on its panel: the panel itself takes the focus.
    int solo = new_panel(0, "y", -1, -1, 80, 200);
    int unico = new_control(solo, KIND_COMMAND_BUTTON, "Borrar", 10, 10);
    set_control_callback(solo, unico, cb_borra, nullptr);
    display_panel(solo);
    process_draw_events();
    // With no other control to take the focus, focus_control answers 0 and the panel widget itself
    // holds the focus.
    EXPECT_EQ(focus_control(solo), 0);
    EXPECT_EQ(detail::panel_widget(solo)->focusWidget(), detail::panel_widget(solo));
    discard_panel(solo);
    discard_panel(p);
}

TEST(Cursor, HourglassAndBack)
{
    // The hourglass sets an application override cursor, and going back to normal leaves no
    // override cursor set.
    set_mouse_cursor(CURSOR_HOURGLASS);
    EXPECT_EQ(mouse_cursor(), CURSOR_HOURGLASS);
    EXPECT_NE(QGuiApplication::overrideCursor(), nullptr);
    set_mouse_cursor(CURSOR_NORMAL);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(Formatos, TheQuoteFlagGroupsTheIntegerPartByThousands)
{
    struct Caso {
        const char *formato;
        double valor;
        const char *texto;
    } casos[] = {
        {"%'d", 38274205, "38 274 205"},
        {"%'d", 999, "999"},
        {"%'d", 1000, "1 000"},
        {"%'d", -1234567, "-1 234 567"},
        {"%'.2f", 1234567.891, "1 234 567.89"},
        {"%'d s", 0, "0 s"},
        {"%d", 1234, "1234"},
    };
    // Each case passes a format and a value through format_number. With the quote flag, the
    // integer part is split into groups of three digits separated by a space: 1000 becomes "1 000"
    // and 999 has no separator. The minus sign stays in front of the first group. In "%'.2f" only
    // the integer part is grouped and the two decimals follow the point. Text after the
    // conversion, such as " s", is kept. Without the flag, 1234 stays "1234".
    for (const Caso &c : casos)
        EXPECT_EQ(detail::format_number(QString::fromUtf8(c.formato), c.valor).toStdString(), c.texto)
            << c.formato << " " << c.valor;
}
