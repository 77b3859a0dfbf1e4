// A panel of every kind of control, loaded from the test's own resource file, and a
// record of the callbacks it receives.
#pragma once

#include "gen/ZENT4_uir.h"
#include "platform/ui.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

struct Llamada {
    int panel;
    int control;
    int event;
    int data1;
    int data2;
    bool operator==(const Llamada &o) const
    {
        return panel == o.panel && control == o.control && event == o.event && data1 == o.data1 &&
               data2 == o.data2;
    }
};

inline std::vector<Llamada> &llamadas()
{
    static std::vector<Llamada> v;
    return v;
}

// Runs inside a callback when set (a test's own action).
inline std::function<void(const Llamada &)> &accion()
{
    static std::function<void(const Llamada &)> f;
    return f;
}

inline int cb_recorder(int panel, int control, int event, void *, int d1, int d2)
{
    Llamada l{panel, control, event, d1, d2};
    llamadas().push_back(l);
    if (accion())
        accion()(l);
    return 0;
}

inline void cb_menu_recorder(int menuBar, int item, void *, int panel)
{
    llamadas().push_back({panel, item, ui::EVENT_COMMIT, menuBar, 0});
}

class Prueba : public ::testing::Test {
protected:
    void SetUp() override
    {
        ui::register_callback("cb_control", cb_recorder);
        ui::register_callback("cb_panel", cb_recorder);
        ui::register_menu_callback("cb_menu", cb_menu_recorder);
        llamadas().clear();
        accion() = nullptr;
        panel = ui::load_panel(0, TEST_UIR, PRUEBA);
        ASSERT_GT(panel, 0);
    }
    void TearDown() override
    {
        accion() = nullptr;
        ui::discard_panel(panel);
        ui::process_draw_events();
    }
    int panel = 0;
};
